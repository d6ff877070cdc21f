/*
 * Runs the calibration window: the user gives a rectangle by its corners or by a map sheet name,
 * and the confirm button turns it into a grid of map points, with an optional frame and fence. The
 * form owns the grid and the active index; the "kalibracja dodaj" tool reads the active point,
 * steps it on and reports the pointer's position back. After a change to either, the form restarts
 * that tool, which brings the new point into view. Number fields and sheet name are tied together:
 * leaving the name field fills the corners, and editing a corner clears the name.
 */
#include "tools/calibration/kalibrtransf.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "tools/calibration/kalibr_grid.h"
#include "tools/calibration/kalibr_tools.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/model/mb_line.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/intf/vqadintf.h"
#include "vcl/number_validator.h"

TKalibrTransfFrm* KalibrTransfFrm = nullptr;

namespace kalibr {
namespace {
// Held in a function's static, so it exists from the first call on, whatever the order in which
// other statics are initialised.
ColourAnswerer& Answerer() {
    static ColourAnswerer answerer;
    return answerer;
}
std::optional<QColor> AskColour(const QColor& current) {
    // An installed answerer replaces the dialog altogether. Either way an empty result means that
    // no colour was chosen, since Qt returns an invalid colour from a cancelled dialog.
    if (Answerer()) return Answerer()(current);
    const QColor c = QColorDialog::getColor(current);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}
}  // namespace
void SetColourAnswerer(ColourAnswerer answerer) { Answerer() = std::move(answerer); }
}  // namespace kalibr

namespace {

constexpr const char* kCaption = "Parametry";
constexpr const char* kAddTool = "kalibracja dodaj";

// Each entry is an object name and a property, so the names must match those BuildControls gives
// the widgets. A renamed field would lose its stored value.
QStringList StoredProps() {
    return {QStringLiteral("pion.Text"), QStringLiteral("poziom.Text"), QStringLiteral("xld.Text"),
            QStringLiteral("xpg.Text"),  QStringLiteral("yld.Text"),    QStringLiteral("ypg.Text"),
            QStringLiteral("Godlo.Text"), QStringLiteral("u2000.Checked"), QStringLiteral("u65.Checked")};
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

TKalibrTransfFrm::TKalibrTransfFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("KalibrTransfFrm"));
    setWindowTitle(QString::fromLatin1(kCaption));
    BuildControls();
    // Comes after BuildControls, because it restores values into the widgets and looks buttons up
    // by name.
    FormCreate();
}

TKalibrTransfFrm::~TKalibrTransfFrm() {
    // The values are saved here, while the fields still exist: the child widgets are destroyed
    // later, by the QWidget destructor.
    if (fs_) fs_->SaveFormPlacement();
    if (TVQadInterface* i = vqi ? vqi : BindVQadInterface()) i->UnregisterToolForm(0, this);
    // The pointer is cleared only if it still means this form, so another form that took its place
    // stays reachable.
    if (KalibrTransfFrm == this) KalibrTransfFrm = nullptr;
}

void TKalibrTransfFrm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* sheet = new QGroupBox(QString::fromUtf8("Na podstawie sekcji mapy"), this);
    auto* sheetLayout = new QGridLayout(sheet);
    sheetLayout->addWidget(new QLabel(QString::fromUtf8("Układ:"), sheet), 0, 0);
    u65_ = new QRadioButton(QStringLiteral("65"), sheet);
    u65_->setObjectName(QStringLiteral("u65"));
    u65_->setChecked(true);
    u2000_ = new QRadioButton(QStringLiteral("2000"), sheet);
    u2000_->setObjectName(QStringLiteral("u2000"));
    sheetLayout->addWidget(u65_, 0, 1);
    sheetLayout->addWidget(u2000_, 0, 2);
    sheetLayout->addWidget(new QLabel(QString::fromUtf8("Godło:"), sheet), 1, 0);
    godlo_ = Edit(sheet, "Godlo", QString());
    godlo_->setToolTip(QString::fromUtf8("Wprowadź godło mapy - po wyjściu fokusa z okienka automatycznie "
                                         "uaktualnią się współrzędne poniżej"));
    // QLineEdit has no signal for a plain loss of focus, so the form watches the field's events
    // and calls GodloExit from eventFilter.
    godlo_->installEventFilter(this);
    sheetLayout->addWidget(godlo_, 1, 1, 1, 2);
    layout->addWidget(sheet);

    auto* corners = new QGridLayout;
    corners->addWidget(new QLabel(QString::fromUtf8("Punkt lewy-dolny"), this), 0, 0, 1, 2);
    corners->addWidget(new QLabel(QString::fromUtf8("Punkt prawy-górny"), this), 0, 2, 1, 2);
    xld_ = Edit(this, "xld", QString());
    yld_ = Edit(this, "yld", QString());
    xpg_ = Edit(this, "xpg", QString());
    ypg_ = Edit(this, "ypg", QString());
    for (QLineEdit* e : {xld_, yld_, xpg_, ypg_}) vcl::AcceptOnlyNumbers(e);
    // The label "X" stands beside the northing, "Y" beside the easting.
    corners->addWidget(new QLabel(QStringLiteral("X"), this), 1, 0);
    corners->addWidget(yld_, 1, 1);
    corners->addWidget(new QLabel(QStringLiteral("Y"), this), 2, 0);
    corners->addWidget(xld_, 2, 1);
    corners->addWidget(new QLabel(QStringLiteral("X"), this), 1, 2);
    corners->addWidget(ypg_, 1, 3);
    corners->addWidget(new QLabel(QStringLiteral("Y"), this), 2, 2);
    corners->addWidget(xpg_, 2, 3);
    SetNumber(xld_, 0);
    SetNumber(yld_, 0);
    SetNumber(xpg_, 500);
    SetNumber(ypg_, 800);
    corners->addWidget(new QLabel(QString::fromUtf8("Punkty w poziomie:"), this), 3, 0, 1, 2);
    poziom_ = Edit(this, "poziom", QStringLiteral("9"));
    // This validator lets any integer through, negative ones too. The lower limit of 2 is held by
    // CheckCounts.
    poziom_->setValidator(new QIntValidator(poziom_));
    corners->addWidget(poziom_, 3, 2);
    corners->addWidget(new QLabel(QString::fromUtf8("Punkty w pione:"), this), 4, 0, 1, 2);
    pion_ = Edit(this, "pion", QStringLiteral("6"));
    pion_->setValidator(new QIntValidator(pion_));
    corners->addWidget(pion_, 4, 2);
    layout->addLayout(corners);
    ramka_ = new QCheckBox(QString::fromUtf8("Wstaw ramkę"), this);
    ramka_->setObjectName(QStringLiteral("WstawRamkeChB"));
    ramka_->setChecked(true);
    fence_ = new QCheckBox(QString::fromUtf8("Ustaw płot"), this);
    fence_->setObjectName(QStringLiteral("UstawFenceChB"));
    fence_->setChecked(true);
    layout->addWidget(ramka_);
    layout->addWidget(fence_);
    auto* ok = new QPushButton(QString::fromUtf8("&Zatwierdź"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Connected after the defaults were filled in, so those do not run yldChange. The two point
    // counts are in the list as well: changing one clears the sheet name just as a changed corner
    // does.
    for (QLineEdit* e : {xld_, yld_, xpg_, ypg_, pion_, poziom_})
        connect(e, &QLineEdit::textChanged, this, [this] { yldChange(); });

    PktLaczneTW = new vcl::TToolWindow97(this, QStringLiteral("PktLaczneTW"), QString::fromUtf8("Wstaw punkty łączne"));
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        int group;
    } buttons[] = {
        {"TrybSiatkiTB", "S", "Tryb wstawiania punktów łącznych na krzyże siatki sekcji mapy (S)", 1},
        {"OpcjeTB", "A", "Ustawienia siatki krzyży", 0},
        {"IdentyfTB", "D",
         "Przeniesienie aktywnego punktu siatki na najblizszy środka widoku (D - najbliższy kursora)", 0},
        {"PrevTB", "Z", "Aktywuj poprzedni punkt siatki (Z)", 0},
        {"NextTB", "X", "Aktywuj następny punkt siatki (X)", 0},
        {"KaliKolorRasterTB", "", "Kolor markera na rastrze", 0},
        {"KaliKolorMapaTB", "", "Kolor markera na mapie", 0}};
    for (const auto& b : buttons) {
        // The name is what Button() later searches by, and the keys of the adding tool use the
        // same names. TrybSiatkiTB is the one button here whose Down state is read, and the one
        // with a group other than 0.
        auto* button = new vcl::TToolbarButton97(PktLaczneTW, QString::fromLatin1(b.name), QString::fromUtf8(b.caption),
                                                 b.group);
        button->setToolTip(QString::fromUtf8(b.hint));
    }
    Button("TrybSiatkiTB")->OnClick = [this](vcl::TToolbarButton97*) { TrybSiatkiTBClick(); };
    Button("OpcjeTB")->OnClick = [this](vcl::TToolbarButton97*) { OpcjeTBClick(); };
    Button("IdentyfTB")->OnClick = [this](vcl::TToolbarButton97*) { IdentyfTBClick(); };
    // Both arrows share one handler and differ in the step, -1 or 1.
    Button("PrevTB")->OnClick = [this](vcl::TToolbarButton97*) { NextTBClick(-1); };
    Button("NextTB")->OnClick = [this](vcl::TToolbarButton97*) { NextTBClick(1); };
    Button("KaliKolorRasterTB")->OnClick = [this](vcl::TToolbarButton97*) { KaliKolorRasterTBClick(true); };
    Button("KaliKolorMapaTB")->OnClick = [this](vcl::TToolbarButton97*) { KaliKolorRasterTBClick(false); };
    Toolbar971 = new vcl::TToolWindow97(this, QStringLiteral("Toolbar971"), QString::fromUtf8("Kalibracja rastra"));
    Toolbar971->hide();
}

// Gives each action a button on the raster toolbar, named after the action with "TB" added. Null
// entries are skipped.
void TKalibrTransfFrm::HoldActions(const std::vector<QAction*>& actions) {
    for (QAction* a : actions) {
        if (!a) continue;
        auto* b = new vcl::TToolbarButton97(Toolbar971, a->objectName() + QStringLiteral("TB"), a->text());
        // With a default action the button follows the action's text, icon and enabled state, and
        // a click triggers it.
        b->setDefaultAction(a);
    }
}

void TKalibrTransfFrm::FormCreate() {
    std::string ini;
    TVQadInterface* i = vqi ? vqi : BindVQadInterface();
    if (i) i->GetIniFileName(ini);
    fs_ = std::make_unique<vcl::FormStorage>(this, StoredProps(), QStringLiteral("KalibrTransfFrm.1"));
    fs_->SetIniFileName(std::filesystem::path(ini));
    // Restoring a corner changes its text and would run yldChange, which would clear the sheet
    // name being restored along with it. The flag holds that back.
    updating_ = true;
    fs_->RestoreFormPlacement();
    updating_ = false;
    if (i) i->RegisterToolForm(0, this);
    PktLaczneTW->hide();
    // Called once by hand so that the grid buttons are shown or hidden to match the mode button
    // from the start.
    TrybSiatkiTBClick();
    const TMBFile* f = VQadGlobal().GetF();
    // Colours are kept in the drawing as decimal text. No drawing or no value gives the default;
    // text that is not a number reads as 0, which is black.
    auto stored = [f](const char* key, const QColor& def) {
        const std::string v = f ? f->GetMetaValue(key) : std::string();
        return v.empty() ? def : ColourOf(std::atoi(v.c_str()));
    };
    SetButtonColour(Button("KaliKolorRasterTB"), stored(kalibr::kColourRaster, Qt::red));
    SetButtonColour(Button("KaliKolorMapaTB"), stored(kalibr::kColourMap, Qt::white));
}

vcl::TToolbarButton97* TKalibrTransfFrm::Button(const char* name) const {
    return findChild<vcl::TToolbarButton97*>(QString::fromLatin1(name));
}

bool TKalibrTransfFrm::eventFilter(QObject* watched, QEvent* event) {
    // The event is not held back: the base class decides, and the field still sees its own loss of
    // focus.
    if (watched == godlo_ && event->type() == QEvent::FocusOut) GodloExit();
    return QWidget::eventFilter(watched, event);
}

// Text that does not parse counts as 0. Two blank x fields thus give a width of 0, and the grid
// shrinks to a single column.
double TKalibrTransfFrm::Number(const QLineEdit* e) const {
    double v = 0.0;
    return vcl::TryStrToFloat(e->text().trimmed().toStdString(), v) ? v : 0.0;
}

void TKalibrTransfFrm::SetNumber(QLineEdit* e, double v) {
    e->setText(QString::fromStdString(vcl::FormatFloat("0.000", v)));
}

// Needs a built grid as well as the pressed button, so before the first confirmed rectangle the
// tool asks for two clicks even with the button down. Callers rely on it for a grid that is not
// empty.
bool TKalibrTransfFrm::GridMode() const {
    const vcl::TToolbarButton97* b = Button("TrybSiatkiTB");
    return !grid_.empty() && b && b->Down();
}

// An index outside the grid, or an empty grid, gives a default point instead of reading past the
// vector.
DPoint3d TKalibrTransfFrm::ActivePoint() const {
    return active_ >= 0 && active_ < static_cast<int>(grid_.size()) ? grid_[static_cast<std::size_t>(active_)]
                                                                     : DPoint3d{};
}

// toInt gives 0 for blank or unreadable text, so such a field fails here like a count of 0 or 1.
// The focus goes to the first field that failed.
bool TKalibrTransfFrm::CheckCounts(bool showBox) {
    if (poziom_->text().toInt() <= 1) {
        if (showBox) InfoBox("Nieprawidłowa ilość punktów w poziomie (<2) !", "");
        poziom_->setFocus();
        return false;
    }
    if (pion_->text().toInt() <= 1) {
        if (showBox) InfoBox("Nieprawidłowa ilość punktów w pionie (<2) !", "");
        pion_->setFocus();
        return false;
    }
    return true;
}

void TKalibrTransfFrm::BitBtn1Click() {
    if (!CheckCounts(true)) return;
    // The old index belongs to the old grid, which may have been longer; the new one starts at its
    // lower-left point.
    active_ = 0;
    const DPoint2d ld{Number(xld_), Number(yld_)}, pg{Number(xpg_), Number(ypg_)};
    const double w = pg.x - ld.x, h = pg.y - ld.y;
    const int across = poziom_->text().toInt(), down = pion_->text().toInt();
    grid_ = kalibr::BuildGrid(ld, pg, across, down);
    TMBFile* f = VQadGlobal().GetF();
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    // An empty grid (corners the wrong way round) places neither frame nor fence.
    if (f && !grid_.empty()) {
        if (ramka_->isChecked() && kalibr::GridTakesFrame(across, down)) {
            // scale_ may still come from a sheet whose corners were edited afterwards. The edit
            // has cleared the name, and with an empty name MakeFrame leaves the sheet out.
            auto frame = kalibr::MakeFrame(ld, w, h, godlo_->text().trimmed().toStdString(), scale_,
                                           u2000_->isChecked());
            TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
            // The frame stays owned by the unique_ptr and is freed at the end of this block. What
            // gets drawn is the element read back from the drawing, and position 0 stands for
            // none.
            const std::uint32_t pos = objects ? objects->AddSectionFrame(1, 0, 0, frame.get()) : 0;
            if (const TMBElement* stored = pos ? f->getElement(pos) : nullptr; stored && view)
                stored->Draw2Buff(view, 0);
        }
        if (fence_->isChecked()) {
            // The rectangle only supplies the fence's points; it is not itself added to the
            // drawing.
            TMBLineElement rect(MBK_SHAPE);
            rect.Prostokat(DPoint3d{ld.x, ld.y, 0.0}, w, h);
            rect.Refresh();
            f->SetFence(rect.Points());
            if (view) f->DrawFence2Buff(view, 0);
        }
        if (f->HasOpenUndo()) f->MarkUndo("Zatwierdź");
    }
    // Reached with an empty grid too, when GridMode is false and the tool falls back to two
    // clicks.
    RestartAddTool();
}

void TKalibrTransfFrm::RestartAddTool() {
    TMBTool* current = VQadGlobal().CurrentTool();
    // A running tool is restarted in place, which puts it back to its raster stage and shows the
    // new active point. Otherwise it is started by name, provided there is a drawing.
    if (current && current->GetName() == kAddTool) {
        current->CallRestart();
        return;
    }
    if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName(kAddTool, nullptr);
}

void TKalibrTransfFrm::GodloExit() {
    const std::string name = godlo_->text().trimmed().toStdString();
    if (name.empty()) return;
    // Cleared before the lookup, so a name that fails does not leave the previous sheet's scale
    // for the next frame.
    scale_ = 0;
    const bool u2000 = u2000_->isChecked();
    kalibr::Sheet sheet;
    if (!kalibr::ResolveSheet(name, u2000, sheet)) {
        InfoBox(u2000 ? "Błędne godło w układzie 2000 !" : "Błędne godło w układzie 65 !", kCaption);
        return;
    }
    scale_ = sheet.scale;
    // The guard's destructor lowers the flag on leaving the function, by an exception as well.
    // Without the flag the first SetNumber below would run yldChange and clear the name just
    // typed.
    struct Flag {
        bool& f;
        ~Flag() { f = false; }
    } clear{updating_};
    updating_ = true;
    SetNumber(xld_, sheet.corner.x);
    SetNumber(yld_, sheet.corner.y);
    // The sheet gives a corner and a size, the fields want two corners: a corner x of 1000 with a
    // width of 500 puts 1500 here.
    SetNumber(xpg_, sheet.corner.x + sheet.size.x);
    SetNumber(ypg_, sheet.corner.y + sheet.size.y);
}

void TKalibrTransfFrm::yldChange() {
    // Tells the user's edits from the form's own: typed numbers no longer describe the named
    // sheet, so the name goes.
    if (!updating_) godlo_->clear();
}

void TKalibrTransfFrm::TrybSiatkiTBClick() {
    const bool grid = Button("TrybSiatkiTB")->Down();
    for (const char* name : {"IdentyfTB", "PrevTB", "NextTB"}) Button(name)->setVisible(grid);
}

void TKalibrTransfFrm::OpcjeTBClick() { setVisible(!isVisible()); }

void TKalibrTransfFrm::StepGrid(int step) {
    // Moves the index alone. The adding tool calls this after storing a point and restarts itself
    // after a pause, whereas NextTBClick restarts the tool at once.
    if (GridMode()) active_ = kalibr::StepIndex(active_, step, grid_.size());
}

void TKalibrTransfFrm::NextTBClick(int step) {
    if (!GridMode()) return;
    StepGrid(step);
    TMBTool* current = VQadGlobal().CurrentTool();
    if (current && current->GetName() == kAddTool) current->CallRestart();
}

void TKalibrTransfFrm::IdentyfTBClick() {
    if (!GridMode()) return;
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    // The last known pointer position comes first, then the centre of the active view, and the
    // default point when there is neither.
    DPoint2d at = cursor_.value_or(DPoint2d{});
    if (!cursor_ && view) at = view->GetWidoczny().center();
    // Set one short of the wanted point, since the step of 1 in the next call makes it up and
    // restarts the tool too. Nearest point 0 gives -1 and then 0; nearest 53 gives 52 and then 53.
    active_ = kalibr::NearestPoint(grid_, at) - 1;
    NextTBClick(1);
}

// Red sits in the lowest byte, then green, then blue: (255,128,0) gives 255 + 128 * 256 = 33023,
// which ColourOf splits back into the same three. Alpha is not kept.
int TKalibrTransfFrm::ColourValue(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QColor TKalibrTransfFrm::ColourOf(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

void TKalibrTransfFrm::SetButtonColour(vcl::TToolbarButton97* b, const QColor& c) {
    // The property holds the colour that is read back later; the style sheet just shows it.
    b->setProperty("color", c);
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

void TKalibrTransfFrm::KaliKolorRasterTBClick(bool raster) {
    vcl::TToolbarButton97* button = Button(raster ? "KaliKolorRasterTB" : "KaliKolorMapaTB");
    const std::optional<QColor> chosen = kalibr::AskColour(button->property("color").value<QColor>());
    // A cancelled choice leaves the button, the settings and the drawing as they were.
    if (!chosen) return;
    SetButtonColour(button, *chosen);
    // Both colours are read from the buttons and written together, whichever was changed, so the
    // settings and the drawing hold a full pair.
    const int map = ColourValue(Button("KaliKolorMapaTB")->property("color").value<QColor>());
    const int ras = ColourValue(Button("KaliKolorRasterTB")->property("color").value<QColor>());
    VQadGlobal().WriteInteger(kalibr::kColourSection, kalibr::kColourMap, map);
    VQadGlobal().WriteInteger(kalibr::kColourSection, kalibr::kColourRaster, ras);
    // The drawing gets its own copy, the one FormCreate reads when the form is next built. Without
    // an open drawing the settings alone are written.
    if (TMBFile* f = VQadGlobal().GetF()) {
        f->SetMetaValue(kalibr::kColourMap, std::to_string(map));
        f->SetMetaValue(kalibr::kColourRaster, std::to_string(ras));
    }
}
