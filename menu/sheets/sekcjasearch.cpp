/*
 * Runs the dialog that finds a sheet by its typed name or by a point picked in the drawing, zooms
 * the view to it and inserts its frame. Names and points are turned into sheet corners by dm_,
 * always for the coordinate system and, for points, the scale chosen in the two lists. Typed text
 * goes through NumerChange to Ramka; a picked point arrives in PunktWSekcji, which fills the name
 * field and then takes the same path. The fence button instead covers a whole area with frames in
 * one batch. The drawing objects may be absent, so ramka_, output_ and userInput_ are tested
 * before use. FormCreate must succeed before the dialog is shown, and FormClose stores the choices
 * that the next FormCreate reads.
 */
#include "sekcjasearch.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "win/beep.h"
#include "vcl/vq_boxes.h"
#include "menu/ini/menuini.h"
#include "menu/state/menustate.h"
#include "win/module.h"
#include "mrdn/mrdn_binding.h"
#include "sheets/sheet_schemes.h"
#include "uklfull.h"
#include "sheets/ukladwsp.h"
#include "vcl/svg_icon.h"
#include "vcl/vcl.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/exports/vqad_formats.h"
#include "vqbind/zqgraf_objects.h"
#include "menu/progress/postep.h"

extern "C" void* _SekcjaSearchFrm;

namespace {

constexpr const char* kSection = "SzukSekcja";
constexpr unsigned kExclamation = 0x30;
constexpr long long kFramesWithoutAsking = 1000;  // more frames over a fence: the user is asked first
// Empty means that FormsIni falls back to the program's own ini file.
std::string g_formsIni;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Splits at semicolons, trims each part and drops empty ones, so "A; B;;" gives "A" and "B". The
// loop also runs with start equal to the text's size, which handles a trailing semicolon or empty
// text without a special case.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string name = vcl::Trim(text.substr(start, end - start));
        if (!name.empty()) out.push_back(name);
        start = end + 1;
    }
    return out;
}

// Removes every character that occurs in drop: Without("6.123-4", ".-") gives "61234".
std::string Without(const std::string& s, const char* drop) {
    std::string out;
    for (char c : s)
        if (!std::strchr(drop, c)) out += c;
    return out;
}

QToolButton* NewButton(QToolBar* bar, const char* name, const QString& hint, bool checkable) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    bar->addWidget(b);
    return b;
}

// The frames one "Wstaw" inserted and the range they cover, for the line that reports them.
struct InsertedFrames {
    int count = 0;
    std::string first;
    // The infinite starting values let the first Add set all four bounds without a special case.
    // Text is therefore meaningful only once count is above 0, which its callers check.
    double xl = HUGE_VAL, yl = HUGE_VAL, xh = -HUGE_VAL, yh = -HUGE_VAL;

    void Add(const std::string& name, const DPoint3d& corner, const DPoint3d& size) {
        if (count++ == 0) first = name;
        xl = std::min(xl, corner.x), yl = std::min(yl, corner.y);
        xh = std::max(xh, corner.x + size.x), yh = std::max(yh, corner.y + size.y);
    }
    // Coordinates are rounded to whole units. A single frame is reported by name, several only by
    // their number and common range.
    std::string Text() const {
        const auto n = [](double v) { return QString::number(v, 'f', 0).toStdString(); };
        const std::string what = count == 1 ? "Wstawiono ramkę " + first
                                            : "Wstawiono ramki (" + std::to_string(count) + ")";
        return what + ": x " + n(xl) + " - " + n(xh) + ", y " + n(yl) + " - " + n(yh);
    }
};

}  // namespace

void TSekcjaSearchFrm::SetFormsIni(const std::string& path) { g_formsIni = path; }

std::string TSekcjaSearchFrm::FormsIni() {
    return g_formsIni.empty() ? vcl::ProgramIniFile(QStringLiteral("zrnmenu")).string() : g_formsIni;
}

// An exception from FormCreate is shown here and does not leave the constructor. Created() then
// stays false, and the creator has to delete the window instead of showing it.
TSekcjaSearchFrm::TSekcjaSearchFrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SekcjaSearchFrm"));
    setWindowTitle(QString::fromUtf8("Pokaż sekcję"));
    hostedByEngine_ = vqbind::DrawingHostState().hostIsEngine == 1;
    BuildControls();
    try {
        FormCreate();
        created_ = true;
    } catch (const std::exception& e) {
        // Reported as the class library reports it; the steps after it are skipped.
        ErrorBox(e.what(), "zrnmenu", BoxScope::Plain);
    }
}

// The order matters: the settings are stored while the controls still exist, and the output is
// closed before it is released. mrdn_ goes before DetachMeridianModule, so the object is released
// before its module is detached. Clearing the global pointer lets the next menu call create a new
// window.
TSekcjaSearchFrm::~TSekcjaSearchFrm() {
    if (isVisible() && !closed_) FormClose();
    if (output_) output_->Close();
    ramka_.reset();
    userInput_.reset();
    output_.reset();
    element_.reset();
    if (_SekcjaSearchFrm == this) _SekcjaSearchFrm = nullptr;
    mrdn_.reset();
    DetachMeridianModule();
}

void TSekcjaSearchFrm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    dock_ = new QWidget(this);
    dock_->setObjectName(QStringLiteral("Dock971"));
    auto* dockLayout = new QHBoxLayout(dock_);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    toolbar_ = new QToolBar(dock_);
    toolbar_->setObjectName(QStringLiteral("Toolbar971"));
    dockLayout->addWidget(toolbar_);
    pointButton_ = NewButton(toolbar_, "ToolbarButton971", QString::fromUtf8("Pokaż godło"), true);
    typeButton_ = NewButton(toolbar_, "GoToSekcja", QString::fromUtf8("Wstaw godło przez wpisanie"), true);
    frameButton_ = NewButton(toolbar_, "DodajRamkeTB", QString::fromUtf8("Wstaw godło przez wskazanie"), true);
    fenceButton_ = NewButton(toolbar_, "Ramki4FenceTB",
                             QString::fromUtf8("Wstaw ramki sekcyjne w zakresie płotu z uwzględnieniem układu i "
                                               "mianownika skali"),
                             false);
    settingsButton_ = NewButton(toolbar_, "UstawieniaGrafTBtn",
                                QString::fromUtf8("Ustawienia graficzne|Ustala sposób wrysowania działek w grafice"),
                                false);
    settingsButton_->setText(QStringLiteral("Ustawienia"));
    // "short|long": the short hint as the tooltip, the long one for the status line.
    settingsButton_->setToolTip(QStringLiteral("Ustawienia graficzne"));
    settingsButton_->setStatusTip(QString::fromUtf8("Ustala sposób wrysowania działek w grafice"));
    baseButton_ = NewButton(toolbar_, "Sekcja2UkladBazyTB", QString::fromUtf8("Wylicz sekcję w układzie bazy/pierwotnym"),
                            false);
    const std::pair<QToolButton*, const char*> images[] = {{pointButton_, "sheet-pick"},
                                                           {typeButton_, "sheet-type"},
                                                           {frameButton_, "sheet-insert"},
                                                           {fenceButton_, "sheet-fence"}};
    for (const auto& [button, image] : images) button->setIcon(vcl::SvgIcon(QStringLiteral(":/sheets"), image));
    // The three mode buttons exclude one another through Press, which sets the checked state of
    // each; this property alone changes nothing here.
    for (QToolButton* b : {pointButton_, typeButton_, frameButton_}) b->setProperty("group", 80);
    connect(pointButton_, &QToolButton::clicked, this, [this] { ToolbarButton971Click(); });
    connect(typeButton_, &QToolButton::clicked, this, [this] { GoToSekcjaClick(); });
    connect(frameButton_, &QToolButton::clicked, this, [this] { DodajRamkeTBClick(); });
    connect(fenceButton_, &QToolButton::clicked, this, [this] { Ramki4FenceTBClick(); });
    connect(settingsButton_, &QToolButton::clicked, this, [this] { UstawieniaGrafTBtnClick(); });
    layout->addWidget(dock_);

    auto* body = new QHBoxLayout;
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("GoToSekcjaPan"));
    panel_->hide();
    auto* form = new QVBoxLayout(panel_);
    const auto labelled = [this, form](const QString& caption, QComboBox* box, const char* name) {
        box->setObjectName(name);
        auto* label = new QLabel(caption, panel_);
        label->setBuddy(box);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(box, 1);
        form->addLayout(row);
    };
    systems_ = new QComboBox(panel_);
    scales_ = new QComboBox(panel_);
    numer_ = new QComboBox(panel_);
    numer_->setEditable(true);
    labelled(QString::fromUtf8("&Układ:"), systems_, "UkladCmB");
    labelled(QStringLiteral("&Skala:"), scales_, "WskSkalaCmB");
    labelled(QString::fromUtf8("&Godło:"), numer_, "Numer");
    insert_ = new QPushButton(QStringLiteral("Wstaw"), panel_);
    insert_->setObjectName(QStringLiteral("WstawRamkeBB"));
    form->addWidget(insert_);
    body->addWidget(panel_, 1);
    // The margin left about the sheets when the view zooms to them: down is wider.
    zoomBox_ = new QWidget(this);
    auto* zoomColumn = new QVBoxLayout(zoomBox_);
    zoomColumn->setContentsMargins(0, 0, 0, 0);
    zoom_ = new QSlider(Qt::Vertical, zoomBox_);
    zoom_->setObjectName(QStringLiteral("ZoomTB"));
    zoom_->setRange(0, 3500);
    zoom_->setValue(3400);
    zoom_->setToolTip(QString::fromUtf8("Margines wokół sekcji przy powiększaniu widoku"));
    auto* zoomLabel = new QLabel(QStringLiteral("&Margines"), zoomBox_);
    zoomLabel->setObjectName(QStringLiteral("ZoomLB"));
    zoomLabel->setBuddy(zoom_);
    zoomColumn->addWidget(zoomLabel, 0, Qt::AlignHCenter);
    zoomColumn->addWidget(zoom_, 1, Qt::AlignHCenter);
    body->addWidget(zoomBox_);
    layout->addLayout(body);

    modalPanel_ = new QWidget(this);
    modalPanel_->setObjectName(QStringLiteral("ModalPan"));
    auto* modalRow = new QHBoxLayout(modalPanel_);
    auto* ok = new QPushButton(QStringLiteral("OK"), modalPanel_);
    ok->setObjectName(QStringLiteral("OKBtn"));
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), modalPanel_);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    modalRow->addWidget(ok);
    modalRow->addWidget(cancel);
    modalPanel_->hide();
    layout->addWidget(modalPanel_);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("SB"));
    statusPanel_ = new QLabel(status_);
    statusPanel_->setObjectName(QStringLiteral("SBPanel0"));
    status_->addWidget(statusPanel_, 1);
    layout->addWidget(status_);

    // activated fires only for a choice made by the user. Code that changes the system itself has
    // to call UkladCmBChange afterwards, as FormCreate, StartMode and SetUklad_id do.
    connect(systems_, &QComboBox::activated, this, [this] { UkladCmBChange(); });
    connect(insert_, &QPushButton::clicked, this, [this] { WstawRamkeBBClick(); });
    // editTextChanged also fires when code sets the text, so PunktWSekcji blocks the signals while
    // it writes a name.
    connect(numer_, &QComboBox::editTextChanged, this, [this] { NumerChange(); });
    connect(zoom_, &QSlider::valueChanged, this, [this] { ZoomTBChange(); });
    connect(zoom_, &QSlider::sliderReleased, this, [this] { ZoomTBMouseUp(); });
    // lineEdit() exists only because numer_ was made editable above; otherwise it would return
    // null.
    numer_->lineEdit()->installEventFilter(this);
}

// Sets up the objects and then the lists, in a fixed order: FillSystems needs dm_, the scale list
// depends on the chosen system, and the stored scale can be selected only after UkladCmBChange has
// filled that list.
void TSekcjaSearchFrm::FormCreate() {
    const std::string ini = FormsIni();
    if (!ramka_) ramka_.reset(CreateZqgrafRamka());
    if (ramka_) {
        ramka_->Prepare();
        ramka_->Reset();
        ramka_->dirty = 0;
        ramka_->Settings(ini.c_str(), 1, 0);
    }
    if (!userInput_) userInput_.reset(CreateZqgrafUserInput());
    if (!output_) output_.reset(CreateZqgrafOutput());
    if (!element_) element_.reset(CreateZqgrafElement());
    if (!dm_) dm_ = new TUklFullDM(this);
    DetachMeridianModule();  // the module is looked up afresh
    mrdn_.reset(NewMrdnObjectMenu());

    FillSystems();
    const int index = zrnmenu::IniInt(ini, kSection, "Uklad", systems_->currentIndex(), false);
    // The ini file holds a position in the list, not a system id, so it is checked against the
    // present length of the list.
    if (index >= 0 && index < systems_->count()) systems_->setCurrentIndex(index);
    // Entries of the scale list end in a blank and findText compares exactly, so the stored
    // "1:500" is searched for as "1:500 ". A scale that the list lacks gives -1 and leaves nothing
    // selected.
    const std::string scale = vcl::Trim(zrnmenu::IniText(ini, kSection, "Skala", "1:500", false)) + " ";
    UkladCmBChange();
    scales_->setCurrentIndex(scales_->findText(Q(scale)));
    fenceButton_->setVisible(hostedByEngine_);
    baseButton_->hide();
}

// Clearing the list loses the selection, so callers that need it save the index first. The system
// id goes in as item data, which GetUklad_id reads back.
void TSekcjaSearchFrm::FillSystems() {
    TUkladyList list;
    dm_->DajDostepneUklady(list);
    systems_->clear();
    for (const auto& [text, id] : list) systems_->addItem(Q(text), id);
}

// Rebuilds the scale list for the chosen system and keeps the previous scale if the new list has
// it. Otherwise the first entry, "nie sprawdzaj ", stays selected, because Qt selects the first
// item added to an empty list. Without a chosen system the old list is left as it is.
void TSekcjaSearchFrm::UkladCmBChange() {
    if (GetUklad_id() == 0) return;
    const QString previous = scales_->currentText().trimmed() + " ";
    const UkladWsp u(dm_->DajParamUkladuMapy(static_cast<unsigned>(GetUklad_id())));
    scales_->clear();
    scales_->addItem(QStringLiteral("nie sprawdzaj "));
    for (const QString& line : Q(u.ScaleListText()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        scales_->addItem(line + " ");
    const int at = scales_->findText(previous);
    if (at >= 0) scales_->setCurrentIndex(at);
}

// Actions 0 to 2 press a mode button and open the window modelessly. Other values outside 0 to 9
// switch to modal use with 10 taken off: 12 is modal with action 2, while -1 becomes -11 and
// presses no button. Returns 3 when a modeless window is refused, 1 when it is shown, and the
// dialog's result after a modal run.
int TSekcjaSearchFrm::ShowEx(int action) {
    if (action > 9 || action < 0) {
        ModalMode = true;
        action -= 10;
    }
    if (!ModalMode && !zrnmenu::MenuStarted() && !hostedByEngine_) return 3;
    if (action == 0) pointButton_->click();
    if (action == 1) typeButton_->click();
    if (action == 2) frameButton_->click();
    if (ModalMode) {
        // The panel starts hidden and only StartMode shows it, so a modal run without a mode
        // button needs this.
        panel_->show();
        FormShow();
        const int result = exec();
        FormClose();
        deleteLater();  // the window is freed when it closes
        return result;
    }
    // Closing the modeless window deletes it, and its destructor then clears the global pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    show();
    FormShow();
    return 1;
}

void TSekcjaSearchFrm::FormShow() {
    zrnmenu::FormPlacementIni(FormsIni(), kSection, this, true, true, false);
    for (QWidget* w : {zoomBox_, static_cast<QWidget*>(zoom_), static_cast<QWidget*>(toolbar_), dock_,
                       static_cast<QWidget*>(insert_)})
        w->setVisible(!ModalMode);
    modalPanel_->setVisible(ModalMode);
    // Comes after the stored placement is restored, so the width is kept while the height always
    // follows the mode.
    resize(width(), ModalMode ? 213 : 181);
}

// A click has already toggled the button before its handler runs, so clicking the active mode
// would switch it off. Setting all three states here puts it back on.
void TSekcjaSearchFrm::Press(QToolButton* button) {
    for (QToolButton* b : {pointButton_, typeButton_, frameButton_}) b->setChecked(b == button);
}

// Common entry into the three modes: shows the panel, starts point input if available and
// refreshes the lists. Press comes last, so code that depends on the checked button, such as the
// visibility of insert_ in GoToSekcjaClick, has to run after this method returns.
void TSekcjaSearchFrm::StartMode(QToolButton* button) {
    panel_->show();
    numer_->setFocus();
    SayWhenDrawingLibraryMissing(button != typeButton_);
    if (userInput_) {
        // A lambda without captures can serve as a plain function pointer; the dialog reaches it
        // through callbackObject as self. The buttons are therefore free to restart input without
        // registering anything else.
        userInput_->callback = [](void* self, DPoint3d* p, int n) {
            static_cast<TSekcjaSearchFrm*>(self)->PunktWSekcji(p, n);
        };
        userInput_->callbackObject = this;
        userInput_->Start(0, 0);
    }
    // The index is carried over by position, since FillSystems empties the list.
    const int index = systems_->currentIndex();
    FillSystems();
    systems_->setCurrentIndex(index);
    UkladCmBChange();
    Press(button);
}

// Names only what the current mode loses: picking matters when a point is expected, zooming only
// outside modal use. With both objects present, or neither needed, no box appears.
void TSekcjaSearchFrm::SayWhenDrawingLibraryMissing(bool pointing) {
    const bool noPick = pointing && !userInput_;
    const bool noZoom = !ModalMode && !output_;
    if (!noPick && !noZoom) return;
    const std::string what = noPick && noZoom ? "wskazanie punktu i powiększenie widoku są niedostępne"
                             : noPick         ? "wskazanie punktu jest niedostępne"
                                              : "powiększenie widoku jest niedostępne";
    MissingModuleBox("Brak modułu " + win::ModuleFileName(vqbind::ZqgrafLibraryName()) + ": " + what + ".",
                     S(windowTitle()), vqbind::ZqgrafLibraryName(), "", BoxScope::Plain);
}

void TSekcjaSearchFrm::ToolbarButton971Click() {
    setWindowTitle(QString::fromUtf8("Znajdź przez wskazanie"));
    StartMode(pointButton_);
}

void TSekcjaSearchFrm::GoToSekcjaClick() {
    setWindowTitle(QString::fromUtf8("Wstaw sekcję przez wpisanie"));
    StartMode(typeButton_);
    insert_->setVisible(typeButton_->isChecked() && !ModalMode);
}

void TSekcjaSearchFrm::DodajRamkeTBClick() {
    setWindowTitle(QString::fromUtf8("Wstaw sekcję przez wskazanie"));
    StartMode(frameButton_);
}

void TSekcjaSearchFrm::UstawieniaGrafTBtnClick() {
    if (ramka_)
        ramka_->Settings(FormsIni().c_str(), 0, 1);
    else
        InfoBox("Ta opcja jest dostępna tylko w środowisku graficznym MicroStation !", "", BoxScope::Plain);
}

// Inserts the named frames. The view is zoomed only in typing mode; after a pick in the drawing it
// stays where the user is pointing.
void TSekcjaSearchFrm::WstawRamkeBBClick() { Ramka(S(numer_->currentText()), typeButton_->isChecked(), 1, false); }

// In typing mode each edit of the name reruns Ramka with insert 0, so the view follows the text
// while nothing is counted as inserted. In the other modes the edit has no effect.
void TSekcjaSearchFrm::NumerChange() {
    if (typeButton_->isChecked()) Ramka(S(numer_->currentText()), true, 0, false);
}

// While the slider moves, the view follows only with Shift held; otherwise it is updated once,
// when the slider is released.
void TSekcjaSearchFrm::ZoomTBChange() {
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) Ramka(S(numer_->currentText()), true, 0, false);
}

void TSekcjaSearchFrm::ZoomTBMouseUp() {
    Ramka(S(numer_->currentText()), true, 0, false);
    numer_->setFocus();
}

bool TSekcjaSearchFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == numer_->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true consumes the key, so Enter inserts the frame and does not reach the
            // dialog, where it could press a default button.
            insert_->click();
            return true;
        }
        // For the built-in systems a typed comma is entered as a dot, which suits the comma key of
        // a numeric keypad.
        if (key->text() == QStringLiteral(",") && BuiltInSystem()) {
            numer_->lineEdit()->insert(QStringLiteral("."));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TSekcjaSearchFrm::BuiltInSystem() const {
    const int id = GetUklad_id();
    return (id >= 1 && id <= 9) || id == 99;
}

// The slider works downwards: at 3500 the factor is 1, at the initial 3400 it is (3500 - 3400) *
// 0.01 + 1 = 2, and at 0 it is 36.
double TSekcjaSearchFrm::ZoomFactor() const { return (zoom_->maximum() - zoom_->value()) * 0.01 + 1; }

// Leaves the selection alone and returns false when the list has no such scale. The trailing blank
// matches the way UkladCmBChange stores the entries.
bool TSekcjaSearchFrm::SelectScale(int scale) {
    const int at = scales_->findText(Q("1:" + std::to_string(scale) + " "));
    if (at >= 0) scales_->setCurrentIndex(at);
    return at >= 0;
}

void TSekcjaSearchFrm::Message(const std::string& text) {
    if (output_) output_->Message(text.c_str());
}

void TSekcjaSearchFrm::SetStatus(const std::string& text) {
    statusPanel_->setText(Q(text));
    status_->setToolTip(Q(text));
}

std::string TSekcjaSearchFrm::StatusText() const { return S(statusPanel_->text()); }

// Looks a name up in the chosen system and returns 0 on success. On any other code the message and
// the beep have already been given, so callers just stop. The name is a changeable reference,
// which is why the loops in Ramka pass copies.
int TSekcjaSearchFrm::SheetCorners(std::string& name, DPoint3d& corner, DPoint3d& size, int& scale) {
    const int code = dm_->DajWspSekcji(&corner, &size, &scale, name, GetUklad_id());
    if (code != 0) {
        Message("Błędne godło " + name);
        win::MessageBeep(kExclamation);
    }
    return code;
}

// Works through the semicolon-separated names in two passes. The first collects the common range
// and zooms to it, and a bad name ends the call before any frame is drawn. The second passes each
// sheet to ramka_. insert is handed on to Frame, and only a value other than 0 makes the frames
// count as inserted.
void TSekcjaSearchFrm::Ramka(const std::string& names, bool zoom, int insert, bool option) {
    const int system = GetUklad_id();
    if (system == 0 || !dm_) {
        win::MessageBeep(kExclamation);
        systems_->setFocus();
        return;
    }
    SetStatus("");
    const std::vector<std::string> list = SplitNames(names);
    try {
        // An empty list is kept out because its range would still be infinite.
        if (output_ && zoom && !list.empty()) {
            double xl = HUGE_VAL, yl = HUGE_VAL, xh = -HUGE_VAL, yh = -HUGE_VAL;
            for (std::string name : list) {
                DPoint3d c, s;
                int scale = 0;
                if (SheetCorners(name, c, s, scale) != 0) return;
                // Each name selects its own scale in the list, so after several names the last
                // known scale remains.
                SelectScale(scale);
                xl = std::min(xl, c.x), yl = std::min(yl, c.y);
                xh = std::max(xh, c.x + s.x), yh = std::max(yh, c.y + s.y);
            }
            output_->Zoom(xl, yl, xh, yh, 0, ZoomFactor(), 0);
        }
        InsertedFrames placed;
        for (std::string name : list) {
            DPoint3d c, s;
            int scale = 0;
            // A bad name gets this far only when the first pass was skipped, that is without
            // zooming or without output_.
            if (SheetCorners(name, c, s, scale) != 0) {
                // The frames before the bad name went in; the bad name stays the last word.
                if (placed.count > 0) {
                    Message(placed.Text());
                    Message("Błędne godło " + name);
                }
                return;
            }
            SelectScale(scale);
            // Without the drawing object the loop goes on, so that the remaining names are still
            // checked and their scales selected.
            if (!ramka_) continue;
            ramka_->systemId = system;
            // Systems 1 to 5 get the name without dots and dashes, e.g. "6.123-4" becomes "61234".
            // The text is then cut to 30 bytes. Messages keep the name as it was looked up.
            const std::string shown = (system >= 1 && system <= 5 ? Without(name, ".-") : name).substr(0, 30);
            ramka_->Frame(shown.c_str(), c, s, scale, option ? 1 : 0, insert);
            if (insert) placed.Add(name, c, s);
        }
        // Frames inserted without zooming may lie outside the view: say where they went.
        if (placed.count > 0) Message(placed.Text());
    } catch (const std::exception& e) {
        SetStatus(e.what());
        win::MessageBeep(kExclamation);
    }
}

// Receives a point picked in the drawing, finds the sheet that contains it and puts its name into
// the field. Both lists must hold a usable choice; only a scale of exactly 0 is refused, while -1
// for an unreadable entry is passed on to DajNazweSekcji.
void TSekcjaSearchFrm::PunktWSekcji(DPoint3d* point, int) {
    if (!point || !dm_) return;
    const int scale = GetSkalaSekcji();
    if (scale == 0) return Message("Nieokreślona skala !");
    const int system = GetUklad_id();
    if (system == 0) return Message("Nieokreślony układ !");
    try {
        std::string name;
        DPoint3d corner, size;
        dm_->DajNazweSekcji(name, &corner, &size, *point, scale, system);
        if (name.empty()) return Message("Nie znalazłem godła !");
        if (system >= 1 && system <= 5) {
            std::string grouped;
            GroupDigitsByThree(grouped, name);
            name = grouped;
        }
        Message("Godło " + name);
        {
            // Without the blocker the new text would run NumerChange here and again below, zooming
            // twice in typing mode.
            const QSignalBlocker block(numer_);
            numer_->setEditText(Q(name));
        }
        if (OnSekcjaSelected) OnSekcjaSelected(name, system, scale);
        if (!numer_->currentText().isEmpty()) {
            NumerChange();
            // click() works through WstawRamkeBBClick, so in insert mode a pick takes the same
            // route as the button and inserts the name just written to the field.
            if (frameButton_->isChecked()) insert_->click();
        }
    } catch (const std::exception& e) {
        win::MessageBeep(kExclamation);
        SetStatus(e.what());
    }
}

void TSekcjaSearchFrm::Ramki4FenceTBClick() {
    TVQadFileObject* file = BindVQadNewFileStatic(10);
    if (!file) return;
    DPoint2dVector pts;
    if (file->GetFencePoints(pts, 0) == 0 || pts.empty()) {
        InfoBox("Brak płotu w rysunku !", S(fenceButton_->toolTip()), BoxScope::Plain);
        return;
    }
    // Only the bounding rectangle of the fence counts: corners (0,0), (10,5) and (4,8) give the
    // range 0, 0, 10, 8, whatever the fence's shape.
    double range[4] = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const DPoint2d& p : pts) {
        range[0] = std::min(range[0], p.x), range[1] = std::min(range[1], p.y);
        range[2] = std::max(range[2], p.x), range[3] = std::max(range[3], p.y);
    }
    try {
        okresl_sekcje_dla_wyrysu(range, nullptr, 0);
    } catch (const std::exception& e) {
        win::MessageBeep(kExclamation);
        SetStatus(e.what());
    }
}

// Covers the range, given as low x, low y, high x, high y, with sheet frames. Both corners are
// moved to the corners of the sheets they lie in, and the grid between them is sampled one sheet
// at a time. It returns without drawing if either corner has no sheet.
void TSekcjaSearchFrm::okresl_sekcje_dla_wyrysu(double* range, std::string*, int) {
    if (!range || !dm_) return;
    const int system = GetUklad_id();
    const int scale = GetSkalaSekcji();
    // The upper corner is pulled in slightly so that a fence ending exactly on a sheet border does
    // not take in the next sheet. With sheets 400 wide, a fence from 0 to 800 ends at 799.999, in
    // the sheet starting at 400, and gives two columns instead of three.
    DPoint3d lower(range[0], range[1]), upper(range[2] - 0.001, range[3] - 0.001);
    DPoint3d lowerSize;
    for (DPoint3d* corner : {&lower, &upper}) {
        std::string name;
        DPoint3d c, s;
        int sc = 0;
        if (dm_->DajNazweSekcji(name, &c, &s, *corner, scale, system) != 0) return;
        if (dm_->DajWspSekcji(&c, &s, &sc, name, system) != 0) return;
        *corner = c;
        if (corner == &lower) lowerSize = s;
    }
    // The standard step is 800 by 500 thousandths of the scale: 1:500 gives 400 by 250. The
    // product is formed in long long because an int would overflow at large scales. A scale of -1
    // comes out as 0 and is stopped by the check below.
    double w = (static_cast<long long>(scale) * 800) / 1000;
    double h = (static_cast<long long>(scale) * 500) / 1000;
    // Sheets smaller than the standard step would be skipped between samples.
    if (lowerSize.x > 0 && lowerSize.x < w) w = lowerSize.x;
    if (lowerSize.y > 0 && lowerSize.y < h) h = lowerSize.y;
    if (!(w > 0) || !(h > 0)) return;
    const long long nx = static_cast<long long>(std::trunc((upper.x - lower.x) / w));
    const long long ny = static_cast<long long>(std::trunc((upper.y - lower.y) / h));
    if (!ramka_ || nx < 0 || ny < 0) return;
    // Both ends of the grid count, so nx 1 and ny 2 make 2 * 3 = 6 sheets.
    const long long count = (nx + 1) * (ny + 1);
    const std::string caption = S(fenceButton_->toolTip());
    if (count > kFramesWithoutAsking &&
        WarningYesNoBox("W zakresie płotu jest " + std::to_string(count) + " arkuszy. Czy wstawić " +
                            std::to_string(count) + " ramek ?",
                        caption, BoxScope::Plain) != win::IDYES)
        return;
    // All frames or none: one batch, taken back when the user stops it.
    CreatePostep(static_cast<int>(std::min<long long>(count, INT_MAX)), 0, 1);
    // Has to follow CreatePostep, which sets the default title on every start.
    SetTitle("Wstawianie ramek");
    long long done = 0;
    bool stopped = false;
    for (long long i = 0; i <= nx && !stopped; ++i) {
        for (long long j = 0; j <= ny; ++j) {
            // The place is counted before its sheet is looked up, so places without a sheet
            // advance the bar too. Leaving the inner loop is not enough, hence the flag that the
            // outer loop also tests.
            if (SetPostep(static_cast<long>(++done)) != 0) {
                stopped = true;
                break;
            }
            std::string name;
            DPoint3d c, s;
            if (dm_->DajNazweSekcji(name, &c, &s, DPoint3d(lower.x + i * w, lower.y + j * h), scale, system) != 0)
                continue;
            ramka_->systemId = system;
            // The last argument is 2 here, unlike the 1 of a single insertion, and the frames
            // belong to the batch that EndFrames closes below.
            ramka_->Frame(name.substr(0, 30).c_str(), c, s, scale, 0, 2);
        }
    }
    ramka_->EndFrames(!stopped, "Ramki sekcji w płocie");
    DropPostep();
}

// Returns 0 when no system is selected or the entry carries no id; callers treat 0 as "no system".
int TSekcjaSearchFrm::GetUklad_id() const {
    const QVariant id = systems_->currentData();
    return systems_->currentIndex() < 0 || !id.isValid() ? 0 : id.toInt();
}

// An id missing from the refreshed list brings back the previous position and leaves the scale
// list untouched.
void TSekcjaSearchFrm::SetUklad_id(int id) {
    if (!dm_) return;
    const int previous = systems_->currentIndex();
    FillSystems();
    const int at = systems_->findData(id);
    systems_->setCurrentIndex(at >= 0 ? at : previous);
    if (at >= 0) UkladCmBChange();
}

// Reads the number after the colon, so "1:500 " gives 500; text without a colon is tried as a
// whole. Anything that TryStrToInt rejects gives -1, which keeps it apart from a parsed 0.
int TSekcjaSearchFrm::GetSkalaSekcji() const {
    const std::string text = S(scales_->currentText());
    const std::size_t colon = text.find(':');
    int scale = 0;
    return vcl::TryStrToInt(vcl::Trim(colon == std::string::npos ? text : text.substr(colon + 1)), scale) ? scale : -1;
}

// The list is filled first if it is empty, since SelectScale can only pick an existing entry. An
// unknown scale clears the selection, so no stale scale stays on show.
void TSekcjaSearchFrm::SetSkalaSekcji(int scale) {
    if (scales_->count() == 0) UkladCmBChange();
    if (!SelectScale(scale)) scales_->setCurrentIndex(-1);
}

// Checks the input when a modal run is accepted. Returning before QDialog::done keeps the dialog
// open for a correction; cancelling skips the checks.
void TSekcjaSearchFrm::done(int result) {
    if (ModalMode && result == QDialog::Accepted) {
        const int system = GetUklad_id();
        if (system == 0) {
            ErrorBox("Wybierz układ wsp. !", "", BoxScope::Plain);
            systems_->setFocus();
            return;
        }
        const std::string typed = S(numer_->currentText());
        // For systems 1 to 9 the dots are taken out, so "6.123" is reported as "6123". System 99
        // and the others keep the text as typed.
        const std::string name = BuiltInSystem() && system != 99 ? Without(typed, ".") : typed;
        if (vcl::Trim(name).empty()) {
            ErrorBox("Wpisz godło !", "", BoxScope::Plain);
            systems_->setFocus();
            return;
        }
        if (OnSekcjaSelected) {
            const std::string text = S(scales_->currentText());
            const std::size_t colon = text.find(':');
            int scale = 0;
            // An entry without a colon, such as "nie sprawdzaj ", is reported as scale 0 here,
            // whereas GetSkalaSekcji does not use 0 for unreadable text.
            if (colon == std::string::npos || !vcl::TryStrToInt(vcl::Trim(text.substr(colon + 1)), scale)) scale = 0;
            OnSekcjaSelected(name, system, scale);
        }
    }
    QDialog::done(result);
}

void TSekcjaSearchFrm::closeEvent(QCloseEvent* e) {
    FormClose();
    QDialog::closeEvent(e);
}

// Stores the system, the scale and the placement under the keys that FormCreate and FormShow read.
// It can be reached from closeEvent, from a modal ShowEx and from the destructor, so closed_ makes
// sure the values are written once.
void TSekcjaSearchFrm::FormClose() {
    if (closed_) return;
    closed_ = true;
    const std::string ini = FormsIni();
    zrnmenu::IniInt(ini, kSection, "Uklad", systems_->currentIndex(), true);
    zrnmenu::IniText(ini, kSection, "Skala", S(scales_->currentText()), true);
    zrnmenu::FormPlacementIni(ini, kSection, this, true, true, true);
}

// Reuses the open window if there is one. A new one is published in the global pointer only after
// FormCreate has succeeded, so a half-built window is never found there.
void ShowSheetSearchFromMenu(QObject*) {
    if (!_SekcjaSearchFrm) {
        auto* w = new TSekcjaSearchFrm(nullptr);
        if (!w->Created()) {
            delete w;
            return;
        }
        _SekcjaSearchFrm = w;
    }
    static_cast<TSekcjaSearchFrm*>(_SekcjaSearchFrm)->ShowEx(0);
}
