/*
 * Builds the main window around a list of raster paths and wires its menus to the handlers.
 * Construction runs in a fixed order: controls, menus, stored placement, image library, and then
 * the companion forms if the library started. GflReady carries the outcome of the last two steps
 * and decides whether operations and settings can be chosen. A row keeps its state as an image
 * index in Qt::UserRole of column 0, written together with its icon. While batchRunning_ is set,
 * rows cannot be removed here and the settings form does not open. The destructor stores the
 * placement and then deletes the companion forms.
 */
#include "pixora_main.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <exception>
#include <vector>

#include "raster/converter/converter_ops.h"
#include "raster/forms/form_helpers.h"
#include "vcl/form_storage.h"
#include "gfl/gfl.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/msgbox.h"
#include "raster/core/pixel_world.h"
#include "raster/forms/pixora_ustawienia.h"
#include "raster/forms/row_icons.h"
#include "raster/catalogue/tree_vqrast.h"
#include "raster/forms/transf_vqrast.h"
#include "vcl/vq_boxes.h"

T_PixoraMain* PixoraMain = nullptr;
T_chGeoRefVQrast* ChGeoRefVQrast = nullptr;
win::HMODULE MeridianModule = nullptr;

namespace {

const char* const kCaption = "Pixora";

// The text is read as UTF-8 because the labels hold Polish letters. The menu owns the new action.
// The tag travels as the action's data, so a handler that is given the action can tell which
// operation was chosen.
QAction* AddItem(QMenu* menu, const char* text, const char* name, int tag = 0) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    a->setData(tag);
    return a;
}

// Rows drawn with grid lines.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints first, so the grid lines lie on top of the background and the
    // selection colour. Only the right and bottom edges are drawn; neighbouring cells then share
    // one line instead of showing two side by side.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // The painter is shared by the cells of a paint pass, so the changed pen has to be put
        // back before the next cell is drawn.
        painter->save();
        painter->setPen(QColor(0xD4, 0xD4, 0xD4));
        // QRect corners lie inside the rectangle: a cell at x 0 with width 300 gets its right line
        // at x 299, not in the next cell.
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
};

}  // namespace

T_PixoraMain::T_PixoraMain(QWidget* owner) : QMainWindow(owner) {
    // 1. The form.
    setObjectName(QStringLiteral("_PixoraMain"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Controls come before menus, because BuildMenus hangs the context menu on TLVConv.
    BuildControls();
    BuildMenus();
    resize(262, 287);
    // The storage is given the object name, so the name must be set by now. The restore comes
    // after resize so that 262 x 287 serves only as the default size.
    fStorage_main = std::make_unique<vcl::FormStorage>(this, QStringList{}, objectName());
    fStorage_main->SetIniFileName(vcl::ProgramIniFile());
    fStorage_main->RestoreFormPlacement();

    // 2. Mrdns is a member: a too old coordinate library has already ended the construction.

    // 3. The image library.
    GflReady = true;
    // A nonzero result and an exception both leave this false, so both kinds of failure end in the
    // same error box and the window still opens.
    bool started = false;
    try {
        started = gfl::LibraryInit() == 0;
    } catch (const std::exception&) {
        started = false;
    }
    if (!started) {
        ErrorBox(std::string("Nie można zainicjować biblioteki używanej do obsługi rastrów, możliwy brak "
                             "plików:") +
                     "\n" + "libgfl280.dll, libgfle280.dll w katalogu c:\\zrn\\bin",
                 kCaption, BoxScope::Plain);
        GflReady = false;
    }

    // 4. The forms the operations stand on.
    if (GflReady) CreateCompanionForms();

    // Without them no operation and no settings can run.
    Operacje1->setEnabled(GflReady);
    // CreateCompanionForms may have cleared GflReady after the library check passed, so the flag
    // is read after that call. Adding files, selecting rows and closing stay possible either way.
    Ustawienia1->setEnabled(GflReady);
}

T_PixoraMain::~T_PixoraMain() {
    // An exception leaving a destructor would end the program through std::terminate, so a failed
    // save is swallowed.
    try {
        fStorage_main->SaveFormPlacement();
    } catch (const std::exception&) {
        // Placement not stored: the next start opens at the default place.
    }
    // These forms were created without a Qt parent, so Qt does not delete them along with this
    // window.
    DeleteWindow(Ustawienia);
    DeleteWindow(Imgf);
    DeleteWindow(Transf);
    DeleteWindow(Tree);
    TLVConv->clear();
    // Mrdns (and the outside object it holds) goes with the members, then the form.
}

// Creates the forms in sequence. If one constructor throws, the forms made before it stay in their
// pointers for the destructor, the later pointers stay null, and GflReady turns false so the
// constructor disables the operations.
void T_PixoraMain::CreateCompanionForms() {
    try {
        Ustawienia = new T_PixoraUstawienia(nullptr);
        Imgf = new T_imgfVQrast(nullptr);
        Transf = new T_transfVQrast(nullptr);
        // The catalogue starts hidden; a host shows it.
        Tree = new T_treeVQrast(nullptr);
        Pi = 3.141592653589793;
        FormResize();
    } catch (const std::exception&) {
        WarningBox("Ustawienia ogólne nie nadane!", kCaption, BoxScope::Plain);
        GflReady = false;
    }
}

void T_PixoraMain::BuildControls() {
    // The icons must exist before the first row is added, because SetRowImage ignores an index
    // outside this list.
    imList = MakeRowIcons();

    TLVConv = Named(new QTreeWidget(this), "TLVConv");
    TLVConv->setColumnCount(1);
    TLVConv->setHeaderLabels({QStringLiteral("Plik")});
    // Without this the single column would be stretched to the view and the width of 300 would not
    // hold. At the default window width of 262 the list scrolls sideways to show the rest of a
    // path.
    TLVConv->header()->setStretchLastSection(false);
    TLVConv->setColumnWidth(0, 300);
    TLVConv->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them; it holds as long as the rows share one
    // icon size and one-line texts.
    TLVConv->setUniformRowHeights(true);
    TLVConv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TLVConv->setSelectionBehavior(QAbstractItemView::SelectRows);
    TLVConv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TLVConv->setIconSize(QSize(kRowIconSize, kRowIconSize));
    // Rows can be dragged out, but nothing can be dropped in. The row flags set in
    // Dodajpliki1Click match this.
    TLVConv->setDragDropMode(QAbstractItemView::DragOnly);
    // The view does not take ownership of a delegate; the parent given here is what deletes it.
    TLVConv->setItemDelegate(new GridDelegate(TLVConv));
    // The selection stays visible when the list loses the focus.
    QPalette pal = TLVConv->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    TLVConv->setPalette(pal);
    setCentralWidget(TLVConv);

    statBar = Named(new QStatusBar(this), "statBar");
    statBar->setSizeGripEnabled(false);
    setStatusBar(statBar);
    // The bar is a child of the status bar but is not added through addWidget, so no layout places
    // it. FormResize sets its geometry by hand.
    progBar = Named(new QProgressBar(statBar), "progBar");
    progBar->setRange(0, 100);
    progBar->setValue(0);
    progBar->setTextVisible(false);
    FormResize();
}

void T_PixoraMain::BuildMenus() {
    mmRast = menuBar();
    mmRast->setObjectName(QStringLiteral("mmRast"));

    Dane1 = Named(mmRast->addMenu(QStringLiteral("Dane")), "Dane1");
    Dodajpliki1 = AddItem(Dane1, "Dodaj pliki", "Dodajpliki1");
    Ustawienia1 = AddItem(Dane1, "Ustawienia", "Ustawienia1");
    Dane1->addSeparator();
    Koniec1 = AddItem(Dane1, "Koniec", "Koniec1");

    Operacje1 = Named(mmRast->addMenu(QStringLiteral("Operacje")), "Operacje1");
    // QMenu hides the tool tips of its actions by default; the one on MozaikHeaderRaster needs
    // this.
    Operacje1->setToolTipsVisible(true);
    EkstrakcjaGEO1 = AddItem(Operacje1, "Ekstrakcja GEO", "EkstrakcjaGEO1", kExtractGeo);
    EkstrakcjaTFW1 = AddItem(Operacje1, "Ekstrakcja TFW", "EkstrakcjaTFW1", kExtractTfw);
    EkstrakcjaGEOzCIT1 = AddItem(Operacje1, "Ekstrakcja GEO z CIT", "EkstrakcjaGEOzCIT1", 12);
    EkstrakcjaGEOzTFW1 = AddItem(Operacje1, "Ekstrakcja GEO z TFW", "EkstrakcjaGEOzTFW1");
    Operacje1->addSeparator();
    EkstrakcjaWlasciwosciRastrow = AddItem(Operacje1, "Ekstrakcja właściwości rastrów",
                                           "EkstrakcjaWlasciwosciRastrow", kExtractProperties);
    Operacje1->addSeparator();
    TransfRastKolorOnlyGEO =
        AddItem(Operacje1, "Transformacja r. kolorowych (tylko nagłówki)", "TransfRastKolorOnlyGEO");
    TransfRastMonoAffine1 = AddItem(Operacje1, "Transformacja r. monochrom. (Afin.1)", "TransfRastMonoAffine1");
    Operacje1->addSeparator();
    MozaikHeaderRaster =
        AddItem(Operacje1, "Mozaikuj raster/twórz plik NMMR - tylko TIFF", "MozaikHeaderRaster");
    MozaikHeaderRaster->setToolTip(QStringLiteral("Nagłówek Macierzy Mozaik Rastra"));
    EkstrachujtagizGEOTIFF1 = AddItem(Operacje1, "Ekstrahuj tagi z GEOTIFF", "EkstrachujtagizGEOTIFF1");

    connect(Dodajpliki1, &QAction::triggered, this, &T_PixoraMain::Dodajpliki1Click);
    connect(Ustawienia1, &QAction::triggered, this, &T_PixoraMain::Ustawienia1Click);
    connect(Koniec1, &QAction::triggered, this, &T_PixoraMain::Koniec1Click);
    // Both actions share one handler, which tells them apart by the action passed in. The lambda
    // copies the pointer, because the loop variable is gone by the time the signal fires.
    for (QAction* a : {EkstrakcjaGEO1, EkstrakcjaTFW1})
        connect(a, &QAction::triggered, this, [this, a] { EkstrakcjaGEO1Click(a); });
    connect(EkstrakcjaGEOzCIT1, &QAction::triggered, this, &T_PixoraMain::EkstrakcjaGEOzCIT1Click);
    connect(EkstrakcjaGEOzTFW1, &QAction::triggered, this, &T_PixoraMain::EkstrakcjaGEOzTFW1Click);
    connect(EkstrakcjaWlasciwosciRastrow, &QAction::triggered, this,
            &T_PixoraMain::EkstrakcjaWlasciwosciRastrowClick);
    connect(TransfRastKolorOnlyGEO, &QAction::triggered, this, &T_PixoraMain::TransfRastKolorOnlyGEOClick);
    connect(TransfRastMonoAffine1, &QAction::triggered, this, &T_PixoraMain::TransfRastMonoAffine1Click);
    connect(MozaikHeaderRaster, &QAction::triggered, this, &T_PixoraMain::MozaikHeaderRasterClick);
    connect(EkstrachujtagizGEOTIFF1, &QAction::triggered, this, &T_PixoraMain::EkstrachujtagizGEOTIFF1Click);

    pmRast = Named(new QMenu(this), "pmRast");
    QAction* dodaj = AddItem(pmRast, "Dodaj", "Dodaj1");
    QAction* usun = AddItem(pmRast, "Usuń zaznaczone", "Usuzaznaczone1");
    pmRast->addSeparator();
    QAction* zaznacz = AddItem(pmRast, "Zaznacz", "Zaznacz1");
    QAction* odznacz = AddItem(pmRast, "Odznacz", "Odznacz1");
    QAction* odwroc = AddItem(pmRast, "Odwróć zaznaczenie", "Odwrzaznaczenie1");
    pmRast->addSeparator();
    QAction* koniec = AddItem(pmRast, "Koniec", "Koniec2");
    connect(dodaj, &QAction::triggered, this, &T_PixoraMain::Dodajpliki1Click);
    connect(usun, &QAction::triggered, this, &T_PixoraMain::Usuzaznaczone1Click);
    connect(zaznacz, &QAction::triggered, this, &T_PixoraMain::Zaznacz1Click);
    connect(odznacz, &QAction::triggered, this, &T_PixoraMain::Odznacz1Click);
    connect(odwroc, &QAction::triggered, this, &T_PixoraMain::Odwrzaznaczenie1Click);
    connect(koniec, &QAction::triggered, this, &T_PixoraMain::Koniec1Click);
    // With this policy the tree emits a signal instead of handling the click itself. The position
    // comes in viewport coordinates, so it is mapped from the viewport; mapping from the tree
    // would put the menu off by the header height.
    TLVConv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TLVConv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmRast->popup(TLVConv->viewport()->mapToGlobal(pos)); });
}

// --- Window --------------------------------------------------------------------------------

void T_PixoraMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void T_PixoraMain::FormResize() {
    // A resize can arrive before BuildControls has made both controls, hence the check.
    if (progBar && statBar) progBar->setGeometry(0, 0, statBar->width(), statBar->height());
}

void T_PixoraMain::Ustawienia1Click() {
    if (Ustawienia && !batchRunning_) Ustawienia->exec();
}

void T_PixoraMain::Koniec1Click() { close(); }

// --- Rows ----------------------------------------------------------------------------------

int T_PixoraMain::SelectedCount() const {
    return static_cast<int>(TLVConv->selectionModel()->selectedRows().size());
}

// A null row gives -1. A row with no stored index reads as 0, the value for done, which is why new
// rows get their image at once.
int T_PixoraMain::RowImageIndex(const QTreeWidgetItem* row) {
    return row ? row->data(0, Qt::UserRole).toInt() : -1;
}

// Index and icon change together, so what RowImageIndex reports matches what the user sees. With
// three images, -1 or 3 leaves the row as it was.
void T_PixoraMain::SetRowImage(QTreeWidgetItem* row, int index) {
    if (!row || index < 0 || index >= imList.size()) return;
    row->setData(0, Qt::UserRole, index);
    row->setIcon(0, imList[index]);
}

void T_PixoraMain::Dodajpliki1Click() {
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Open;
    const std::vector<std::string> files = win::ShowOpenFilesDialog(call);
    if (files.empty()) return;
    // Repainting is held back until the last row is in, so a long list of files does not redraw
    // for each one.
    TLVConv->setUpdatesEnabled(false);
    for (const std::string& file : files) {
        // Passing the tree as parent appends the row at the end. Paths are not compared, so a file
        // chosen twice gets two rows.
        auto* row = new QTreeWidgetItem(TLVConv);
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        row->setText(0, QString::fromStdString(file));
        SetRowImage(row, static_cast<int>(RowImage::Pending));
        // The row must already be in the tree to be selected. This adds to the selection, so rows
        // selected earlier stay selected.
        row->setSelected(true);
    }
    TLVConv->setUpdatesEnabled(true);
}

void T_PixoraMain::Usuzaznaczone1Click() {
    // A running batch holds the rows.
    if (batchRunning_ || SelectedCount() < 1) return;
    const int count = TLVConv->topLevelItemCount();
    // The selection belongs to the view, and items taken out of the tree no longer report it. It
    // is therefore noted by position before takeChildren.
    std::vector<bool> selected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) selected[static_cast<size_t>(i)] = TLVConv->topLevelItem(i)->isSelected();
    // One pass: take every row out and put back the unselected ones in their order.
    const QList<QTreeWidgetItem*> rows = TLVConv->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> kept;
    kept.reserve(rows.size());
    // takeChildren hands over ownership, so each row must be either deleted or kept. With rows A,
    // B, C, D and B and D selected, those two are deleted and A, C go back in that order.
    for (int i = 0; i < count; ++i) {
        if (selected[static_cast<size_t>(i)])
            delete rows[i];
        else
            kept.push_back(rows[i]);
    }
    TLVConv->addTopLevelItems(kept);
}

void T_PixoraMain::Zaznacz1Click() { TLVConv->selectAll(); }

void T_PixoraMain::Odznacz1Click() { TLVConv->clearSelection(); }

void T_PixoraMain::Odwrzaznaczenie1Click() {
    const int count = TLVConv->topLevelItemCount();
    if (count < 1) return;
    QAbstractItemModel* model = TLVConv->model();
    // One range covers the whole list, and toggling it flips every row in a single change: of rows
    // 0 to 3 with row 1 selected, rows 0, 2 and 3 end up selected. The early return keeps count -
    // 1 from becoming -1.
    const QItemSelection all(model->index(0, 0), model->index(count - 1, 0));
    TLVConv->selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

// --- 3 x 3 matrices ------------------------------------------------------------------------

double T_PixoraMain::Determinant3(const double m[3][3]) { return ::Determinant3(&m[0][0]); }

// The leading :: reaches the free function, which this member's name would otherwise hide. That
// function takes the column before the values, while this one takes it last.
void T_PixoraMain::SetColumn3(double m[3][3], const double v[3], int column) {
    ::SetColumn3(&m[0][0], column, v[0], v[1], v[2]);
}

void T_PixoraMain::CopyMatrix3(const double source[3][3], double target[3][3]) {
    ::CopyMatrix3(&source[0][0], &target[0][0]);
}
