/*
 * Builds the dialog for choosing a raster save format and its options, and runs the start and end
 * of the raster module around it. The constructor creates the controls, starts the image library,
 * creates the dependent windows, lists the writable formats and then restores the saved choice, in
 * that order because later stages use what earlier ones made. Each list item carries its FORMAT_
 * record, from which the selection handler takes the description and finds the option panel to
 * show. The destructor saves the choice before it shuts down the library and deletes the windows.
 */
#include "imgf_vqrast.h"
#include "form_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>

#include "baza_vqrast.h"
#include "raster/core/calib_points.h"
#include "chgeoref_vqrast.h"
#include "vcl/form_storage.h"
#include "geo_vqrast.h"
#include "msetting_vqrast.h"
#include "proper_vqrast.h"
#include "selbaza_vqrast.h"
#include "setmmlevel_vqrast.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

// These two are globals rather than members, so constructing a form resets both for the whole
// program.
gfl::GflColor FillColour;
gfl::GflColor EraseColour;

namespace {

const char* const kCaption = "VADuravo";
// Used when the INI file has no format name and again when nothing is selected on saving. It is
// compared with the list text exactly, so its spelling and case must match the name the library
// gives.
const char* const kDefaultFormat = "tiff";

void ShowError(const std::string& text) { ErrorBox(text, kCaption, BoxScope::Plain); }

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* NewLabel(const char* text, QWidget* parent) { return new QLabel(Q(text), parent); }

// The panel starts hidden, and LsbFormatyClick shows it when its format is chosen. The layout is
// always a QVBoxLayout, which JpegPanel relies on in its cast.
QWidget* NewPanel(const char* name, QWidget* parent) {
    auto* p = Named(new QWidget(parent), name);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    p->hide();
    return p;
}

// The save-option panels of the format families.
QWidget* TiffPanel(T_imgfVQrast& w, QWidget* parent) {
    w.pnTIFF = NewPanel("pnTIFF", parent);
    w.pnTIFF->layout()->addWidget(NewLabel("Kompresja TIFF:", w.pnTIFF));
    w.cmbTIFFKopresja = Named(new QComboBox(w.pnTIFF), "cmbTIFFKopresja");
    // The INI file keeps the index of the chosen item, not its text, so inserting or reordering
    // items changes the meaning of saved settings. Index 5, the default in ReadIniSettings, is Fax
    // Group 4.
    for (const char* item : {"Brak", "RLE-Packbits", "LZW", "Fax Group 3", "Fax Group 3-2D", "Fax Group 4"})
        w.cmbTIFFKopresja->addItem(Q(item));
    w.pnTIFF->layout()->addWidget(w.cmbTIFFKopresja);
    return w.pnTIFF;
}

QWidget* JpegPanel(T_imgfVQrast& w, QWidget* parent) {
    w.pnJPEG = NewPanel("pnJPEG", parent);
    auto* jpegRow = new QHBoxLayout;
    jpegRow->addWidget(NewLabel("Kompresja JPEG: ", w.pnJPEG));
    // The text has to agree with the slider's starting value of 50, because the slider's signal is
    // connected later, in BuildControls, and does not update the label here.
    w.LbQKVal = Named(new QLabel(Q("50%"), w.pnJPEG), "LbQKVal");
    jpegRow->addWidget(w.LbQKVal);
    // QLayout has no public addLayout, so the pointer is cast to the QVBoxLayout that NewPanel
    // created.
    static_cast<QVBoxLayout*>(w.pnJPEG->layout())->addLayout(jpegRow);
    w.trbJPEGKompresja = Named(new QSlider(Qt::Horizontal, w.pnJPEG), "trbJPEGKompresja");
    w.trbJPEGKompresja->setRange(0, 100);
    w.trbJPEGKompresja->setTickInterval(5);
    w.trbJPEGKompresja->setTickPosition(QSlider::TicksBelow);
    w.trbJPEGKompresja->setValue(50);
    w.pnJPEG->layout()->addWidget(w.trbJPEGKompresja);
    w.chbJPEGProresive = Named(new QCheckBox(Q("Tryb progresywny"), w.pnJPEG), "chbJPEGProresive");
    w.chbJPEGHuffman = Named(new QCheckBox(Q("Optymalizacja Huffmana"), w.pnJPEG), "chbJPEGHuffman");
    w.pnJPEG->layout()->addWidget(w.chbJPEGProresive);
    w.pnJPEG->layout()->addWidget(w.chbJPEGHuffman);
    return w.pnJPEG;
}

QWidget* PngPanel(T_imgfVQrast& w, QWidget* parent) {
    w.pnPNG = NewPanel("pnPNG", parent);
    w.pnPNG->layout()->addWidget(NewLabel("Kompresja PNG:", w.pnPNG));
    w.pnPNG->layout()->addWidget(NewLabel("Poziom kompresji:", w.pnPNG));
    w.sePNGKompresja = Named(new QSpinBox(w.pnPNG), "sePNGKompresja");
    // The spin box clamps to this range, so setting 9 gives 7.
    w.sePNGKompresja->setRange(1, 7);
    w.sePNGKompresja->setValue(1);
    w.pnPNG->layout()->addWidget(w.sePNGKompresja);
    return w.pnPNG;
}

QWidget* RawPanel(T_imgfVQrast& w, QWidget* parent) {
    w.pnRAW = NewPanel("pnRAW", parent);
    w.pnRAW->layout()->addWidget(NewLabel("Typy kanałów RAW:", w.pnRAW));
    w.cmbRAWKanaly = Named(new QComboBox(w.pnRAW), "cmbRAWKanaly");
    // As with the TIFF compression, the position in this list is what gets saved, so the order
    // must stay fixed. The same holds for the channel order list below.
    for (const char* item : {"Skala szarości", "RGB", "BGR", "RGBA", "ABGR", "CMY", "CMYK"})
        w.cmbRAWKanaly->addItem(Q(item));
    w.pnRAW->layout()->addWidget(w.cmbRAWKanaly);
    w.pnRAW->layout()->addWidget(NewLabel("Kolejność kanałów RAW:", w.pnRAW));
    w.cmbRAWOrder = Named(new QComboBox(w.pnRAW), "cmbRAWOrder");
    for (const char* item : {"Przekładany", "Sekwencyjny", "Separowany"}) w.cmbRAWOrder->addItem(Q(item));
    w.pnRAW->layout()->addWidget(w.cmbRAWOrder);
    return w.pnRAW;
}

QWidget* GifPanel(T_imgfVQrast& w, QWidget* parent) {
    w.pnGIF = NewPanel("pnGIF", parent);
    w.pnGIF->layout()->addWidget(NewLabel("Opcje GIF:", w.pnGIF));
    // The name given here appears again as chbGIFPrzeplatany.Checked in the stored list of
    // BuildControls, so the two must change together.
    w.chbGIFPrzeplatany = Named(new QCheckBox(Q("Tryb przeplatany"), w.pnGIF), "chbGIFPrzeplatany");
    w.pnGIF->layout()->addWidget(w.chbGIFPrzeplatany);
    return w.pnGIF;
}

QWidget* PnmPanel(T_imgfVQrast& w, QWidget* parent) {
    w.pnPNM = NewPanel("pnPNM", parent);
    w.pnPNM->layout()->addWidget(NewLabel("Opcje PNM:", w.pnPNM));
    // This name is also repeated in the stored list of BuildControls.
    w.chbPNMTrybAscii = Named(new QCheckBox(Q("Tryb ASCII"), w.pnPNM), "chbPNMTrybAscii");
    w.pnPNM->layout()->addWidget(w.chbPNMTrybAscii);
    return w.pnPNM;
}

// The dependent windows restore their placement from the one INI file of the program.
template <class W>
W* CreateStored(vcl::FormStorage* W::*storage) {
    // The window gets no parent, so Qt will not delete it and the destructor of the form has to.
    // The pointer to member lets one template serve window classes whose storage fields have
    // different names. A window with a null storage keeps its default placement.
    auto* w = new W(nullptr);
    if (vcl::FormStorage* s = w->*storage) {
        s->SetIniFileName(vcl::ProgramIniFile());
        s->RestoreFormPlacement();
    }
    return w;
}

}  // namespace

// A failure in one of the numbered stages with a handler is shown and construction goes on, so the
// form can exist without a working library or without some of its dependent windows.
T_imgfVQrast::T_imgfVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(Q("imgfVQrast"));
    setWindowTitle(Q("Formaty rastrów"));
    // Comes first because the stages below use the list, the combo boxes and fStorage_imgf, all of
    // which are created here.
    BuildControls();

    // 1. The image library.
    try {
        if (gfl::LibraryInit() != 0)
            ShowError(std::string("Nie można zainicjować biblioteki używanej do obsługi rastrów, możliwy brak "
                                  "plików:") +
                      "\n" + "libgfl280.dll, libgfle280.dll w katalogu c:\\zrn\\bin");
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy inicjalizacji biblioteki RUVEX obsługi rastrów (konstruktor), "
                              "ERROR: ") +
                  e.what());
    }

    // 2. The windows the raster operations read their settings from.
    try {
        // An exception part of the way through skips the windows that come after the failing one.
        CreateDependentWindows();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy inicjalizacji formatek zależnych formatki właściwości rastrów "
                              "(konstruktor), ERROR: ") +
                  e.what());
    }

    // 3. Formats the library can write.
    try {
        // Has to run before the INI file is read, because the saved format name is looked up in
        // this list.
        FillFormatList();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy określaniu ustawień formatki właściwości rastrów (konstruktor), "
                              "ERROR: ") +
                  e.what());
    }

    // 4. Chosen format and options from the INI file.
    try {
        ReadIniSettings();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy ustawianiu komponentu do ini w formatce właściwości rastrów "
                              "(konstruktor), ERROR: ") +
                  e.what());
    }

    // 5. No host extents yet; shared colours; the point counter.
    try {
        FencePresent = false;
        SectionFramePresent = false;
        SectionFrame.clear();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy nulowaniu ramek i ogrodzeń (konstruktor), ERROR: ") + e.what());
    }
    FillColour = gfl::GflColor{0, 0, 0, 0};
    EraseColour = gfl::GflColor{255, 255, 255, 0};
    // Paired with FreeCalibPointCounter at the end of the destructor.
    CreateCalibPointCounter();
}

// An exception that leaves a destructor terminates the program, so stages 1 to 3 catch and report
// their own. A failure in one of them therefore does not keep the next from running.
T_imgfVQrast::~T_imgfVQrast() {
    // 1.
    try {
        // The controls are child widgets that live until the base class destructor runs, so their
        // state can still be read here.
        WriteIniSettings();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy zapisie ustawień do pliku INI formatki właściwości rastrów, "
                              "ERROR: ") +
                  e.what());
    }
    // 2.
    try {
        gfl::LibraryExit();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy zwalnianiu biblioteki RUVEX obsługi rastrów (konstruktor), "
                              "ERROR: ") +
                  e.what());
    }
    // 3. Dependent windows in creation order; the format entries go with the list.
    try {
        // The windows were created without a parent, so they are deleted explicitly.
        DeleteWindow(properVQrast);
        DeleteWindow(geoVQrast);
        DeleteWindow(bazaVQrast);
        DeleteWindow(msettingVQrast);
        DeleteWindow(selBazaVQrast);
        DeleteWindow(chGeoRefVQrast);
        DeleteWindow(setMMLevelVQrast);
        FreeSectionFrame();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy zwalnianiu klas zależnych formatki właściwości rastrów "
                              "(destruktor), ERROR: ") +
                  e.what());
    }
    // 4.
    FreeCalibPointCounter();
}

// Creates the controls, the layout and the storage object. The option controls come into being as
// a side effect of filling the panels table, and the connections at the end depend on that.
void T_imgfVQrast::BuildControls() {
    setSizeGripEnabled(false);
    resize(244, 223);

    LsbFormaty = Named(new QListWidget(this), "LsbFormaty");
    LsbFormaty->setFixedWidth(83);
    LsbFormaty->setSelectionMode(QAbstractItemView::SingleSelection);

    memFormat = Named(new QPlainTextEdit(this), "memFormat");
    memFormat->setReadOnly(true);
    memFormat->setStyleSheet(QStringLiteral("background-color: silver;"));
    memFormat->setMaximumHeight(60);

    gbOpcje = Named(new QGroupBox(Q("Opcje zapisu:"), this), "gbOpcje");
    auto* options = new QVBoxLayout(gbOpcje);

    // One row a format family: the format it serves (upper case), its panel, the controls of it
    // the INI file keeps.
    const struct {
        const char* format;
        QWidget* panel;
        QStringList stored;
    } panels[] = {
        {"TIFF", TiffPanel(*this, gbOpcje), {}},
        {"JPEG", JpegPanel(*this, gbOpcje),
         {QStringLiteral("trbJPEGKompresja.Position"), QStringLiteral("chbJPEGHuffman.Checked"),
          QStringLiteral("chbJPEGProresive.Checked")}},
        {"PNG", PngPanel(*this, gbOpcje), {QStringLiteral("sePNGKompresja.Value")}},
        {"RAW", RawPanel(*this, gbOpcje), {}},
        {"GIF", GifPanel(*this, gbOpcje), {QStringLiteral("chbGIFPrzeplatany.Checked")}},
        {"PNM", PnmPanel(*this, gbOpcje), {QStringLiteral("chbPNMTrybAscii.Checked")}},
    };
    QStringList stored;
    // The panels already exist at this point. The loop places them in the group box, remembers
    // each one under its format name for LsbFormatyClick, and gathers the properties to be stored.
    for (const auto& row : panels) {
        options->addWidget(row.panel);
        optionPanels_.emplace_back(row.format, row.panel);
        // TIFF and RAW contribute nothing here because WriteIniSettings and ReadIniSettings handle
        // their combo boxes by index.
        stored << row.stored;
    }
    options->addStretch(1);

    btOk = Named(new QPushButton(Q("Ok"), this), "btOk");
    btOk->setDefault(true);
    btCancel = Named(new QPushButton(Q("Anuluj"), this), "btCancel");
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* right = new QVBoxLayout;
    right->addWidget(memFormat);
    right->addWidget(gbOpcje, 1);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(LsbFormaty);
    main->addLayout(right, 1);

    // The signal also fires when the selection is set from code, so restoring the saved format in
    // ReadIniSettings reaches the handler too.
    connect(LsbFormaty, &QListWidget::itemSelectionChanged, this, &T_imgfVQrast::LsbFormatyClick);
    connect(trbJPEGKompresja, &QSlider::valueChanged, this, &T_imgfVQrast::trbJPEGKompresjaChange);

    // Created last, once the list of stored properties is complete. ReadIniSettings gives it the
    // file name before anything is read.
    fStorage_imgf = std::make_unique<vcl::FormStorage>(this, stored);
}

// The windows come up one after another, each restoring its placement as it is created.
// msettingVQrast receives settings before its file type lists are filled.
void T_imgfVQrast::CreateDependentWindows() {
    properVQrast = CreateStored(&T_properVQrast::fStorage_prop);
    geoVQrast = CreateStored(&T_geoVQrast::fStorage_geo);
    bazaVQrast = CreateStored(&T_bazaVQrast::fStorage_baza);
    msettingVQrast = CreateStored(&T_msettingVQrast::fStorage_msettings);
    msettingVQrast->KeepCurrent(settings);
    selBazaVQrast = CreateStored(&T_selBazaVQrast::fStorage_selBaza);
    chGeoRefVQrast = CreateStored(&T_chGeoRefVQrast::fStorage_georef);
    setMMLevelVQrast = CreateStored(&T_setMMLevelVQrast::fStorage_setlevel);
    msettingVQrast->FillFileTypeLists();
    msettingVQrast->AdjustHeight();
    msettingVQrast->AdjustHeight();
}

// Lists the formats that the library can write. Index keeps the library's own number because
// skipped formats make it differ from the row: if formats 0 and 2 are writable and 1 is not, row 1
// carries Index 2.
void T_imgfVQrast::FillFormatList() {
    const int count = gfl::GetNumberOfFormat();
    for (int i = 0; i < count; ++i) {
        if (!gfl::FormatIsWritable(i)) continue;
        FORMAT_ f;
        f.Index = i;
        f.Name = gfl::GetFormatNameByIndex(i);
        f.Description = gfl::GetFormatDescriptionByIndex(i);
        f.DefaultExtension = gfl::GetFormatDefaultExtensionByIndex(i);
        // Passing the list to the item's constructor appends the item and makes the list its
        // owner.
        auto* item = new QListWidgetItem(QString::fromStdString(f.Name), LsbFormaty);
        // The whole record is stored by value in the item, so it disappears with the item and
        // needs no separate cleanup.
        item->setData(Qt::UserRole, QVariant::fromValue(f));
    }
    // These are starting values, which ReadIniSettings replaces afterwards.
    cmbTIFFKopresja->setCurrentIndex(0);
    cmbRAWKanaly->setCurrentIndex(0);
    cmbRAWOrder->setCurrentIndex(0);
}

// Restores the stored properties first, then the format and the combo box indexes, which are kept
// under their own keys.
void T_imgfVQrast::ReadIniSettings() {
    fStorage_imgf->SetIniFileName(vcl::ProgramIniFile());
    fStorage_imgf->RestoreFormPlacement();
    const QString name = fStorage_imgf->ReadString(QStringLiteral("FormatNameSaveToFile"), Q(kDefaultFormat));
    for (int i = 0; i < LsbFormaty->count(); ++i) {
        // The comparison is case-sensitive. If the saved format is no longer in the list, nothing
        // gets selected here.
        if (LsbFormaty->item(i)->text() == name) {
            LsbFormaty->item(i)->setSelected(true);
            break;
        }
    }
    // When no name matched, no selection signal was sent, so this direct call makes sure the
    // panels agree with the list.
    LsbFormatyClick();
    cmbTIFFKopresja->setCurrentIndex(fStorage_imgf->ReadInteger(QStringLiteral("FormatPropertisTIFFCompression"), 5));
    cmbRAWKanaly->setCurrentIndex(fStorage_imgf->ReadInteger(QStringLiteral("FormatPropertisRAWKanaly"), 0));
    cmbRAWOrder->setCurrentIndex(fStorage_imgf->ReadInteger(QStringLiteral("FormatPropertisRAWOrder"), 0));
}

// The counterpart of ReadIniSettings: keys and index meanings must stay the same in both. With no
// format selected the default name is written over the one saved before.
void T_imgfVQrast::WriteIniSettings() {
    QString name = Q(kDefaultFormat);
    for (int i = 0; i < LsbFormaty->count(); ++i) {
        if (LsbFormaty->item(i)->isSelected()) {
            name = LsbFormaty->item(i)->text();
            break;
        }
    }
    fStorage_imgf->WriteString(QStringLiteral("FormatNameSaveToFile"), name);
    fStorage_imgf->WriteInteger(QStringLiteral("FormatPropertisTIFFCompression"), cmbTIFFKopresja->currentIndex());
    fStorage_imgf->WriteInteger(QStringLiteral("FormatPropertisRAWKanaly"), cmbRAWKanaly->currentIndex());
    fStorage_imgf->WriteInteger(QStringLiteral("FormatPropertisRAWOrder"), cmbRAWOrder->currentIndex());
    fStorage_imgf->SaveFormPlacement();
}

// Returns a copy of the record held by the item, or an empty FORMAT_ for a null item.
FORMAT_ T_imgfVQrast::FormatOf(const QListWidgetItem* item) {
    if (!item) return {};
    return item->data(Qt::UserRole).value<FORMAT_>();
}

// Shows the description and the option panel of the selected format. With nothing selected the
// panels are hidden, but the description keeps its last text.
void T_imgfVQrast::LsbFormatyClick() {
    const QListWidgetItem* chosen = nullptr;
    for (int i = 0; i < LsbFormaty->count(); ++i) {
        const QListWidgetItem* item = LsbFormaty->item(i);
        if (!item->isSelected()) continue;
        memFormat->setPlainText(QString::fromStdString(FormatOf(item).Description));
        chosen = item;
    }
    // Hiding comes before the early return, so a cleared selection leaves no panel of the former
    // format visible.
    for (const auto& [format, panel] : optionPanels_) panel->hide();
    if (!chosen) return;
    // The panel keys are in upper case, so the name is converted first: tiff becomes TIFF and
    // finds its panel. A format without a matching row leaves the group box empty.
    const std::string name = vcl::UpperCase(FormatOf(chosen).Name);
    for (const auto& [format, panel] : optionPanels_) {
        if (name == format) {
            panel->show();
            break;
        }
    }
}

void T_imgfVQrast::trbJPEGKompresjaChange() {
    LbQKVal->setText(QString::number(trbJPEGKompresja->value()) + QStringLiteral("%"));
}

// Brings the description and the panel into line with the list whenever the dialog is shown.
void T_imgfVQrast::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LsbFormatyClick();
}

// Empties the section frame and the fence polygon. clear keeps the allocated memory, so
// shrink_to_fit follows as a request to release it. The FencePresent and SectionFramePresent flags
// are not changed here.
void T_imgfVQrast::FreeSectionFrame() {
    try {
        SectionFrame.clear();
        SectionFrame.shrink_to_fit();
        FencePolygon.clear();
        FencePolygon.shrink_to_fit();
    } catch (const std::exception& e) {
        // Caught here so that the destructor, which calls this method, does not report it as a
        // failure to delete the windows.
        const std::string line =
            std::string("E Nastąpił wyjątek przy zwalnianiu ramki sekcyjnej, ERROR: ") + e.what();
        ReportMessages("VAduravo", &line, 1, kMbOk, kMbIconWarning, nullptr);
    }
}
