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
#include "win/msgbox.h"
#include "proper_vqrast.h"
#include "selbaza_vqrast.h"
#include "setmmlevel_vqrast.h"
#include "vcl/vcl.h"

gfl::GflColor FillColour;
gfl::GflColor EraseColour;

namespace {

const char* const kCaption = "VADuravo";
const char* const kDefaultFormat = "tiff";

void ShowError(const std::string& text) { win::MessageBox(text, kCaption, win::MB_OK | win::MB_ICONERROR); }

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* NewLabel(const char* text, QWidget* parent) { return new QLabel(Q(text), parent); }

QWidget* NewPanel(const char* name, QWidget* parent) {
    auto* p = Named(new QWidget(parent), name);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    p->hide();
    return p;
}

// The dependent windows restore their placement from the one INI file of the program.
template <class W>
W* CreateStored(vcl::FormStorage* W::*storage) {
    auto* w = new W(nullptr);
    if (vcl::FormStorage* s = w->*storage) {
        s->SetIniFileName(vcl::ProgramIniFile());
        s->RestoreFormPlacement();
    }
    return w;
}

}  // namespace

T_imgfVQrast::T_imgfVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(Q("imgfVQrast"));
    setWindowTitle(Q("Formaty rastrów"));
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
        CreateDependentWindows();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy inicjalizacji formatek zależnych formatki właściwości rastrów "
                              "(konstruktor), ERROR: ") +
                  e.what());
    }

    // 3. Formats the library can write.
    try {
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
    CreateCalibPointCounter();
}

T_imgfVQrast::~T_imgfVQrast() {
    // 1.
    try {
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

    pnTIFF = NewPanel("pnTIFF", gbOpcje);
    pnTIFF->layout()->addWidget(NewLabel("Kompresja TIFF:", pnTIFF));
    cmbTIFFKopresja = Named(new QComboBox(pnTIFF), "cmbTIFFKopresja");
    for (const char* item : {"Brak", "RLE-Packbits", "LZW", "Fax Group 3", "Fax Group 3-2D", "Fax Group 4"})
        cmbTIFFKopresja->addItem(Q(item));
    pnTIFF->layout()->addWidget(cmbTIFFKopresja);

    pnJPEG = NewPanel("pnJPEG", gbOpcje);
    auto* jpegRow = new QHBoxLayout;
    jpegRow->addWidget(NewLabel("Kompresja JPEG: ", pnJPEG));
    LbQKVal = Named(new QLabel(Q("50%"), pnJPEG), "LbQKVal");
    jpegRow->addWidget(LbQKVal);
    static_cast<QVBoxLayout*>(pnJPEG->layout())->addLayout(jpegRow);
    trbJPEGKompresja = Named(new QSlider(Qt::Horizontal, pnJPEG), "trbJPEGKompresja");
    trbJPEGKompresja->setRange(0, 100);
    trbJPEGKompresja->setTickInterval(5);
    trbJPEGKompresja->setTickPosition(QSlider::TicksBelow);
    trbJPEGKompresja->setValue(50);
    pnJPEG->layout()->addWidget(trbJPEGKompresja);
    chbJPEGProresive = Named(new QCheckBox(Q("Tryb progresywny"), pnJPEG), "chbJPEGProresive");
    chbJPEGHuffman = Named(new QCheckBox(Q("Optymalizacja Huffmana"), pnJPEG), "chbJPEGHuffman");
    pnJPEG->layout()->addWidget(chbJPEGProresive);
    pnJPEG->layout()->addWidget(chbJPEGHuffman);

    pnPNG = NewPanel("pnPNG", gbOpcje);
    pnPNG->layout()->addWidget(NewLabel("Kompresja PNG:", pnPNG));
    pnPNG->layout()->addWidget(NewLabel("Poziom kompresji:", pnPNG));
    sePNGKompresja = Named(new QSpinBox(pnPNG), "sePNGKompresja");
    sePNGKompresja->setRange(1, 7);
    sePNGKompresja->setValue(1);
    pnPNG->layout()->addWidget(sePNGKompresja);

    pnRAW = NewPanel("pnRAW", gbOpcje);
    pnRAW->layout()->addWidget(NewLabel("Typy kanałów RAW:", pnRAW));
    cmbRAWKanaly = Named(new QComboBox(pnRAW), "cmbRAWKanaly");
    for (const char* item : {"Skala szarości", "RGB", "BGR", "RGBA", "ABGR", "CMY", "CMYK"})
        cmbRAWKanaly->addItem(Q(item));
    pnRAW->layout()->addWidget(cmbRAWKanaly);
    pnRAW->layout()->addWidget(NewLabel("Kolejność kanałów RAW:", pnRAW));
    cmbRAWOrder = Named(new QComboBox(pnRAW), "cmbRAWOrder");
    for (const char* item : {"Przekładany", "Sekwencyjny", "Separowany"}) cmbRAWOrder->addItem(Q(item));
    pnRAW->layout()->addWidget(cmbRAWOrder);

    pnGIF = NewPanel("pnGIF", gbOpcje);
    pnGIF->layout()->addWidget(NewLabel("Opcje GIF:", pnGIF));
    chbGIFPrzeplatany = Named(new QCheckBox(Q("Tryb przeplatany"), pnGIF), "chbGIFPrzeplatany");
    pnGIF->layout()->addWidget(chbGIFPrzeplatany);

    pnPNM = NewPanel("pnPNM", gbOpcje);
    pnPNM->layout()->addWidget(NewLabel("Opcje PNM:", pnPNM));
    chbPNMTrybAscii = Named(new QCheckBox(Q("Tryb ASCII"), pnPNM), "chbPNMTrybAscii");
    pnPNM->layout()->addWidget(chbPNMTrybAscii);

    for (QWidget* panel : {pnTIFF, pnJPEG, pnPNG, pnRAW, pnGIF, pnPNM}) options->addWidget(panel);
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

    connect(LsbFormaty, &QListWidget::itemSelectionChanged, this, &T_imgfVQrast::LsbFormatyClick);
    connect(trbJPEGKompresja, &QSlider::valueChanged, this, &T_imgfVQrast::trbJPEGKompresjaChange);

    fStorage_imgf = std::make_unique<vcl::FormStorage>(
        this, QStringList{QStringLiteral("sePNGKompresja.Value"), QStringLiteral("trbJPEGKompresja.Position"),
                          QStringLiteral("chbJPEGHuffman.Checked"), QStringLiteral("chbJPEGProresive.Checked"),
                          QStringLiteral("chbGIFPrzeplatany.Checked"), QStringLiteral("chbPNMTrybAscii.Checked")});
}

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

void T_imgfVQrast::FillFormatList() {
    const int count = gfl::GetNumberOfFormat();
    for (int i = 0; i < count; ++i) {
        if (!gfl::FormatIsWritable(i)) continue;
        FORMAT_ f;
        f.Index = i;
        f.Name = gfl::GetFormatNameByIndex(i);
        f.Description = gfl::GetFormatDescriptionByIndex(i);
        f.DefaultExtension = gfl::GetFormatDefaultExtensionByIndex(i);
        auto* item = new QListWidgetItem(QString::fromStdString(f.Name), LsbFormaty);
        item->setData(Qt::UserRole, QVariant::fromValue(f));
    }
    cmbTIFFKopresja->setCurrentIndex(0);
    cmbRAWKanaly->setCurrentIndex(0);
    cmbRAWOrder->setCurrentIndex(0);
}

void T_imgfVQrast::ReadIniSettings() {
    fStorage_imgf->SetIniFileName(vcl::ProgramIniFile());
    fStorage_imgf->RestoreFormPlacement();
    const QString name = fStorage_imgf->ReadString(QStringLiteral("FormatNameSaveToFile"), Q(kDefaultFormat));
    for (int i = 0; i < LsbFormaty->count(); ++i) {
        if (LsbFormaty->item(i)->text() == name) {
            LsbFormaty->item(i)->setSelected(true);
            break;
        }
    }
    LsbFormatyClick();
    cmbTIFFKopresja->setCurrentIndex(fStorage_imgf->ReadInteger(QStringLiteral("FormatPropertisTIFFCompression"), 5));
    cmbRAWKanaly->setCurrentIndex(fStorage_imgf->ReadInteger(QStringLiteral("FormatPropertisRAWKanaly"), 0));
    cmbRAWOrder->setCurrentIndex(fStorage_imgf->ReadInteger(QStringLiteral("FormatPropertisRAWOrder"), 0));
}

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

FORMAT_ T_imgfVQrast::FormatOf(const QListWidgetItem* item) {
    if (!item) return {};
    return item->data(Qt::UserRole).value<FORMAT_>();
}

void T_imgfVQrast::LsbFormatyClick() {
    const QListWidgetItem* chosen = nullptr;
    for (int i = 0; i < LsbFormaty->count(); ++i) {
        const QListWidgetItem* item = LsbFormaty->item(i);
        if (!item->isSelected()) continue;
        memFormat->setPlainText(QString::fromStdString(FormatOf(item).Description));
        chosen = item;
    }
    for (QWidget* panel : {pnTIFF, pnJPEG, pnPNG, pnRAW, pnGIF, pnPNM}) panel->hide();
    if (!chosen) return;
    const std::string name = vcl::UpperCase(FormatOf(chosen).Name);
    const std::pair<const char*, QWidget*> panels[] = {{"TIFF", pnTIFF}, {"JPEG", pnJPEG}, {"PNG", pnPNG},
                                                       {"RAW", pnRAW},   {"PNM", pnPNM},   {"GIF", pnGIF}};
    for (const auto& [format, panel] : panels) {
        if (name == format) {
            panel->show();
            break;
        }
    }
}

void T_imgfVQrast::trbJPEGKompresjaChange() {
    LbQKVal->setText(QString::number(trbJPEGKompresja->value()) + QStringLiteral("%"));
}

void T_imgfVQrast::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LsbFormatyClick();
}

void T_imgfVQrast::FreeSectionFrame() {
    try {
        SectionFrame.clear();
        SectionFrame.shrink_to_fit();
        FencePolygon.clear();
        FencePolygon.shrink_to_fit();
    } catch (const std::exception& e) {
        const std::string line =
            std::string("E Nastąpił wyjątek przy zwalnianiu ramki sekcyjnej, ERROR: ") + e.what();
        ReportMessages("VAduravo", &line, 1, kMbOk, kMbIconWarning, nullptr);
    }
}
