/*
 * Lets the user pick elements of the open drawing by fence, text, layer, documents, attributes,
 * position, id, colour or object type. Each search empties the shared list Candidates, fills it
 * with element positions and hands it to ApplyCandidates, which applies the chosen mode and file
 * check boxes to the selection. Most searches set up a static scanner and let CollectFound filter
 * its hits. Select-all and deletion bypass the list and work on the drawing directly. The
 * constructor must build the controls and actions before FormCreate restores their stored values,
 * because storage and button wiring find them by object name.
 */
#include "tools/selection/vqsel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "tools/core/button_table.h"
#include "tools/selection/fence_rule.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vcl/input_box.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "tools/pickers/paletakolorow.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "tools/core/scanners.h"
#include "tools/selection/sel_apply.h"
#include "tools/selection/setatryb.h"
#include "tools/core/supermsk.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/views/flush.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqshared/vqadaction.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/operatlink.h"

namespace vqsel {
// Lives as long as the process, not the window, so a reopened window still proposes the last text.
// TxtTBClick writes it only after the input box is confirmed.
std::string& LastSearchText() {
    static std::string text;
    return text;
}
// Zero means no layer has been chosen yet; WarTBClick then proposes the drawing's active layer
// instead.
std::uint16_t& LastLayer() {
    static std::uint16_t layer = 0;
    return layer;
}
namespace {
// KrgTBClick passes this one record to both of its calls, so what the first leaves in it is what
// the second searches by. It also carries over to the next use.
OperatLink& DocumentRecord() {
    static OperatLink link;
    return link;
}
// The order is part of the stored format: the index of a caption is the value Mode() returns, the
// number written under kModeKey and the mode given to vqsel::ApplyCandidates. Moving an entry
// would change the meaning of settings already saved.
const char* const kModes[] = {"Utwórz &nowy", "&Dodaj", "Po&zostaw część wspólną", "Odej&mij"};
constexpr const char* kModeKey = "TrybRG.ItemIndex";
}  // namespace
}  // namespace vqsel

namespace {

// Each entry is an object name and a property, so it must match the setObjectName calls in
// BuildControls. The mode is not in the list because it is spread over several radio buttons; it
// is saved as one number under kModeKey.
QStringList StoredProps() {
    return {QStringLiteral("DodatkoweKrytChB.Checked"), QStringLiteral("WpasujWidokChB.Checked"),
            QStringLiteral("otypED.Text"), QStringLiteral("oidED.Text"), QStringLiteral("KolorPK.Color"),
            QStringLiteral("selREF.Checked")};
}

QCheckBox* AddCheck(QWidget* parent, QLayout* layout, const char* name, const char* caption, bool checked) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    layout->addWidget(c);
    return c;
}

// The validator belongs to the edit and goes with it. It limits typing to 0..2147483647 but lets
// the field be empty, so readers must handle empty text, for which toUInt gives 0.
QLineEdit* AddIntEdit(QWidget* parent, QLayout* layout, const char* name, const char* text) {
    auto* e = new QLineEdit(QString::fromLatin1(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setValidator(new QIntValidator(0, 2147483647, e));
    layout->addWidget(e);
    return e;
}

TVFrm* ActiveView() { return VQadGlobal().GetFACTIVEVIEW(); }

// The static scanner of the object-type criteria: reference drawings out, every object type on.
TVQStaticScanner* ObjectTypeScanner() {
    TVQStaticScanner* scanner = NewStaticScanner(1);
    // Null is passed on, and the callers stop there with their candidate list already emptied and
    // the selection untouched.
    if (!scanner) return nullptr;
    scanner->SetOptionFlag(2, false);
    scanner->SetOptionFlag(1, true);
    scanner->SetAllObjectTypes(true);
    return scanner;
}

// Object types that BudNieWMZTBClick compares with Getobiekt_typid. The search is linear, so the
// order of the entries does not matter.
const std::uint16_t kBuildings[] = {1069, 1067, 1072, 1060, 1120};
const std::uint16_t kAdditions[] = {1094, 1062, 1064, 1066, 1065, 1093, 1097, 1095,
                                    1090, 1063, 1091, 1906, 1009, 2500, 1908};

}  // namespace

// The three steps depend on their order: FormCreate restores values into the controls and checks a
// radio button, so they must exist by then. The area tool is given SelectInShape as its callback
// and holds a bare pointer to this window; the window owns the tool, so the two end together.
TvqselFrm::TvqselFrm(QWidget* owner)
    : TPluginWindow(owner, "vqselFrm", "Zaznaczanie"),
      tool_(std::make_unique<TMBToolSelObszar>([this](TMBLineElement* shape) { return SelectInShape(shape); })) {
    BuildControls();
    BuildActions();
    FormCreate();
}

// Settings are written first, while the controls still exist: Qt deletes child widgets only later,
// in the base class destructor. The criteria window is deleted here rather than left to Qt so that
// its global pointer can be cleared at the same time. vqselFrm is cleared only if it points to
// this window, so another instance keeps its pointer.
TvqselFrm::~TvqselFrm() {
    if (fs_) {
        fs_->SaveFormPlacement();
        fs_->WriteInteger(QString::fromLatin1(vqsel::kModeKey), Mode());
    }
    if (TVQadInterface* i = vqi ? vqi : BindVQadInterface()) i->UnregisterToolForm(0, this);
    delete setAtrybFrm;
    setAtrybFrm = nullptr;
    if (vqselFrm == this) vqselFrm = nullptr;
}

void TvqselFrm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    selekcjaTB_ = new vcl::TToolbar97(this, QStringLiteral("SelekcjaTB"), QStringLiteral("Selekcja obiektów"));
    layout->addWidget(selekcjaTB_);
    constexpr TButtonDesc kSelekcja[] = {{.name = "selWewnPlotu", .caption = "&o", .hint = "Wybór obiektów wewnątrz płotu"},
                                         {.name = "selAtrybuty", .caption = "&a", .hint = "Wybór po atrybutach"},
                                         {.name = "TxtTB", .caption = "txt", .hint = "Wybór tekstów"},
                                         {.name = "WarTB", .caption = "W", .hint = "Wybierz po warstwie obiektów"},
                                         {.name = "KrgTB", .caption = "KRG", .hint = "Wybierz po kergu"},
                                         {.name = "selDelTB", .hint = "Kasuje wybrane obiekty", .icon = "element-delete"},
                                         // the buttons of the window's actions of the same name
                                         {.name = "allTB", .hint = "Zaznacz wszystko", .icon = "select-all", .command = "allA"},
                                         {.name = "toggleTB", .hint = "Przełącz zaznaczenie", .icon = "select-toggle",
                                          .command = "toggleA"},
                                         {.name = "noneTB", .hint = "Odznacz wszystko", .icon = "select-none", .command = "noneA"}};
    // Only buttons with a command are wired here; the others get their handler from the map
    // further down.
    buttons::Build(selekcjaTB_, kSelekcja, [this](vcl::TToolbarButton97* b, const TButtonDesc& d) {
        if (!d.command) return;
        b->OnClick = [this, action = QString::fromLatin1(d.command)](vcl::TToolbarButton97*) {
            // The action is looked up at the click, not now, because BuildActions runs after this
            // method. A name without an action makes the click do nothing.
            if (auto* a = findChild<QAction*>(action)) a->trigger();
        };
    });
    countL_ = new QLabel(this);
    countL_->setObjectName(QStringLiteral("selIloscL"));
    layout->addWidget(countL_);
    // The select tool changes the selection without telling the window: the count is read while it
    // is shown and can be painted (a long run holds the window's paints: it is read after the run).
    auto* countTimer = new QTimer(this);
    connect(countTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && updatesEnabled()) ShowSelectedCount();
    });
    countTimer->start(500);
    trybRG_ = new QGroupBox(QString::fromUtf8(" Wpływ na istniejacy wybór: "), this);
    trybRG_->setObjectName(QStringLiteral("TrybRG"));
    auto* modes = new QVBoxLayout(trybRG_);
    // Buttons are pushed in the order of kModes, which is what makes the index in tryb_ the mode
    // number. Sharing one parent makes them exclude each other.
    for (const char* m : vqsel::kModes) {
        auto* r = new QRadioButton(QString::fromUtf8(m), trybRG_);
        modes->addWidget(r);
        tryb_.push_back(r);
    }
    // The default for a first start, and what remains when the stored mode is out of range.
    tryb_[0]->setChecked(true);
    layout->addWidget(trybRG_);
    master_ = AddCheck(this, layout, "selMASTERFILE", "&Główny", true);
    ref_ = AddCheck(this, layout, "selREF", "Odnie&sienie", false);
    wpasuj_ = AddCheck(this, layout, "WpasujWidokChB", "Wpasuj w widok", false);
    dodatkowe_ = AddCheck(this, layout, "DodatkoweKrytChB", "Dodatkowe kryteria", false);
    dodatkoweGB_ = new QGroupBox(this);
    dodatkoweGB_->setObjectName(QStringLiteral("DodatkoweGB"));
    auto* extra = new QVBoxLayout(dodatkoweGB_);
    fposED_ = AddIntEdit(dodatkoweGB_, extra, "fposED", "");
    oidED_ = AddIntEdit(dodatkoweGB_, extra, "oidED", "");
    // This starting text is replaced when the stored otypED.Text is restored.
    otypED_ = AddIntEdit(dodatkoweGB_, extra, "otypED", "51");
    kolorPK_ = new TPaletaKolorow(dodatkoweGB_);
    kolorPK_->setObjectName(QStringLiteral("KolorPK"));
    kolorPK_->SetKolor(1);
    extra->addWidget(kolorPK_);
    auto* extraBar = new vcl::TToolbar97(dodatkoweGB_, QStringLiteral("DodatkoweTB"), QString());
    extra->addWidget(extraBar);
    constexpr TButtonDesc kExtras[] = {
        {.name = "fposTB", .caption = "fpos"},
        {.name = "oidTB", .caption = "oid"},
        {.name = "WygenZBazyTB", .caption = "Wygenerowane z bazy"},
        {.name = "linnasymbTB", .caption = "elem. liniowe na warstwach NIEliniowych"},
        {.name = "BudNieWMZTB", .caption = "Budynki (nie ład do MZ)",
         .hint = "Budynki, które nie zostana załadowane do MZ (przy wyłaczeniu opcji w ładowarce MZ)"},
        {.name = "DodNieWMZTB", .caption = "Dodatki (nie ład do MZ)"},
        {.name = "KolorTB", .caption = "kolor"},
        {.name = "ObiektyTlaTB", .caption = "Obiekty tła"}};
    buttons::Build(extraBar, kExtras);
    layout->addWidget(dodatkoweGB_);

    // Keys are the button names from the two tables above. Two pairs of buttons share a method and
    // differ only in the flag passed.
    const std::map<std::string, std::function<void()>> handlers = {
        {"selWewnPlotu", [this] { selWewnPlotuClick(); }},
        {"selAtrybuty", [this] { selAtrybutyClick(); }},
        {"TxtTB", [this] { TxtTBClick(); }},
        {"WarTB", [this] { WarTBClick(); }},
        {"KrgTB", [this] { KrgTBClick(); }},
        {"selDelTB", [this] { selDelTBClick(); }},
        {"fposTB", [this] { fposTBClick(); }},
        {"oidTB", [this] { oidTBClick(); }},
        {"WygenZBazyTB", [this] { WygenZBazyTBClick(); }},
        {"linnasymbTB", [this] { linnasymbTBClick(); }},
        {"BudNieWMZTB", [this] { BudNieWMZTBClick(false); }},
        {"DodNieWMZTB", [this] { BudNieWMZTBClick(true); }},
        {"KolorTB", [this] { KolorTBClick(false); }},
        {"ObiektyTlaTB", [this] { KolorTBClick(true); }}};
    // The handler is copied into the button's callback because the map ends with this method.
    // Names without a button are skipped.
    for (const auto& [name, handler] : handlers)
        if (vcl::TToolbarButton97* b = Button(name.c_str())) b->OnClick = [h = handler](vcl::TToolbarButton97*) { h(); };
    // The clicked signal comes from the user only, not from setChecked. Restoring the stored check
    // mark therefore does not lay out the window, and FSRestorePlacement has to call the handler
    // itself.
    connect(dodatkowe_, &QCheckBox::clicked, this, [this] { DodatkoweKrytChBClick(); });
    connect(wpasuj_, &QCheckBox::clicked, this, [this] { DodatkoweKrytChBClick(); });
}

// Two kinds of action are made: add connects a method of this window, while tool only stores the
// name of a host command. For the select-all group the number passed to selAllClick comes from the
// lambda; the tag property repeats it but is not read here.
void TvqselFrm::BuildActions() {
    auto add = [this](const char* name, const char* caption, int tag, std::function<void()> run) {
        auto* a = new TVclAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setText(QString::fromUtf8(caption));
        a->Category = QStringLiteral("Selekcja");
        a->setProperty("tag", tag);
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        addAction(a);
        return a;
    };
    add("SelFormA", "Parametry wyboru", 0, [this] { selAddKrytClick(); })->SetShortCut(16449);
    add("SelInfoA", "Informacja o wybranych obiektach", 0, [this] { selInfoClick(); });
    add("allA", "Zaznacz wszystko", 1, [this] { selAllClick(1); });
    add("toggleA", "Przełącz zaznaczenie", -1, [this] { selAllClick(-1); });
    add("noneA", "Odznacz wszystko", 0, [this] { selAllClick(0); });
    add("SzukTekstA", "txt", 0, [this] { TxtTBClick(); })->setToolTip(QStringLiteral("Wybór tekstów"));
    auto tool = [this](const char* name, const char* caption, const char* hint, const char* command) {
        auto* a = new TMBToolAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setText(QString::fromUtf8(caption));
        a->setToolTip(QString::fromUtf8(hint));
        a->Category = QStringLiteral("Selekcja");
        a->SetToolName(command);
        addAction(a);
    };
    // The command texts are looked up by name, so they must stay exact; selDelTBClick starts the
    // same delete command.
    tool("SelZakresA", "Wybierz po zakresie", "Wybierz po wskazanym zakresie", "select area");
    tool("delSelectionA", "", "Kasuje wybrane obiekty", "delete element selection");
}

// The ini name has to be set before the restore, and the extra criteria can be shown or hidden
// only after it. Registration with the host comes last, when the window is complete; the
// destructor undoes it.
void TvqselFrm::FormCreate() {
    std::string ini;
    TVQadInterface* i = vqi ? vqi : BindVQadInterface();
    if (i) i->GetIniFileName(ini);
    fs_ = std::make_unique<vcl::FormStorage>(this, StoredProps());
    fs_->SetIniFileName(std::filesystem::path(ini));
    fs_->RestoreFormPlacement();
    const int mode = fs_->ReadInteger(QString::fromLatin1(vqsel::kModeKey), 0);
    // The stored number is checked before it is used as an index. With four modes, 3 checks the
    // last button, while 4 or -1 leaves the default from BuildControls.
    if (mode >= 0 && mode < static_cast<int>(tryb_.size())) tryb_[static_cast<std::size_t>(mode)]->setChecked(true);
    FSRestorePlacement();
    ShowSelectedCount();
    if (i) i->RegisterToolForm(0, this);
}

// Counts only the files whose check boxes are on, so the number can change without any change to
// the selection. With no drawing open it shows 0.
void TvqselFrm::ShowSelectedCount() {
    const TMBFile* f = VQadGlobal().GetF();
    std::vector<filefposTYP> selected;
    if (f) f->getSelect(selected, 1, master_->isChecked(), ref_->isChecked());
    countL_->setText(QStringLiteral("Wybrane obiekty: %1").arg(selected.size()));
}

// Brings the extra group in line with the restored check box, then sets a lower limit on the
// height. The handler asks for 351 or 196, both under 370, so the window opens at least 370 high;
// a later click on the check box is not held to that limit.
void TvqselFrm::FSRestorePlacement() {
    DodatkoweKrytChBClick();
    if (height() < 370) resize(width(), 370);
}

// Null when no button has that name; BuildControls relies on this to skip it.
vcl::TToolbarButton97* TvqselFrm::Button(const char* name) const {
    return findChild<vcl::TToolbarButton97*>(QString::fromLatin1(name));
}

// Falls back to 0, the mode that makes a new selection, if no button is checked.
int TvqselFrm::Mode() const {
    for (std::size_t k = 0; k < tryb_.size(); ++k)
        if (tryb_[k]->isChecked()) return static_cast<int>(k);
    return 0;
}

// The mode and check boxes are read at the moment of applying, so one candidate list can give
// different results. The count is refreshed at once instead of waiting for the timer. Without a
// drawing it returns 0 and leaves the list as it was.
int TvqselFrm::ApplyCandidates() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return 0;
    vqsel::ApplyOptions o;
    o.mode = Mode();
    o.main = master_->isChecked();
    o.ref = ref_->isChecked();
    o.fit = wpasuj_->isChecked();
    const int applied = vqsel::ApplyCandidates(*f, ActiveView(), Candidates, o);
    ShowSelectedCount();
    return applied;
}

void TvqselFrm::ApplyAndFlush() {
    ApplyCandidates();
    glFlushFinish();
}

// Shared by the area tool's callback and the fence button. The list is emptied before the null
// check, so a missing shape cannot leave old hits behind. An empty result is still applied,
// leaving its effect to the mode. The return value tells whether anything was found, not whether
// the selection changed.
bool TvqselFrm::SelectInShape(TMBLineElement* shape) {
    Candidates.clear();
    if (!shape) return false;
    const vqsel::FenceShape fence(shape->Points());
    Candidates = vqsel::ShapeCandidates(fence);
    ApplyAndFlush();
    return !Candidates.empty();
}

void TvqselFrm::selWewnPlotuClick() {
    TMBFile* f = VQadGlobal().GetF();
    const TMBLineElement* fence = f ? f->GetFence() : nullptr;
    // The host closes every fence: what counts is its distinct vertices, at least 3.
    if (!fence || vqsel::FenceShape(fence->Points()).Empty()) {
        InfoBox("Brak lub niewłasciwy płot !", "");
        return;
    }
    // The drawing hands out its fence as const, while SelectInShape takes a pointer it could write
    // through; the copy keeps the fence unchanged.
    TMBLineElement copy(*fence);
    SelectInShape(&copy);
}

// Runs a scanner that is already set up and appends the positions of the hits that pass the test.
// It does not empty the list, so the caller must do that first. A negative count is clamped for
// reserve, since -1 turned into size_t would be a huge size, and the loop then makes no pass.
template <class Test>
void TvqselFrm::CollectFound(TVQScanner& scanner, Test take) {
    const int found = scanner.Run();
    Candidates.reserve(static_cast<std::size_t>(std::max(found, 0)));
    for (int k = 0; k < found; ++k)
        if (const TMBElement* el = scanner.GetElement(k); el && take(*el)) Candidates.push_back(scanner.GetPosition(k));
}

// Has its own loop instead of CollectFound because it reports progress for each hit. It returns
// the number of matches, whereas ApplyCandidates returns its own figure, which is ignored here.
int TvqselFrm::SearchByAttributes() {
    Candidates.clear();
    TVQStaticScanner* scanner = NewStaticScanner(1);
    // The criteria window must have been created, as ShowCriteriaForm does, because its root holds
    // the conditions. Otherwise the result is 0 and the selection stays as it was.
    if (!scanner || !setAtrybFrm) return 0;
    scanner->SetOptionFlag(2, true);
    const TKryt& root = setAtrybFrm->Root();
    TVQadInterface* i = vqi ? vqi : BindVQadInterface();
    const int found = scanner->Run();
    if (i) {
        // The range matches the loop index: 200 hits give 0 to 199, and the last SetProgress call
        // reaches the end.
        i->StartProgress(0, found - 1, true, 1);
        i->SetProgressText("Trwa wyszukiwanie ...");
    }
    Candidates.reserve(static_cast<std::size_t>(std::max(found, 0)));
    for (int k = 0; k < found; ++k) {
        const TMBElement* el = scanner->GetElement(k);
        // The order of the tests matters: Getmzatryb is dereferenced only once Hasmzatryb has
        // confirmed there are attributes.
        if (el && el->Hasmzatryb() && EvaluateKrytList(root, *el->Getmzatryb(), el->Getobiekt_typid()))
            Candidates.push_back(scanner->GetPosition(k));
        if (i) i->SetProgress(k);
    }
    // The progress always ends, whatever was found.
    if (i) i->EndProgress("");
    ApplyCandidates();
    return static_cast<int>(Candidates.size());
}

// Created on first use and reused afterwards, so later calls show the same window again.
TsetAtrybFrm* TvqselFrm::ShowCriteriaForm() {
    if (!setAtrybFrm) setAtrybFrm = new TsetAtrybFrm(this);
    setAtrybFrm->show();
    return setAtrybFrm;
}

void TvqselFrm::TxtTBClick() {
    std::string mask = vqsel::LastSearchText();
    if (!vcl::InputQuery("Wyszukiwanie", "Podaj tekst do wyszukiwania", mask)) return;
    // Stored before the check for empty text, so confirming an empty box clears the remembered
    // text but runs no search. Cancelling changes neither the text nor the selection.
    vqsel::LastSearchText() = mask;
    if (mask.empty()) return;
    Candidates.clear();
    TVQStaticScanner* scanner = NewStaticScanner(1);
    if (!scanner) return;
    scanner->SetOptionFlag(2, true);
    // Switches every type off first; the calls after it turn on just the wanted ones, so the order
    // cannot be reversed.
    SetScanTypes(scanner, false);
    scanner->SetType(MBK_TEXT, true);
    scanner->SetType(255, true);
    // The cast drops any hit that is not a text element, whatever the scanner let through.
    // Capturing mask by reference is fine because the search ends before this method does.
    CollectFound(*scanner, [&mask](const TMBElement& el) {
        const auto* t = dynamic_cast<const TMBTextElement*>(&el);
        return t && SuperMatch(t->text, mask, false, false, 1);
    });
    ApplyAndFlush();
}

void TvqselFrm::WarTBClick() {
    TMBFile* f = VQadGlobal().GetF();
    TRscAbstract* rsc = rscLib ? rscLib : BindResbank();
    if (!f || !rsc) return;
    // The previous choice wins over the active layer. With nothing chosen yet and active layer 7
    // the dialog starts at 7; after choosing 12 it starts at 12.
    const std::uint16_t current = vqsel::LastLayer() ? vqsel::LastLayer() : f->GetAktywnaWarstwa();
    const std::uint16_t chosen = rsc->ChooseLayer(current);
    // Zero means no choice. Leaving here, before anything is stored or emptied, keeps both the
    // remembered layer and the selection.
    if (chosen == 0) return;
    vqsel::LastLayer() = chosen;
    Candidates.clear();
    TVQStaticScanner* scanner = NewStaticScanner(1);
    if (!scanner) return;
    scanner->SetOptionFlag(2, false);
    scanner->SetOptionFlag(1, true);
    // All types go off before the chosen one goes on. The scanner then does the whole filtering,
    // which is why the test below accepts every hit.
    scanner->SetAllObjectTypes(false);
    scanner->SetObjectType(chosen, true);
    CollectFound(*scanner, [](const TMBElement&) { return true; });
    ApplyAndFlush();
}

void TvqselFrm::KrgTBClick() {
    TRscAbstract* rsc = rscLib ? rscLib : BindResbank();
    TVQadInterface* i = vqi ? vqi : BindVQadInterface();
    if (!rsc || !i || !rsc->ChooseDocuments(vqsel::DocumentRecord())) return;
    Candidates.clear();
    std::vector<std::uint32_t> positions;
    // Positions are taken over only when the call returns non-zero. Otherwise the list stays empty
    // and is still applied below, so the mode decides what no hits mean.
    if (i->ChooseOperatDocuments(positions, vqsel::DocumentRecord()) != 0) Candidates = std::move(positions);
    ApplyAndFlush();
}

void TvqselFrm::fposTBClick() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    const std::uint32_t value = fposED_->text().toUInt();
    Candidates.clear();
    // Empty or unreadable text also becomes 0 and ends here silently. Element positions start at
    // 1, as in the loops over the drawing, so 0 is not a position to look for.
    if (value == 0) return;
    // The position is checked before it enters the list; a bad one gives a message and leaves the
    // selection alone.
    if (!f->validFileFpos(value, true, true)) {
        InfoBox("Wartość fpos - pozycji w pliku jest za duża !", "Wyszukiwanie przez fpos");
        return;
    }
    Candidates.push_back(value);
    ApplyAndFlush();
}

// Each field restricts the search only when it has text. With kind 51 and no id, every element of
// kind 51 matches; with both fields empty, all elements of the main drawing that are not deleted
// match. The loop covers the main drawing only, not its references.
void TvqselFrm::oidTBClick() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    Candidates.clear();
    const bool byKind = !otypED_->text().isEmpty(), byId = !oidED_->text().isEmpty();
    const unsigned kind = otypED_->text().toUInt();
    const std::uint32_t id = oidED_->text().toUInt();
    for (filefposTYP pos = 1; pos < f->ElementCount(); ++pos) {
        const TMBElement* el = f->getElement(pos);
        if (!el || el->IsDeleted()) continue;
        if (byKind && el->obiekt_id.kind != kind) continue;
        if (byId && el->obiekt_id.id != id) continue;
        Candidates.push_back(pos);
    }
    // Unlike the scanner searches, no match leaves the present selection as it is, whatever the
    // mode.
    if (!Candidates.empty()) ApplyAndFlush();
}

void TvqselFrm::WygenZBazyTBClick() {
    Candidates.clear();
    TVQStaticScanner* scanner = ObjectTypeScanner();
    if (!scanner) return;
    scanner->SetDbKind(255, true);
    scanner->SetAllDbKinds(true);
    // Kind 0 must be switched off last, because the call before it turns all kinds on. What
    // remains is every element whose kind is not 0.
    scanner->SetDbKind(0, false);
    CollectFound(*scanner, [](const TMBElement&) { return true; });
    ApplyAndFlush();
}

void TvqselFrm::linnasymbTBClick() {
    Candidates.clear();
    TRscAbstract* rsc = rscLib ? rscLib : BindResbank();
    // The filter below needs the resource library for each hit, so without it no scanner is made
    // and the search ends.
    TVQStaticScanner* scanner = rsc ? ObjectTypeScanner() : nullptr;
    if (!scanner) return;
    SetScanTypes(scanner, false);
    scanner->SetTypes({MBK_LINE, MBK_LINESTRING, MBK_SHAPE, MBK_CURVE, 255}, true);
    // Keeps line-like elements whose object type record has lines unset. A type without a record
    // is left out rather than counted as a match.
    CollectFound(*scanner, [rsc](const TMBElement& el) {
        const RscLayerParams* params = rsc->GetObjectTypeRecord(el.Getobiekt_typid());
        return params && !params->lines;
    });
    ApplyAndFlush();
}

// One method serves two buttons: the flag picks the table, and the scanner itself lets all object
// types through.
void TvqselFrm::BudNieWMZTBClick(bool additions) {
    Candidates.clear();
    TVQStaticScanner* scanner = ObjectTypeScanner();
    if (!scanner) return;
    CollectFound(*scanner, [additions](const TMBElement& el) {
        const std::uint16_t t = el.Getobiekt_typid();
        if (additions) return std::find(std::begin(kAdditions), std::end(kAdditions), t) != std::end(kAdditions);
        return std::find(std::begin(kBuildings), std::end(kBuildings), t) != std::end(kBuildings);
    });
    ApplyAndFlush();
}

void TvqselFrm::KolorTBClick(bool background) {
    Candidates.clear();
    TVQStaticScanner* scanner = NewStaticScanner(1);
    if (!scanner) return;
    const int colour = kolorPK_->GetKolor();
    // The background button ignores the chosen colour. The colour is read once before the scan, so
    // all hits are compared with the same value.
    CollectFound(*scanner, [background, colour](const TMBElement& el) {
        return background ? el.IsBackground() : el.Getcolor() == colour;
    });
    ApplyAndFlush();
}

void TvqselFrm::selAddKrytClick() {
    show();
    raise();
}

// Counts the main drawing and the references separately and ignores the check boxes, so the sum
// can differ from the count shown in the window.
void TvqselFrm::selInfoClick() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    std::vector<filefposTYP> main, refs;
    f->getSelect(main, 1, true, false);
    f->getSelect(refs, 1, false, true);
    InfoBoxCaption("Ilość wybranych obiektów:\tplik główny: " + std::to_string(main.size()) +
                       "\tpliki referencyjne: " + std::to_string(refs.size()),
                   "Wybór obiektów");
}

// The type is 1 to select, -1 to toggle and 0 to clear. The mode buttons play no part here, but
// the file check boxes do. Positions are gathered first and changed afterwards.
void TvqselFrm::selAllClick(int type) {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    TVFrm* view = ActiveView();
    std::vector<filefposTYP> all;
    // Packs the reference slot into the high bits above the element number. The main drawing uses
    // slot 0, so its positions stay plain numbers; element 5 of slot 2 becomes (2 << kRefShift) |
    // 5. The loop that sets the selection shifts back to tell the two apart.
    auto collect = [&all](const TMBFile& file, filefposTYP slot) {
        for (filefposTYP p = 1; p < file.ElementCount(); ++p)
            if (const TMBElement* el = file.getElement(p); el && !el->IsDeleted())
                all.push_back((slot << TMBFile::kRefShift) | p);
    };
    if (master_->isChecked()) collect(*f, 0);
    if (ref_->isChecked())
        for (const int slot : f->ReferenceSlots())
            if (const TMBFile* r = f->GetReference(slot)) collect(*r, static_cast<filefposTYP>(slot));
    // The view is drawn anew once at the end (selected elements highlighted), not once an element.
    for (const filefposTYP pos : all) f->setSelect(type, pos, (pos >> TMBFile::kRefShift) != 0, nullptr);
    // Marked once after the whole loop, and only if an undo step is open.
    if (f->HasOpenUndo()) f->MarkUndo(vqsel::kUndoCaption);
    if (view) view->Redraw();
    ShowSelectedCount();
}

void TvqselFrm::DodatkoweKrytChBClick() {
    const bool extra = dodatkowe_->isChecked();
    resize(width(), extra ? 351 : 196);
    dodatkoweGB_->setVisible(extra);
}

void TvqselFrm::selDelTBClick() {
    // Deletion goes through the host's tool, started by name, so it acts on the drawing's
    // selection and not on Candidates.
    if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName("delete element selection", ActiveView());
}

void TvqselFrm::keyPressEvent(QKeyEvent* event) {
    // Escape is used up here and does not reach the base class; close() leads on to closeEvent.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TPluginWindow::keyPressEvent(event);
}

void TvqselFrm::closeEvent(QCloseEvent* event) {
    // The criteria window serves this one, so it is closed along with it.
    if (setAtrybFrm && setAtrybFrm->isVisible()) setAtrybFrm->close();
    TPluginWindow::closeEvent(event);
}
