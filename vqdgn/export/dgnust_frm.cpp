#include "dgnust_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <filesystem>

#include "dgn_export.h"
#include "vqad/exports/vqad_formats.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "resbank/rsc_abstract.h"
#include "vcl/spin_edit.h"
#include "vqad/intf/vqadintf.h"

namespace vqdgn {

// Set by DgnustFrm() and cleared when the form is destroyed, so it does not point at a deleted
// form.
TdgnustFrm* dgnustFrm = nullptr;

namespace {

TdgnustFrm::Answerer& TheAnswerer() {
  // A function-local static is constructed on first use, so an answerer can be set from other
  // static initialisers.
  static TdgnustFrm::Answerer a;
  return a;
}

const char* const kHint = "współrzędna nadana lewemu, dolnemu narożnikowi lub środkowi płaszczyzny rysunkowej";
// Indexed by the combo box position, so the order must match the first five items added in the
// constructor. The two low values differ by 2 mm: -2147483.648 gives origin 0, -2147483.65 gives
// 0.002.
constexpr double kPresets[5] = {3000000, 2150000, -2147483.65, 5000000, -2147483.648};
// Positions of the two items without a fixed value; FormShow writes their captions and GOCmBChange
// asks the host for their coordinates.
constexpr int kCountyItem = 5, kDrawingItem = 6;

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

vcl::TRxSpinEdit* Coordinate(QWidget* parent, const char* name) {
  auto* e = new vcl::TRxSpinEdit(parent, QString::fromLatin1(name), 0, 1, 3, -1e12, 1e12);
  e->setGroupSeparatorShown(true);
  e->setToolTip(QString::fromUtf8(kHint));
  return e;
}

// The window value of an origin query; 0, 0 (shown as the plane's centre) when it fails.
bool HostOrigin(bool own, DPoint2d& value) {
  DPoint2d origin(0, 0);
  const bool ok = rscLib && rscLib->GetGlobalOrigin(origin, own);
  // Drops whatever a failed query may have left in origin; zero then converts to the window value
  // -2147483.648.
  if (!ok) origin = DPoint2d(0, 0);
  value = DPoint2d(WindowValueFromHostOrigin(origin.x), WindowValueFromHostOrigin(origin.y));
  return ok;
}

// Fifteen significant digits show -2147483.648 in full, while 'g' leaves no trailing zeros:
// 5000000 stays "5000000".
QString Shortest(double v) { return QString::number(v, 'g', 15); }

}  // namespace

TdgnustFrm::TdgnustFrm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("dgnustFrm"));
  setWindowTitle(QString::fromUtf8("Ustawienia eksportu do DGN/RDL V7"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  resize(259, 188);
  auto* layout = new QVBoxLayout(this);
  UseItalicChB = new QCheckBox(QString::fromUtf8("Użyj fontu 23 (ITALIC w TWX)"), this);
  UseItalicChB->setObjectName(QStringLiteral("UseItalicChB"));
  layout->addWidget(UseItalicChB);

  auto* grid = new QGridLayout;
  Label1 = Label(this, "Label1", QStringLiteral("GO:"));
  GOCmB = new QComboBox(this);
  GOCmB->setObjectName(QStringLiteral("GOCmB"));
  GOCmB->addItems({QStringLiteral("1965 strefa 1 - 4   (3000000,3000000)"),
                   QStringLiteral("1965 strefa 1 - 4   (2150000,2150000)"),
                   QStringLiteral("1965 strefa 5        (-2147483.650,-2147483.650)"),
                   QStringLiteral("2000 strefa 5 - 8   (5000000,5000000)"),
                   QStringLiteral("Niskie wsp.            (-2147483.648,-2147483.648)"),
                   QStringLiteral("Powiatowy            (...)"), QStringLiteral("Jak w rysunku       (...)")});
  // No preset is selected at first; FillParams needs this state, together with x = y = 0, to ask
  // for an automatic origin.
  GOCmB->setCurrentIndex(-1);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(GOCmB, 0, 1);
  RxLabel3 = Label(this, "RxLabel3", QStringLiteral("x="));
  RxLabel7 = Label(this, "RxLabel7", QStringLiteral("y="));
  xg = Coordinate(this, "xg");
  yg = Coordinate(this, "yg");
  grid->addWidget(RxLabel3, 1, 0);
  grid->addWidget(xg, 1, 1);
  grid->addWidget(RxLabel7, 2, 0);
  grid->addWidget(yg, 2, 1);
  RxLabel1 = Label(this, "RxLabel1", QString::fromUtf8("Max. rozmiar pojed. pliku [kB]:"));
  // The size is in kilobytes and FillParams multiplies it by 1024 into a 32-bit integer, so
  // kMaxPartSizeKb has to stay below 2097152.
  MaxPartSizeCE = new vcl::TRxSpinEdit(this, QStringLiteral("MaxPartSizeCE"), 32768, 1, 0, 0, kMaxPartSizeKb);
  MaxPartSizeCE->setToolTip(QString::fromUtf8("Max. rozmiar pliku, przy podziale na pliki (kilobajty)"));
  grid->addWidget(RxLabel1, 3, 0);
  grid->addWidget(MaxPartSizeCE, 3, 1);
  for (QLabel* l : {RxLabel3, RxLabel7, RxLabel1}) l->setToolTip(QString::fromUtf8(kHint));
  layout->addLayout(grid);

  AddAttrTWXChB = new QCheckBox(QString::fromUtf8("Dołączaj atrybuty z warstwą obiektu (TWX)"), this);
  AddAttrTWXChB->setObjectName(QStringLiteral("AddAttrTWXChB"));
  AddAttrTWXChB->setChecked(true);
  layout->addWidget(AddAttrTWXChB);
  Label2 = Label(this, "Label2", QString::fromUtf8("Rozdzielczość:"));
  RozdzielCmB = new QComboBox(this);
  RozdzielCmB->setObjectName(QStringLiteral("RozdzielCmB"));
  RozdzielCmB->addItems({QStringLiteral("1000 (mm, 1000 uorsów na metr)"), QStringLiteral("100   (cm, 100 uorsów na metr)")});
  Label2->hide();
  RozdzielCmB->hide();

  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("Ok"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal comes only from the user's choice, so setting the index in code does not
  // overwrite x and y.
  connect(GOCmB, &QComboBox::activated, this, [this](int) { GOCmBChange(); });
  connect(RozdzielCmB, &QComboBox::activated, this, [this](int) { GOCmBChange(); });

  // FormCreate: the form storage in the host's INI file.
  FS = std::make_unique<vcl::FormStorage>(
      this,
      QStringList{QStringLiteral("UseItalicChB.Checked"), QStringLiteral("xg.Value"), QStringLiteral("yg.Value"),
                  QStringLiteral("MaxPartSizeCE.Value"), QStringLiteral("AddAttrTWXChB.Checked")},
      QStringLiteral("dgnustFrm"));
  std::string ini;
  if (vqi) vqi->GetIniFileName(ini);
  if (!ini.empty()) FS->SetIniFileName(std::filesystem::path(ini));
  // Runs after the controls exist and have their defaults, so stored values replace them. The
  // preset is not among the stored properties: a new form can show restored coordinates with no
  // preset selected.
  FS->RestoreFormPlacement();
}

TdgnustFrm::~TdgnustFrm() {
  FS->SaveFormPlacement();
  // Only the shared instance clears the pointer; destroying another form leaves it alone.
  if (dgnustFrm == this) dgnustFrm = nullptr;
}

void TdgnustFrm::SetAnswerer(Answerer a) { TheAnswerer() = std::move(a); }

int TdgnustFrm::ShowModal() {
  // The captions are refreshed at each showing, because the host's origins may have changed since
  // the last one.
  FormShow();
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  // An answerer replaces the event loop: it gets the prepared form, may set its controls, and its
  // result counts as the dialog's code.
  const int r = TheAnswerer() ? TheAnswerer()(*this) : exec();
  // Saved after a cancel as well, so edited values are stored even when the export does not go on.
  FS->SaveFormPlacement();
  return r;
}

// Converts corner to origin: a field value of 5000000 gives (-5000000000 - 2147483648) / 1000 =
// -7147483.648.
DPoint2d TdgnustFrm::OriginFromWindow() const {
  return DPoint2d(OriginFromWindowValue(xg->value()), OriginFromWindowValue(yg->value()));
}

bool TdgnustFrm::FillParams(TVQadSaveDgnExParams& params) {
  // A cancelled dialog returns before any parameter is touched, so the caller's values stay as
  // they were.
  if (ShowModal() != QDialog::Accepted) return false;
  const DPoint2d o = OriginFromWindow();
  params.GlobalOrigin[0] = o.x;
  params.GlobalOrigin[1] = o.y;
  // Nothing chosen (no preset, x = y = 0): the export fits the origin to the drawing.
  params.AutoOrigin = GOCmB->currentIndex() < 0 && xg->value() == 0 && yg->value() == 0 ? 1 : 0;
  params.UseItalicFont = UseItalicChB->isChecked() ? 1 : 0;
  // The default of 32768 kB becomes 33554432 bytes.
  params.MaxPartSize = static_cast<std::int32_t>(MaxPartSizeCE->value() * 1024.0);
  params.AttachLayerRecord = AddAttrTWXChB->isChecked() ? 1 : 0;
  return true;
}

void TdgnustFrm::FormShow() {
  DPoint2d v;
  // The result is ignored on purpose of display only: a failed query still yields a pair of
  // numbers for the caption.
  HostOrigin(false, v);
  GOCmB->setItemText(kCountyItem, QStringLiteral("Powiatowy") + QString(14, QLatin1Char(' ')) + QLatin1Char('(') +
                                      Shortest(v.x) + QLatin1Char(',') + Shortest(v.y) + QLatin1Char(')'));
  HostOrigin(true, v);
  GOCmB->setItemText(kDrawingItem, QStringLiteral("Jak w rysunku") + QString(8, QLatin1Char(' ')) + QLatin1Char('(') +
                                       Shortest(v.x) + QLatin1Char(',') + Shortest(v.y) + QLatin1Char(')'));
}

void TdgnustFrm::GOCmBChange() {
  const int i = GOCmB->currentIndex();
  // These defaults remain when no item is selected or when the host cannot supply the origin, so
  // the fields still get a value.
  double x = 3000000, y = 3000000;
  if (i >= 0 && i < 5) {
    x = y = kPresets[i];
  } else if (i == kCountyItem || i == kDrawingItem) {
    DPoint2d v;
    if (HostOrigin(i == kDrawingItem, v)) {
      x = v.x;
      y = v.y;
    }
  }
  xg->setValue(x);
  yg->setValue(y);
}

TdgnustFrm* DgnustFrm() {
  // Widgets need a QApplication. Without one the function creates nothing and returns null unless
  // a form already exists, so callers have to test the result.
  if (!dgnustFrm && qobject_cast<QApplication*>(QCoreApplication::instance())) dgnustFrm = new TdgnustFrm;
  return dgnustFrm;
}

void FreeDgnustFrm() {
  // The shared form has no parent to delete it, so it must be freed here while the QApplication
  // still exists; its destructor also saves the settings. Calling this with no form does nothing.
  delete dgnustFrm;
  dgnustFrm = nullptr;
}

}  // namespace vqdgn
