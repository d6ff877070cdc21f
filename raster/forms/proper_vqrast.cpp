#include "proper_vqrast.h"
#include "form_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QDynamicPropertyChangeEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "vcl/form_storage.h"
#include "vcl/vq_boxes.h"

namespace {

// The view buttons' captions; a button's text is its value.
const char* const kPositive = "Pozytyw";
const char* const kNegative = "Negatyw";
const char* const kLowQuality = "Q: niska";
const char* const kHighQuality = "Q: wysoka";

constexpr double kWideRange = 1e12;
const char kColorProp[] = "color";

QDoubleSpinBox* MakeFloat(QWidget* parent, const char* name, double lo, double hi, int decimals) {
    auto* s = Named(new QDoubleSpinBox(parent), name);
    s->setRange(lo, hi);
    s->setDecimals(decimals);
    s->setValue(0.0);
    return s;
}

QAction* MakeAction(QMenu* menu, const char* name, const char* text) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QToolButton* MakeMenuButton(QWidget* parent, const char* name, const char* text, QMenu* menu) {
    auto* b = Named(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(text));
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QColor ColourOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QColor) return v.value<QColor>();
    return QColor::fromString(v.toString());
}

}  // namespace

T_properVQrast::T_properVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_properVQrast"));
    setWindowTitle(QStringLiteral("Właściwości rastra"));
    resize(233, 271);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(2);

    // Widok: the group's check box stays outside the group, so disabling the group keeps it usable.
    chbCzyWidok = Named(new QCheckBox(this), "chbCzyWidok");
    gbWidok = Named(new QGroupBox(QStringLiteral("Widok:"), this), "gbWidok");
    auto* rowWidok = new QHBoxLayout;
    rowWidok->addWidget(chbCzyWidok, 0, Qt::AlignTop);
    rowWidok->addWidget(gbWidok, 1);
    outer->addLayout(rowWidok);
    tbKolor = Named(new QToolButton(gbWidok), "tbKolor");
    colorDial = Named(new QColorDialog(this), "colorDial");
    colorDial->installEventFilter(this);
    SetColour(Qt::white);
    pmInvert = Named(new QMenu(this), "pmInvert");
    Nieodwracaj1 = MakeAction(pmInvert, "Nieodwracaj1", kPositive);
    Odwr1 = MakeAction(pmInvert, "Odwr1", kNegative);
    tbInvert = MakeMenuButton(gbWidok, "tbInvert", kPositive, pmInvert);
    pmQuality = Named(new QMenu(this), "pmQuality");
    Jakoniska1 = MakeAction(pmQuality, "Jakoniska1", kLowQuality);
    Jakowysoka1 = MakeAction(pmQuality, "Jakowysoka1", kHighQuality);
    tbQuality = MakeMenuButton(gbWidok, "tbQuality", kLowQuality, pmQuality);
    auto* widok = new QHBoxLayout(gbWidok);
    widok->setContentsMargins(4, 2, 4, 2);
    widok->addWidget(tbKolor);
    widok->addWidget(tbInvert);
    widok->addWidget(tbQuality);

    // Zakresy:
    chbCzyZakresy = Named(new QCheckBox(this), "chbCzyZakresy");
    gbZakresy = Named(new QGroupBox(QStringLiteral("Zakresy:"), this), "gbZakresy");
    auto* rowZakresy = new QHBoxLayout;
    rowZakresy->addWidget(chbCzyZakresy, 0, Qt::AlignTop);
    rowZakresy->addWidget(gbZakresy, 1);
    outer->addLayout(rowZakresy);
    seXLD = MakeFloat(gbZakresy, "seXLD", -kWideRange, kWideRange, 3);
    seYLD = MakeFloat(gbZakresy, "seYLD", -kWideRange, kWideRange, 3);
    seDW = MakeFloat(gbZakresy, "seDW", -kWideRange, kWideRange, 3);
    seDH = MakeFloat(gbZakresy, "seDH", -kWideRange, kWideRange, 3);
    chbCzyObrot = Named(new QCheckBox(QStringLiteral("Obróć"), gbZakresy), "chbCzyObrot");
    chbCzyObrot->setChecked(true);
    seDK = MakeFloat(gbZakresy, "seDK", -90.0, 90.0, 5);
    // A range is checked once its field is left: a width cleared on the way to its new value is
    // no invalid range, and putting the last range back under the cursor would mix up the typing.
    for (QDoubleSpinBox* s : {seXLD, seYLD, seDW, seDH, seDK}) s->setKeyboardTracking(false);
    chbPropor = Named(new QCheckBox(QStringLiteral("Proporcje"), gbZakresy), "chbPropor");
    chbPropor->setChecked(true);
    chbRefresh = Named(new QCheckBox(QStringLiteral("Podgląd"), gbZakresy), "chbRefresh");
    chbTIFFMSV7 = Named(new QCheckBox(QStringLiteral("TIFF ZUD7"), gbZakresy), "chbTIFFMSV7");
    chbTIFFMSV7->setChecked(true);
    pmZakres = Named(new QMenu(this), "pmZakres");
    PobierzZMapy = MakeAction(pmZakres, "PobierzZMapy", "Pobierz z okna");
    PobierzZPlikuGEO = MakeAction(pmZakres, "PobierzZPlikuGEO", "Pobierz z pliku GEO");
    PobierzZNagwka = MakeAction(pmZakres, "PobierzZNagwka", "Pobierz z nagłówka");
    PobierzzPlotu = MakeAction(pmZakres, "PobierzzPlotu", "Pobierz z płotu");
    tbZakres = MakeMenuButton(gbZakresy, "tbZakres", "???", pmZakres);
    gbZakresy->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gbZakresy, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmZakres->popup(gbZakresy->mapToGlobal(p)); });
    pnRect = Named(new QLabel(gbZakresy), "pnRect");
    pnRect->setFixedSize(60, 60);
    auto* zg = new QGridLayout(gbZakresy);
    zg->setContentsMargins(4, 2, 4, 2);
    zg->setSpacing(2);
    zg->addWidget(new QLabel(QStringLiteral("X:"), gbZakresy), 0, 0);
    zg->addWidget(seXLD, 0, 1);
    zg->addWidget(new QLabel(QStringLiteral("Y:"), gbZakresy), 1, 0);
    zg->addWidget(seYLD, 1, 1);
    zg->addWidget(new QLabel(QStringLiteral("dW:"), gbZakresy), 2, 0);
    zg->addWidget(seDW, 2, 1);
    zg->addWidget(new QLabel(QStringLiteral("dH:"), gbZakresy), 3, 0);
    zg->addWidget(seDH, 3, 1);
    zg->addWidget(chbCzyObrot, 4, 0);
    zg->addWidget(seDK, 4, 1);
    zg->addWidget(pnRect, 0, 2, 3, 1);
    zg->addWidget(chbPropor, 3, 2);
    zg->addWidget(chbRefresh, 5, 0, 1, 2);
    zg->addWidget(chbTIFFMSV7, 4, 2);
    zg->addWidget(tbZakres, 5, 2);

    // Globalny początek (GO):
    chbCzyGO = Named(new QCheckBox(this), "chbCzyGO");
    gbGO = Named(new QGroupBox(QStringLiteral("Globalny początek (GO):"), this), "gbGO");
    gbGO->setToolTip(QStringLiteral("Wprowadź współrzędne geodezyjne do GO (X->Y,Y->X)"));
    auto* rowGO = new QHBoxLayout;
    rowGO->addWidget(chbCzyGO, 0, Qt::AlignTop);
    rowGO->addWidget(gbGO, 1);
    outer->addLayout(rowGO);
    seGOX = MakeFloat(gbGO, "seGOX", -kWideRange, kWideRange, 3);
    seGOY = MakeFloat(gbGO, "seGOY", -kWideRange, kWideRange, 3);
    seMU = Named(new QSpinBox(gbGO), "seMU");
    seMU->setRange(1, 10000);
    seMU->setValue(1000);
    seSU = Named(new QSpinBox(gbGO), "seSU");
    seSU->setRange(1, 1000);
    seSU->setValue(1);
    auto* gg = new QGridLayout(gbGO);
    gg->setContentsMargins(4, 2, 4, 2);
    gg->setSpacing(2);
    gg->addWidget(new QLabel(QStringLiteral("X:"), gbGO), 0, 0);
    gg->addWidget(seGOX, 0, 1);
    gg->addWidget(new QLabel(QStringLiteral("Y:"), gbGO), 1, 0);
    gg->addWidget(seGOY, 1, 1);
    gg->addWidget(new QLabel(QStringLiteral("mu=su"), gbGO), 0, 2);
    gg->addWidget(seMU, 0, 3);
    gg->addWidget(new QLabel(QStringLiteral("su=x*"), gbGO), 1, 2);
    gg->addWidget(seSU, 1, 3);
    pmGO = Named(new QMenu(this), "pmGO");
    struct Preset {
        QAction** action;
        const char* name;
        const char* text;
        double go;
    };
    const Preset presets[] = {
        {&GOUkad2000, "GOUkad2000", "GO: Układ 2000 (5000000,5000000)", 5000000.0},
        {&GOUkad1965_1_1, "GOUkad1965_1_1", "GO: Układ 1965 (1,1)", 1.0},
        {&GOUkad1965_2_2, "GOUkad1965_2_2", "GO: Układ 1965 (2,2)", 2.0},
        {&GOUkad1965_2150000_2150000, "GOUkad1965_2150000_2150000", "GO: Układ 1965 (2150000,2150000)", 2150000.0},
        {&GOUkad1965_214748365_214748365, "GOUkad1965_214748365_214748365",
         "GO: Układ 1965 (-2147483.65,-2147483.65)", -2147483.65},
        {&GOUkad1965_3000000_3000000, "GOUkad1965_3000000_3000000", "GO: Układ 1965 (3000000,3000000)", 3000000.0},
    };
    for (const Preset& p : presets) {
        *p.action = MakeAction(pmGO, p.name, p.text);
        const double go = p.go;
        connect(*p.action, &QAction::triggered, this, [this, go] { SetGlobalOrigin(go, 1000, 1); });
    }
    gbGO->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gbGO, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmGO->popup(gbGO->mapToGlobal(p)); });

    AddOkCancelBar(this, outer, QStringLiteral("OK"), btOk, btCancel, /*okAccepts=*/false);
    connect(btOk, &QPushButton::clicked, this, &T_properVQrast::btOkClick);
    connect(tbKolor, &QToolButton::clicked, this, &T_properVQrast::tbKolorClick);
    connect(Nieodwracaj1, &QAction::triggered, this, [this] { ShowNegative(0); });
    connect(Odwr1, &QAction::triggered, this, [this] { ShowNegative(1); });
    connect(Jakoniska1, &QAction::triggered, this, [this] { ShowQuality(0); });
    connect(Jakowysoka1, &QAction::triggered, this, [this] { ShowQuality(1); });
    connect(chbCzyWidok, &QCheckBox::clicked, this, &T_properVQrast::UpdateEnabling);
    connect(chbCzyZakresy, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) chbCzyGO->setChecked(false);
        UpdateEnabling();
    });
    connect(chbCzyGO, &QCheckBox::clicked, this, [this](bool on) {
        if (on) chbCzyZakresy->setChecked(true);
        UpdateEnabling();
    });
    connect(chbCzyObrot, &QCheckBox::toggled, this, &T_properVQrast::UpdateEnabling);
    connect(seDK, &QDoubleSpinBox::valueChanged, this, &T_properVQrast::DrawPreview);

    fStorage_prop = new vcl::FormStorage(this,
                                         {"colorDial.Color", "chbPropor.Checked", "seMU.Value", "seSU.Value",
                                          "seGOX.Value", "seGOY.Value", "chbTIFFMSV7.Checked"},
                                         objectName());
    fStorage_prop->SetIniFileName(vcl::ProgramIniFile());

    // Every control a value comes from keeps the values current (until the window goes); these
    // feeds are connected before anyone else's, so a handler of a control reads its new value.
    for (QCheckBox* b : {chbCzyWidok, chbCzyZakresy, chbCzyGO, chbPropor, chbRefresh})
        connect(b, &QCheckBox::toggled, feed_.get(), [this] { ReadValues(); });
    for (QDoubleSpinBox* e : {seXLD, seYLD, seDW, seDH, seDK, seGOX, seGOY})
        connect(e, &QDoubleSpinBox::valueChanged, feed_.get(), [this] { ReadValues(); });
    for (QSpinBox* e : {seMU, seSU}) connect(e, &QSpinBox::valueChanged, feed_.get(), [this] { ReadValues(); });
    ReadValues();
    UpdateEnabling();
    DrawPreview();
}

T_properVQrast::~T_properVQrast() {
    feed_.reset();  // nothing that goes from here on changes the values
    fStorage_prop->SaveFormPlacement();
    delete fStorage_prop;
}

void T_properVQrast::ShowGeoref(const GEOREF_& georef) {
    const bool handle = HandleChanges;
    HandleChanges = false;
    seXLD->setValue(georef.Y);
    seYLD->setValue(georef.X);
    seDW->setValue(georef.Width);
    seDH->setValue(georef.Height);
    seDK->setValue((georef.AngleW + georef.AngleH) / 2.0);
    HandleChanges = handle;
}

void T_properVQrast::ShowRangeKind(int kind) {
    if (kind < 0 || kind >= kGeorefKindCount) return;
    tbZakres->setText(QString::fromUtf8(GeorefRangeCaption(kind)));
    values_.RangeKind = kind;
}

void T_properVQrast::ReadValues() {
    RasterPropertiesValues& v = values_;
    v.ApplyView = chbCzyWidok->isChecked();
    v.ApplyRange = chbCzyZakresy->isChecked();
    // In the layout of GEOREF_: X is the drawing X, shown in the surveyors' Y field.
    v.Range = GEOREF_{seYLD->value(), seXLD->value(), seDW->value(), seDH->value(), seDK->value(), seDK->value()};
    v.Proportional = chbPropor->isChecked();
    v.Preview = chbRefresh->isChecked();
    v.ApplyGlobalOrigin = chbCzyGO->isChecked();
    v.GlobalOriginX = seGOX->value();
    v.GlobalOriginY = seGOY->value();
    v.MasterUnits = seMU->value();
    v.SubUnits = seSU->value();
}

QColor T_properVQrast::Colour() const { return tbKolor->property(kColorProp).value<QColor>(); }

void T_properVQrast::SetColour(const QColor& colour) {
    if (!colour.isValid()) return;
    tbKolor->setProperty(kColorProp, colour);
    values_.Colour = colour;
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    tbKolor->setIcon(QIcon(swatch));
    if (ColourOf(colorDial->property(kColorProp)) != colour) colorDial->setProperty(kColorProp, colour);
}

bool T_properVQrast::eventFilter(QObject* watched, QEvent* event) {
    // The stored "colorDial.Color" is the button's colour: a restored value reaches the button.
    if (watched == colorDial && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kColorProp) {
        const QColor c = ColourOf(colorDial->property(kColorProp));
        if (c.isValid() && c != Colour()) SetColour(c);
    }
    return QDialog::eventFilter(watched, event);
}

int T_properVQrast::CheckRange() const {
    // A raster has an extent: zero or negative sizes are refused.
    return seDW->value() > 0.0 && seDH->value() > 0.0 ? 0 : -3;
}

void T_properVQrast::UpdateEnabling() {
    const bool view = chbCzyWidok->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(gbWidok), static_cast<QWidget*>(tbKolor),
                       static_cast<QWidget*>(tbInvert), static_cast<QWidget*>(tbQuality)})
        w->setEnabled(view);

    const bool range = chbCzyZakresy->isChecked();
    gbZakresy->setEnabled(range);
    for (QWidget* w : gbZakresy->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(range);
    chbCzyObrot->setEnabled(range && !RotationLocked);
    seDK->setEnabled(range && !RotationLocked && chbCzyObrot->isChecked());

    const bool go = chbCzyGO->isChecked();
    gbGO->setEnabled(go);
}

void T_properVQrast::DrawPreview() {
    const int s = (pnRect->width() + pnRect->height()) / 2;
    QPixmap image(pnRect->width(), pnRect->height());
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&image);
    const double a = seDK->value() * std::numbers::pi / 180.0;
    const int longEdge = static_cast<int>(std::sqrt(3.0 * s * s) / 3.0);
    const int shortEdge = s / 3;
    QPoint o;
    int bottom = 0;
    int side = 0;
    p.setPen(QPen(Qt::black, 1));
    if (PreviewLayout == 2) {
        p.drawLine(0, 3 * s / 4, s, 3 * s / 4);
        p.drawLine(s / 2, 0, s / 2, s);
        o = QPoint(s / 2, 3 * s / 4);
        bottom = shortEdge;
        side = longEdge;
    } else {
        p.drawLine(0, s / 2, s, s / 2);
        p.drawLine(s / 4, 0, s / 4, s);
        o = QPoint(s / 4, s / 2);
        bottom = longEdge;
        side = shortEdge;
    }
    const QPoint v(static_cast<int>(std::cos(a + std::numbers::pi / 2) * side), -static_cast<int>(std::sin(a + std::numbers::pi / 2) * side));
    const QPoint b(static_cast<int>(std::cos(a) * bottom), -static_cast<int>(std::sin(a) * bottom));
    p.setPen(QPen(Qt::red, 3));
    const QPoint outline[] = {o, o + v, o + v + b, o + b, o};
    p.drawPolyline(outline, 5);
    p.end();
    pnRect->setPixmap(image);
}

void T_properVQrast::showEvent(QShowEvent* event) {
    DrawPreview();
    QDialog::showEvent(event);
}

void T_properVQrast::btOkClick() {
    // The range is written only when its group is checked; only then must it be valid.
    if (chbCzyZakresy->isChecked() && CheckRange() == -3) {
        WarningBox("Nieprawidłowe zakresy rastra", "VADuravo", BoxScope::Plain);
        return;
    }
    accept();
}

void T_properVQrast::tbKolorClick() {
    colorDial->setCurrentColor(Colour());
    if (colorDial->exec() == QDialog::Accepted) SetColour(colorDial->selectedColor());
}

void T_properVQrast::SetGlobalOrigin(double go, int mu, int su) {
    const bool handle = HandleChanges;
    HandleChanges = false;
    seGOX->setValue(go);
    seGOY->setValue(go);
    seMU->setValue(mu);
    seSU->setValue(su);
    HandleChanges = handle;
}

void T_properVQrast::ShowNegative(int negative) {
    tbInvert->setText(QString::fromUtf8(negative == 1 ? kNegative : kPositive));
}

void T_properVQrast::ShowQuality(int quality) {
    tbQuality->setText(QString::fromUtf8(quality == 1 ? kHighQuality : kLowQuality));
}

int T_properVQrast::ShownNegative() const { return tbInvert->text() == QString::fromUtf8(kNegative) ? 1 : 0; }
int T_properVQrast::ShownQuality() const { return tbQuality->text() == QString::fromUtf8(kHighQuality) ? 1 : 0; }
