// The catalogue window: construction, its toolbar and menus, the dependent windows, the dialog
// filters, and the destructor. The commands are bound to them by T_treeVQrast.
#include "tree_vqrast.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <cstring>
#include <QTreeWidget>
#include <exception>

#include "blend_vqrast.h"
#include "blockbaza_vqrast.h"
#include "raster/forms/eksport_vqrast.h"
#include "raster/forms/form_helpers.h"
#include "vcl/form_storage.h"
#include "gfl/gfl.h"
#include "command_support.h"
#include "ijshow_vqrast.h"
#include "raster/forms/imgf_vqrast.h"
#include "kolor_column.h"
#include "managerbaza_vqrast.h"
#include "win/msgbox.h"
#include "raster/forms/raster_rows.h"
#include "raster/store/stored_rasters.h"
#include "raster/forms/transf_vqrast.h"
#include "vcl/vq_boxes.h"

// Builds the catalogue window around one tree of rasters and takes it down again. The constructor
// makes the controls first, then the placement storage, the dependent windows and the file dialog
// filters, and reports a failure in one of these last three steps without giving up the rest.
// Menus come before the tool bar, whose buttons take them as popups. The dependent windows have no
// Qt parent, so the destructor frees them itself. This global pointer lets other code reach the
// tree and is set only while the window has one to offer.
QTreeWidget* TreeListView = nullptr;

namespace {

const char kCaption[] = "VADuravo";

// Joins the step's text and the exception's message in one box and returns, so the caller can go
// on with its next step.
void ShowStepError(const std::string& prefix, const std::exception& e) {
    ErrorBox(prefix + e.what(), kCaption, BoxScope::Plain);
}

}  // namespace

// The object name is set before the placement storage is made, because the storage takes it as its
// section name. BuildControls stands outside the guarded steps: the window is no use without its
// controls, so an exception there leaves the constructor.
CatalogueWindow::CatalogueWindow(QWidget* owner) : QMainWindow(owner) {
    setObjectName(QStringLiteral("_treeVQrast"));
    setWindowTitle(QStringLiteral("Kartoteka rastrów"));
    resize(640, 224);
    BuildControls();
    try {
        fPlacement_tree = std::make_unique<vcl::FormStorage>(this, QStringList{}, objectName());
        fPlacement_tree->SetIniFileName(vcl::ProgramIniFile());
    } catch (const std::exception& e) {
        ShowStepError("Nastąpił wyjątek przy ustawianiu komponentu do ini w kartotece rastrów (konstruktor), ERROR: ",
                      e);
    }
    // Needs the controls already built, since this step publishes the tree through TreeListView.
    try {
        CreateDependentWindows();
    } catch (const std::exception& e) {
        ShowStepError("Nastąpił wyjątek przy alokacji formatek zależnych i funkcji zależnych w kartotece rastrów "
                      "(konstruktor), ERROR: ",
                      e);
    }
    try {
        BuildDialogFilters();
    } catch (const std::exception& e) {
        ShowStepError("Nastąpił wyjątek przy definiowaniu formatów rastrów w kartotece rastrów (konstruktor), ERROR: ",
                      e);
    }
    // Set before the state is shown, so that ShowCatalogueState starts from an empty catalogue.
    Empty = true;
    ShowCatalogueState();
    MouseDown = false;
    PickedPoint = HostPoint{kNoPoint, kNoPoint, kNoPoint};
    Busy = false;
    // Files dropped from the desktop are imported; closing the window does not stop that.
    setAcceptDrops(true);
}

CatalogueWindow::~CatalogueWindow() {
    try {
        // Tracking ends before any window is deleted, so the host does not call back into a pixel
        // window that is gone.
        if (ijShowVQrast && Host()) Host()->StopTracking();
        if (tlvRast->topLevelItemCount() > 0) {
            // Empty is raised before the rows go, so a handler that runs during the clearing
            // already sees an empty catalogue. The rows, and the rasters they free, go while the
            // dependent windows still exist.
            Empty = true;
            tlvRast->clear();  // each row frees its raster
        }
        // Goes before imgfVQrast because it holds a pointer to that window and must not outlive
        // it.
        DeleteWindow(transfVQrast);
        DeleteWindow(imgfVQrast);
        DeleteWindow(eksportVQrast);
        DeleteWindow(experymVQrast);
        DeleteWindow(ijShowVQrast);
        DeleteWindow(blendVQrast);
        DeleteWindow(managerBazaVQrast);
        DeleteWindow(addblockbazaVQrast);
        DeleteWindow(delblockbazaVQrast);
        DeleteWindow(blockbazaListVQrast);
        // The tree is a child of this window and dies with it after this body, so the global must
        // not keep pointing at it.
        TreeListView = nullptr;
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastąpił wyjątek przy zwalnianiu klas wizualnych kartoteki rastrów (destruktor), "
                             "ERROR: ") +
                     e.what(),
                 kCaption, BoxScope::Plain);
    }
}

// The tree comes first because the menus' handlers and the signals below work on it. The menus are
// built before the tool bar, since the bar hands their pointers to its buttons and also disables
// one of their items.
void CatalogueWindow::BuildControls() {
    tlvRast = Named(new QTreeWidget(this), "tlvRast");
    // The nine columns are repeated in the header labels and in the width table, so a new column
    // has to be added in all three places.
    tlvRast->setColumnCount(9);
    tlvRast->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Format"), QStringLiteral("Rozdz. piks/cm"),
                              QStringLiteral("Rozmiar (piks)"), QStringLiteral("GeoRef."), QStringLiteral("Kalibracja"),
                              QStringLiteral("Punkty"), QStringLiteral("Blokada"), QStringLiteral("Kolor")});
    // The widths add up to 625 pixels, so all nine columns just fit into the starting window width
    // of 640, borders aside.
    const int widths[9] = {100, 70, 90, 85, 60, 60, 50, 70, 40};
    for (int c = 0; c < 9; ++c) tlvRast->setColumnWidth(c, widths[c]);
    tlvRast->setRootIsDecorated(false);
    tlvRast->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tlvRast->setSelectionBehavior(QAbstractItemView::SelectRows);
    tlvRast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tlvRast->setDragEnabled(false);
    // The view does not take ownership of a delegate; the tree is passed as its parent so that it
    // is freed with the tree.
    tlvRast->setItemDelegateForColumn(kKolorColumn, new KolorColumnDelegate(tlvRast));
    // Makes the tree emit customContextMenuRequested instead of handling the menu itself; without
    // it the popup connected below would not open.
    tlvRast->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both objects are watched because a scrolling view receives its keys itself, while mouse and
    // drop events arrive at its viewport.
    tlvRast->installEventFilter(this);
    tlvRast->viewport()->installEventFilter(this);
    setCentralWidget(tlvRast);

    statBar = Named(new QStatusBar(this), "statBar");
    auto* panel0 = Named(new QLabel(statBar), "statPanel0");
    panel0->setMinimumWidth(200);
    auto* panel1 = Named(new QLabel(statBar), "statPanel1");
    panel1->setMinimumWidth(50);
    statBar->addWidget(panel0);
    // The stretch of 1 gives this panel the width left over, while the first keeps to its own
    // size.
    statBar->addWidget(panel1, 1);
    setStatusBar(statBar);

    seGR = Named(new QSpinBox(this), "seGR");
    // The range is set before the value, and the box clamps to it: a later setValue(250) would
    // give 100. The box is hidden and only holds its number.
    seGR->setRange(1, 100);
    seGR->setValue(1);
    seGR->hide();

    BuildMenus();
    BuildToolBar();

    // The position comes in viewport coordinates, so it is mapped through the viewport; mapping it
    // through the tree would shift the menu by the header's height.
    connect(tlvRast, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmListRast->popup(tlvRast->viewport()->mapToGlobal(at)); });
    // Connected last, when the menus and buttons exist, so a selection change cannot reach the
    // handler before them.
    connect(tlvRast, &QTreeWidget::itemSelectionChanged, this, &CatalogueWindow::OnSelectionChanged);
}

namespace {

// Short captions of the tool bar's buttons; the hints say the rest.
struct ButtonCaption {
    // Must equal the object name given to ToolButton, letter for letter, as it is the lookup key.
    const char* Name;
    const char* Caption;
};
// Kept as UTF-8 text and turned into a QString on lookup. A renamed button needs its entry renamed
// too, or it loses its caption.
constexpr ButtonCaption kCaptions[] = {
    {"sbImportRastKatal", "Z dysku"},        {"p", "Z katalogu"},
    {"sbImportRastBaza", "Z bazy"},          {"sbImportRastBazaWskaz", "Z bazy (wskaż)"},
    {"sbDeleteRastBaza", "Usuń z bazy"},     {"sbDeleteOne", "Usuń"},
    {"sbDeleteAll", "Wyczyść"},              {"sbShowErrWarnInf", "Raport"},
    {"tbSave", "Zapis"},                     {"sbSettProp", "Ustawienia"},
    {"sbUpItem", "W górę"},                  {"sbDownItem", "W dół"},
    {"sbUpItemFirst", "Na górę"},            {"sbDownItemLast", "Na dół"},
    {"sbTransfRast", "Kalibracja"},          {"sbModyfRaster", "Ogrodzenie"},
    {"tb97BlockRastBaza", "Blokady"},        {"sbVectorToRaster", "Wektor na raster"},
    {"sbShowRasterCoordinates", "Piksel"},
};

// A plain search is enough for so short a table. An unknown name gives an empty string, which
// leaves a text-only button blank.
QString CaptionOf(const char* name) {
    for (const ButtonCaption& c : kCaptions)
        if (std::strcmp(c.Name, name) == 0) return QString::fromUtf8(c.Caption);
    return {};
}

// The bar becomes the button's parent and frees it. The name serves both as object name and as the
// key of the caption, and the hint goes to the tooltip and the status bar alike.
QToolButton* ToolButton(QToolBar* bar, const char* name, const char* hint, QMenu* menu = nullptr) {
    auto* b = Named(new QToolButton(bar), name);
    b->setToolTip(QString::fromUtf8(hint));
    b->setStatusTip(QString::fromUtf8(hint));
    b->setText(CaptionOf(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (menu) {
        b->setMenu(menu);
        // A press opens the menu at once, so the button has no command of its own; the work hangs
        // on the menu's items.
        b->setPopupMode(QToolButton::InstantPopup);
    }
    bar->addWidget(b);
    return b;
}

}  // namespace

// Call after BuildMenus: a menu still null here would give a button without a popup, and the save
// item disabled below must already exist.
void CatalogueWindow::BuildToolBar() {
    tbPropertis = Named(new QToolBar(QStringLiteral("Narzędzia"), this), "tbPropertis");
    addToolBar(Qt::TopToolBarArea, tbPropertis);
    sbImportRastKatal = ToolButton(tbPropertis, "sbImportRastKatal", "Dodaj rastry z dysku");
    p = ToolButton(tbPropertis, "p", "Dodaj rastry z katalogu roboczego przez wskazanie w grafice");
    sbImportRastBaza = ToolButton(tbPropertis, "sbImportRastBaza", "Dodaj rastry z bazy po atrybutach");
    sbImportRastBazaWskaz = ToolButton(tbPropertis, "sbImportRastBazaWskaz", "Dodaj rastry z bazy przez wskazanie w grafice");
    sbDeleteRastBaza = ToolButton(tbPropertis, "sbDeleteRastBaza", "Usuwanie rastra z bazy");
    sbDeleteOne = ToolButton(tbPropertis, "sbDeleteOne", "Usuń raster z kartoteki");
    sbDeleteAll = ToolButton(tbPropertis, "sbDeleteAll", "Wyczyść kartotekę");
    sbShowErrWarnInf = ToolButton(tbPropertis, "sbShowErrWarnInf", "");
    tbSave = ToolButton(tbPropertis, "tbSave", "Narzędzia zapisu rastrów i plików stowarzyszonych", pmSaveRast);
    sbSettProp = ToolButton(tbPropertis, "sbSettProp", "Ustawienia i właściwości rastrów i plików stowarzyszonych",
                            pmSettProp);
    sbUpItem = ToolButton(tbPropertis, "sbUpItem", "Przenieś raster o jedną pozycję do góry w kartotece");
    sbDownItem = ToolButton(tbPropertis, "sbDownItem", "Przenieś raster o jedną pozycję na dół w kartotece");
    sbUpItemFirst = ToolButton(tbPropertis, "sbUpItemFirst", "Przenieś raster na górę w kartotece");
    sbDownItemLast = ToolButton(tbPropertis, "sbDownItemLast", "Przenieś raster na dół w kartotece");
    sbTransfRast = ToolButton(tbPropertis, "sbTransfRast", "Narzędzia kalibracji rastra", pmTransfrast);
    sbModyfRaster = ToolButton(tbPropertis, "sbModyfRaster", "Wymaż lub wypełnij aktywny raster z ogrodzenia",
                               pmModyfRast);
    tb97BlockRastBaza = ToolButton(tbPropertis, "tb97BlockRastBaza", "", pmModyfBaza);
    sbVectorToRaster = ToolButton(tbPropertis, "sbVectorToRaster", "Konwertuj wektor na aktywny raster", pmWectorRaster);
    sbShowRasterCoordinates = ToolButton(tbPropertis, "sbShowRasterCoordinates",
                                         "Pokaż współrzędne pikselowe kursora dla zaznaczonego rastra");
    // Stays pressed after a click, showing that the pixel display is on, until PixelWindowClosed
    // or another click releases it.
    sbShowRasterCoordinates->setCheckable(true);
    // The database commands wait for the connection; the lock button for the selection rule.
    for (QToolButton* b : {sbImportRastBaza, sbImportRastBazaWskaz, sbDeleteRastBaza, tb97BlockRastBaza})
        b->setEnabled(false);
    // The same wait applies to the menu item that saves to the database, which would otherwise
    // stay reachable through the enabled save button.
    pmiZapiszRasterDoBazy->setEnabled(false);
    // A widget on a tool bar is shown or hidden through the action that carries it, not by its own
    // hide(), so the action is looked up first.
    for (QAction* a : tbPropertis->actions())
        if (QWidget* w = tbPropertis->widgetForAction(a); w == sbVectorToRaster) a->setVisible(false);

    // Only the removing and moving buttons are connected here, to methods of this window.
    connect(sbDeleteOne, &QToolButton::clicked, this, &CatalogueWindow::sbDeleteOneClick);
    connect(sbDeleteAll, &QToolButton::clicked, this, &CatalogueWindow::sbDeleteAllClick);
    connect(sbUpItem, &QToolButton::clicked, this, &CatalogueWindow::sbUpItemClick);
    connect(sbDownItem, &QToolButton::clicked, this, &CatalogueWindow::sbDownItemClick);
    connect(sbUpItemFirst, &QToolButton::clicked, this, &CatalogueWindow::sbUpItemFirstClick);
    connect(sbDownItemLast, &QToolButton::clicked, this, &CatalogueWindow::sbDownItemLastClick);
}

// Reached through the onClose callback set in WireDependentWindows. Unchecking from code emits
// toggled but not clicked, so a handler of the click is not run again.
void CatalogueWindow::PixelWindowClosed() {
    // The window's close ends the tracking too, so the host stops calling back.
    sbShowRasterCoordinates->setChecked(false);
    if (HostServices* host = Host()) host->StopTracking();
}

namespace {

// A menu item; those that run a command are bound to it by T_treeVQrast, by the item's name.
QAction* Item(QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    // The names are plain ASCII, so Latin-1 is enough, while the captions hold Polish letters and
    // need UTF-8.
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// For items that need nothing but this window. The context object bounds the connection: once it
// is destroyed Qt drops the handler, so a lambda that captured it is not called afterwards.
template <class C, class F>
QAction* Item(QMenu* menu, const char* name, const char* caption, C* context, F&& handler) {
    QAction* a = Item(menu, name, caption);
    QObject::connect(a, &QAction::triggered, context, std::forward<F>(handler));
    return a;
}

// The parent owns the menu, so none of them is deleted by hand.
QMenu* NamedMenu(QWidget* parent, const char* name) { return Named(new QMenu(parent), name); }

}  // namespace

// Items without a handler get only a name here, and that name is what their command is bound by,
// so renaming one breaks the binding. Pointers are kept only for items that are enabled or
// disabled later.
void CatalogueWindow::BuildMenus() {
    pmListRast = NamedMenu(this, "pmListRast");
    Item(pmListRast, "Pokapalet1", "Pokaż właściwości rastra");
    Item(pmListRast, "Pokanarzdzia1", "Pokaż paletę narzędzi", this, [this] { tbPropertis->setVisible(true); });
    // The argument picks the mode for SetAllSelected, and for SetAllChecked below: 1 turns all on,
    // 0 turns all off and -1 inverts each.
    Item(pmListRast, "Zaznaczwszystkie1", "Zaznacz wszystkie", this, [this] { SetAllSelected(1); });
    Item(pmListRast, "Odznaczwszystkie1", "Odznacz wszystkie", this, [this] { SetAllSelected(0); });
    Item(pmListRast, "Odwrzaznaczenie1", "Odwróć zaznaczenie", this, [this] { SetAllSelected(-1); });
    Item(pmListRast, "Pokawszystkie1", "Wyświetl wszystkie", this, [this] { SetAllChecked(1); });
    Item(pmListRast, "Niepokazujadnego1", "Zgaś wszystkie", this, [this] { SetAllChecked(0); });
    Item(pmListRast, "Odwrwidok1", "Odwróć widok", this, [this] { SetAllChecked(-1); });

    pmSaveRast = NamedMenu(this, "pmSaveRast");
    Item(pmSaveRast, "pmiManagerZapisu", "Manager eksportu rastrów");
    Item(pmSaveRast, "pmiZapiszRaster", "Zapisz raster");
    Item(pmSaveRast, "pmiZapiszGEO", "Zapisz GEO");
    Item(pmSaveRast, "pmiZapiszPunktyDostosowania", "Zapisz punkty dostosowania");
    pmiZapiszRasterDoBazy = Item(pmSaveRast, "pmiZapiszRasterDoBazy", "Zapisz raster do bazy");
    Item(pmSaveRast, "pmi_KopiujRastDoPlikuZFence", "Kopiuj raster z ogrodzenia do pliku");

    pmSettProp = NamedMenu(this, "pmSettProp");
    Item(pmSettProp, "pmiUstawieniaOglne", "Ustawienia ogólne");
    Item(pmSettProp, "pmiWlasciwosciRastra", "Właściwości rastra");
    Item(pmSettProp, "pmiWlasciwosciPlikuGEO", "Właściwości pliku GEO");

    pmModyfRast = NamedMenu(this, "pmModyfRast");
    Item(pmModyfRast, "pmi_WymazAktywnyRasterZOgrodzenia", "Wymaż aktywny raster z ogrodzenia");
    Item(pmModyfRast, "pmi_WypelnijAktywnyRasterWOgrodzeniu", "Wypełnij aktywny raster w ogrodzeniu");
    Item(pmModyfRast, "pmi_ChangeMipMapLevel", "Zmień ilość poziomów rozdzielczości rastra");
    Item(pmModyfRast, "pmi_VectorToRaster", "Zamień wektor na raster");
    // The menu is built before blendVQrast exists, so the handler reads the pointer at the click
    // and does nothing if the window could not be made.
    Item(pmModyfRast, "pmi_EfektyRastraKolorowego", "Efekty rastra kolorowego", this, [this] {
        if (blendVQrast) blendVQrast->show();
    });
    // The denoising sub-menu, last of this menu, comes with its commands (T_treeVQrast).

    pmWectorRaster = NamedMenu(this, "pmWectorRaster");
    Item(pmWectorRaster, "pmi_W2RAlgorytmOkregow", "Algorytm półokręgów obróconych");
    Item(pmWectorRaster, "pmi_W2RAlgorytmOdleglosciOdProstej", "Algorytm odległości od prostej");

    pmTransfrast = NamedMenu(this, "pmTransfrast");
    Item(pmTransfrast, "pmi_PunktyDostosowaniaDoKalibracji", "Punkty dostosowania do kalibracji");
    Item(pmTransfrast, "pmi_KalibrujRastry", "Kalibracja rastrów");
    Item(pmTransfrast, "pmi_KalibrujWstepnieRastry", "Kalibracja wstępna rastra");
    Item(pmTransfrast, "pmi_ModyfGeoRefRast", "Modyfikacja georeferencji rastra");
    Item(pmTransfrast, "pmi_TransfRastUklad", "Transformacja rastrów do innego układu współrzędnych");

    pmModyfBaza = NamedMenu(this, "pmModyfBaza");
    pmi_BlockRastBaza = Item(pmModyfBaza, "pmi_BlockRastBaza", "Zablokuj raster w bazie");
    pmi_DelBlockRastBaza =
        Item(pmModyfBaza, "pmi_DelBlockRastBaza", "Zdejmij blokadę rastra w bazie/zapisz raster do bazy");
    pmi_ListBlockRastBaza = Item(pmModyfBaza, "pmi_ListBlockRastBaza", "Lista blokad dla rastra");
    // These start disabled like the button that opens their menu, so enabling the button alone
    // does not make the lock commands usable.
    for (QAction* a : {pmi_BlockRastBaza, pmi_DelBlockRastBaza, pmi_ListBlockRastBaza}) a->setEnabled(false);
}

// The windows get no parent, so each one added here also needs its DeleteWindow in the destructor.
// Apart from transfVQrast, a constructor that throws ends the whole step: the later windows are
// not made, the wiring is skipped and the tree is not published.
void CatalogueWindow::CreateDependentWindows() {
    imgfVQrast = new T_imgfVQrast(nullptr);
    imgfVQrast->fStorage_imgf->SetIniFileName(vcl::ProgramIniFile());
    // The ini file must be named before the placement is restored, as it is where the placement is
    // read from.
    imgfVQrast->fStorage_imgf->RestoreFormPlacement();
    try {
        transfVQrast = new T_transfVQrast(nullptr);
    } catch (const std::exception& e) {
        // Without the coordinate library the catalogue works on without its transformation window.
        ShowStepError("Nastąpił wyjątek przy alokacji formatek zależnych i funkcji zależnych w kartotece rastrów "
                      "(konstruktor), ERROR: ",
                      e);
    }
    eksportVQrast = new T_eksportVQrast(nullptr);
    managerBazaVQrast = new T_managerBazaVQrast(nullptr);
    experymVQrast = new T_experymVQrast(nullptr);
    ijShowVQrast = new T_ijShowVQrast(nullptr);
    blendVQrast = new T_blendVQrast(nullptr);
    blendVQrast->fStorage_blend->SetIniFileName(vcl::ProgramIniFile());
    blendVQrast->fStorage_blend->RestoreFormPlacement();
    addblockbazaVQrast = new T_addblockbazaVQrast(nullptr);
    delblockbazaVQrast = new T_delblockbazaVQrast(nullptr);
    blockbazaListVQrast = new T_blockbazaListVQrast(nullptr);
    // Null when its constructor threw above; the other windows need no such test, because a
    // failure of theirs has already left this function.
    if (transfVQrast) {
        transfVQrast->imgfVQrast = imgfVQrast;
        transfVQrast->settings = SettingValues();
    }
    WireDependentWindows();
    // Set last, so code that finds the global non-null also finds the dependent windows made and
    // wired.
    TreeListView = tlvRast;
}

// Needs ijShowVQrast to exist. The callback captures this window, which is sound because the
// destructor deletes the pixel window before this one is gone.
void CatalogueWindow::WireDependentWindows() {
    ijShowVQrast->onClose = [this] { PixelWindowClosed(); };
    WireDatabaseControls();
    // Takes a reference to *rasterStore, so that pointer must be set by now; this is why the line
    // follows WireDatabaseControls.
    storedRasters = std::make_unique<TStoredRasters>(*rasterStore);
}

// Builds a fresh call each time, so what a caller changes in it does not carry over to the next.
// The filter is whatever BuildDialogFilters stored in OpenFilter, so that must have run before.
win::FileDialogCall CatalogueWindow::OpenDialog() const {
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Open;
    call.title = "Wskaż rastry do załadowania";
    call.filter = QtFilterText(OpenFilter).toStdString();
    return call;
}

// The filters are lists of "description|pattern" pairs split by bars, converted by QtFilterText
// for the dialog. The list is gathered in a local string first, so an exception while reading the
// formats leaves OpenFilter untouched.
void CatalogueWindow::BuildDialogFilters() {
    QString list;
    const int n = gfl::GetNumberOfFormat();
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromStdString(gfl::GetFormatNameByIndex(i)).toUpper();
        const QString desc = QString::fromStdString(gfl::GetFormatDescriptionByIndex(i)).toUpper();
        static const QStringList excluded{"INGR", "TIFF", "TIF", "CIT", "JPG"};
        // CIT, TIFF, TIF and JPG have fixed entries at the head of the filter, so listing them
        // again would show them twice. The test works on upper case, which is why the name is
        // converted first.
        if (excluded.contains(name)) continue;
        // A format named "png" and described as "Portable network graphics" adds "PORTABLE NETWORK
        // GRAPHICS (*.PNG)|*.PNG|". The closing bar lets the next pair follow directly.
        list += desc + QStringLiteral(" (*.") + name + QStringLiteral(")|*.") + name + QLatin1Char('|');
    }
    // The fixed head also ends in a bar, so the library's formats join on without a separator;
    // "all files" comes first in the list.
    OpenFilter = QStringLiteral("WSZYSTKIE PLIKI (*.*)|*.*|INTERGRAPH (*.CIT)|*.CIT|INTERGRAPH (*.TIFF)|*.TIFF|"
                                "INTERGRAPH (*.TIF)|*.TIF|JPEG/JFIF (*.JPG)|*.JPG|") +
                 list;
    SaveFilter.clear();
    svDial.kind = win::FileDialogKind::Save;
    // Saving starts with the "all files" entry alone, unlike opening, and the GEO dialog below
    // gets only its kind here.
    svDial.filter = QtFilterText(QStringLiteral("WSZYSTKIE PLIKI (*.*)|*.*")).toStdString();
    svDialGEO.kind = win::FileDialogKind::Save;
}
