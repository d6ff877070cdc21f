#include "pixora_ustawienia.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "form_helpers.h"
#include "raster/core/georef_readers.h"
#include "win/msgbox.h"

namespace {

// The origin fields take any coordinate; the limits only keep the spin box usable.
constexpr double kOriginLimit = 1e12;

QDoubleSpinBox* OriginEdit(QWidget* owner, const char* name) {
    auto* e = Named(new QDoubleSpinBox(owner), name);
    e->setDecimals(3);
    e->setRange(-kOriginLimit, kOriginLimit);
    e->setValue(0.0);
    return e;
}

QSpinBox* IntEdit(QWidget* owner, const char* name, int lo, int hi, int value) {
    auto* e = Named(new QSpinBox(owner), name);
    e->setRange(lo, hi);
    e->setValue(value);
    return e;
}

}  // namespace

T_PixoraUstawienia::T_PixoraUstawienia(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_PixoraUstawienia"));
    setWindowTitle(QStringLiteral("Ustawienia"));
    resize(234, 148);

    gbGO = Named(new QGroupBox(QStringLiteral("Globalny początek (GO):"), this), "gbGO");
    gbGO->setToolTip(QStringLiteral("Wprowadź współrzędne geodezyjne do GO (X->Y,Y->X)"));
    lbGOX = Named(new QLabel(QStringLiteral("X:"), gbGO), "lbGOX");
    lbGOY = Named(new QLabel(QStringLiteral("Y:"), gbGO), "lbGOY");
    seGOX = OriginEdit(gbGO, "seGOX");
    seGOY = OriginEdit(gbGO, "seGOY");
    auto* goLayout = new QGridLayout(gbGO);
    goLayout->addWidget(lbGOX, 0, 0);
    goLayout->addWidget(seGOX, 0, 1);
    goLayout->addWidget(lbGOY, 1, 0);
    goLayout->addWidget(seGOY, 1, 1);

    seMU = IntEdit(this, "seMU", 1, 10000, 1000);
    seSU = IntEdit(this, "seSU", 1, 1000, 1);
    auto* lbMU = Named(new QLabel(QStringLiteral("mu=su*"), this), "lbMU");
    auto* lbSU = Named(new QLabel(QStringLiteral("su=x*"), this), "lbSU");

    chbTIFFMSV7 = Named(new QCheckBox(QStringLiteral("TIFF skalibrowany w ZUD7"), this), "chbTIFFMSV7");
    chbTIFFMSV7->setToolTip(QStringLiteral("Uwzględnia globalny początek i rozdzielczość dla GEOTIFF"));
    chbTIFFMSV7->setChecked(true);

    deExport = Named(new QLineEdit(this), "deExport");
    deExportButton = deExport->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    deExportButton->setObjectName(QStringLiteral("deExportButton"));
    connect(deExportButton, &QAction::triggered, this, &T_PixoraUstawienia::deExportBrowse);

    gbGEOTFW = Named(new QGroupBox(QStringLiteral("Ustawienia GEO,TFW,DAN:"), this), "gbGEOTFW");
    chbInvertXandYinGEO = Named(new QCheckBox(QStringLiteral("x,y->y,x"), gbGEOTFW), "chbInvertXandYinGEO");
    auto* lbZakresDan = Named(new QLabel(QStringLiteral("Zakres DAN:"), gbGEOTFW), "lbZakresDan");
    cmbKindZakresDan = Named(new QComboBox(gbGEOTFW), "cmbKindZakresDan");
    cmbKindZakresDan->addItems({QStringLiteral("XYRZECZ"), QStringLiteral("XY")});
    cmbKindZakresDan->setCurrentIndex(0);
    auto* geoLayout = new QGridLayout(gbGEOTFW);
    geoLayout->addWidget(chbInvertXandYinGEO, 0, 0, 1, 2);
    geoLayout->addWidget(lbZakresDan, 1, 0);
    geoLayout->addWidget(cmbKindZakresDan, 1, 1);

    auto* units = new QGridLayout;
    units->addWidget(lbMU, 0, 0);
    units->addWidget(seMU, 0, 1);
    units->addWidget(lbSU, 1, 0);
    units->addWidget(seSU, 1, 1);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(gbGO, 1);
    top->addLayout(units);
    outer->addLayout(top);
    outer->addWidget(chbTIFFMSV7);
    outer->addWidget(deExport);
    outer->addWidget(gbGEOTFW);

    pmGO = Named(new QMenu(this), "pmGO");
    struct Preset {
        const char* name;
        const char* text;
        void (T_PixoraUstawienia::*handler)();
    };
    static const Preset kPresets[] = {
        {"GOUkad2000", "GO: Układ 2000 (5000000,5000000)", &T_PixoraUstawienia::GOUkad2000Click},
        {"GOUkad1965_1_1", "GO: Układ 1965 (1,1)", &T_PixoraUstawienia::GOUkad1965_1_1Click},
        {"GOUkad1965_2_2", "GO: Układ 1965 (2,2)", &T_PixoraUstawienia::GOUkad1965_2_2Click},
        {"GOUkad1965_2150000_2150000", "GO: Układ 1965 (2150000,2150000)",
         &T_PixoraUstawienia::GOUkad1965_2150000_2150000Click},
        {"GOUkad1965_214748365_214748365", "GO: Układ 1965 (-2147483.65,-2147483.65)",
         &T_PixoraUstawienia::GOUkad1965_214748365_214748365Click},
        {"GOUkad1965_3000000_3000000", "GO: Układ 1965 (3000000,3000000)",
         &T_PixoraUstawienia::GOUkad1965_3000000_3000000Click},
    };
    for (const Preset& p : kPresets) {
        QAction* a = pmGO->addAction(QString::fromUtf8(p.text));
        a->setObjectName(QString::fromLatin1(p.name));
        connect(a, &QAction::triggered, this, p.handler);
    }
    // The presets pop up over the group, its labels and its spin edits.
    for (QWidget* w : std::initializer_list<QWidget*>{gbGO, lbGOX, lbGOY, seGOX, seGOY}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& pos) { pmGO->popup(w->mapToGlobal(pos)); });
    }
}

T_PixoraUstawienia::~T_PixoraUstawienia() = default;

ConverterReadOptions T_PixoraUstawienia::ReadOptions() const {
    ConverterReadOptions opt;
    opt.SwapXY = chbInvertXandYinGEO->isChecked();
    opt.DanCornerSet = cmbKindZakresDan->currentIndex();
    opt.Design.GOX = seGOX->value();
    opt.Design.GOY = seGOY->value();
    opt.Design.MU = seMU->value();
    opt.Design.SU = seSU->value();
    opt.Design.TiffZud7 = chbTIFFMSV7->isChecked();
    opt.Design.Zud7Box = "\"TIFF skalibrowany w ZUD7\" w ustawieniach konwertera";
    return opt;
}

std::string T_PixoraUstawienia::ExportFolder() const { return deExport->text().toStdString(); }

void T_PixoraUstawienia::SetGO(double value) {
    seGOX->setValue(value);
    seGOY->setValue(value);
}

void T_PixoraUstawienia::GOUkad2000Click() { SetGO(5000000.0); }
void T_PixoraUstawienia::GOUkad1965_1_1Click() { SetGO(1.0); }
void T_PixoraUstawienia::GOUkad1965_2_2Click() { SetGO(2.0); }
void T_PixoraUstawienia::GOUkad1965_2150000_2150000Click() { SetGO(2150000.0); }
void T_PixoraUstawienia::GOUkad1965_214748365_214748365Click() { SetGO(-2147483.65); }
void T_PixoraUstawienia::GOUkad1965_3000000_3000000Click() { SetGO(3000000.0); }

void T_PixoraUstawienia::deExportBrowse() {
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Folder;
    call.directory = deExport->text().toStdString();
    if (const std::optional<std::string> folder = win::ShowFileDialog(call))
        deExport->setText(QString::fromStdString(*folder));
}
