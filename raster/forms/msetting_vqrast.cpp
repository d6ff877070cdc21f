/*
 * Builds the settings window for raster work and mirrors its controls into a RasterSettings record
 * that other raster code can read. Each change to a fed control goes through ReadValues, which
 * copies the whole window into the record, so values apply while the user edits and not first on
 * OK. Showing the window takes a snapshot of the controls; Cancel writes it back, and the same
 * signals then return the record to its earlier state. Two chooser windows, one for file types and
 * one for document kinds, are docked to this window and follow it while their filter buttons are
 * down. The constructor must create controls, storage and choosers before it connects the feeds,
 * because ReadValues reads all of them.
 */
#include "msetting_vqrast.h"
#include "form_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "chdoktype_vqrast.h"
#include "chfiletype_vqrast.h"
#include "vcl/form_storage.h"
#include "gfl/gfl.h"
#include "win/msgbox.h"
#include "vcl/vq_boxes.h"

// Last state the user gave the document filter by clicking, kept apart from the button because
// code can release the button without a click. The constructor loads it, Cancel may put it back,
// and the destructor stores it.
bool DocKindFilterDown = true;
// Ids of the chosen document kinds, each preceded by a comma: ids 3 and 7 give ",3,7", and an
// empty list gives an empty text. It is loaded in the constructor and rebuilt from the chooser's
// list only in the destructor, so it does not follow edits in between.
QString ChosenDocKindsText;
// True from the moment OK or Cancel closes the window until it is next shown. While true, a
// closing chooser leaves its filter button alone.
bool SettingsConfirmed = false;

namespace {

// Each entry pairs a control's name with a property, so the part before the dot has to match the
// name given to the control in the constructor. The document filter button is absent because its
// state goes through DocKindFilterDown and a key of its own.
const QStringList kStoredProps = {
    "chbExclamIfNoRasterInBase.Checked", "chbExclamIfNoRasterInKatal.Checked",
    "chbExclamIfNoStructInBase.Checked", "chbShowObwodka.Checked", "deRoboczy.Text", "sbFindOnlyDefFile.Down",
    "seOdRasterDoObwodka.Value", "chbGenMipMap.Checked", "seNMipMapLevel.Value", "sbAdwanceed.Down",
    "cmbKindPriorytetGeoref.ItemIndex", "cmbKindPuttingRastKalibr.ItemIndex",
    "cmbKindSmoofingRastKalibr.ItemIndex", "cmbKindZakresRastKalibr.ItemIndex", "cmbIfErrWarnInf.ItemIndex",
    "chbInvertXandYinGEO.Checked", "cmbKindTransfRastKolor.ItemIndex", "cmbKolejnoscGEO.ItemIndex",
    "cmbMetodRaster2Vector.ItemIndex"};

// Values written to the storage by hand, since they come from program-wide variables and a list
// rather than from a control's property.
const char kKeyDocFilterDown[] = "IsDownSbFindOnlyDefDok";
const char kKeyChosenDocKinds[] = "ChoosenItemsKindDokBaza";

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* text, const char* hint = nullptr) {
    auto* c = Named(new QCheckBox(QString::fromUtf8(text), parent), name);
    if (hint) c->setToolTip(QString::fromUtf8(hint));
    return c;
}

// The index is set after the items because Qt selects the first item when an empty box is filled;
// this order is what lets -1 leave the box without a choice. The size policy with a minimum of 8
// characters keeps long item texts from widening the window.
QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, int index) {
    auto* c = Named(new QComboBox(parent), name);
    c->addItems(items);
    c->setCurrentIndex(index);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

QToolButton* MakeToggle(QWidget* parent, const char* name, const char* text, const char* hint = nullptr) {
    auto* b = Named(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(text));
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// The group gets no layout here; the caller installs one with Column, once per group.
QGroupBox* MakeGroup(QWidget* parent, const char* title, QVBoxLayout* outer) {
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    outer->addWidget(g);
    return g;
}

QVBoxLayout* Column(QWidget* w) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    return l;
}

// The error_code overload makes a missing or unreadable path give false instead of an exception.
bool IsDirectory(const QString& text) {
    if (text.isEmpty()) return false;
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(text.toStdString()), ec);
}

QStringList ListTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

// Pairs each text with the id held under Qt::UserRole; RefillKinds is the inverse, so a list
// survives the round trip with its ids and order.
QList<QPair<QString, int>> ListKinds(const QListWidget* list) {
    QList<QPair<QString, int>> kinds;
    for (int i = 0; i < list->count(); ++i)
        kinds.append({list->item(i)->text(), list->item(i)->data(Qt::UserRole).toInt()});
    return kinds;
}

void RefillTexts(QListWidget* list, const QStringList& texts) {
    list->clear();
    list->addItems(texts);
}

void RefillKinds(QListWidget* list, const QList<QPair<QString, int>>& kinds) {
    list->clear();
    for (const auto& [text, id] : kinds) {
        // Constructing the item with the list as parent already appends it, so the row exists for
        // a moment without its id. The setData call then raises dataChanged, which makes
        // ReadValues run again with the id in place.
        auto* item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, id);
    }
}

}  // namespace

// Control signals for the window's own behaviour are connected first, then the storage and the
// choosers are made, and the feeds into the settings record come last, followed by one full read.
T_msettingVQrast::T_msettingVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_msettingVQrast"));
    setWindowTitle(QStringLiteral("Ustawienia"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(2);
    outer->setSizeConstraint(QLayout::SetNoConstraint);  // AdjustHeight fixes the height

    // Ogólne:
    QGroupBox* gbOgolne = MakeGroup(this, "Ogólne:", outer);
    QVBoxLayout* og = Column(gbOgolne);
    chbShowObwodka = MakeCheck(gbOgolne, "chbShowObwodka", "Pokaż zakres: oddal o % =",
                               "Rysuje obwodnice wokół rastrów wybranych w kartotece");
    seOdRasterDoObwodka = Named(new QSpinBox(gbOgolne), "seOdRasterDoObwodka");
    seOdRasterDoObwodka->setRange(0, 1000);
    seOdRasterDoObwodka->setValue(0);
    auto* rowObw = new QHBoxLayout;
    rowObw->addWidget(chbShowObwodka, 1);
    rowObw->addWidget(seOdRasterDoObwodka);
    og->addLayout(rowObw);

    chbInvertXandYinGEO = MakeCheck(gbOgolne, "chbInvertXandYinGEO", "Zamień X->Y przy czytaniu z GEO");
    og->addWidget(chbInvertXandYinGEO);

    chbGenMipMap = MakeCheck(gbOgolne, "chbGenMipMap", "Stosuj N poziomów rozdz.:");
    seNMipMapLevel = Named(new QSpinBox(gbOgolne), "seNMipMapLevel");
    seNMipMapLevel->setRange(1, 10);
    seNMipMapLevel->setValue(1);
    auto* rowMip = new QHBoxLayout;
    rowMip->addWidget(chbGenMipMap, 1);
    rowMip->addWidget(seNMipMapLevel);
    og->addLayout(rowMip);

    // GEO corner order with a small square numbering its corners.
    cmbKolejnoscGEO = MakeCombo(gbOgolne, "cmbKolejnoscGEO", {"zgodnie", "przeciwnie"}, 0);
    auto* square = new QFrame(gbOgolne);
    square->setFrameShape(QFrame::Box);
    square->setFixedSize(34, 30);
    auto* sq = new QGridLayout(square);
    sq->setContentsMargins(2, 0, 2, 0);
    // The labels sit at the corners of the square as they do on the raster: L and P columns are
    // left and right, G and D rows are upper and lower. ShowCornerOrder writes their numbers.
    LbLG = Named(new QLabel(square), "LbLG");
    LbPG = Named(new QLabel(square), "LbPG");
    LbLD = Named(new QLabel(square), "LbLD");
    LbPD = Named(new QLabel(square), "LbPD");
    sq->addWidget(LbLG, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    sq->addWidget(LbPG, 0, 1, Qt::AlignRight | Qt::AlignTop);
    sq->addWidget(LbLD, 1, 0, Qt::AlignLeft | Qt::AlignBottom);
    sq->addWidget(LbPD, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    auto* rowKol = new QHBoxLayout;
    rowKol->addWidget(new QLabel(QStringLiteral("Kolejność czytania\nwierzch. z GEO"), gbOgolne), 1);
    rowKol->addWidget(square);
    rowKol->addWidget(cmbKolejnoscGEO);
    og->addLayout(rowKol);

    cmbKindPriorytetGeoref = MakeCombo(gbOgolne, "cmbKindPriorytetGeoref", {"zewnętrzna", "wewnętrzna"}, 0);
    auto* rowPri = new QHBoxLayout;
    rowPri->addWidget(new QLabel(QStringLiteral("Priorytet georeferencji:"), gbOgolne), 1);
    rowPri->addWidget(cmbKindPriorytetGeoref);
    og->addLayout(rowPri);

    sbAdwanceed = MakeToggle(gbOgolne, "sbAdwanceed", "Zaawansowane");
    og->addWidget(sbAdwanceed);

    auto* pnReport = new QWidget(gbOgolne);
    QVBoxLayout* rep = Column(pnReport);
    rep->setContentsMargins(0, 0, 0, 0);
    chbExclamIfNoStructInBase =
        MakeCheck(pnReport, "chbExclamIfNoStructInBase", "Komunikuj brak struktury w bazie",
                  "Komunikuje o braku struktury do trzymania rastrów w bazie danych przy logowaniu");
    chbExclamIfNoRasterInBase = MakeCheck(pnReport, "chbExclamIfNoRasterInBase", "Komunikuj brak rastra w bazie");
    chbExclamIfNoRasterInKatal =
        MakeCheck(pnReport, "chbExclamIfNoRasterInKatal", "Komunikuj brak rastra w katalogu");
    cmbIfErrWarnInf = MakeCombo(pnReport, "cmbIfErrWarnInf",
                                {"Pokaż błędy", "Pokaż błędy, ostrzeżenia", "Pokaż błędy, ostrzeżenia, informacje"}, 0);
    for (QWidget* w : {static_cast<QWidget*>(chbExclamIfNoStructInBase), static_cast<QWidget*>(chbExclamIfNoRasterInBase),
                       static_cast<QWidget*>(chbExclamIfNoRasterInKatal), static_cast<QWidget*>(cmbIfErrWarnInf)})
        rep->addWidget(w);
    og->addWidget(pnReport);
    // Widgets in advanced_ are shown or hidden together by AdjustHeight; a new advanced section
    // has to be added here as well as to the layout.
    advanced_ << pnReport;

    // Kalibracja:
    QGroupBox* gbKalibr = MakeGroup(this, "Kalibracja:", outer);
    QVBoxLayout* ka = Column(gbKalibr);
    cmbKindZakresRastKalibr = MakeCombo(gbKalibr, "cmbKindZakresRastKalibr",
                                        {"oblicz z naroży rastra", "oblicz z pikseli na obwodzie rastra",
                                         "oblicz ze wszystkich pikseli rastra"},
                                        1);
    cmbKindSmoofingRastKalibr =
        MakeCombo(gbKalibr, "cmbKindSmoofingRastKalibr",
                  {"brak wygładzania", "wygładzanie kwadratowe 4 - pikselowe", "wygładzanie kwadratowe 9 - pikselowe",
                   "wygładzanie krzyżowe 5 - pikselowe", "wygładzanie krzyżowe skośne 5 - pikselowe"},
                  0);
    // No item chosen at first; the box then reads "NIEzerowy obrót".
    cmbKindPuttingRastKalibr = MakeCombo(gbKalibr, "cmbKindPuttingRastKalibr", {"Zerowy obrót", "NIEzerowy obrót"}, -1);
    // The placeholder is display only: until an item is picked the index stays -1, and ReadValues
    // passes that -1 on as CalibPlacement.
    cmbKindPuttingRastKalibr->setPlaceholderText(QStringLiteral("NIEzerowy obrót"));
    cmbKindTransfRastKolor = MakeCombo(gbKalibr, "cmbKindTransfRastKolor", {"tylko GEO", "RAST+GEO"}, 0);
    ka->addWidget(new QLabel(QStringLiteral("Zakres kalibrowanego rastra:"), gbKalibr));
    ka->addWidget(cmbKindZakresRastKalibr);
    ka->addWidget(new QLabel(QStringLiteral("Wygładzanie rastra kolorowego:"), gbKalibr));
    ka->addWidget(cmbKindSmoofingRastKalibr);
    ka->addWidget(new QLabel(QStringLiteral("Georef. i transform. rastra kolorowego:"), gbKalibr));
    ka->addWidget(cmbKindPuttingRastKalibr);
    ka->addWidget(cmbKindTransfRastKolor);
    advanced_ << gbKalibr;

    // Rasteryzacja:
    QGroupBox* gbRaster = MakeGroup(this, "Rasteryzacja:", outer);
    cmbMetodRaster2Vector =
        MakeCombo(gbRaster, "cmbMetodRaster2Vector", {"metoda okręgów", "metoda odległości od prostej"}, 0);
    Column(gbRaster)->addWidget(cmbMetodRaster2Vector);
    advanced_ << gbRaster;

    // Zdalny import z katalogu:
    QGroupBox* gbKatal = MakeGroup(this, "Zdalny import z katalogu:", outer);
    QVBoxLayout* kt = Column(gbKatal);
    deRoboczy = Named(new QLineEdit(QStringLiteral("..."), gbKatal), "deRoboczy");
    QAction* browse = deRoboczy->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, [this] {
        win::FileDialogCall call;
        call.kind = win::FileDialogKind::Folder;
        call.directory = deRoboczy->text().toStdString();
        // The text changes only if the dialog returns a folder, so dismissing it keeps the current
        // directory.
        if (const auto dir = win::ShowFileDialog(call)) deRoboczy->setText(QString::fromStdString(*dir));
    });
    auto* rowDir = new QHBoxLayout;
    rowDir->addWidget(new QLabel(QStringLiteral("Katalog:"), gbKatal));
    rowDir->addWidget(deRoboczy, 1);
    kt->addLayout(rowDir);
    sbFindOnlyDefFile = MakeToggle(gbKatal, "sbFindOnlyDefFile", "Szukaj tylko plików typu:",
                                   "Filtr działa kiedy włączone, kiedy wyłączone wczytują się wszystkie rodzaje plików");
    kt->addWidget(sbFindOnlyDefFile);
    advanced_ << gbKatal;

    // Zdalny import z bazy:
    QGroupBox* gbBaza = MakeGroup(this, "Zdalny import z bazy:", outer);
    sbFindOnlyDefDok =
        MakeToggle(gbBaza, "sbFindOnlyDefDok", "Szukaj tylko dokumentów typu:",
                   "Filtr działa kiedy włączone, kiedy wyłączone wczytują się wszystkie rodzaje dokumentów");
    Column(gbBaza)->addWidget(sbFindOnlyDefDok);
    advanced_ << gbBaza;

    outer->addStretch();
    AddOkCancelBar(this, outer, QStringLiteral("OK"), btOk, btCancel, false);
    // Cancel must not reach reject directly: btCancelClick has to restore the snapshot before the
    // window closes.
    disconnect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOk, &QPushButton::clicked, this, &T_msettingVQrast::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &T_msettingVQrast::btCancelClick);

    // The toggled signal also fires when code changes the box, so the dependent number fields
    // follow a restore as well as a click.
    connect(chbShowObwodka, &QCheckBox::toggled, this, &T_msettingVQrast::UpdateDependentEdits);
    connect(chbGenMipMap, &QCheckBox::toggled, this, &T_msettingVQrast::UpdateDependentEdits);
    connect(sbAdwanceed, &QToolButton::toggled, this, &T_msettingVQrast::AdjustHeight);
    // Here clicked is used, so the chooser opens or hides only on the user's action; setChecked
    // from a restore or a closing chooser does not move windows.
    connect(sbFindOnlyDefFile, &QToolButton::clicked, this, [this] {
        AdjustHeight();
        PlaceFileChooser();
    });
    // Only the user's clicks change the program-wide filter state.
    connect(sbFindOnlyDefDok, &QToolButton::clicked, this, [this](bool down) {
        DocKindFilterDown = down;
        AdjustHeight();
        PlaceDocChooser();
    });
    // The corner labels follow every change, a restored index too.
    connect(cmbKolejnoscGEO, &QComboBox::currentIndexChanged, this, &T_msettingVQrast::ShowCornerOrder);
    // The activated signal comes only from the user's choice. Restoring a snapshot or calling
    // ChooseCalibPlacement therefore never brings up the question.
    connect(cmbKindPuttingRastKalibr, &QComboBox::activated, this, &T_msettingVQrast::AskZeroRotation);
    ShowCornerOrder(cmbKolejnoscGEO->currentIndex());

    // The width is fixed at the layout's minimum but not below 207 pixels; the height is left to
    // AdjustHeight.
    setFixedWidth(qMax(207, outer->minimumSize().width()));

    fStorage_msettings = new vcl::FormStorage(this, kStoredProps, objectName());
    fStorage_msettings->SetIniFileName(vcl::ProgramIniFile());
    // With nothing stored the default 1 leaves the filter state down.
    DocKindFilterDown = fStorage_msettings->ReadInteger(QString::fromLatin1(kKeyDocFilterDown), 1) != 0;
    ChosenDocKindsText = fStorage_msettings->ReadString(QString::fromLatin1(kKeyChosenDocKinds), QString());

    // Windows of their own over this one: while the window runs modal they still take input.
    ch_filetype = new T_ch_filetypeVQrast(this);
    // Both choosers are children of this window but are deleted explicitly in the destructor,
    // after their lists have been read for storing.
    ch_doktype = new T_ch_doktypeVQrast(this);
    connect(ch_filetype->sbRefreshTypesKatal, &QToolButton::clicked, this, &T_msettingVQrast::FillFileTypeLists);
    // A chooser the user closes releases its filter; the window's own OK and Cancel keep it.
    connect(ch_filetype, &T_chooserWindow::closing, this, [this] {
        if (!SettingsConfirmed) sbFindOnlyDefFile->setChecked(false);
    });
    connect(ch_doktype, &T_chooserWindow::closing, this, [this] {
        // Releasing the button from code raises toggled but not clicked: DocKindFilter in the
        // settings record turns false, while DocKindFilterDown keeps the last clicked state.
        if (!SettingsConfirmed) sbFindOnlyDefDok->setChecked(false);
    });

    // Every control a value comes from keeps the values current (until the window goes).
    const auto feed = [this](auto* sender, auto signal) {
        // The feed_ object is the context of these connections, so destroying it cuts all of them
        // at once. The destructor relies on this.
        connect(sender, signal, feed_.get(), [this] { ReadValues(); });
    };
    for (QCheckBox* b : {chbShowObwodka, chbInvertXandYinGEO, chbGenMipMap, chbExclamIfNoStructInBase,
                         chbExclamIfNoRasterInBase, chbExclamIfNoRasterInKatal})
        feed(b, &QCheckBox::toggled);
    for (QSpinBox* e : {seOdRasterDoObwodka, seNMipMapLevel}) feed(e, &QSpinBox::valueChanged);
    for (QComboBox* c : {cmbKolejnoscGEO, cmbKindPriorytetGeoref, cmbIfErrWarnInf, cmbKindZakresRastKalibr,
                         cmbKindSmoofingRastKalibr, cmbKindPuttingRastKalibr, cmbKindTransfRastKolor,
                         cmbMetodRaster2Vector})
        feed(c, &QComboBox::currentIndexChanged);
    feed(deRoboczy, &QLineEdit::textChanged);
    for (QToolButton* b : {sbFindOnlyDefFile, sbFindOnlyDefDok}) feed(b, &QToolButton::toggled);
    // The lists are watched through their models, because adding, removing, reordering, clearing
    // and editing entries each raise a different signal. Clearing, for example, arrives as
    // modelReset and not as rowsRemoved.
    for (QListWidget* list : {ch_filetype->LbsChoosenTypesKatal, ch_doktype->LbsChoosenTypesBaza}) {
        QAbstractItemModel* types = list->model();
        feed(types, &QAbstractItemModel::rowsInserted);
        feed(types, &QAbstractItemModel::rowsRemoved);
        feed(types, &QAbstractItemModel::rowsMoved);
        feed(types, &QAbstractItemModel::modelReset);
        feed(types, &QAbstractItemModel::dataChanged);
    }

    UpdateDependentEdits();
    AdjustHeight();
    ReadValues();
}

// Redirects the copying to the caller's record and fills it at once, so it is valid before the
// first change. Only the address is kept: the record must stay alive as long as the feeds do.
void T_msettingVQrast::KeepCurrent(RasterSettings& target) {
    values_ = &target;
    ReadValues();
}

// Copies everything on every signal rather than the one changed value, which keeps the record
// complete whatever the sender. During a restore it runs once per changed control, so the record
// passes through mixed states until the last one is set. Combo values are raw item indexes, with
// -1 for no choice, so reordering items in the constructor changes their meaning for readers of
// the record.
void T_msettingVQrast::ReadValues() {
    RasterSettings& v = *values_;
    v.ShowOutline = chbShowObwodka->isChecked();
    v.OutlineDistance = seOdRasterDoObwodka->value();
    v.SwapXYInGeo = chbInvertXandYinGEO->isChecked();
    v.UseLevels = chbGenMipMap->isChecked();
    v.LevelCount = seNMipMapLevel->value();
    v.GeoCornerOrder = cmbKolejnoscGEO->currentIndex();
    v.GeorefPriority = cmbKindPriorytetGeoref->currentIndex();
    v.ReportNoStructure = chbExclamIfNoStructInBase->isChecked();
    v.ReportNoRasterInBase = chbExclamIfNoRasterInBase->isChecked();
    v.ReportNoRasterInDir = chbExclamIfNoRasterInKatal->isChecked();
    v.ReportLevel = cmbIfErrWarnInf->currentIndex();
    v.CalibRange = cmbKindZakresRastKalibr->currentIndex();
    v.CalibSmoothing = cmbKindSmoofingRastKalibr->currentIndex();
    v.CalibPlacement = cmbKindPuttingRastKalibr->currentIndex();
    v.ColourTransformation = cmbKindTransfRastKolor->currentIndex();
    v.RasterisationMethod = cmbMetodRaster2Vector->currentIndex();
    v.WorkDirectory = deRoboczy->text().toStdString();
    v.FileTypeFilter = sbFindOnlyDefFile->isChecked();
    v.DocKindFilter = sbFindOnlyDefDok->isChecked();
    // The type lists are rebuilt from nothing, in the order of the chooser's list, so references
    // into the old vectors do not survive a change in the window.
    v.FileTypes.clear();
    const QListWidget* types = ch_filetype->LbsChoosenTypesKatal;
    for (int i = 0; i < types->count(); ++i) v.FileTypes.push_back(types->item(i)->text().toStdString());
    v.DocKinds.clear();
    const QListWidget* kinds = ch_doktype->LbsChoosenTypesBaza;
    // The integer id is passed on as text: an item with id 7 gives its name and "7".
    for (int i = 0; i < kinds->count(); ++i)
        v.DocKinds.push_back({kinds->item(i)->text().toStdString(),
                              kinds->item(i)->data(Qt::UserRole).toString().toStdString()});
}

// Sets the index from outside without the warning of AskZeroRotation; the settings record still
// follows through currentIndexChanged.
void T_msettingVQrast::ChooseCalibPlacement(int item) { cmbKindPuttingRastKalibr->setCurrentIndex(item); }

// Stores the filter state and the chosen kinds while the choosers and the storage still exist,
// then deletes them. Moving a delete above the loop or the writes would leave these reading freed
// objects.
T_msettingVQrast::~T_msettingVQrast() {
    feed_.reset();  // nothing that goes from here on changes the values
    fStorage_msettings->WriteInteger(QString::fromLatin1(kKeyDocFilterDown), DocKindFilterDown ? 1 : 0);
    QString chosen;
    for (int i = 0; i < ch_doktype->LbsChoosenTypesBaza->count(); ++i)
        chosen += QLatin1Char(',') + QString::number(ch_doktype->LbsChoosenTypesBaza->item(i)->data(Qt::UserRole).toInt());
    ChosenDocKindsText = chosen;
    fStorage_msettings->WriteString(QString::fromLatin1(kKeyChosenDocKinds), chosen);
    fStorage_msettings->SaveFormPlacement();
    delete fStorage_msettings;
    delete ch_filetype;
    delete ch_doktype;
}

// Rebuilds the available types from the image library and keeps a type in one list only. With cit,
// jpeg and png available and jpeg and foo chosen, jpeg leaves the available list and foo, which
// nothing can read, leaves the chosen one.
void T_msettingVQrast::FillFileTypeLists() {
    QListWidget* available = ch_filetype->LbsAvailableTypesKatal;
    QListWidget* chosen = ch_filetype->LbsChoosenTypesKatal;
    available->clear();
    // This type is offered unconditionally, ahead of the formats the library reports.
    available->addItem(QStringLiteral("cit"));
    const int count = gfl::GetNumberOfFormat();
    for (int i = 0; i < count; ++i)
        if (gfl::FormatIsReadable(i)) available->addItem(QString::fromStdString(gfl::GetFormatNameByIndex(i)));

    // The row advances only when its entry is kept. A name chosen twice is kept once: the first
    // pass deletes its copies from the available list, so the second finds none and is dropped.
    for (int row = 0; row < chosen->count();) {
        const QString name = chosen->item(row)->text();
        const QList<QListWidgetItem*> copies = available->findItems(name, Qt::MatchFixedString);  // no case
        if (copies.isEmpty()) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete chosen->takeItem(row);  // the next entry moves into this row
            continue;
        }
        // Deleting an item also takes it out of its list; the loop covers a name the library
        // reports more than once.
        for (QListWidgetItem* copy : copies) delete copy;
        ++row;
    }
}

void T_msettingVQrast::AdjustHeight() {
    const bool advanced = sbAdwanceed->isChecked();
    for (QWidget* w : advanced_) w->setVisible(advanced);
    // Both heights are fixed pixel values matching the present sections, so adding or removing a
    // control means adjusting them. The layout's own size constraint is off, and would not correct
    // them.
    setFixedHeight(advanced ? 570 : 217);
}

void T_msettingVQrast::UpdateDependentEdits() {
    seOdRasterDoObwodka->setEnabled(chbShowObwodka->isChecked());
    seNMipMapLevel->setEnabled(chbGenMipMap->isChecked());
    // Switching levels off resets the count to 1, and the record follows through valueChanged. The
    // former number is not remembered: ticking the box again starts from 1.
    if (!chbGenMipMap->isChecked()) seNMipMapLevel->setValue(1);
}

void T_msettingVQrast::ShowCornerOrder(int index) {
    // Numbers of the corners in reading order: lower left, upper left, upper right, lower right.
    if (index != 0 && index != 1) return;
    // Index 0 numbers the corners clockwise from the lower left. Index 1 goes the other way round:
    // lower left 1, lower right 2, upper right 3, upper left 4, which in the label order below
    // reads "1432".
    const char* order = index == 1 ? "1432" : "1234";
    LbLD->setText(QString(QLatin1Char(order[0])));
    LbLG->setText(QString(QLatin1Char(order[1])));
    LbPG->setText(QString(QLatin1Char(order[2])));
    LbPD->setText(QString(QLatin1Char(order[3])));
}

// Asks for confirmation only when the zero-rotation item, index 0, is picked. MB_DEFBUTTON2 makes
// No the default answer, and No moves the box to index 1; that call does not raise activated, so
// the question is not repeated.
void T_msettingVQrast::AskZeroRotation(int index) {
    if (index != 0) return;
    const int answer = YesNoBox(
        "Zerowy obrót rastara powoduje niższą jakość kolorowego rastra po kalibracji. Czy na pewno chcesz "
        "pozostawić to ustawienie?",
        "VADuravo", win::MB_ICONWARNING | win::MB_DEFBUTTON2, BoxScope::Plain);
    if (answer == win::IDNO) cmbKindPuttingRastKalibr->setCurrentIndex(1);
}

// --- Showing, confirming, cancelling ------------------------------------------------------------

void T_msettingVQrast::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns. Taking a new snapshot then would make Cancel keep the edits made so far.
    if (event->spontaneous()) return;
    // The snapshot comes first, before anything below can alter a control, so it holds what the
    // user found on opening.
    TakeSnapshot();
    AdjustHeight();
    UpdateDependentEdits();
    PlaceFileChooser();
    PlaceDocChooser();
    // From here on, a chooser closed by the user releases its filter button again.
    SettingsConfirmed = false;
}

void T_msettingVQrast::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    FollowWithChoosers();
}

void T_msettingVQrast::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FollowWithChoosers();
}

void T_msettingVQrast::FollowWithChoosers() {
    // The window manager frames and moves the window after it is shown; the choosers keep their places.
    if (!isVisible()) return;
    // The pointers are tested because move and resize events are handled by a window whose
    // constructor may not have made the choosers yet.
    if (ch_filetype && ch_filetype->isVisible()) PlaceFileChooser();
    if (ch_doktype && ch_doktype->isVisible()) PlaceDocChooser();
}

// Docks the file chooser to the right edge with the bottoms level. For a frame at (100, 50) of 213
// by 600 and a chooser 300 high, it goes to (313, 350).
void T_msettingVQrast::PlaceFileChooser() {
    if (!sbFindOnlyDefFile->isChecked()) {
        ch_filetype->hide();
        return;
    }
    const QRect frame = frameGeometry();
    // Shown before it is moved, because the height used in the next line includes the window
    // frame, which is not known for a window never shown.
    ch_filetype->show();
    ch_filetype->move(frame.x() + frame.width(), frame.y() + frame.height() - ch_filetype->frameGeometry().height());
}

// Docks the document chooser below the window with left edges level: a frame at (100, 50) and 600
// high puts it at (100, 650).
void T_msettingVQrast::PlaceDocChooser() {
    if (!sbFindOnlyDefDok->isChecked()) {
        ch_doktype->hide();
        return;
    }
    const QRect frame = frameGeometry();
    ch_doktype->show();
    ch_doktype->move(frame.x(), frame.y() + frame.height());
}

// The settings record is already current at this point, so OK only renews the snapshot and closes.
// The flag must be set before accept, which hides the choosers through done.
void T_msettingVQrast::btOkClick() {
    TakeSnapshot();
    AdjustHeight();
    SettingsConfirmed = true;
    accept();
}

// Restoring comes before reject, so the controls and, through their signals, the settings record
// are back to the snapshot when the caller of the window continues.
void T_msettingVQrast::btCancelClick() {
    RestoreSnapshot();
    AdjustHeight();
    SettingsConfirmed = true;
    reject();
}

void T_msettingVQrast::keyPressEvent(QKeyEvent* event) {
    // Escape is the "Anuluj" button, not a bare close.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through the button gives Escape the same restore as a click on it. With a modifier
        // held, the key takes the default path below.
        btCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept and reject both end here, so the choosers disappear with the window whichever way it is
// closed.
void T_msettingVQrast::done(int result) {
    // The window's own closing hides the choosers without releasing their filters.
    ch_filetype->hide();
    ch_doktype->hide();
    QDialog::done(result);
}

// Records the controls for RestoreSnapshot; a field added to one of the two has to be added to the
// other.
void T_msettingVQrast::TakeSnapshot() {
    msettingOLD_& s = msettingOLD;
    s.ShowOutline = chbShowObwodka->isChecked();
    s.SwapXYInGeo = chbInvertXandYinGEO->isChecked();
    s.OutlineOffset = seOdRasterDoObwodka->value();
    s.ReportNoStructure = chbExclamIfNoStructInBase->isChecked();
    s.ReportNoRasterInBase = chbExclamIfNoRasterInBase->isChecked();
    s.ReportNoRasterInDir = chbExclamIfNoRasterInKatal->isChecked();
    s.ReportLevel = cmbIfErrWarnInf->currentIndex();
    s.UseLevels = chbGenMipMap->isChecked();
    s.LevelCount = seNMipMapLevel->value();
    s.CalibRange = cmbKindZakresRastKalibr->currentIndex();
    s.CalibSmoothing = cmbKindSmoofingRastKalibr->currentIndex();
    s.CalibRotation = cmbKindPuttingRastKalibr->currentIndex();
    s.GeorefPriority = cmbKindPriorytetGeoref->currentIndex();
    s.ColourTransformation = cmbKindTransfRastKolor->currentIndex();
    s.GeoCornerOrder = cmbKolejnoscGEO->currentIndex();
    // A text that is not an existing directory is not recorded, so the snapshot keeps the last
    // valid one and Cancel returns to that.
    if (IsDirectory(deRoboczy->text())) s.WorkDirectory = deRoboczy->text();
    s.FileFilterDown = sbFindOnlyDefFile->isChecked();
    s.DocFilterDown = sbFindOnlyDefDok->isChecked();
    s.AvailableTypes = ListTexts(ch_filetype->LbsAvailableTypesKatal);
    s.ChosenTypes = ListTexts(ch_filetype->LbsChoosenTypesKatal);
    s.AvailableKinds = ListKinds(ch_doktype->LbsAvailableTypesBaza);
    s.ChosenKinds = ListKinds(ch_doktype->LbsChoosenTypesBaza);
}

void T_msettingVQrast::RestoreSnapshot() {
    msettingOLD_& s = msettingOLD;
    chbShowObwodka->setChecked(s.ShowOutline);
    chbInvertXandYinGEO->setChecked(s.SwapXYInGeo);
    seOdRasterDoObwodka->setValue(s.OutlineOffset);
    chbExclamIfNoStructInBase->setChecked(s.ReportNoStructure);
    chbExclamIfNoRasterInBase->setChecked(s.ReportNoRasterInBase);
    chbExclamIfNoRasterInKatal->setChecked(s.ReportNoRasterInDir);
    cmbIfErrWarnInf->setCurrentIndex(s.ReportLevel);
    chbGenMipMap->setChecked(s.UseLevels);
    // The count is set after the box, since an unticked box forces it to 1. If the snapshot holds
    // levels on with 4 and the user unticked the box, the box is ticked first and the count then
    // goes from 1 back to 4.
    seNMipMapLevel->setValue(s.LevelCount);
    cmbKindZakresRastKalibr->setCurrentIndex(s.CalibRange);
    cmbKindSmoofingRastKalibr->setCurrentIndex(s.CalibSmoothing);
    cmbKindPuttingRastKalibr->setCurrentIndex(s.CalibRotation);
    cmbKindPriorytetGeoref->setCurrentIndex(s.GeorefPriority);
    cmbKindTransfRastKolor->setCurrentIndex(s.ColourTransformation);
    cmbKolejnoscGEO->setCurrentIndex(s.GeoCornerOrder);
    // Checked again because the directory may have been removed since the snapshot; the text in
    // the field then stays as it is.
    if (IsDirectory(s.WorkDirectory)) deRoboczy->setText(s.WorkDirectory);
    sbFindOnlyDefFile->setChecked(s.FileFilterDown);
    sbFindOnlyDefDok->setChecked(s.DocFilterDown);
    // A click on the document filter is undone with the button, unless the database
    // connection holds the button released.
    if (sbFindOnlyDefDok->isEnabled()) DocKindFilterDown = s.DocFilterDown;
    // Available and chosen entries are restored as a pair, so an entry moved between the lists
    // returns to its old side and appears in neither twice.
    RefillTexts(ch_filetype->LbsAvailableTypesKatal, s.AvailableTypes);
    RefillTexts(ch_filetype->LbsChoosenTypesKatal, s.ChosenTypes);
    RefillKinds(ch_doktype->LbsAvailableTypesBaza, s.AvailableKinds);
    RefillKinds(ch_doktype->LbsChoosenTypesBaza, s.ChosenKinds);
    // The lists serve for one restore only: a second one without a new TakeSnapshot would empty
    // the choosers. showEvent takes the next snapshot before Cancel can be used again.
    s.AvailableTypes.clear();
    s.ChosenTypes.clear();
    s.AvailableKinds.clear();
    s.ChosenKinds.clear();
    UpdateDependentEdits();
}
