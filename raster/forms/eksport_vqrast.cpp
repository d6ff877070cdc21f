/*
 * Edits a list of export records through one set of controls that stands for all selected records.
 * A record, its source row and its target row share one index; AddExportEntry and ClearExportLists
 * change the three together. RefreshExportView carries records to controls and StoreExportOptions
 * carries controls to records, so after a selection change the refresh must come first. syncing_
 * marks changes made by code, to keep signal handlers from storing half-updated controls. The free
 * functions at the end turn the format dialog's state into the save settings of a record.
 */
#include "eksport_vqrast.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <set>

#include "form_helpers.h"
#include "vcl/form_storage.h"
#include "imgf_vqrast.h"
#include "win/msgbox.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* const kSourceDir = "Katalog źródłowy: ";
const char* const kTargetDir = "Katalog docelowy: ";

// Three-state box from a flag.
void SetBox(QCheckBox* box, bool on) { box->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

// QLabel has no clicked signal, so the panel reports its mouse events to the filter object, whose
// eventFilter must recognise it.
QLabel* ClickablePanel(QWidget* parent, const char* name, QObject* filter) {
    auto* panel = Named(new QLabel(parent), name);
    panel->setCursor(Qt::PointingHandCursor);
    panel->setFrameShape(QFrame::Panel);
    panel->installEventFilter(filter);
    return panel;
}

// A three-state box the user only checks or unchecks: grayed is shown for records that differ,
// and a click on it checks it.
class FlagBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // A tristate QCheckBox would step through the grayed state on clicks. Here grayed goes to
    // checked, checked to unchecked and unchecked to checked, so only code can gray the box.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// A panel of the splitter: its caption over a multi-select file list.
void FilePanel(QSplitter* splitter, const char* panelName, const char* captionName, const char* caption,
               const char* listName, QWidget*& panel, QLabel*& label, QListWidget*& list) {
    // The last three parameters are references to the caller's members and are filled here. Being
    // a child of the splitter makes the widget one of its panes.
    panel = Named(new QWidget(splitter), panelName);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    label = Named(new QLabel(QString::fromUtf8(caption), panel), captionName);
    list = Named(new QListWidget(panel), listName);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(label);
    layout->addWidget(list);
}

}  // namespace

T_eksportVQrast::T_eksportVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_eksportVQrast"));
    setWindowTitle(QString::fromUtf8("Eksport rastrów"));
    // The controls must exist, with their object names, before the storage is created, because it
    // addresses them by entries such as "cmbZapisMode.ItemIndex".
    BuildControls();
    setMinimumSize(328, 334);
    setMaximumSize(328, 334);
    fStorage_eksport = new vcl::FormStorage(this,
                                            {"chbGeoref.Checked", "chbPunkty.Checked", "cmbKindOfGeoref.ItemIndex",
                                             "cmbZapisMode.ItemIndex", "edZnakPrzedPo.Text"},
                                            objectName());
    fStorage_eksport->SetIniFileName(vcl::ProgramIniFile());
    // The signals are already connected, so restoring the edit's text also renews the button
    // captions. Handlers that store options find no records yet and change nothing.
    fStorage_eksport->RestoreFormPlacement();
}

// The placement is saved before the combos go back to 0; the other way round, the user's last
// choices would be stored as 0. The records are cleared before that too, so the index changes have
// nothing to write to.
T_eksportVQrast::~T_eksportVQrast() {
    fStorage_eksport->SaveFormPlacement();
    delete fStorage_eksport;
    ClearExportLists();
    cmbKindOfGeoref->setCurrentIndex(0);
    cmbZapisMode->setCurrentIndex(0);
}

void T_eksportVQrast::BuildControls() {
    auto* outer = new QVBoxLayout(this);

    spliterPliki = Named(new QSplitter(Qt::Horizontal, this), "spliterPliki");
    FilePanel(spliterPliki, "pnOryg", "pnNameOryg", "Pliki oryginalne", "LsbPlikiOryg", pnOryg, pnNameOryg, LsbPlikiOryg);
    FilePanel(spliterPliki, "pnDocel", "pnNameDocel", "Pliki docelowe", "LsbPlikiDocel", pnDocel, pnNameDocel,
              LsbPlikiDocel);
    outer->addWidget(spliterPliki, 1);

    pnSciezkiOryg = Named(new QLabel(QString::fromUtf8(kSourceDir), this), "pnSciezkiOryg");
    pnSciezkiDocel = ClickablePanel(this, "pnSciezkiDocel", this);
    pnSciezkiDocel->setText(QString::fromUtf8(kTargetDir));
    pnFormat = ClickablePanel(this, "pnFormat", this);
    pnFormat->setText(QStringLiteral("Format: "));
    outer->addWidget(pnSciezkiOryg);
    outer->addWidget(pnSciezkiDocel);
    outer->addWidget(pnFormat);

    auto* options = new QHBoxLayout;
    gbZapisMode = Named(new QGroupBox(QStringLiteral("Tryb zapisu:"), this), "gbZapisMode");
    auto* modeLayout = new QVBoxLayout(gbZapisMode);
    cmbZapisMode = Named(new QComboBox(gbZapisMode), "cmbZapisMode");
    cmbZapisMode->addItems({QStringLiteral("Nadpisz wszystkie"), QStringLiteral("Zapytaj"),
                            QString::fromUtf8("Pomiń wszystkie")});
    btPrzwroc = Named(new QPushButton(QString::fromUtf8("Przywróć nazwy"), gbZapisMode), "btPrzwroc");
    modeLayout->addWidget(cmbZapisMode);
    modeLayout->addWidget(btPrzwroc);
    gbCoZapisac = Named(new QGroupBox(QString::fromUtf8("Zawartość:"), this), "gbCoZapisac");
    auto* whatLayout = new QVBoxLayout(gbCoZapisac);
    chbGeoref = Named(new FlagBox(QStringLiteral("Georeferencja"), gbCoZapisac), "chbGeoref");
    chbGeoref->setTristate(true);
    chbGeoref->setCheckState(Qt::Checked);
    cmbKindOfGeoref = Named(new QComboBox(gbCoZapisac), "cmbKindOfGeoref");
    cmbKindOfGeoref->addItems({QStringLiteral("GEO-ARiMR"), QStringLiteral("TFW-TIFF")});
    chbPunkty = Named(new FlagBox(QStringLiteral("Punkty kalibracji"), gbCoZapisac), "chbPunkty");
    chbPunkty->setTristate(true);
    chbPunkty->setCheckState(Qt::Checked);
    whatLayout->addWidget(chbGeoref);
    whatLayout->addWidget(cmbKindOfGeoref);
    whatLayout->addWidget(chbPunkty);
    options->addWidget(gbZapisMode);
    options->addWidget(gbCoZapisac);
    outer->addLayout(options);

    auto* names = new QHBoxLayout;
    btNazwaPo = Named(new QPushButton(QStringLiteral("NAZWAx"), this), "btNazwaPo");
    btPrzedNazwa = Named(new QPushButton(QStringLiteral("xNAZWA"), this), "btPrzedNazwa");
    edZnakPrzedPo = Named(new QLineEdit(QStringLiteral("x"), this), "edZnakPrzedPo");
    btErasePzedPo = Named(new QPushButton(QString::fromUtf8("CZYŚĆ"), this), "btErasePzedPo");
    for (QWidget* w : std::initializer_list<QWidget*>{btNazwaPo, btPrzedNazwa, edZnakPrzedPo, btErasePzedPo})
        names->addWidget(w);
    outer->addLayout(names);

    AddOkCancelBar(this, outer, QStringLiteral("&Ok"), btOk, btCancel);
    btCancel->setText(QStringLiteral("&Anuluj"));

    connect(LsbPlikiOryg, &QListWidget::itemSelectionChanged, this, &T_eksportVQrast::SourceSelectionChanged);
    connect(LsbPlikiDocel, &QListWidget::itemSelectionChanged, this, &T_eksportVQrast::TargetSelectionChanged);
    // currentIndexChanged also fires when RefreshExportView sets the index, hence the syncing_
    // test. The check boxes use clicked, which setCheckState does not emit, and need no such test.
    connect(cmbZapisMode, &QComboBox::currentIndexChanged, this, [this] {
        if (!syncing_) StoreExportOptions();
    });
    connect(cmbKindOfGeoref, &QComboBox::currentIndexChanged, this, [this] {
        if (!syncing_) StoreExportOptions();
    });
    connect(chbPunkty, &QCheckBox::clicked, this, [this] { StoreExportOptions(); });
    connect(chbGeoref, &QCheckBox::clicked, this, [this] {
        // The kind has a meaning only with a georeference. After a click the box is never grayed,
        // so the combo is either shown or hidden for all selected records.
        cmbKindOfGeoref->setVisible(chbGeoref->checkState() == Qt::Checked);
        StoreExportOptions();
    });
    // The captions preview the result: "_v2" gives "NAZWA_v2" and "_v2NAZWA".
    connect(edZnakPrzedPo, &QLineEdit::textChanged, this, [this](const QString& text) {
        btNazwaPo->setText(QStringLiteral("NAZWA") + text);
        btPrzedNazwa->setText(text + QStringLiteral("NAZWA"));
    });
    connect(btNazwaPo, &QPushButton::clicked, this, [this] {
        const std::string text = edZnakPrzedPo->text().toStdString();
        if (text.empty()) return;
        // Built from SourceName, not from the current target, so repeated presses do not pile up:
        // "map" with "x" stays "mapx", and the other button then gives "xmap". The capture by
        // reference is sound because ApplyToSelected runs the change before it returns.
        ApplyToSelected([&text](EKSP_& r) { r.TargetName = r.SourceName + text; });
    });
    connect(btPrzedNazwa, &QPushButton::clicked, this, [this] {
        const std::string text = edZnakPrzedPo->text().toStdString();
        if (text.empty()) return;
        ApplyToSelected([&text](EKSP_& r) { r.TargetName = text + r.SourceName; });
    });
    connect(btErasePzedPo, &QPushButton::clicked, this, [this] {
        // Drops the added text but keeps the chosen format and folder: the extension becomes the
        // default one of the record's format, with index -1 standing for a record without save
        // options.
        ApplyToSelected([](EKSP_& r) {
            r.TargetName = r.SourceName;
            r.TargetExt = gfl::GetFormatDefaultExtensionByIndex(r.SaveOptions ? r.SaveOptions->FormatIndex : -1);
        });
    });
    connect(btPrzwroc, &QPushButton::clicked, this, [this] {
        // Goes further than the erase button, as format, extension and folder return to those of
        // the source too. A "cit" source is the exception and is set to TIFF; the comparison
        // expects the extension in lower case.
        ApplyToSelected([](EKSP_& r) {
            r.TargetName = r.SourceName;
            if (!r.SaveOptions) r.SaveOptions = std::make_unique<gfl::GflSaveParams>();
            if (r.SourceExt == "cit") {
                r.SaveOptions->FormatIndex = gfl::GetFormatIndexByName("tiff");
                r.TargetExt = "tif";
            } else {
                r.SaveOptions->FormatIndex = r.SourceFormat;
                r.TargetExt = r.SourceExt;
            }
            r.TargetDir = r.SourceDir;
        });
    });
}

// The order matters: storing first would write whatever the controls held before into the selected
// records.
void T_eksportVQrast::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RefreshExportView();
    StoreExportOptions();
}

// Acts on the release of any mouse button over the two clickable panels and consumes it.
// Everything else goes to the base class.
bool T_eksportVQrast::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == pnSciezkiDocel) {
            ChooseTargetFolder();
            return true;
        }
        if (watched == pnFormat) {
            FormatPanelClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Takes ownership of the record and appends one row to each list, which keeps the indexes equal.
// The new row is selected in both lists.
void T_eksportVQrast::AddExportEntry(std::unique_ptr<EKSP_> record, const std::string& text) {
    records_.push_back(std::move(record));
    // Without the flag the first setSelected would run SourceSelectionChanged, which stores the
    // controls' current values into the new record.
    syncing_ = true;
    LsbPlikiOryg->addItem(Q(text));
    LsbPlikiDocel->addItem(Q(text));
    LsbPlikiOryg->item(LsbPlikiOryg->count() - 1)->setSelected(true);
    LsbPlikiDocel->item(LsbPlikiDocel->count() - 1)->setSelected(true);
    syncing_ = false;
}

// Returns null for an index out of range. The record stays owned by records_, and the pointer is
// valid until ClearExportLists.
T_eksportVQrast::EKSP_* T_eksportVQrast::RecordAt(int i) const {
    return i >= 0 && i < EntryCount() ? records_[static_cast<size_t>(i)].get() : nullptr;
}

// The source list alone decides what is selected, so a selection made in the target list has to be
// copied there first. Adding records later does not invalidate the pointers, since the vector
// holds unique_ptrs and only those move.
std::vector<T_eksportVQrast::EKSP_*> T_eksportVQrast::SelectedRecords() const {
    std::vector<EKSP_*> selected;
    for (int i = 0; i < LsbPlikiOryg->count() && i < EntryCount(); ++i)
        if (LsbPlikiOryg->item(i)->isSelected()) selected.push_back(RecordAt(i));
    return selected;
}

std::string T_eksportVQrast::FormatText(int format) const {
    return "Format: " + gfl::GetFormatNameByIndex(format) + ", " + gfl::GetFormatDescriptionByIndex(format);
}

// Rewrites the target names, copies the source selection to the target list, then loads the
// controls. With one record selected they show its values, with several only what all of them
// share, and with none they keep their last content.
void T_eksportVQrast::RefreshExportView() {
    syncing_ = true;
    for (int i = 0; i < EntryCount() && i < LsbPlikiDocel->count(); ++i) {
        const EKSP_& r = *RecordAt(i);
        LsbPlikiDocel->item(i)->setText(Q(r.TargetName + "." + r.TargetExt));
        LsbPlikiDocel->item(i)->setSelected(LsbPlikiOryg->item(i)->isSelected());
    }
    const std::vector<EKSP_*> selected = SelectedRecords();
    auto formatOf = [](const EKSP_& r) { return r.SaveOptions ? r.SaveOptions->FormatIndex : -1; };
    if (selected.size() < 2) {
        if (!selected.empty()) {
            const EKSP_& r = *selected.front();
            pnSciezkiOryg->setText(QString::fromUtf8(kSourceDir) + Q(r.SourceDir));
            pnSciezkiDocel->setText(QString::fromUtf8(kTargetDir) + Q(r.TargetDir));
            pnFormat->setText(Q(FormatText(formatOf(r))));
            cmbZapisMode->setCurrentIndex(r.WriteMode);
            SetBox(chbGeoref, r.Georef);
            cmbKindOfGeoref->setVisible(r.Georef);
            if (r.Georef) cmbKindOfGeoref->setCurrentIndex(r.GeorefKind);
            SetBox(chbPunkty, r.Points);
        }
        syncing_ = false;
        return;
    }
    // Each set gathers the distinct values of one property, so size 1 means that all selected
    // records agree. Write modes 0, 0 and 2 give {0, 2}, and the combo is emptied with index -1,
    // which StoreExportOptions skips.
    std::set<int> formats, modes, kinds;
    std::set<std::string> sourceDirs, targetDirs, flags;
    for (const EKSP_* r : selected) {
        formats.insert(formatOf(*r));
        sourceDirs.insert(r->SourceDir);
        targetDirs.insert(r->TargetDir);
        modes.insert(r->WriteMode);
        kinds.insert(r->GeorefKind);
        // Both flags are compared as one pair: "10" and "11" differ, so both boxes turn gray
        // although Georef is the same. Nothing is lost, because a grayed box is not stored.
        flags.insert(std::string(r->Georef ? "1" : "0") + (r->Points ? "1" : "0"));
    }
    pnFormat->setText(formats.size() == 1 ? Q(FormatText(*formats.begin())) : QStringLiteral("Format: "));
    pnSciezkiOryg->setText(QString::fromUtf8(kSourceDir) + (sourceDirs.size() == 1 ? Q(*sourceDirs.begin()) : QString()));
    pnSciezkiDocel->setText(QString::fromUtf8(kTargetDir) + (targetDirs.size() == 1 ? Q(*targetDirs.begin()) : QString()));
    cmbZapisMode->setCurrentIndex(modes.size() == 1 ? *modes.begin() : -1);
    cmbKindOfGeoref->setCurrentIndex(kinds.size() == 1 ? *kinds.begin() : -1);
    if (flags.size() == 1) {
        SetFlagsFromText(*flags.begin());
    } else {
        chbGeoref->setCheckState(Qt::PartiallyChecked);
        chbPunkty->setCheckState(Qt::PartiallyChecked);
    }
    syncing_ = false;
}

// The first character stands for the georeference and the second for the points: "10" checks one
// box and unchecks the other. Other characters, or a shorter text, leave the box as it is.
void T_eksportVQrast::SetFlagsFromText(const std::string& text) {
    QCheckBox* const boxes[2] = {chbGeoref, chbPunkty};
    for (size_t i = 0; i < 2 && i < text.size(); ++i) {
        if (text[i] == '0') SetBox(boxes[i], false);
        if (text[i] == '1') SetBox(boxes[i], true);
    }
}

void T_eksportVQrast::StoreExportOptions() {
    // A grayed box or an empty combo stands for values that differ between the selected
    // records: each record keeps its own.
    const Qt::CheckState georef = chbGeoref->checkState();
    const Qt::CheckState points = chbPunkty->checkState();
    const int kind = cmbKindOfGeoref->currentIndex();
    const int mode = cmbZapisMode->currentIndex();
    // With write modes 0 and 2 selected, mode is -1; if the user then checks the points box, both
    // records get Points = true and keep their own modes.
    for (EKSP_* r : SelectedRecords()) {
        if (georef != Qt::PartiallyChecked) r->Georef = georef == Qt::Checked;
        if (kind >= 0) r->GeorefKind = kind;
        if (points != Qt::PartiallyChecked) r->Points = points == Qt::Checked;
        if (mode >= 0) r->WriteMode = mode;
    }
}

void T_eksportVQrast::StoreAndRefresh() {
    StoreExportOptions();
    RefreshExportView();
}

// Destroys the records, so pointers from RecordAt or SelectedRecords must not be used afterwards.
// syncing_ keeps selection signals of the emptied lists from starting a refresh halfway.
void T_eksportVQrast::ClearExportLists() {
    syncing_ = true;
    for (std::unique_ptr<EKSP_>& r : records_) {
        if (r) r->SaveOptions.reset();
        r.reset();
    }
    records_.clear();
    LsbPlikiOryg->clear();
    LsbPlikiDocel->clear();
    syncing_ = false;
}

// Copies the selection row by row to the target list. Each setSelected there may fire
// TargetSelectionChanged, which would copy a partly updated selection back if syncing_ did not
// stop it.
void T_eksportVQrast::SourceSelectionChanged() {
    if (syncing_) return;
    syncing_ = true;
    for (int i = 0; i < LsbPlikiOryg->count() && i < LsbPlikiDocel->count(); ++i)
        LsbPlikiDocel->item(i)->setSelected(LsbPlikiOryg->item(i)->isSelected());
    syncing_ = false;
    // The controls must first show the newly selected records, or the settings of the previous
    // selection would be written into them. The flag is released before this call because the
    // refresh sets and clears it itself; it is no counter.
    RefreshExportView();
    StoreExportOptions();
}

// The same in the other direction. The copy to the source list has to be complete before the
// refresh, as SelectedRecords looks only there.
void T_eksportVQrast::TargetSelectionChanged() {
    if (syncing_) return;
    syncing_ = true;
    for (int i = 0; i < LsbPlikiOryg->count() && i < LsbPlikiDocel->count(); ++i)
        LsbPlikiOryg->item(i)->setSelected(LsbPlikiDocel->item(i)->isSelected());
    syncing_ = false;
    RefreshExportView();
    StoreExportOptions();
}

// Meant for names, extensions, folders and formats. A change to Georef, GeorefKind, Points or
// WriteMode would be overwritten by the controls, which StoreAndRefresh stores before it reloads
// them.
void T_eksportVQrast::ApplyToSelected(const std::function<void(EKSP_&)>& change) {
    for (EKSP_* r : SelectedRecords()) change(*r);
    StoreAndRefresh();
}

// One folder is given to all selected records. A cancelled dialog or an empty answer leaves their
// folders alone, and without a selection the dialog is not opened.
void T_eksportVQrast::ChooseTargetFolder() {
    const std::vector<EKSP_*> selected = SelectedRecords();
    if (!selected.empty()) {
        win::FileDialogCall call;
        call.kind = win::FileDialogKind::Folder;
        call.title = "Wskaż katalog docelowy";
        if (const std::optional<std::string> folder = win::ShowFileDialog(call); folder && !folder->empty())
            for (EKSP_* r : selected) r->TargetDir = *folder;
    }
    StoreAndRefresh();
}

void T_eksportVQrast::FormatPanelClicked() {
    // An unset callback makes the click do nothing.
    if (FormatChooser) FormatChooser();
}

// The first selected row wins. The result is -1 when there is no list or no selected row, so
// callers have to handle that value.
int GetChosenExportFormat(const T_imgfVQrast& imgf) {
    const QListWidget* list = imgf.LsbFormaty;
    if (!list) return -1;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->isSelected()) return T_imgfVQrast::FormatOf(item).Index;
    }
    return -1;
}

// Copies the widget states into a plain struct, so the code that applies them needs no dialog. The
// Item fields are combo positions, -1 when nothing is chosen, not format values. The controls are
// read without null checks and must exist.
FormatChoices ExportFormatChoices(const T_imgfVQrast& imgf) {
    FormatChoices c;
    c.TiffCompressionItem = imgf.cmbTIFFKopresja->currentIndex();
    c.JpegQuality = imgf.trbJPEGKompresja->value();
    c.JpegProgressive = imgf.chbJPEGProresive->isChecked();
    c.JpegHuffman = imgf.chbJPEGHuffman->isChecked();
    c.PngLevel = imgf.sePNGKompresja->value();
    c.GifInterlaced = imgf.chbGIFPrzeplatany->isChecked();
    c.PnmAscii = imgf.chbPNMTrybAscii->isChecked();
    c.RawOrderItem = imgf.cmbRAWOrder->currentIndex();
    c.RawChannelsItem = imgf.cmbRAWKanaly->currentIndex();
    return c;
}

void CopyFormatSettings(const T_imgfVQrast& imgf, int formatIndex, EKSP_& record) {
    // Calls the overload that takes FormatChoices, picked by the argument types, so this is no
    // recursion.
    CopyFormatSettings(formatIndex, record, ExportFormatChoices(imgf));
}
