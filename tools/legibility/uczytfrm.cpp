/*
 * Builds the legibility toolbar and carries out its commands. Buttons of the first table start
 * tools by triggering the matching action of the tools window, while those of the second call
 * methods of the form that change the drawing through the host's interfaces and then mark an undo
 * step. A separate window holds the seven side-symbol checks, which are restored in the
 * constructor, saved in the destructor and handed to the host on request. Host notices and the
 * bar's hide events keep the dependent buttons and windows in step.
 */
#include "tools/legibility/uczytfrm.h"

#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tools/core/button_table.h"
#include "tools/digitising/digitalfrm.h"
#include "vqad/exports/vqad_domain_work.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "tools/core/object_codes.h"
#include "tools/core/scanners.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/tools/picks.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqshared/vqadaction.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"
#include "win/msgbox.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

// Cleared by the destructor of the window it points to, so it may be null between two windows.
TUczytFrm* UczytFrm = nullptr;

namespace {

// The order is part of the stored format: row i is character i of the saved text and flag i in the
// call to the host. Reordering the rows would change the meaning of choices already saved.
constexpr const char* kSideSymbols[kSideSymbolCount] = {
    "Kontur po granicy działki", "Kontur po budynku", "Granica obrębu", "Granica gminy", "Granica powiatu",
    "Granica województwa", "Granica państwa"};
constexpr const char* kSideSymbolsKey = "SymbPobChLB_Checked";
constexpr const char* kSelectionQuestion = "Czy chcesz użyć selekcji ?";
constexpr const char* kBlackCaption = "Zmiana koloru na czarny";
// The additional-text types; 0 is a separator.
constexpr std::uint16_t kAdditionalTexts[] = {1904, 1905, 0, 1008, 1037, 1040};

// The buttons that start a tool through the tools window's action of that tool (JedenTB, without
// a tool, keeps a Down state), then the window's own commands after a separator.
constexpr TButtonDesc kToolButtons[] = {
    {.name = "UczytDzTB", .hint = "Uczytelnianie działki", .command = "uczyt numer dzialka origin"},
    {.name = "ToolbarButton973", .caption = "KU", .hint = "Uczytelnienie klasoużytku", .command = "uczyt numer klasouz"},
    {.name = "ToolbarButton974", .caption = "U", .hint = "Uczytelnienie użytku", .command = "uczyt numer uzytek"},
    {.name = "ToolbarButton975", .caption = "K", .hint = "Uczytelnienie konturu klasyfikacyjnego",
     .command = "uczyt numer klasa"},
    {.name = "JedenTB", .caption = "1", .hint = "Dopuść tylko jeden numer w działce lub opis w konturze klasoużytku",
     .group = 1, .down = true},
    {.name = "ToolbarButton971", .hint = "Uczytelnienie numeru punktu granicznego", .command = "atryb opisz"},
    {.name = "ToolbarButton972", .hint = "Uczytlenienie adresu działki", .command = "uczyt numer adres 2pt"},
    {.name = "ToolbarButton9710", .hint = "Uczytlenienie adresu działki", .command = "uczyt numer adres_budynku 2pt"},
    {.name = "ToolbarButton978", .command = "uczyt numer ulica"},
    {.name = "ToolbarButton979", .caption = "Atr", .command = "uczyt numer atrybut"},
    {.name = "UczytObrTB", .hint = "Uczytelnienie obębu", .command = "uczyt numer obreb 2pt"},
    {.name = "UczytArkTB", .hint = "Uczytelnienie arkusza mapy", .command = "uczyt numer arkusz 2pt"},
    {.name = "ToolbarButton976", .caption = "Przesuń opis", .command = "przesun uczyt numer"},
    {.name = "ToolbarButton977", .command = "delete uczyt"},
};
// Each name needs an entry in the clicks map of BuildToolbar, because the lookup there uses at(),
// which throws for an unknown key.
constexpr TButtonDesc kCommandButtons[] = {
    {.name = "ZBazaTB", .hint = "Zapisuj zmiany redakcji w bazie", .group = 2},
    {.name = "WstawPolnocTB", .caption = "N", .hint = "Wstaw znak północy"},
    {.name = "ObszOpracTB", .hint = "Wstaw obszar opracowania"},
    {.name = "ToolbarButton9712", .hint = "Wstaw obszar opracowania npdst. płotu"},
    {.name = "dodatkTekstTB", .caption = "TT", .hint = "Wstaw dodatkowy tekst"},
    {.name = "czerwonaLiniaTB", .hint = "Wstaw czerwoną kreskę"},
    {.name = "Kol2CzbTB", .hint = "Zamień kolor obiektom na czarny"},
    {.name = "War2KolTB", .hint = "Zamień kolor obiektom na właściwy dla ich warstw"},
    {.name = "ToolbarButton9711", .hint = "Analizuj rysunek i rysuj style poboczne gdzie to możliwe"},
};

// Finds the action by exact tool name. The result is null without a tools window, without a name
// or when no action matches, so callers test it before use.
TMBToolAction* ToolActionOf(const char* tool) {
    if (!ToolsWindow() || !tool) return nullptr;
    for (TVclAction* a : ToolsWindow()->VQadToolList())
        if (auto* t = qobject_cast<TMBToolAction*>(a); t && t->GetToolName() == tool) return t;
    return nullptr;
}

void RedrawActiveView() {
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->RedrawView();
}

// The selection, when there is one, after the question; false on Cancel. No gives an empty list.
bool SelectionOrNothing(TMBFile& f, std::vector<std::uint32_t>& list, bool& fromSelection) {
    // The outputs are reset first, so "no selection" and the answer No look the same to the
    // caller: true, an empty list and fromSelection false. What an empty list means is up to the
    // caller: ColourToBlack takes the whole drawing, SymbologyFromLayer starts a pick.
    list.clear();
    fromSelection = false;
    std::vector<filefposTYP> selected;
    if (!f.getSelect(selected)) return true;
    const int answer = QuestionYesNoCancelBox(kSelectionQuestion, kBlackCaption);
    if (answer == win::IDCANCEL) return false;
    if (answer == win::IDYES) {
        list.assign(selected.begin(), selected.end());
        fromSelection = true;
    }
    return true;
}

}  // namespace

std::vector<bool> SideSymbolChecks(const std::string& stored) {
    // A single foreign character makes the whole text count as empty.
    const bool spoilt = stored.find_first_not_of("01") != std::string::npos;
    // Seven ones are appended so that indexes 0 to 6 exist for a text of any length. "011" becomes
    // "0111111111" and yields 0111111: rows missing from the text are switched on.
    const std::string text = (spoilt ? std::string() : stored) + "1111111";
    std::vector<bool> checks(kSideSymbolCount);
    for (int i = 0; i < kSideSymbolCount; ++i) checks[i] = text[i] == '1';
    return checks;
}

// The order matters: the widgets are built first because the storage refers to buttons by name and
// the restore fills the check list. The settings file name must be set before anything is read
// from it.
TUczytFrm::TUczytFrm(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("UczytFrm"));
    setWindowTitle(QStringLiteral("Uczytelnianie"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    BuildToolbar();
    BuildSideSymbols();
    // FormCreate.
    FS = std::make_unique<vcl::FormStorage>(this, QStringList{QStringLiteral("JedenTB.Down"), QStringLiteral("UczytObrTB.Tag")});
    TVQadInterface* intf = BindVQadInterface();
    if (intf) {
        std::string ini;
        intf->GetIniFileName(ini);
        FS->SetIniFileName(ini);
    }
    // The database button and its separator are hidden here, and the "1" button follows at the end
    // of the constructor.
    ButtonOf("ZBazaTB")->hide();
    if (QWidget* sep = UczytTW->findChild<QWidget*>(QStringLiteral("ZBazaSep"))) sep->hide();
    if (intf) {
        intf->RegisterToolForm(0, this);
        // The sink calls into this window, so its number is kept for the destructor to unregister
        // it.
        noticeSink_ = intf->RegisterNoticeSink([this](const THostNotice& n) { WndProc(n); });
    }
    UczytTW->hide();
    FS->RestoreFormPlacement();
    FSRestorePlacement();
    ShowJedenWithZBaza();
}

// Saving comes first, while the buttons and the check list still exist; Qt deletes the child
// widgets after this body has run. The notice sink is removed because it holds a pointer to this
// window.
TUczytFrm::~TUczytFrm() {
    FS->SaveFormPlacement();
    FSSavePlacement();
    if (TVQadInterface* intf = BindVQadInterface()) {
        // A negative number means that no sink was registered.
        if (noticeSink_ >= 0) intf->UnregisterNoticeSink(noticeSink_);
        intf->UnregisterToolForm(0, this);
    }
    // The global is cleared just when it still points here, so deleting one window does not drop
    // another that has taken its place.
    if (UczytFrm == this) UczytFrm = nullptr;
}

void TUczytFrm::BuildToolbar() {
    UczytTW = new vcl::TToolWindow97(this, QStringLiteral("UczytTW"), QStringLiteral("Uczytelnianie"));
    UczytTW->setToolTip(QStringLiteral("#DockL"));
    buttons::Build(UczytTW, kToolButtons, [](vcl::TToolbarButton97* b, const TButtonDesc& d) {
        // A button without a command, such as "1", gets no click handler and keeps nothing but its
        // pressed state.
        if (!d.command) return;
        const char* tool = d.command;
        // The action is looked up at each click, so the button also works with an action that
        // appears after the bar was built. Following the action's visibility, set up below, needs
        // the action to exist now. The captured pointer refers to a string literal and stays
        // valid.
        b->OnClick = [tool](vcl::TToolbarButton97*) {
            if (TMBToolAction* a = ToolActionOf(tool)) a->trigger();
        };
        // Hidden with its action (the tools window hides the legibility actions).
        if (TMBToolAction* a = ToolActionOf(tool))
            connect(a, &QAction::changed, b, [a, b] { b->setVisible(a->isVisible()); });
    });
    auto* sep = new QWidget(UczytTW);
    sep->setObjectName(QStringLiteral("ZBazaSep"));
    UczytTW->layout()->addWidget(sep);
    // Three of the buttons share czerwonaLiniaTBClick, which tells them apart by the button passed
    // in.
    const std::map<std::string_view, std::function<void(vcl::TToolbarButton97*)>> clicks = {
        {"ZBazaTB", [this](auto*) { ZBazaTBClick(); }},
        {"WstawPolnocTB", [this](auto*) { WstawPolnocTBClick(); }},
        {"ObszOpracTB", [this](auto*) { ObszOpracTBClick(); }},
        {"ToolbarButton9712", [this](auto*) { ToolbarButton9712Click(); }},
        {"dodatkTekstTB", [this](vcl::TToolbarButton97* b) { dodatkTekstTBClick(b->Tag()); }},
        {"czerwonaLiniaTB", [this](vcl::TToolbarButton97* b) { czerwonaLiniaTBClick(b); }},
        {"Kol2CzbTB", [this](vcl::TToolbarButton97* b) { czerwonaLiniaTBClick(b); }},
        {"War2KolTB", [this](vcl::TToolbarButton97* b) { czerwonaLiniaTBClick(b); }},
        {"ToolbarButton9711", [this](auto*) { ToolbarButton9711Click(); }},
    };
    // The map is captured by reference, which is enough because it is read while Build runs; each
    // button keeps its own copy of the handler.
    buttons::Build(UczytTW, kCommandButtons,
                   [&clicks](vcl::TToolbarButton97* b, const TButtonDesc& d) { b->OnClick = clicks.at(d.name); });
    vcl::TToolbarButton97* texts = ButtonOf("dodatkTekstTB");

    dodatkTekstPP = new QMenu(this);
    dodatkTekstPP->setObjectName(QStringLiteral("dodatkTekstPP"));
    // The menu is filled when it is about to open and not here, so it reflects the resource
    // library as it is at that moment.
    connect(dodatkTekstPP, &QMenu::aboutToShow, this, [this] { dodatkTekstPPPopup(); });
    texts->setMenu(dodatkTekstPP);
    texts->setPopupMode(QToolButton::MenuButtonPopup);

    ObrPP = new QMenu(this);
    ObrPP->setObjectName(QStringLiteral("ObrPP"));
    NazwaMI = ObrPP->addAction(QStringLiteral("Nazwa"));
    NazwaMI->setObjectName(QStringLiteral("NazwaMI"));
    ObrNumerMI = ObrPP->addAction(QStringLiteral("Numer"));
    ObrNumerMI->setObjectName(QStringLiteral("ObrNumerMI"));
    for (QAction* a : {NazwaMI, ObrNumerMI}) connect(a, &QAction::triggered, this, [this, a] { ObrNumerMIClick(a); });
    ButtonOf("UczytObrTB")->setMenu(ObrPP);
    ButtonOf("UczytObrTB")->setPopupMode(QToolButton::MenuButtonPopup);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The entry is never shown. The menu is there for its aboutToShow signal, which toggles the
    // window with the side-symbol options.
    QAction* hidden = PopupMenu1->addAction(QString::fromUtf8("nie widać mnie"));
    hidden->setVisible(false);
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    vcl::TToolbarButton97* side = ButtonOf("ToolbarButton9711");
    side->setMenu(PopupMenu1);
    side->setPopupMode(QToolButton::MenuButtonPopup);

    // Lets eventFilter notice when the bar is hidden.
    UczytTW->installEventFilter(this);
}

void TUczytFrm::BuildSideSymbols() {
    SymbPobTW = new vcl::TToolWindow97(this, QStringLiteral("SymbPobTW"), QStringLiteral("Symbole poboczne"));
    SymbPobTW->resize(158, 97);
    SymbPobChLB = new QListWidget(SymbPobTW);
    SymbPobChLB->setObjectName(QStringLiteral("SymbPobChLB"));
    // Rows are added in the order of kSideSymbols and start checked; FSRestorePlacement later
    // applies the stored choice.
    for (const char* text : kSideSymbols) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text), SymbPobChLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    SymbPobTW->layout()->addWidget(SymbPobChLB);
    SymbPobTW->hide();
}

// HideToParent is watched too because Qt sends it when a child widget is hidden explicitly. The
// event is passed on to the base class, so the bar still handles it as usual.
bool TUczytFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == UczytTW && (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent))
        UczytTWVisibleChanged();
    return QWidget::eventFilter(watched, event);
}

// Gives null for an unknown name. Callers in this form use the result without a test, so a name
// changed in the button tables has to be changed there as well.
vcl::TToolbarButton97* TUczytFrm::ButtonOf(const char* name) const {
    return UczytTW->findChild<vcl::TToolbarButton97*>(QString::fromLatin1(name));
}

// A missing key reads as seven ones, so all the symbols are on at first use. The index stays in
// range because the list has one row for each of the kSideSymbolCount checks.
void TUczytFrm::FSRestorePlacement() {
    const std::vector<bool> checks =
        SideSymbolChecks(FS->ReadString(QString::fromLatin1(kSideSymbolsKey), QStringLiteral("1111111")).toStdString());
    for (int i = 0; i < SymbPobChLB->count(); ++i)
        SymbPobChLB->item(i)->setCheckState(checks[i] ? Qt::Checked : Qt::Unchecked);
}

// Writes one character per row, in the form SideSymbolChecks reads back.
void TUczytFrm::FSSavePlacement() {
    QString text;
    for (int i = 0; i < SymbPobChLB->count(); ++i)
        text += SymbPobChLB->item(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    FS->WriteString(QString::fromLatin1(kSideSymbolsKey), text);
}

// Uses isHidden() and not isVisible(): a button in a bar that is not shown is not visible either,
// although nobody hid it. The result is therefore right while the whole bar is closed.
void TUczytFrm::ShowJedenWithZBaza() { ButtonOf("JedenTB")->setVisible(!ButtonOf("ZBazaTB")->isHidden()); }

// Returns true just for the notice it handles.
bool TUczytFrm::WndProc(const THostNotice& notice) {
    if (notice.code != kNoticeDatabaseChanged) return false;
    ShowJedenWithZBaza();
    return true;
}

void TUczytFrm::ZBazaTBClick() { ShowJedenWithZBaza(); }

void TUczytFrm::UczytTWVisibleChanged() {
    // The options window belongs to the bar and would otherwise stay on screen alone.
    if (UczytTW->isHidden() && !SymbPobTW->isHidden()) SymbPobTW->hide();
}

// Shows the options when they are hidden and hides them when shown.
void TUczytFrm::PopupMenu1Popup() { SymbPobTW->setVisible(SymbPobTW->isHidden()); }

void TUczytFrm::ObrNumerMIClick(QObject* sender) {
    vcl::TToolbarButton97* b = ButtonOf("UczytObrTB");
    // The tag is set before the action is triggered, so the tool starts with the new choice
    // already in place.
    b->SetTag(sender == ObrNumerMI ? 1 : 0);
    if (TMBToolAction* a = ToolActionOf("uczyt numer obreb 2pt")) a->trigger();
}

void TUczytFrm::WstawPolnocTBClick() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    // The layer is made active before the tool starts, so that the arrow is placed on it.
    f->SetAktywnaWarstwa(objtype::kNorthArrow, true);
    f->StartToolByName("ccplace cell origin usuń północ");
}

void TUczytFrm::ObszOpracTBClick() { ActivateObjectType(objtype::kWorkArea, true, true); }

void TUczytFrm::dodatkTekstPPPopup() {
    // Rebuilt at each opening; without the clear the entries would pile up.
    dodatkTekstPP->clear();
    for (const std::uint16_t type : kAdditionalTexts) {
        if (type == 0) {
            dodatkTekstPP->addSeparator();
            continue;
        }
        const std::string name = rscLib ? rscLib->GetObjectTypeName(type) : std::string();
        // A type without a name is left out, and without a resource library that goes for all of
        // them, so just the separator remains.
        if (name.empty()) continue;
        QAction* item = dodatkTekstPP->addAction(QString::fromStdString(name));
        item->setObjectName(QStringLiteral("dodatkTekstMI%1").arg(type));
        item->setData(static_cast<int>(type));
        connect(item, &QAction::triggered, this, [this, type] { dodatkTekstTBClick(type); });
    }
}

void TUczytFrm::dodatkTekstTBClick(int objectType) {
    ActivateObjectType(static_cast<std::uint16_t>(objectType), true, true);
}

// Any sender other than the two colour buttons counts as the red line. There the object type is
// activated first, and 0 means success; then the curve tool starts, and colour and weight are set
// last so that they stand over what the earlier calls chose.
void TUczytFrm::czerwonaLiniaTBClick(QObject* sender) {
    if (sender == ButtonOf("Kol2CzbTB")) {
        ColourToBlack();
    } else if (sender == ButtonOf("War2KolTB")) {
        SymbologyFromLayer();
    } else if (ActivateObjectType(objtype::kGroupMember, true, true) == 0) {
        if (TMBFile* f = VQadGlobal().GetF()) {
            f->StartToolByName("ccplace curve");
            // The polyline tool's colour and weight for the red line.
            f->Active().feature.color = 3;
            f->Active().feature.weight = 1;
        }
    }
}

void TUczytFrm::ColourToBlack() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    std::vector<std::uint32_t> list;
    bool fromSelection = false;
    if (!SelectionOrNothing(*f, list, fromSelection)) return;
    // An empty list means No or no selection, and the command then covers the whole file.
    if (list.empty()) VqFillAllElements4File(list, f);
    // After operation 1 the listed elements have colour 0: lines coloured 3, 4 and 5 all end as 0.
    if (TVQadInterface* intf = BindVQadInterface()) intf->ProcessElementList(list, 1);
    f->MarkUndo("Ustawienie koloru na czarny");
    RedrawActiveView();
}

// Prepares a pick context, then takes one of two ways: a confirmed selection is handled at once,
// while No or no selection starts a pick whose result arrives through the callback. Cancel ends
// the command before the pick starts.
void TUczytFrm::SymbologyFromLayer() {
    TMBFile* f = VQadGlobal().GetF();
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    TVQadPickContext* ctx = objects ? objects->MakePickContext() : nullptr;
    if (!f || !ctx) return;
    if (!ctx->scanner) ctx->scanner = NewLokalnyScanner();
    if (ctx->scanner) ctx->scanner->Reset();
    // What this command does not use is cleared, so the callback below alone decides what happens
    // with the picked elements.
    ctx->pointCallback = nullptr;
    ctx->secondCallback = nullptr;
    ctx->optionFlag = 0;
    ctx->pickFlag = 0;
    ctx->fromSelection = false;
    // Runs when the user has picked, after this method has returned, so it captures the form and
    // none of the local variables.
    ctx->callback = [this](TVQadPickContext* c) {
        ApplyLayerSymbology(c->positions, c->fromSelection);
        return true;
    };
    std::vector<std::uint32_t> selected;
    bool fromSelection = false;
    if (!SelectionOrNothing(*f, selected, fromSelection)) return;
    if (fromSelection) {
        ctx->positions.assign(selected.begin(), selected.end());
        ctx->fromSelection = true;
        ApplyLayerSymbology(selected, true);
        return;
    }
    ctx->Run();
}

// Gives the elements at these positions the symbology of their layer. Positions without a live
// element are passed over, so the list may be partly out of date.
void TUczytFrm::ApplyLayerSymbology(const std::vector<std::uint32_t>& positions, bool fromSelection) {
    TMBFile* f = VQadGlobal().GetF();
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    if (!f) return;
    for (const std::uint32_t pos : positions) {
        const TMBElement* el = f->getElement(pos);
        if (!el || el->IsDeleted()) continue;
        const std::uint16_t type = el->Getobiekt_typid();
        // Red lines and work areas keep their look in each case, parcels when they have a colour:
        // a parcel with colour 2 is skipped, one with colour 0 is processed.
        if (type == objtype::kGroupMember || type == objtype::kWorkArea || (type == objtype::kParcel && el->Getcolor() != 0)) continue;
        // The changes are made on a clone and written back whole, so the element in the drawing
        // changes in a single update.
        std::unique_ptr<TMBElement> copy(el->Clone());
        if (objects) objects->AssignObjectType(type, 0, copy.get());
        // The flag is cleared after the type has been assigned, so it ends cleared whatever that
        // call did. The cast brings the inverted mask back to eight bits, since ~ works on int.
        copy->hdr3 &= static_cast<std::uint8_t>(~mbhdr::SEL_OWN_SYMB);
        f->updateElement(pos, copy.get(), true);  // a failed write leaves the element as it was
    }
    // Cleared after the loop and just for a run on the selection; a pick leaves the selection
    // state alone.
    if (fromSelection) f->setSelect(0);
    RedrawActiveView();
    f->MarkUndo("Wyciągnięcie symbologi z veduzor obiektu");
}

void TUczytFrm::ToolbarButton9711Click() {
    bool flags[kSideSymbolCount] = {};
    // Row i fills flag i; the array and the list both have kSideSymbolCount entries.
    for (int i = 0; i < kSideSymbolCount; ++i) flags[i] = SymbPobChLB->item(i)->checkState() == Qt::Checked;
    vqad::UstawSymbolePoboczne(flags, 0.01);
    if (TMBFile* f = VQadGlobal().GetF()) f->MarkUndo("Tworzenie symboli pobocznych");
    RedrawActiveView();
}

void TUczytFrm::ToolbarButton9712Click() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    DPoint2dVector pts;
    // A missing fence and one without points get the same message, and the drawing is left
    // untouched.
    if (!f->GetFencePoints(pts) || pts.empty()) {
        InfoBox("Nie wstawiono płotu !", "Wstawienie obszaru wydruku npdst. płotu");
        return;
    }
    // A shape needs more than two points with the first equal to the last. A closed rectangle of
    // five points becomes a shape; an open fence, or two equal points, becomes a line string.
    TMBLineElement area(pts.size() > 2 && pts.front() == pts.back() ? MBK_SHAPE : MBK_LINESTRING);
    for (const DPoint2d& p : pts) area.add(p);
    // Without the objects interface the element still gets its type number, so it can be
    // recognised as a work area.
    if (TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1)) objects->AssignObjectType(objtype::kWorkArea, 0, &area);
    else area.obiekt_typid = objtype::kWorkArea;
    // When nothing was added, neither the drawing on screen nor the undo step must follow.
    if (!f->addElement(&area, nullptr, true)) return;
    // Draws the new area alone, which spares a redraw of the whole view.
    area.Draw2Buff(VQadGlobal().GetFACTIVEVIEW(), 0);
    f->MarkUndo("Utworzenie obszaru wydruku npdst. płotu");
}
