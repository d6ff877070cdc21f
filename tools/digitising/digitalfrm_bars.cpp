// The digitising window's toolbars: map, register, object-type buttons, modes and host notices.
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <map>
#include <string_view>

#include "tools/digitising/digitalfrm.h"
#include "vqshared/host_binding.h"
#include "tools/drawing/mbtoolcompcurve.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/vqadaction.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"
#include "tools/core/object_codes.h"
#include "tools/core/button_table.h"
#include "tools/core/missing_module.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {

using vcl::TToolbarButton97;

// Runs the tools window's action; without the window the action's tool starts by name.
void RunToolsAction(const char* action, const char* tool) {
    // Searches the tools window's list for the action whose object name equals the given one. The
    // start by tool name is reached in two cases: there is no tools window, or the window has no
    // action of that name.
    if (ToolsWindow())
        for (TVclAction* a : ToolsWindow()->VQadToolList())
            if (a->objectName() == QLatin1String(action)) {
                // The return after the trigger keeps the tool below from being started a second
                // time for the same click.
                a->trigger();
                return;
            }
    // Some button rows carry a command but no tool, for example AktOperatTB and ToolbarButton973.
    // For them the pointer is null, and the click does nothing when the action was not found. The
    // start by name also needs a current drawing.
    if (tool)
        if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName(tool);
}

// After a start from a button the keys typed for the tool go to the view, as after a tree click.
void FocusActiveView() {
    if (TVQadInterface* intf = BindVQadInterface()) intf->FocusActiveView();
}

// The form must already have its layout, because the bar is added to it here. The form is also the
// bar's parent. The name is read as Latin-1 and the caption as UTF-8, so Polish letters belong in
// the caption.
vcl::TToolbar97* NewBar(QWidget* form, const char* name, const char* caption) {
    auto* bar = new vcl::TToolbar97(form, QString::fromLatin1(name), QString::fromUtf8(caption));
    form->layout()->addWidget(bar);
    return bar;
}

bool IsSurveyPointType(int t) {
    return objtype::IsSurveyPointType(t);
}

// The four boundary modes of DKPP.
struct BoundaryMode {
    // Object name given to the menu action, not a text the user sees; menuCaption is the visible
    // text.
    const char* item;
    const char* menuCaption;
    const char* caption;
    // The lowest byte is red and the third is blue, so 0xFF0000 gives blue and 0x008080 gives
    // equal red and green at 128.
    unsigned color;  // 0x00BBGGRR
    // Object type that DKTB and GranicaTB activate in this mode. The exception is 999, a marker
    // for the combined mode that YqdUstawWarstweClick turns into the parcel type.
    int tag;
    const char* hint;
    int granicaImage;
    const char* poleHint;
    int poleTag;
    int poleImage;
    const char* granicaHint;
    // Object name of the number button left visible in this mode. It must be one of the three that
    // RazemDK1Click hides first; the D and DK modes share NrDTB.
    const char* shown;
};
// The row position is the item number passed to RazemDK1Click, so the order must match the item
// list documented in the header. A new row also needs the loop bound in BuildBudTB and the range
// check in RazemDK1Click raised.
constexpr BoundaryMode kModes[] = {
    {"Dzialki1", "Działki (D)", "D", 0x000000, 1001, "Tryb dzialek", 48, "Licz pole powierzchni wskazanej działki", 1,
     65, "Wstaw linię granicy działki", "NrDTB"},
    {"Kontury1", "Kontury (K)", "K", 0x008000, 1030, "Tryb konturów", 50, "Licz pole powierzchni wskazanego konturu",
     2, 72, "Wstaw linię granicy konturu", "NrKTB"},
    {"RazemDK1", "Razem (D+K)", "DK", 0xFF0000, 999, "Tryb działek i konturów", 61,
     "Licz pole powierzchni wskazanego klaso-użytku", 10, 65,
     "Wstaw równocześnie linię granicy działki i klaso-użytku", "NrDTB"},
    {"Uzytki1", "Uzytki (U)", "U", 0x008080, 1013, "Tryb użytków", 64, "Licz pole powierzchni wskazanego użytku", 14,
     73, "Wstaw linię granicy użytku", "NrUTB"},
};

// The map bar: the tools window's actions (a tool by name without the window), then the
// window's own commands; the file notice and its separator stand after the rest.
constexpr TButtonDesc kVektaButtons[] = {
    {.name = "WybVeduzorTB", .command = "WybWarstweA"},
    {.name = "WybWskTB", .command = "WybVeduzorWskazanieA", .tool = "wybierz warstwe"},
    {.name = "ToolbarButton972", .command = "WybierzPonownieA"},
    {.name = "ModAtrybTB", .command = "AtrybutyA", .tool = "atryb"},
    {.name = "ZmienWarTB", .command = "ZmienWarA", .tool = "zmien warstwe"},
    {.name = "AktOperatTB", .command = "AktOperatA"},
    {.name = "ToolbarButton971", .command = "GoToTBA", .tool = "goto pikieta"},
    {.name = "ToolbarButton973", .command = "XYA"},
    {.name = "DefPktSPBCTB", .hint = "Domyślne wartości atrybutów pikiety"},
    {.name = "OtworzPlikPikietTB", .hint = "Otwórz pikiety z pliku"},
    {.name = "LadujzBazyTB", .hint = "Otwórz pikiety z bazy"},
    {.name = "BiegOrtoTB", .caption = "BO", .hint = "Obliczenia punktów metodą biegunową i ortogonalną"},
    {.name = "ToolbarButton976", .hint = "Edytuj zaznaczone pikiety"},
    {.name = "ZapiszDoBazyTB", .hint = "Zapis rysunku do bazy"},
};
// Kept apart from the main table so that BuildVektaTB can insert the separator between the two
// groups.
constexpr TButtonDesc kVektaTail[] = {
    {.name = "FileInfoTB", .hint = "Informacja o rysunku"},
    {.name = "ToolbarButton9723", .hint = "Uruchom edytor"},
};

// The register bar: object-type buttons (a click activates the type of the button's tag), the
// area and building commands, then the tools window's actions.
constexpr TButtonDesc kBudButtons[] = {
    {.name = "ToolbarButton975", .hint = "Wstaw punkt granicy", .tag = 1004},
    {.name = "DKTB", .caption = "D", .hint = "Wstaw linię granicy działki", .tag = 1001},
    {.name = "GranicaTB", .hint = "Wstaw linię granicy działki", .tag = 1001},
    {.name = "NrDTB", .caption = "NR", .hint = "Wstaw numer działki", .tag = 1006},
    {.name = "NrKTB", .caption = "K", .hint = "Wstaw nazwę klasy", .tag = 1031},
    {.name = "NrUTB", .caption = "U", .hint = "Wstaw nazwę użytku", .tag = 1014},
    {.name = "ToolbarButton979", .hint = "Wstaw adres działki", .tag = 1007},
    {.name = "ToolbarButton9715", .hint = "Wstaw adres budynku", .tag = 1069},
    {.name = "PRzehaczenieTB", .hint = "Dodaj przehaczenie", .tag = 1009},
    {.name = "PoleTB", .hint = "Licz pole powierzchni wskazanej działki", .tag = 1},
    {.name = "PoleBTB", .tag = 8},
    {.name = "RozliczTB"},
    {.name = "JakoYQTB", .hint = "Zmień cel załadowania budynku na mapę zasadniczą", .tag = 1},
    {.name = "JakoMZTB", .hint = "Zmień cel załadowania budynku na ewidencję"},
    {.name = "SchodyBudynkuTB", .hint = "Wstaw obrys schodów do budynku"},
    {.name = "ToolbarButton9718", .hint = "Dodaj numer ewidencyjny budynku"},
    {.name = "SpocznikiReczneTB", .hint = "Dodaj spoczniki do schodów - rysowane ręcznie"},
    {.name = "ToolbarButton9713", .command = "PlaceBudynekA", .tool = "place budynek"},
    {.name = "ToolbarButton9714", .command = "SchodySpocznikiA", .tool = "ccplace domek spoczniki"},
    {.name = "ToolbarButton9717", .command = "AddAddedIlKondA", .tool = "kondygnacje"},
    {.name = "ToolbarButton9719", .command = "ModifyPunktA", .tool = "modify punkt"},
    {.name = "ToolbarButton9721", .command = "PowiazDodatekA", .tool = "dodaj dodatek"},
    {.name = "ToolbarButton9722", .command = "OdepnijDodatekA", .tool = "odepnij dodatek"},
    {.name = "ToolbarButton974", .command = "AtrybutyA", .tool = "atryb"},
    {.name = "ToolbarButton9712", .hint = "Zmień adres działki lub budynku", .command = "ModifyStringTextA",
     .tool = "ccmodify string text"},
    // The symbol tool, projecting the symbol onto a line.
    {.name = "symbolRzutujTB", .hint = "Rzutuj punkt na linię"},
};

using TClicks = std::map<std::string_view, std::function<void(TToolbarButton97*)>>;

// A button with a command runs that action; the others take their click from the map.
buttons::TMade ClickFrom(const TClicks& clicks) {
    // The map is held by reference, so it must stay alive while buttons::Build calls this
    // function. Both builders keep it as a local variable across their Build calls.
    return [&clicks](TToolbarButton97* b, const TButtonDesc& d) {
        // A command takes precedence over a map entry of the same name. A row with neither gets no
        // click handler here.
        if (d.command) {
            // The two pointers are copied out of the row so that the handler depends only on the
            // string literals, not on the descriptor reference.
            const char* action = d.command;
            const char* tool = d.tool;
            b->OnClick = [action, tool](TToolbarButton97*) { RunToolsAction(action, tool); };
        } else if (const auto it = clicks.find(d.name); it != clicks.end()) {
            // The handler is copied into the button, which lets the local map go out of scope once
            // the bar is built.
            b->OnClick = it->second;
        }
    };
}

}  // namespace

void TDigitalFrm::BuildVektaTB() {
    vcl::TToolbar97* bar = NewBar(this, "VektaTB", "Mapa");
    const TClicks clicks = {
        {"DefPktSPBCTB",
         [this](TToolbarButton97*) {
             // isHidden tests the widget's own hidden state, while isVisible would also be false
             // whenever a parent is not shown. The toggle therefore works independently of the
             // window's visibility.
             if (QWidget* w = findChild<QWidget*>(QStringLiteral("ParPktTB"))) w->setVisible(w->isHidden());
         }},
        {"OtworzPlikPikietTB", [this](TToolbarButton97* s) { RunSurveycalcAction("OtworzTxtA", s); }},
        {"LadujzBazyTB", [this](TToolbarButton97* s) { RunSurveycalcAction("PikietyZBazyA", s); }},
        {"BiegOrtoTB", [this](TToolbarButton97* s) { RunSurveycalcAction("BiegOrtoA", s); }},
        {"ToolbarButton976", [this](TToolbarButton97* s) { RunSurveycalcAction("Zmianaparampikiet1", s); }},
        {"ZapiszDoBazyTB", [this](TToolbarButton97*) { ZapiszDoBazyTBClick(); }},
        {"FileInfoTB", [this](TToolbarButton97*) { FileInfoTBClick(); }},
        {"ToolbarButton9723",
         [](TToolbarButton97* s) {
             // The menu registers its editor item with the host; without the menu nothing would run.
             TVQadInterface* intf = BindVQadInterface();
             // A non-zero result means the action did not run, and the message then names the
             // module together with the button's hint. Without a host interface the click does
             // nothing.
             if (intf && intf->RunModuleAction("menuFrm", "Edytor1") != 0)
                 TellMissingModule("zrnmenu.dll", s->toolTip().toStdString());
         }},
    };
    buttons::Build(bar, kVektaButtons, ClickFrom(clicks));
    // The separator starts hidden together with FileInfoTB; the active-drawing notice in WndProc
    // switches both at once, so no stray divider remains.
    auto* sep = new QWidget(bar);
    sep->setObjectName(QStringLiteral("ToolbarSep972"));
    bar->layout()->addWidget(sep);
    sep->hide();
    buttons::Build(bar, kVektaTail, ClickFrom(clicks));
    // Must follow both Build calls: the buttons are looked up by name and used without a null
    // check, and FileInfoTB comes from the tail table.
    for (const char* hidden : {"LadujzBazyTB", "FileInfoTB"}) findChild<TToolbarButton97*>(QLatin1String(hidden))->hide();
}

void TDigitalFrm::BuildBudTB() {
    vcl::TToolbar97* bar = NewBar(this, "BudTB", "Ewidencja");
    // The tag is read at the moment of the click, not when the bar is built. This is what lets
    // RazemDK1Click redirect DKTB and GranicaTB to another type merely by changing their tags.
    const auto byType = [this](TToolbarButton97* s) { YqdUstawWarstweClick(s->Tag()); };
    const auto pole = [this](TToolbarButton97* s) { PoleTBClick(s); };
    const auto jako = [this](TToolbarButton97* s) { JakoYQTBClick(s->Tag()); };
    const TClicks clicks = {
        {"ToolbarButton975", byType},
        {"DKTB", byType},
        {"GranicaTB", byType},
        {"NrDTB", byType},
        {"NrKTB", byType},
        {"NrUTB", byType},
        {"ToolbarButton979", byType},
        {"ToolbarButton9715", byType},
        {"PRzehaczenieTB", byType},
        {"PoleTB", pole},
        {"PoleBTB", pole},
        {"RozliczTB", pole},
        {"JakoYQTB", jako},
        {"JakoMZTB", jako},
        {"SchodyBudynkuTB", [this](TToolbarButton97*) { SchodyBudynkuTBClick(); }},
        {"ToolbarButton9718", [this](TToolbarButton97*) { ToolbarButton9718Click(); }},
        {"SpocznikiReczneTB", [this](TToolbarButton97*) { SpocznikiReczneTBClick(); }},
        {"symbolRzutujTB",
         [](TToolbarButton97*) {
             // The symbol tool is started first, then symbRzutuj is pressed and its handler is
             // called with it to select projection. The button exists only in the tools window, so
             // without that window just the tool is started by name.
             RunToolsAction("SymbolModA", "ccmodify cell");
             if (TToolbarButton97* b = ToolsWindow() ? ToolsWindow()->Button(QStringLiteral("symbRzutuj")) : nullptr) {
                 b->SetDown(true);
                 ToolsWindow()->symbProstyClick(b);
             }
         }},
    };
    buttons::Build(bar, kBudButtons, ClickFrom(clicks));
    TToolbarButton97* dk = findChild<TToolbarButton97*>(QStringLiteral("DKTB"));
    // setMenu does not take ownership of a menu, so the button is made its parent and deletes it.
    auto* menu = new QMenu(dk);
    menu->setObjectName(QStringLiteral("DKPP"));
    for (int i = 0; i < 4; ++i) {
        QAction* item = menu->addAction(QString::fromUtf8(kModes[i].menuCaption));
        item->setObjectName(QString::fromLatin1(kModes[i].item));
        // The index is captured by value because each action needs its own row number after the
        // loop has ended.
        connect(item, &QAction::triggered, this, [this, i] { RazemDK1Click(i); });
    }
    dk->setMenu(menu);
    // This mode splits the button: the arrow opens the menu, while a click on the main part still
    // activates the type in the tag.
    dk->setPopupMode(QToolButton::MenuButtonPopup);
    // The bar starts in the parcel mode, matching the table's initial captions and tags: DKTB and
    // GranicaTB carry 1001, PoleTB carries 1, and NrDTB stays visible.
    for (const char* hidden : {"NrKTB", "NrUTB"}) findChild<TToolbarButton97*>(QLatin1String(hidden))->hide();
}

// Shared click of the object-type buttons, also called by RazemDK1Click after a mode change. For
// tag 1004 the type is 1004 itself; for tag 999 the parcel type is activated and the curve tool is
// then told to add the contour.
void TDigitalFrm::YqdUstawWarstweClick(int tag) {
    const int t = tag == 999 ? objtype::kParcel : tag;
    // A refused or unknown type ends the click here, leaving the point toolbar, the running tool's
    // flag and the focus as they were.
    if (ActivateObjectType(static_cast<std::uint16_t>(t), true, true) != 0) return;
    if (IsSurveyPointType(t))
        if (QWidget* w = findChild<QWidget*>(QStringLiteral("ParPktTB"))) w->show();
    // Has to come after the activation, which starts the type's tool: the flag belongs to the tool
    // object active now. The cast yields null when another kind of tool is running, and the flag
    // is then skipped.
    if (tag == 999)
        if (auto* curve = dynamic_cast<TMBToolCompCurve*>(VQadGlobal().ActiveTool())) curve->parcelWithContour = true;
    FocusActiveView();
}

// Switches the register bar to one boundary mode and at once starts drawing in it. Item 2, for
// example, sets the caption DK in blue, gives DKTB and GranicaTB the tag 999, gives PoleTB the tag
// 10 and shows NrDTB. BuildBudTB must have run, since the buttons are used without null checks.
void TDigitalFrm::RazemDK1Click(int item) {
    if (item < 0 || item > 3) return;
    const BoundaryMode& m = kModes[item];
    const auto button = [this](const char* name) { return findChild<TToolbarButton97*>(QString::fromLatin1(name)); };
    // All three are hidden first, so the previous mode need not be known; the one named by the row
    // is shown again below.
    for (const char* n : {"NrDTB", "NrKTB", "NrUTB"}) button(n)->hide();
    TToolbarButton97* dk = button("DKTB");
    TToolbarButton97* granica = button("GranicaTB");
    TToolbarButton97* pole = button("PoleTB");
    dk->SetCaption(QString::fromLatin1(m.caption));
    QPalette pal = dk->palette();
    pal.setColor(QPalette::ButtonText, QColor(m.color & 0xFF, (m.color >> 8) & 0xFF, (m.color >> 16) & 0xFF));
    dk->setPalette(pal);
    dk->SetTag(m.tag);
    dk->setToolTip(QString::fromUtf8(m.hint));
    granica->SetImageIndex(m.granicaImage);
    pole->setToolTip(QString::fromUtf8(m.poleHint));
    pole->SetTag(m.poleTag);
    pole->SetImageIndex(m.poleImage);
    granica->setToolTip(QString::fromUtf8(m.granicaHint));
    button(m.shown)->show();
    // Both boundary buttons must carry the same tag, otherwise GranicaTB would keep placing the
    // type of the previous mode.
    granica->SetTag(dk->Tag());
    YqdUstawWarstweClick(dk->Tag());
}

void TDigitalFrm::SchodyBudynkuTBClick() {
    // The type is activated without its own command because the stairs outline tool is started by
    // name right after. SpocznikiReczneTBClick uses the same type in this way with a different
    // tool.
    if (ActivateObjectType(objtype::kStairs, true, false) != 0) return;
    if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName("ccplace domek schody");
    FocusActiveView();
}

void TDigitalFrm::ToolbarButton9718Click() {
    if (ActivateObjectType(objtype::kBuildingNumber, true, true) == 0) FocusActiveView();
}

void TDigitalFrm::SpocznikiReczneTBClick() {
    if (ActivateObjectType(objtype::kStairs, true, false) != 0) return;
    RunToolsAction("SchodySpocznikiRecznieA", "ccmodify curve spoczniki");
    FocusActiveView();
}

// Brings the bars in line with a host notice; codes not listed are ignored. Widgets are looked up
// by name and skipped when absent, so a notice may arrive before a bar has been built.
void TDigitalFrm::WndProc(const THostNotice& notice) {
    const auto show = [this](const char* name, bool visible) {
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(visible);
    };
    switch (notice.code) {
        case kNoticeScaleChanged:
            // The notice's value is the new scale. The result is not used: the coordinate edits
            // below get their format even when no trees were built.
            RebuildObjectTypeTrees(notice.value);
            for (const char* n : {"XX", "YY"})
                if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(n)))
                    w->setProperty("displayFormat", QString::fromStdString(roundCurrMask()));
            break;
        case kNoticeDatabaseChanged:
            show("ZapiszDoBazyTB", false);
            show("LadujzBazyTB", false);
            break;
        case kNoticeActiveChanged: {
            const TMBFile* f = VQadGlobal().GetF();
            // With no current drawing this is false, so the file information button and its
            // separator are hidden.
            const bool modification = f && f->IsDoModyfikacji();
            show("FileInfoTB", modification);
            show("ToolbarSep972", modification);
            show("ZapiszDoBazyTB", false);
            break;
        }
        case kNoticePointDefaults: {
            // Without the object library there are no defaults to read, and the point toolbar
            // keeps its present values.
            if (!vqObiekty) break;
            const TVQadObiekty::PointDefaults& d = vqObiekty->GetPointDefaults();
            if (auto* nr = findChild<QLineEdit*>(QStringLiteral("NR")))
                if (nr->text().toStdString() != d.number) {
                    // Setting the text in code would otherwise emit the edit's change signal as if
                    // the number had been altered there. The comparison above also spares an equal
                    // text, since setText moves the cursor to the end.
                    const QSignalBlocker block(nr);
                    nr->setText(QString::fromStdString(d.number));
                }
            // The four attributes are set on every such notice, even when the number was already
            // equal.
            SetPointAttribute('S', d.stabilisation);
            SetPointAttribute('Z', d.origin);
            SetPointAttribute('B', d.positionError);
            SetPointAttribute('C', d.feature);
            break;
        }
        default:
            break;
    }
}
