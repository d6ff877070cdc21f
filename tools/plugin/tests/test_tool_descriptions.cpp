// Every tool of the table and every button, action and menu item of the tools window, the
// digitising, selection, legibility, justification and clean-up windows, as they are built from
// their descriptions: names, captions, hints, keys, groups, tags, images and order.
#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tools/digitising/digitalfrm.h"
#include "tools/legibility/uczytfrm.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/selection/vqsel.h"
#include "tools/text/af_setjust.h"
#include "vcl/toolbar97.h"
#include "vqshared/vqadaction.h"
#include "tools/cleanup/vqselnarz.h"

namespace tool_descriptions_test {

// Command ids and keys go into the rows as lowercase hex with no prefix and no leading zeros, the
// form kExpected is written in: 0x01030000 becomes "1030000", and zero becomes "0", never an empty
// column. A signed value passed in is first converted to unsigned, so -1 would come out as
// "ffffffff" where unsigned has 32 bits.
std::string Hex(unsigned v) {
    // A 32-bit unsigned needs at most 8 hex digits and the closing zero, 9 bytes in all, so 16
    // leaves room to spare.
    char buf[16];
    // The size is taken from the array itself, so buf has to stay an array here. Were it a pointer
    // parameter, sizeof would give the pointer's size and the text could be cut short.
    std::snprintf(buf, sizeof buf, "%x", v);
    // The return type makes a std::string out of the characters before buf goes out of scope, so
    // the caller gets its own copy.
    return buf;
}

// toStdString encodes as UTF-8, so the Polish captions compare equal only while the literals of
// kExpected are UTF-8 bytes too. A null QString and an empty one both give an empty column, so the
// rows do not tell them apart.
std::string Str(const QString& s) { return s.toStdString(); }

// Takes the object name of the direct parent, whatever kind of widget that is. For curvN this is
// the bar curvTB, but for the buttons of the justification window it is the form itself,
// TxtJustFrm, and for the scroll buttons of a tab bar it is Qt's own name qt_tabwidget_tabbar.
std::string BarName(const QWidget* w) {
    // The tests run from left to right, so a null widget or a top-level one stops before the name
    // is read and gives an empty string. A parent without an object name gives an empty column as
    // well.
    return w && w->parentWidget() ? Str(w->parentWidget()->objectName()) : std::string();
}

// One line per button of a window in creation order: bar|name|caption|hint|group|tag|image index|image.
void Buttons(const QWidget& window, const char* what, std::vector<std::string>& out) {
    // findChildren goes down through all levels, so buttons nested in bars and pages are found
    // without naming the bars. It also finds the ones Qt makes itself: ScrollLeftButton and
    // ScrollRightButton of a tab bar have rows in the digit and narz parts, so putting a tab
    // widget into a window adds rows here. The order of the result is part of what is compared,
    // since the test matches rows by position.
    for (const QToolButton* b : window.findChildren<QToolButton*>()) {
        // The window's label comes first because object names repeat between windows:
        // ToolbarButton971 exists in the digit, uczyt and narz rows. The closing bar ends the name
        // column, so both branches below start straight with the caption.
        std::string line = std::string(what) + "|" + BarName(b) + "|" + Str(b->objectName()) + "|";
        // The class of the button at run time decides the shape of the row. A TToolbarButton97
        // gets eight more columns, while for a plain QToolButton the cast gives null and the else
        // branch writes four.
        if (const auto* t = qobject_cast<const vcl::TToolbarButton97*>(b)) {
            // Of the picture only its presence is kept, as "img" or nothing, so another picture in
            // its place shows only if the image index changes too. The last column names the
            // attached menu: pomiarAreaTB ends in "0|0|-1|img|flat|pomiarAreaPP". With no menu the
            // row ends in an empty column, hence the closing bar in most expected rows.
            line += Str(t->Caption()) + "|" + Str(t->toolTip()) + "|" + std::to_string(t->GroupIndex()) + "|" +
                    std::to_string(t->Tag()) + "|" + std::to_string(t->ImageIndex()) + "|" +
                    (t->Image().isNull() ? "" : "img") + "|" + (t->Flat() ? "flat" : "") + "|" +
                    (t->menu() ? Str(t->menu()->objectName()) : "");
        } else {
            // A plain QToolButton has no group or image index of its own, so its row holds text,
            // hint, "check" if it can be checked, and the tag from the dynamic property "Tag". A
            // property never set reads as an invalid QVariant, whose toInt is 0. That is why Qt's
            // scroll button, with no text and no hint, gives "ScrollLeftButton||||0", while J6
            // ends in "check|6".
            line += Str(b->text()) + "|" + Str(b->toolTip()) + "|" + (b->isCheckable() ? "check" : "") + "|" +
                    std::to_string(b->property("Tag").toInt());
        }
        // Rows are only appended, never sorted or merged. Moving a button within its window
        // therefore changes the result even if all its properties stay the same.
        out.push_back(line);
    }
    // Menu rows follow all button rows of the same window, and the word "menu" stands where a
    // button has its bar. Only menus that are descendants of the window are found, and a menu
    // without actions leaves no row: SP, ZP, BP and CP are named by digit buttons but have no item
    // rows. The tag comes from the action's data and the image index from a property; either one
    // unset reads as 0. FenceCutModePP shows both in use, from "0|20" to "7|27".
    for (const QMenu* m : window.findChildren<QMenu*>())
        for (const QAction* a : m->actions())
            out.push_back(std::string(what) + "|menu|" + Str(m->objectName()) + "|" + Str(a->objectName()) + "|" +
                          Str(a->text()) + "|" + std::to_string(a->data().toInt()) + "|" +
                          std::to_string(a->property("ImageIndex").toInt()));
}

// Collects everything into one flat list, in this order: tools, actions, then the windows labelled
// tools, digit, sel, uczyt, just and narz. kExpected has its parts in the same order, so moving a
// block here means moving its rows there. Narzedzia and vqtmainFrm are used without a null check
// and must exist before the call.
std::vector<std::string> Describe() {
    std::vector<std::string> out;
    // One index serves two lists, the tool objects and the rows of ToolTable. It gives the right
    // pairs only while both have the same length and order, which EachToolHasTheFieldsOfItsRow
    // asserts on its own.
    for (std::size_t i = 0; i < Narzedzia->Count(); ++i) {
        TMBVqTool* t = Narzedzia->Tool(i);
        // The class name is read from the table, the other columns from the live tool. It is
        // needed to tell tools apart: TMBToolModElement and TMBToolModPunkt share the command id
        // 1e000000 and both option bars. A missing option window leaves its column empty. The last
        // column would read "table" for a TMBTableTool; no expected tool row has it, so a tool
        // that became one would fail the comparison.
        out.push_back(std::string("tool|") + ToolTable()[i].className + "|" + t->name + "|" + t->caption + "|" +
                      Hex(t->commandId) + "|" + Hex(t->shortcut) + "|" +
                      (t->optionWindow1 ? Str(t->optionWindow1->objectName()) : "") + "|" +
                      (t->optionWindow2 ? Str(t->optionWindow2->objectName()) : "") + "|" +
                      (dynamic_cast<TMBTableTool*>(t) ? "table" : ""));
    }
    // The list is walked as it stands, and an action name may come more than once: ccmodify_textA
    // has one row in the category Tools and another in Atrybuty, both with key 2054, and both rows
    // have to be there.
    for (const TVclAction* a : vqtmainFrm->VQadToolList()) {
        // Not every action in the list starts a tool. For the others, such as XYA or AktOperatA,
        // the cast gives null and the row is still written, with its tool column empty.
        const auto* t = qobject_cast<const TMBToolAction*>(a);
        // The prefix "tool:" keeps two cases apart that would look alike without it: a tool action
        // with an empty tool name, as in "etodn2obA|||0|tool:|hidden", and an action that is no
        // tool action, as in "WybWarstweA||DrawTools|75||". Visibility is written only when it is
        // off, so a visible action ends in an empty column.
        out.push_back("action|" + Str(a->objectName()) + "|" + Str(a->text()) + "|" + Str(a->Category) + "|" +
                      Hex(a->ShortCut()) + "|" + (t ? "tool:" + t->GetToolName() : "") + "|" +
                      (a->isVisible() ? "" : "hidden"));
    }
    // This reads the main window that is already open, not a new one, so the rows show its state
    // at the moment of the call. Texts that may change at run time count too: pomiarOdlTB and
    // pomiarOdlSumaTB are expected with the caption "0.000".
    Buttons(*vqtmainFrm, "tools", out);
    {
        // A new window is built on the stack, so the rows show what its constructor leaves behind,
        // untouched by earlier use. The braces end its life before the next window is made;
        // nothing else may delete it, and the rows keep only copies of its texts.
        TDigitalFrm digital(nullptr);
        // Besides the buttons of its bars, this window adds the two scroll buttons of a tab bar
        // and the four items of the menu DKPP, which close the digit part of the list.
        Buttons(digital, "digit", out);
    }
    {
        // Again a window of its own in a block of its own, gone at the closing brace, so at most
        // one of these local windows exists at a time.
        TvqselFrm sel(nullptr);
        // Captions are compared as they are stored, with the ampersand that marks the access key:
        // selWewnPlotu is expected as "&o", not "o". This window has no menu items, so the sel
        // part consists of button rows only.
        Buttons(sel, "sel", out);
    }
    // This window is used only if it already exists; none is made here. Without it the list is 26
    // rows shorter, 23 buttons and 3 menu items, and the just rows move up into its place. The
    // test then fails on the count and on the rows that follow, instead of crashing on a null
    // pointer.
    if (UczytFrm) Buttons(*UczytFrm, "uczyt", out);
    {
        // Nine checkable buttons are expected from this window, in reading order: the top row J0,
        // J6, J12, then the middle one, then the bottom one.
        TTxtJustFrm just(nullptr);
        // These buttons are plain QToolButtons and take the else branch of Buttons. Their tag
        // repeats the number in the name, which is 6 times the column plus the row, both counted
        // from 0: PRAWA-ŚRODEK is column 2, row 1, so 6 * 2 + 1 = 13, the tag of J13.
        Buttons(just, "just", out);
    }
    {
        // The last window built, with the same lifetime as the others: its rows have to be taken
        // before the closing brace destroys it.
        TvqselNarzFrm narz(nullptr);
        // Here each of the window's own buttons has a parent to itself, named after the button
        // with "Bar" added, such as KergiBar for Kergi. Spaces at the end of a caption count in
        // the comparison, as in that of zDigitTB, so an editor that trims text inside literals
        // would break the match.
        Buttons(narz, "narz", out);
    }
    return out;
}

// As the windows were built before their tables became descriptions: tool|class|key-in|caption|
// command id|key|bar|bar; action|name|text|category|key|tool; a window's button|bar|name|caption|
// hint|group|tag|image index|image|flat|menu (a picker's: caption|hint|checkable|tag); its menu
// items menu|name|caption|tag|image index.
const char* const kExpected[] = {
    "tool|TMBToolCompCurve|ccplace curve|Łamana|1030000|0|curvTB||",
    "tool|TMBToolDeleteElement|delete element|Kasuj obiekt|19000000|2e|||",
    "tool|TMBToolModElement|modify element|Modyfikuj element|1e000000|0|modifyTB|WieleListTW|",
    "tool|TMBToolModPunkt|modify punkt|Modyfikuj punkt|1e000000|0|modifyTB|WieleListTW|",
    "tool|TMBToolSymb|change symb|Zmień wygląd|1b040000|0|symbTB||",
    "tool|TMBToolAddDelVertex|add vertex|Dodaj wierzchołek|27010000|0|modifyTB||",
    "tool|TMBToolCopyMoveElement|copy/move element||16000000|0|||",
    "tool|TMBMoveParallelElement|move parallel|Przesuń obiekt równolegle|0|0|ExtendLineTB97||",
    "tool|TMBScaleElement|skaluj|Skaluj obiekt|0|0|ScaleObiektTB||",
    "tool|TMBPlaceText4Wlaz|ccplace cell text|Wstaw tekst|0|0|||",
    "tool|TMBModyfOpis|ccmodify text|Modyfikuj położenie opisu|0|0|atrybTB||",
    "tool|TMBWstawOpis|ccplace text|Wstaw tekst|0|0|atrybTB||",
    "tool|TMBModyfAtryb|atryb|Modyfikuj/dodaj atrybuty|0|0|atrybTB||",
    "tool|TMBModifyStringText|ccmodify string text|Zmień tekst|0|0|||",
    "tool|TMBDelOpisText|atryb del|Kasuj opis|0|0|||",
    "tool|TMBPlaceSymbol|ccplace cell|Wstaw symbol|0|0|symbolTB||",
    "tool|TMBModifySymbol|ccmodify cell|Modyfikuj symbol|0|0|symbolTB||",
    "tool|TMBZmienWar|zmien warstwe|Zmień warstwę obiektu na aktywną|0|0|||",
    "tool|TMBZmienKerg|zmien kerg|Zmień kerg obiektu na aktywny|0|204b|||",
    "tool|TMBWybWarWsk|wybierz warstwe|Wybierz przeez wskazanie|0|0|||",
    "tool|TMBGoToPikieta|goto pikieta|Idź do pikiety|0|0|||",
    "tool|TMBToolModifyCompCurve|ccmodify curve|Modyfikuj łamaną|0|0|curvTB||",
    "tool|TMBToolCutLine|cut curve|Rozetnij obiekt liniowy|0|0|||",
    "tool|TMBToolScalLinie|merge lines|Scal obiekty liniowe|0|0|||",
    "tool|TMBToolExtentToIntersect|extend to intersect|Rozciągnij do przecięcia|0|0|||",
    "tool|TMBToolExtendLine|extend line|Przedłuż obiekt liniowy|0|0|ExtendLineTB97||",
    "tool|TMBToolPlaceBudynek|place budynek|Wstaw budynek|0|0|curvTB||",
    "tool|TMBToolPlaceSchody|ccplace domek schody|Wstaw schody|0|0|curvTB||",
    "tool|TMBToolPlaceSchodySpocznik|ccplace domek spoczniki|Wstaw spoczniki|0|0|schodyTB||",
    "tool|TMBModifyDodatkkondygn|kondygnacje|Dodatkowe kondygnacje|0|0|||",
    "tool|TMBToolSkarpa|ccplace skarpa icon|Twórz skarpę|0|0|skarpaTB||",
    "tool|TMBPomiarOdl|measure distance|Pomiar odległości|0|0|pomiaryInfoTB||",
    "tool|TMBPomiarXY|measure coord|Pomiar współrzędnych|0|0|pomiaryInfoTB||",
    "tool|TMBPomiarArea|measure area|Pomiar powierzchni|0|0|pomiaryInfoTB||",
    "tool|TMBPomiarAreaByPkt|measure area punkt|Pomiar powierzchni obiektów przez punktu|0|0|pomiaryInfoTB||",
    "tool|TMBPomiarULMAAreaByPkt|measure ulmaarea punkt|Pomiar powierzchni ewidencyjnych przez punkt|0|0|pomiaryInfoTB||",
    "tool|TMBDodajPunktKalibracji|kalibracja dodaj|Dodanie punktu do kalibracji|0|0|||",
    "tool|TMBKasujPunktyDoKalibracji|kalibracja kasuj punkty|Kasowanie punktów do kalibracji|0|0|||",
    "tool|TMBUczytDeleteElement|delete uczyt|Kasuj obiekt|0|0|||",
    "tool|TMBUczytAtrybOpisz|atryb opisz|Dodaj opis|0|0|atrybTB||",
    "tool|TMBToolPlaceWjazd|ccplace domek wjazdo|Wjazd do podziemia|0|0|eldodbudTB||",
    "tool|TMBToolPlaceBox|ccplace domek pdol|Wstaw element dodatkowy do budynku|0|0|curvTB||",
    "tool|TMBToolDodajDodatki|dodaj dodatek|Połącz dodatek z budynkiem (num. porządkowym)|0|0|||",
    "tool|TMBToolUsunDodatki|odepnij dodatek|Odepnij dodatek od budynku (num. porządkowego)|0|0|||",
    "tool|TMBToolPlaceCurve|place curve|Twórz krzywą|0|0|||",
    "tool|TMBToolEt2Ob|etyk2obiekt|Zamień element na atrybut obiektu|0|0|||",
    "tool|TMBToolSelect|select|Wybór|33000000|0|||",
    "tool|TMBToolAddModFence|modify fence|Zmień ogrodzenie|0|0|||",
    "tool|TMBRotateElement|rotate|Obróć obiekt|0|0|RotObiektTBar||",
    "tool|TMBToolMoveSegment|move segment|Przesuń segment element|0|0|modifyTB||",
    "tool|TMBPrzenAtr|przenies atr|Przenieś atrybuty punktów|0|0|||",
    "tool|TMBWstawDymek|wstaw dymek|Wstaw pole tekstowe|0|0|||",
    "tool|TMBWyroznienie|wyroznienie|Wyróżnienie obiektu|0|0|||",
    "action|selectA|select|DrawTools|201b|tool:select|",
    "action|select_infoA|select info|DrawTools|0|tool:select info|",
    "action|select_grupaA|select grupa|DrawTools|0|tool:select grupa|",
    "action|ccplace_curveA|ccplace curve|DrawTools|0|tool:ccplace curve|",
    "action|ccplace_textA|ccplace text|DrawTools|0|tool:ccplace text|",
    "action|ccmodify_string_textA|ccmodify string text|DrawTools|2058|tool:ccmodify string text|",
    "action|wybierz_warstweA|wybierz warstwe|DrawTools|2057|tool:wybierz warstwe|",
    "action|zmien_warstweA|zmien warstwe|DrawTools|205a|tool:zmien warstwe|",
    "action|wstaw_dymekA|wstaw dymek|DrawTools|0|tool:wstaw dymek|",
    "action|place_fence_shapeA|place fence shape|Tools|0|tool:place fence shape|",
    "action|place_fenceA|place fence|Tools|2046|tool:place fence|",
    "action|modify_fenceA|modify fence|Tools|0|tool:modify fence|",
    "action|delete_fenceA|delete fence|Tools|0|tool:delete fence|",
    "action|delete_elementA|delete element|Tools|202e|tool:delete element|",
    "action|modify_elementA|modify element|Tools|204d|tool:modify element|",
    "action|change_symbA|change symb|Tools|0|tool:change symb|",
    "action|change_symb_uzgA|change symb uzg|Tools|0|tool:change symb uzg|",
    "action|change_symb_drop_fillA|change symb drop fill|Tools|0|tool:change symb drop fill|",
    "action|change_symb_drop_hatchA|change symb drop hatch|Tools|0|tool:change symb drop hatch|",
    "action|add_vertexA|add vertex|Tools|2056|tool:add vertex|",
    "action|del_vertexA|del vertex|Tools|6056|tool:del vertex|",
    "action|copy_elementA|copy element|Tools|2043|tool:copy element|",
    "action|copy_element_odniesienieA|copy element odniesienie|Tools|0|tool:copy element odniesienie|",
    "action|move_elementA|move element|Tools|6043|tool:move element|",
    "action|rotateA|rotate|Tools|0|tool:rotate|",
    "action|goto_pikietaA|goto pikieta|Tools|4047|tool:goto pikieta|",
    "action|ccmodify_cellA|ccmodify cell|Tools|2053|tool:ccmodify cell|",
    "action|ccmodify_textA|ccmodify text|Tools|2054|tool:ccmodify text|",
    "action|ccmodify_curveA|ccmodify curve|Tools|204c|tool:ccmodify curve|",
    "action|cut_curveA|cut curve|Tools|2047|tool:cut curve|",
    "action|merge_linesA|merge lines|Tools|2050|tool:merge lines|",
    "action|extend_to_intersectA|extend to intersect|Tools|202e|tool:extend to intersect|",
    "action|move_parallelA|move parallel|Tools|0|tool:move parallel|",
    "action|extend_lineA|extend line|Tools|0|tool:extend line|",
    "action|move_segmentA|move segment|Tools|0|tool:move segment|",
    "action|ccmodify_atrybA|ccmodify atryb|Tools|6041|tool:ccmodify atryb|",
    "action|modify_punktA|modify punkt|Tools|0|tool:modify punkt|",
    "action|skalujA|skaluj|Tools|0|tool:skaluj|",
    "action|place_budynekA|place budynek|Budynek|2042|tool:place budynek|",
    "action|schody_obrysA|schody obrys|Budynek|2045|tool:schody obrys|",
    "action|ccplace_domek_spocznikiA|ccplace domek spoczniki|Budynek|6045|tool:ccplace domek spoczniki|",
    "action|adresA|adres|Budynek|0|tool:adres|",
    "action|kondygnacjeA|kondygnacje|Budynek|0|tool:kondygnacje|",
    "action|dodaj_dodatekA|dodaj dodatek|Budynek|0|tool:dodaj dodatek|",
    "action|odepnij_dodatekA|odepnij dodatek|Budynek|0|tool:odepnij dodatek|",
    "action|ccmodify_curve_spocznikiA|ccmodify curve spoczniki|Budynek|0|tool:ccmodify curve spoczniki|",
    "action|uczyt_numer_adres_budynku_2ptA|uczyt numer adres_budynku 2pt|Uczytelnianie|0|tool:uczyt numer adres_budynku 2pt|",
    "action|uczyt_numer_dzialka_originA|uczyt numer dzialka origin|Uczytelnianie|0|tool:uczyt numer dzialka origin|",
    "action|uczyt_numer_obreb_2ptA|uczyt numer obreb 2pt|Uczytelnianie|0|tool:uczyt numer obreb 2pt|",
    "action|uczyt_numer_arkusz_2ptA|uczyt numer arkusz 2pt|Uczytelnianie|0|tool:uczyt numer arkusz 2pt|",
    "action|uczyt_numer_adres_2ptA|uczyt numer adres 2pt|Uczytelnianie|0|tool:uczyt numer adres 2pt|",
    "action|uczyt_numer_klasouzA|uczyt numer klasouz|Uczytelnianie|0|tool:uczyt numer klasouz|",
    "action|uczyt_numer_uzytekA|uczyt numer uzytek|Uczytelnianie|0|tool:uczyt numer uzytek|",
    "action|uczyt_numer_klasaA|uczyt numer klasa|Uczytelnianie|0|tool:uczyt numer klasa|",
    "action|przesun_uczyt_numerA|przesun uczyt numer|Uczytelnianie|0|tool:przesun uczyt numer|",
    "action|delete_uczytA|delete uczyt|Uczytelnianie|0|tool:delete uczyt|",
    "action|uczyt_numer_ulicaA|uczyt numer ulica|Uczytelnianie|0|tool:uczyt numer ulica|",
    "action|uczyt_numer_atrybutA|uczyt numer atrybut|Uczytelnianie|0|tool:uczyt numer atrybut|",
    "action|atrybA|atryb|Atrybuty|2041|tool:atryb|",
    "action|ccmodify_textA|ccmodify text|Atrybuty|2054|tool:ccmodify text|",
    "action|atryb_delA|atryb del|Atrybuty|6044|tool:atryb del|",
    "action|measure_distanceA|measure distance|Pomiar|0|tool:measure distance|",
    "action|measure_areaA|measure area|Pomiar|0|tool:measure area|",
    "action|measure_coordA|measure coord|Pomiar|0|tool:measure coord|",
    "action|measure_area_punktA|measure area punkt|Pomiar|0|tool:measure area punkt|",
    "action|DodajPunktyA|kalibracja dodaj|Kalibracja|0|tool:kalibracja dodaj|",
    "action|KasujLacznePunkty|kalibracja kasuj punkty pytaj|Kalibracja|0|tool:kalibracja kasuj punkty pytaj|",
    "action|narz_uzg_atrA|narz uzg atr|Narzędzia|0|tool:narz uzg atr|",
    "action|atryb_opiszA|atryb opisz||0|tool:atryb opisz|",
    "action|et2obA|etyk2obiekt||0|tool:etyk2obiekt|",
    "action|etodn2obA|||0|tool:|hidden",
    "action|WybWarstweA||DrawTools|75||",
    "action|AktOperatA|Op|DrawTools|204f||",
    "action|WybierzPonownieA|WybierzPonownieA|DrawTools|204e||",
    "action|XYA|XY|Tools|2020||",
    "action|ListaObiektowA|ListaObiektowA|Narzędzia|604f||",
    "tools|curvTB|curvN|Q||1|0|-1|img|flat|",
    "tools|curvTB|curvP|W||1|0|-1|img|flat|",
    "tools|curvTB|curvArc|Y||1|0|-1|img|flat|",
    "tools|curvTB|curvBox|B||1|0|-1|img|flat|",
    "tools|curvTB|curvBoxPrzylegle|N||1|0|-1|img|flat|",
    "tools|curvTB|curvWielok|K||1|0|-1|img|flat|",
    "tools|curvTB|curvWielokRadTB|D||5|0|-1|img|flat|",
    "tools|curvTB|curvClose|A||0|0|-1|img|flat|",
    "tools|curvTB|curvUndoLastPoint|Z||0|0|-1|img|flat|",
    "tools|curvTB|curvReversePoints|R||0|0|-1|img|flat|",
    "tools|curvTB|curvSegP|S||3|0|-1|img|flat|",
    "tools|curvTB|curvSegPLock|X||4|0|-1|img|flat|",
    "tools|curvTB|curvClosed|C||6|0|-1|img|flat|",
    "tools|curvTB|prostopadleDo|F||7|0|-1|img|flat|",
    "tools|curvTB|curvSegLenOn|D||2|0|-1|img|flat|",
    "tools|curvTB|curvSegOrto|O||2|0|-1|img|flat|",
    "tools|curvTB|curvTaktuj|T||8|0|-1|img|flat|",
    "tools|curvTB|curvViewDlu|V||9|0|-1|img|flat|",
    "tools|curvTB|curvSegAngleOn|I||10|0|-1|img|flat|",
    "tools|ToolsTB|ToolbarButton9718|I|Historia obiektu|0|0|-1|img|flat|",
    "tools|ToolsTB|select_infoTB||Wskaż|0|0|-1|img|flat|",
    "tools|ToolsTB|place_fenceTB||Płot|0|0|-1|img|flat|",
    "tools|ToolsTB|change_symbTB||Zmień wygląd|0|0|-1|img|flat|",
    "tools|ToolsTB|select_grupaTB||Wybór grupy|0|0|-1|img|flat|",
    "tools|ToolsTB|selectTB||Wybór|0|0|-1|img|flat|",
    "tools|modifyTB|modVertRownolegleTB|Q|Zachowaj kąty przy przesuwaniu wierzchołków (\"Q\")|1|0|-1|img|flat|",
    "tools|modifyTB|modPunktUtworzKopieTB|K|Wstawia nowy punkt biorąc dane o SPBC z przesuniętego punktu.\r\nNie przejmuje danych identyfikacyjnych z bazy oraz numeru z operatu i systemowego.\r\nNie tworzy historii punktu|2|0|-1|img|flat|",
    "tools|symbTB|symbFill|F|Wypełnienie (\"F\")|1|0|-1|img|flat|",
    "tools|symbTB|symbSetTB|Q|Zmień wygląd (\"Q\")|14|0|-1|img|flat|",
    "tools|symbTB|symbUzgTB|W|Ustaw wygląd przez wskazanie (\"W\")|14|0|-1|img|flat|",
    "tools|symbTB|symbDropFillTB|||14|0|-1|img|flat|",
    "tools|symbTB|symbDropSzrafTB|||14|0|-1|img|flat|",
    "tools|atrybTB|opisProsty|Q|Opis prosty (\"Q\")|1|0|-1|img|flat|",
    "tools|atrybTB|opisNa|N|Opis na obiekcie (\"N\")|1|0|-1|img|flat|",
    "tools|atrybTB|opisWzdluz|W|Opis wzdłuż przewodu (\"W\")|1|0|-1|img|flat|",
    "tools|atrybTB|opis2pt|R|Tekst z obrotem - punkt wstawienia i kierunek (\"R\")|1|0|-1|img|flat|",
    "tools|atrybTB|opisUlam|U||1|0|-1|img|flat|",
    "tools|atrybTB|odnAuto|A|Opis na odnosniku - położenie opisu automatyczne (\"A\")|1|0|-1|img|flat|",
    "tools|atrybTB|odnLeft|S|Opis na odnosniku - położenie opisu z lewej (\"S\")|1|0|-1|img|flat|",
    "tools|atrybTB|odnRight|D|Opis na odnosniku - położenie opisu z prawej (\"D\")|1|0|-1|img|flat|",
    "tools|atrybTB|opisNaLock|X||3|0|-1|img|flat|",
    "tools|atrybTB|OpisRot180TB|G||4|0|-1|img|flat|",
    "tools|atrybTB|opisTxtJustTB|J||0|0|-1|img|flat|",
    "tools|symbolTB|symbNa|N|Symbol na obiekcie (\"N\")|9|0|-1|img|flat|",
    "tools|symbolTB|symbProsty|Q|Wstaw symbol (\"Q\")|9|0|-1|img|flat|",
    "tools|symbolTB|symb2pt|R|Symbol na 2 punktu (punkt wstawienia i kierunek)  (\"R\")|10|0|-1|img|flat|",
    "tools|symbolTB|symbNaLock|X|Zablokuj wyjście poza końce obiektu (\"X\")|3|0|-1|img|flat|",
    "tools|symbolTB|symbRot180|G|Zmień kąt symbolu o 180 stopni (\"G\")|13|0|-1|img|flat|",
    "tools|symbolTB|symbRzutuj|A|Rzutuj symbol na obiekt liniowy (\"A\")|9|0|-1|img|flat|",
    "tools|ModObLinTB|ToolbarButton9725||Modyfikuj położenie opisu atrybutu|0|0|-1|img|flat|",
    "tools|ModObLinTB|modify_elementTB||Modyfikuj element|0|0|-1|img|flat|",
    "tools|ModObLinTB|add_vertexTB||Dodaj wierzchołek|0|0|-1|img|flat|",
    "tools|ModObLinTB|del_vertexTB||Usuń wierzchołek|0|0|-1|img|flat|",
    "tools|ModObLinTB|move_segmentTB||Przesuń segment element|0|0|-1|img|flat|",
    "tools|ModObLinTB|move_elementTB||Przesuń obiekt|0|0|-1|img|flat|",
    "tools|ModObLinTB|copy_elementTB||Kopiuj obiekt|0|0|-1|img|flat|",
    "tools|ModObLinTB|rotateTB||Obróć obiekt|0|0|-1|img|flat|",
    "tools|ModObLinTB|skalujTB||Skaluj obiekt|0|0|-1|img|flat|",
    "tools|ModObLinTB|move_parallelTB||Przesuń obiekt równolegle|0|0|-1|img|flat|",
    "tools|ModObLinTB|extend_lineTB||Przedłuż obiekt liniowy|0|0|-1|img|flat|",
    "tools|ModObLinTB|extend_to_intersectTB||Rozciągnij do przecięcia|0|0|-1|img|flat|",
    "tools|ModObLinTB|cut_curveTB||Rozetnij obiekt liniowy|0|0|-1|img|flat|",
    "tools|ModObLinTB|merge_linesTB||Scal obiekty liniowe|0|0|-1|img|flat|",
    "tools|ModObLinTB|ccmodify_curveTB||Modyfikuj łamaną|0|0|-1|img|flat|",
    "tools|ModObLinTB|ccmodify_cellTB||Modyfikuj symbol|0|0|-1|img|flat|",
    "tools|ModObLinTB|ccmodify_textTB||Modyfikuj położenie opisu|0|0|-1|img|flat|",
    "tools|ModObLinTB|delete_elementTB||Kasuj obiekt|0|0|-1|img|flat|",
    "tools|skarpaTB|skarpGora|G|Wskaż obiekty góry skarpy|12|0|-1|img|flat|",
    "tools|skarpaTB|skarpDol|D|Wskaż obiekty dołu skarpy|12|0|-1|img|flat|",
    "tools|skarpaTB|skarpUsunSegment|U|Usuń wskazany obiekt z wyboru|12|0|-1|img|flat|",
    "tools|skarpaTB|skarpPar|P|Parametry skarpowania|0|0|-1|img|flat|",
    "tools|skarpaTB|skarpRefresh|R|Przemaluj skarpę|0|0|-1|img|flat|",
    "tools|skarpaTB|skarpOK|K|Zatwierdź skarpę|0|0|-1|img|flat|",
    "tools|PomiaryTB|pomiarAreaTB||Pomiar powierzchni ewidencyjnych przez punkt|0|0|-1|img|flat|pomiarAreaPP",
    "tools|PomiaryTB|measure_distanceTB||Pomiar odległości|0|0|-1|img|flat|",
    "tools|PomiaryTB|measure_areaTB||Pomiar powierzchni|0|0|-1|img|flat|",
    "tools|PomiaryTB|measure_coordTB||Pomiar współrzędnych|0|0|-1|img|flat|",
    "tools|PomiaryTB|measure_area_punktTB||Pomiar powierzchni obiektów przez punktu|0|0|-1|img|flat|",
    "tools|pomiaryInfoTB|pomiarOdlTB|0.000||0|0|-1||flat|",
    "tools|pomiaryInfoTB|pomiarOdlSumaTB|0.000||0|0|-1||flat|",
    "tools|pomiaryInfoTB|pomiarStop|||0|0|-1|img|flat|",
    "tools|pomiaryInfoTB|PomiarAreaByPktUstTB|||0|0|-1|img|flat|",
    "tools|pomiaryInfoTB|PomiarAreaByPktPrzecieciaTB||Wciśnięty: linie łączone w przecięciach; zwolniony: tylko linie o wspólnych końcach|31|0|-1|img|flat|",
    "tools|pomiaryInfoTB|PomiarAreaByPktInfoTB||Pokaż wynik w oknie informacji o obiekcie|32|0|-1|img|flat|",
    "tools|eldodbudTB|segmentLock|X|Zablokuj wyjście poza końce wskazanego segmentu|1|0|-1|img|flat|",
    "tools|ExtendLineTB97|extLineLenTB|D|Wielkość wydłużenia segmentu|1|0|-1|img|flat|",
    "tools|ExtendLineTB97|makeCopyTB|C|Utwórz kopię|2|0|-1|img|flat|",
    "tools|ObiektowanieTB|PrzekladanieTB|PR|Przekładanie na obiekty VEKTA|0|0|-1||flat|",
    "tools|ObiektowanieTB|E2ATB|E-A||0|0|-1||flat|",
    "tools|ObiektowanieTB|NarzTB|NA|Narzędzia|0|0|-1||flat|",
    "tools|ObiektowanieTB|et2obZUDTB|ZU|Powoduje, że podczas etykietowania przewodów, opis przewodu będzie w formacie [sygnatura zud][atrybuty] np. 7442-100/2006eN.\nZ takiego opisu zostanie wyciągnięta sygnatura sprawy ZUDP i atrybuty przewodu. Atrybuty przewodu nie mogą zawierać cyfr !!!|1|0|-1||flat|",
    "tools|ObiektowanieTB|et2obTB|E-O|Zamień element na atrybut obiektu|0|0|-1||flat|",
    "tools|PlotTBar|PlotTB||Wstaw płot|0|0|-1|img|flat|",
    "tools|PlotTBar|WstawPlotProstakatnyTB||Wstaw płot prostokątny|0|0|-1|img|flat|",
    "tools|PlotTBar|ToolbarButton9729||Wstaw płot przez wskazanie poligonu|0|0|-1|img|flat|",
    "tools|PlotTBar|OpenFenceTB||Wczytaj płot z pliku|0|0|-1|img|flat|",
    "tools|PlotTBar|SaveFenceTB||Zapisz płot do pliku|0|0|-1|img|flat|",
    "tools|PlotTBar|WytnijPlotemTB||Wycinanie płotem|0|0|-1|img|flat|",
    "tools|PlotTBar|WytnijPlotemModeTB|||0|0|-1|img|flat|FenceCutModePP",
    "tools|PlotTBar|WytnijPlotemSelTB||Wycinanie płotem do wyboru|0|0|-1|img|flat|",
    "tools|TrwalyHiliteTBar|TrwalyHiliteTB|||1|0|-1|img|flat|",
    "tools|TrwalyHiliteTBar|TrwalyHiliteAddObTB|||0|0|-1|img|flat|",
    "tools|TrwalyHiliteTBar|TrwalyHiliteDelTB||Usuń trwałe podświetlenie|0|0|-1|img|flat|",
    "tools|AtrybutyTB|PrzeliczRgRdTB|Przelicz rzędne|Przeliczanie rzędnych|0|0|-1|img|flat|",
    "tools|AtrybutyTB|ToolbarButton9726|pkt||0|0|-1|img|flat|",
    "tools|PolaTekstoweTBar|PoleTxtOpcjeTB||Parametry wstawiania pól tekstowych|0|0|-1|img|flat|",
    "tools|OpisTW|WstawHashDzTB|#||0|1|-1||flat|",
    "tools|OpisTW|WstawWLDzTB|WL||0|2|-1||flat|",
    "tools|OpisTW|WstawKUDzTB|KU||0|3|-1||flat|",
    "tools|RotObiektTBar|rotOb2ptTB|2pt||1|0|-1|img|flat|",
    "tools|RotObiektTBar|rotOb3ptTB|3pt||1|0|-1|img|flat|",
    "tools|RotObiektTBar|rotObValTB|Kąt||1|0|-1|img|flat|",
    "tools|RotObiektTBar|rotObUseSelTB|SEL||2|0|-1|img|flat|",
    "tools|RotObiektTBar|rotObUseCenterTB|C||3|0|-1|img|flat|",
    "tools|WyroznienieTB|WyroznienieSettingsTB||Ustawienie wyróżnienia obszaru|3|0|-1|img|flat|",
    "tools|WyroznienieTB|WyroznienieWskObTB||Wyróżnij obszar przez wskazanie obiektu obszarowego|1|0|-1|img|flat|",
    "tools|WyroznienieTB|WyroznienieAreaPktTB||Wyróżnij obszar przez wskazanie punktu wewnątrz linii tworzących obszar (uwzględnia aktualnie wybraną warstwę tworzenia obiektu)|1|0|-1|img|flat|",
    "tools|WyroznienieTB|WyroznienieZarysTB|||1|0|-1|img|flat|",
    "tools|WyroznienieTB|Only1WyroznienieTB|1|Pozwól na wstawienie tylko jednego wyróżnienia dla aktywnej veduzor|2|0|-1|img|flat|",
    "tools|WyroznienieTB|ToolbarButton974||Kasowanie wyróżnienia dla aktywnej veduzor|0|0|-1|img|flat|",
    "tools|ScaleObiektTB|scaleObValTB|SK||1|0|-1|img|flat|",
    "tools|ScaleObiektTB|scaleOb3ptTB|3pt||1|0|-1|img|flat|",
    "tools|ScaleObiektTB|scaleObUseCenterTB|C||2|0|-1|img|flat|",
    "tools|ScaleObiektTB|scaleObUseSelTB|SEL||3|0|-1|img|flat|",
    "tools|ScaleObiektTB|scaleLockTB|L||4|0|-1|img|flat|",
    "tools|menu|PP|Uczytelnianie1|Uczytelnianie|0|-1",
    "tools|menu|PP|EdycjaK1M|Wybierz warstwę|0|-1",
    "tools|menu|WielePP|Wszystkie1|Wszystkie|1|-1",
    "tools|menu|WielePP|aden1|Żaden|0|-1",
    "tools|menu|pomiarAreaPP|Dziaki1|Działki|1001|-1",
    "tools|menu|pomiarAreaPP|Konturu1|Konturu klasouż.|1030|-1",
    "tools|menu|pomiarAreaPP|Kontwdz1|Klasoużytek w dz.|2|-1",
    "tools|menu|pomiarAreaPP|Kontwdzrozl1|Rozlicz kont. w dz.|3|-1",
    "tools|menu|pomiarAreaPP|Budynku1|Budynku|1060|-1",
    "tools|menu|pomiarAreaPP|Zlozdzialki1|Złóż działki i klasoużytki|4|-1",
    "tools|menu|pomiarAreaPP|Rozliczbudynkiwdziakach1|Rozlicz budynki w działkach|5|-1",
    "tools|menu|pomiarAreaPP|Rozliczkonturywdziakach1|Rozlicz kontury w działkach|6|-1",
    "tools|menu|FenceCutModePP|Wewntrz1|Wewnątrz|0|20",
    "tools|menu|FenceCutModePP|Wewntrzprzecinanie2|Wewnątrz-zawieranie|1|21",
    "tools|menu|FenceCutModePP|Wewntrzprzecinanie1|Wewnątrz-przecinanie|2|22",
    "tools|menu|FenceCutModePP|Zewntrz1|Zewnątrz|3|23",
    "tools|menu|FenceCutModePP|Zewntrzprzecinanie2|Zewnątrz-zawieranie|4|24",
    "tools|menu|FenceCutModePP|Zewntrzprzecinanie1|Zewnątrz-przecinanie|5|25",
    "tools|menu|FenceCutModePP|Rozcinanie1|Rozcinanie|6|26",
    "tools|menu|FenceCutModePP|Rozcinanie2|Tylko przecięcia z płotem|7|27",
    "digit|VektaTB|WybVeduzorTB|||0|0|-1|img||",
    "digit|VektaTB|WybWskTB|||0|0|-1|img||",
    "digit|VektaTB|ToolbarButton972|||0|0|-1|img||",
    "digit|VektaTB|ModAtrybTB|||0|0|-1|img||",
    "digit|VektaTB|ZmienWarTB|||0|0|-1|img||",
    "digit|VektaTB|AktOperatTB|||0|0|-1|img||",
    "digit|VektaTB|ToolbarButton971|||0|0|-1|img||",
    "digit|VektaTB|ToolbarButton973|||0|0|-1|img||",
    "digit|VektaTB|DefPktSPBCTB||Domyślne wartości atrybutów pikiety|0|0|-1|img||",
    "digit|VektaTB|OtworzPlikPikietTB||Otwórz pikiety z pliku|0|0|-1|img||",
    "digit|VektaTB|LadujzBazyTB||Otwórz pikiety z bazy|0|0|-1|img||",
    "digit|VektaTB|BiegOrtoTB|BO|Obliczenia punktów metodą biegunową i ortogonalną|0|0|-1|||",
    "digit|VektaTB|ToolbarButton976||Edytuj zaznaczone pikiety|0|0|-1|img||",
    "digit|VektaTB|ZapiszDoBazyTB||Zapis rysunku do bazy|0|0|-1|img||",
    "digit|VektaTB|FileInfoTB||Informacja o rysunku|0|0|-1|img||",
    "digit|VektaTB|ToolbarButton9723||Uruchom edytor|0|0|-1|img||",
    "digit|BudTB|ToolbarButton975||Wstaw punkt granicy|0|1004|-1|img||",
    "digit|BudTB|DKTB|D|Wstaw linię granicy działki|0|1001|-1|||DKPP",
    "digit|BudTB|GranicaTB||Wstaw linię granicy działki|0|1001|-1|img||",
    "digit|BudTB|NrDTB|NR|Wstaw numer działki|0|1006|-1|||",
    "digit|BudTB|NrKTB|K|Wstaw nazwę klasy|0|1031|-1|||",
    "digit|BudTB|NrUTB|U|Wstaw nazwę użytku|0|1014|-1|||",
    "digit|BudTB|ToolbarButton979||Wstaw adres działki|0|1007|-1|img||",
    "digit|BudTB|ToolbarButton9715||Wstaw adres budynku|0|1069|-1|img||",
    "digit|BudTB|PRzehaczenieTB||Dodaj przehaczenie|0|1009|-1|img||",
    "digit|BudTB|PoleTB||Licz pole powierzchni wskazanej działki|0|1|-1|img||",
    "digit|BudTB|PoleBTB|||0|8|-1|img||",
    "digit|BudTB|RozliczTB|||0|0|-1|img||",
    "digit|BudTB|JakoYQTB||Zmień cel załadowania budynku na mapę zasadniczą|0|1|-1|img||",
    "digit|BudTB|JakoMZTB||Zmień cel załadowania budynku na ewidencję|0|0|-1|img||",
    "digit|BudTB|SchodyBudynkuTB||Wstaw obrys schodów do budynku|0|0|-1|img||",
    "digit|BudTB|ToolbarButton9718||Dodaj numer ewidencyjny budynku|0|0|-1|img||",
    "digit|BudTB|SpocznikiReczneTB||Dodaj spoczniki do schodów - rysowane ręcznie|0|0|-1|img||",
    "digit|BudTB|ToolbarButton9713|||0|0|-1|img||",
    "digit|BudTB|ToolbarButton9714|||0|0|-1|img||",
    "digit|BudTB|ToolbarButton9717|||0|0|-1|img||",
    "digit|BudTB|ToolbarButton9719|||0|0|-1|img||",
    "digit|BudTB|ToolbarButton9721|||0|0|-1|img||",
    "digit|BudTB|ToolbarButton9722|||0|0|-1|img||",
    "digit|BudTB|ToolbarButton974|||0|0|-1|img||",
    "digit|BudTB|ToolbarButton9712||Zmień adres działki lub budynku|0|0|-1|img||",
    "digit|BudTB|symbolRzutujTB||Rzutuj punkt na linię|0|0|-1|img||",
    "digit|ParPktTB|SB|S-0|Stabilizacja punktu|0|0|-1|||SP",
    "digit|ParPktTB|ZB|Z-0|Zródło pochodzenia|0|0|-1|||ZP",
    "digit|ParPktTB|BB|B-0|Błąd położenia punktu|0|0|-1|||BP",
    "digit|ParPktTB|CB|CH|Cecha punktu|0|0|-1|||CP",
    "digit|ParPktTB|NRSBTop|+||0|0|-1|||",
    "digit|ParPktTB|NRSBBottom|-||0|0|-1|||",
    "digit|ParPktTB|xyTB|xy|Wprowadzenie współrzędnych - kliknij ay pokazać/ukryć kontrolki|90|0|-1|||",
    "digit|ParPktTB|WrysujTB||Wrysuj punkt o podanych współrzędnych|0|0|-1|img||",
    "digit|ParPktTB|KeyInTB|xy=|Wyślij współrzędne do aktualnej komendy|0|0|-1|||",
    "digit|ParPktTB|TransfTB||Włącz transformację w locie dla wprowadzonych współrzędnych|91|0|-1|img||",
    "digit|GoToTB|Pik2XYTB||Wciśnięty - jeżeli pikieta zostanie znaleziona,\r\nto jej współrzędne zostaną wysłane do aktualnej komendy.\r\nWyciśnięty - wybrane pikiety zostanąpokazane w widoku.|90|0|-1|img||",
    "digit|qt_tabwidget_tabbar|ScrollLeftButton||||0",
    "digit|qt_tabwidget_tabbar|ScrollRightButton||||0",
    "digit|menu|DKPP|Dzialki1|Działki (D)|0|0",
    "digit|menu|DKPP|Kontury1|Kontury (K)|0|0",
    "digit|menu|DKPP|RazemDK1|Razem (D+K)|0|0",
    "digit|menu|DKPP|Uzytki1|Uzytki (U)|0|0",
    "sel|SelekcjaTB|selWewnPlotu|&o|Wybór obiektów wewnątrz płotu|0|0|-1|||",
    "sel|SelekcjaTB|selAtrybuty|&a|Wybór po atrybutach|0|0|-1|||",
    "sel|SelekcjaTB|TxtTB|txt|Wybór tekstów|0|0|-1|||",
    "sel|SelekcjaTB|WarTB|W|Wybierz po warstwie obiektów|0|0|-1|||",
    "sel|SelekcjaTB|KrgTB|KRG|Wybierz po kergu|0|0|-1|||",
    "sel|SelekcjaTB|selDelTB||Kasuje wybrane obiekty|0|0|-1|img||",
    "sel|SelekcjaTB|allTB||Zaznacz wszystko|0|0|-1|img||",
    "sel|SelekcjaTB|toggleTB||Przełącz zaznaczenie|0|0|-1|img||",
    "sel|SelekcjaTB|noneTB||Odznacz wszystko|0|0|-1|img||",
    "sel|DodatkoweTB|fposTB|fpos||0|0|-1|||",
    "sel|DodatkoweTB|oidTB|oid||0|0|-1|||",
    "sel|DodatkoweTB|WygenZBazyTB|Wygenerowane z bazy||0|0|-1|||",
    "sel|DodatkoweTB|linnasymbTB|elem. liniowe na warstwach NIEliniowych||0|0|-1|||",
    "sel|DodatkoweTB|BudNieWMZTB|Budynki (nie ład do MZ)|Budynki, które nie zostana załadowane do MZ (przy wyłaczeniu opcji w ładowarce MZ)|0|0|-1|||",
    "sel|DodatkoweTB|DodNieWMZTB|Dodatki (nie ład do MZ)||0|0|-1|||",
    "sel|DodatkoweTB|KolorTB|kolor||0|0|-1|||",
    "sel|DodatkoweTB|ObiektyTlaTB|Obiekty tła||0|0|-1|||",
    "uczyt|UczytTW|UczytDzTB||Uczytelnianie działki|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton973|KU|Uczytelnienie klasoużytku|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton974|U|Uczytelnienie użytku|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton975|K|Uczytelnienie konturu klasyfikacyjnego|0|0|-1|||",
    "uczyt|UczytTW|JedenTB|1|Dopuść tylko jeden numer w działce lub opis w konturze klasoużytku|1|0|-1|||",
    "uczyt|UczytTW|ToolbarButton971||Uczytelnienie numeru punktu granicznego|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton972||Uczytlenienie adresu działki|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton9710||Uczytlenienie adresu działki|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton978|||0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton979|Atr||0|0|-1|||",
    "uczyt|UczytTW|UczytObrTB||Uczytelnienie obębu|0|0|-1|||ObrPP",
    "uczyt|UczytTW|UczytArkTB||Uczytelnienie arkusza mapy|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton976|Przesuń opis||0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton977|||0|0|-1|||",
    "uczyt|UczytTW|ZBazaTB||Zapisuj zmiany redakcji w bazie|2|0|-1|||",
    "uczyt|UczytTW|WstawPolnocTB|N|Wstaw znak północy|0|0|-1|||",
    "uczyt|UczytTW|ObszOpracTB||Wstaw obszar opracowania|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton9712||Wstaw obszar opracowania npdst. płotu|0|0|-1|||",
    "uczyt|UczytTW|dodatkTekstTB|TT|Wstaw dodatkowy tekst|0|0|-1|||dodatkTekstPP",
    "uczyt|UczytTW|czerwonaLiniaTB||Wstaw czerwoną kreskę|0|0|-1|||",
    "uczyt|UczytTW|Kol2CzbTB||Zamień kolor obiektom na czarny|0|0|-1|||",
    "uczyt|UczytTW|War2KolTB||Zamień kolor obiektom na właściwy dla ich warstw|0|0|-1|||",
    "uczyt|UczytTW|ToolbarButton9711||Analizuj rysunek i rysuj style poboczne gdzie to możliwe|0|0|-1|||PopupMenu1",
    "uczyt|menu|ObrPP|NazwaMI|Nazwa|0|0",
    "uczyt|menu|ObrPP|ObrNumerMI|Numer|0|0",
    "uczyt|menu|PopupMenu1||nie widać mnie|0|0",
    "just|TxtJustFrm|J0|LG|Justyfikacja LEWA-GÓRA ('y')|check|0",
    "just|TxtJustFrm|J6|SG|Justyfikacja ŚRODEK-GÓRA ('u')|check|6",
    "just|TxtJustFrm|J12|PG|Justyfikacja PRAWA-GÓRA ('i')|check|12",
    "just|TxtJustFrm|J1|LS|Justyfikacja LEWA-ŚRODEK ('h')|check|1",
    "just|TxtJustFrm|J7|SS|Justyfikacja ŚRODEK-ŚRODEK ('j')|check|7",
    "just|TxtJustFrm|J13|PS|Justyfikacja PRAWA-ŚRODEK ('k')|check|13",
    "just|TxtJustFrm|J2|LD|Justyfikacja LEWA-DÓŁ ('n')|check|2",
    "just|TxtJustFrm|J8|SD|Justyfikacja ŚRODEK-DÓŁ ('m')|check|8",
    "just|TxtJustFrm|J14|PD|Justyfikacja PRAWA-DÓŁ (',')|check|14",
    "narz|porzPikTBBar|porzPikTB|Porządkuj pikiety z warstw i bazy (RUVEDA)||0|0|-1|||",
    "narz|ToolbarButton9711Bar|ToolbarButton9711|Zamiań skrót na id cechy (z generacją słownika)||0|0|-1|||",
    "narz|UsunEtykBudTBBar|UsunEtykBudTB|Usuń opisy budynków npdst. wygenerowanych budynków||0|0|-1|||",
    "narz|UsunZdublTarasyTBBar|UsunZdublTarasyTB|Usuwaj zdublowane tarasy||0|0|-1|||",
    "narz|zanNrEwBudTBBar|zanNrEwBudTB|Zanumeruj id budynków||0|0|-1|||",
    "narz|ToolbarButton975Bar|ToolbarButton975|Włącz widoczność nrew budynku||0|0|-1|||",
    "narz|ToolbarButton976Bar|ToolbarButton976|Eksportuj nr_ew do pliku||0|0|-1|||",
    "narz|rzpWykonajTBBar|rzpWykonajTB|Analizuj i popraw rzędne przewodu||0|0|-1|||",
    "narz|ToolbarButton973Bar|ToolbarButton973|Poprawność sygnatury||0|0|-1|||",
    "narz|TestAreaDiffTBBar|TestAreaDiffTB|Test AreaDiff||0|0|-1|||",
    "narz|ToolbarButton974Bar|ToolbarButton974|Szukaj DGNAttryb 31225||0|0|-1|||",
    "narz|ToolbarButton979Bar|ToolbarButton979|Znajdź kontury||0|0|-1|||",
    "narz|ZerujTloTBBar|ZerujTloTB|Zeruj tło||0|0|-1|||",
    "narz|ProstujAtr2TBBar|ProstujAtr2TB|Prostuj rzędną (1838 i 1847)||0|0|-1|||",
    "narz|SelObiektID2PlikTBBar|SelObiektID2PlikTB|Obiekt_id selekcji do pliku (MZ)||0|0|-1|||",
    "narz|BledyKrytyczneTBBar|BledyKrytyczneTB|Błędy krytyczne|Poprawia błędy krytyczne|0|0|-1|||",
    "narz|RozetnijWarstwiceTBBar|RozetnijWarstwiceTB|Rozcinanie warstwic|Rozcina warstwice (tylko rysowane krzywymi), gdy odległość pomiędzy punktami kontrolnymi jest większa od parametru|0|0|-1|||",
    "narz|ZmJustTekstuTBBar|ZmJustTekstuTB|Zmień justyfikację tekstu||0|0|-1|||",
    "narz|ToolbarButton977Bar|ToolbarButton977|Dopisz fpos do zaznaczonych tekstów (unikalność tekstów)||0|0|-1|||",
    "narz|ToolbarButton9710Bar|ToolbarButton9710|obiekt_id 4 !(tlo,zmodyf, skas)||0|0|-1|||",
    "narz|SetArc2ElmTBBar|SetArc2ElmTB|Przypisz łuk do Warstwic (>2pkt)||0|0|-1|||",
    "narz|ToolbarButton9712Bar|ToolbarButton9712|Zamień łuki na krzywe||0|0|-1|||",
    "narz|KergiBar|Kergi|1. Przypisz dokumenty npdst. pikiet w pliku gł. lub odniesieniu||0|0|-1|||",
    "narz|ToolbarButton972Bar|ToolbarButton972|2. Przypisz pochodzenie \"z operatu\" npdst. pikiet w pliku gł. lub odniesieniu||0|1|-1|||",
    "narz|BezKERGTBBar|BezKERGTB|Szuk. ob. bez dok.||0|0|-1|||",
    "narz|zDigitTBBar|zDigitTB|3. Przypisz pochodzenie \"z digitalizacji\" do selekcji ||0|0|-1|||",
    "narz|zDigitKasujTBBar|zDigitKasujTB|4. Zeruj pochodzenie w selekcji ||0|0|-1|||",
    "narz|ToolbarButton978Bar|ToolbarButton978|Sprawdź sygnatury kerg/zudp w rysunku||0|0|-1|||",
    "narz|Mslink2OperatLinkTBBar|Mslink2OperatLinkTB|Kowertuj op.mslink na OperatLink||0|0|-1|||",
    "narz|ScalajLinieTBBar|ScalajLinieTB|Scalaj obiekty lin.(ta sama warstwa)|Scala linie widoczne w aktywnym widoku, więc wynik zależy od powiększenia: ciąg urwany na krawędzi widoku i linie zdublowane trafiają na listę błędów. Kasowanie zdublowanych obiektów działa na całym rysunku.|0|0|-1|||",
    "narz|RozbijZaznaczoneTBBar|RozbijZaznaczoneTB|Rozbij zaznaczone obiekty liniowe||0|0|-1|||",
    "narz|KasujDubleTBBar|KasujDubleTB|Kasuj zdublowane obiekty MZ(51). UNQ=war,obiekt_typ,crc,ranga. Tylko obiekt_id = 0|Działa na całym rysunku, niezależnie od tego, co widać w aktywnym widoku (scalanie linii obejmuje tylko linie widoczne w widoku).|0|0|-1|||",
    "narz|CzKryciaObTBBar|CzKryciaObTB|Spr. częsciowe krycia ob. liniowych (z tą samą warstwą), spr. MINIMY |Szuka wspólnych odcinków: oba końce odcinka muszą być wierzchołkami obu linii (te same współrzędne). Linie pokrywające się na odcinku o innych wierzchołkach nie są zgłaszane.|0|0|-1|||",
    "narz|PowiazPikietyZRzTBBar|PowiazPikietyZRzTB|Powiąż pikiety wysokościowe z najbliższym tekstem - rzędną            ||0|0|-1|||",
    "narz|ToolbarButton971Bar|ToolbarButton971|Powiąż ob. z rz. i et||0|0|-1|||",
    "narz|TekstCelka2PktEwTBBar|TekstCelka2PktEwTB|Tekst, celka -> pkt. ewid.||0|0|-1|||",
    "narz|Lin2WlazyTBBar|Lin2WlazyTB|Konwertuj linie na włazy|Konwertuje włazy prostok, kwadratowe, zasuwy i drzewa , które są kształtami na celki.\r\nFunkcjaznajduje tylko elementy z właściwą warstwą.|0|0|-1|||",
    "narz|DodLitTBBar|DodLitTB|Dodaje literę sieci do tekstów|Dodaje na koniec opisu przewodu literkę zgodną z typem sieci|0|0|-1|||",
    "narz|qt_tabwidget_tabbar|ScrollLeftButton||||0",
    "narz|qt_tabwidget_tabbar|ScrollRightButton||||0",
    "narz|menu|PopupMenu1|redobsz1|red -> obsz|0|0",
};

// The fixture adds nothing of its own; whatever the tests find ready, such as Narzedzia and
// vqtmainFrm, has to come from the set-up in PluginTest.
class ToolDescriptions : public PluginTest {};

// Compares the whole description with the fixed list, so a changed caption, hint, key or order
// fails here even if the tool table and the objects agree with each other. An intended change
// needs its row in kExpected changed with it, and a new button needs its row at the place where
// Describe reaches it, not at the end.
TEST_F(ToolDescriptions, EveryToolBarAndWindowAsBefore) {
    // Taken once and kept, so the count and the single rows are checked against the same reading
    // of the windows.
    const std::vector<std::string> rows = Describe();
    // The literals are copied into strings so that both sides have the same type, and size and
    // index work alike on them.
    const std::vector<std::string> expected(std::begin(kExpected), std::end(kExpected));
    // EXPECT and not ASSERT: with a wrong count the test goes on to the rows, and the first one
    // that differs shows where something was added or lost. The count alone would not say where.
    EXPECT_EQ(rows.size(), expected.size());
    // The loop stops at the end of the shorter list, so neither is read past its end: with 3 rows
    // against 2 expected, indexes 0 and 1 are compared and the third is reported only by the count
    // above. One row inserted in the middle shifts those after it and gives a run of failures, of
    // which the first is the one to look at. The printed index counts from 0 over the whole list,
    // not within a window.
    for (std::size_t i = 0; i < std::min(rows.size(), expected.size()); ++i) EXPECT_EQ(rows[i], expected[i]) << i;
}

// Takes the table as the truth and checks that each tool object was built from its row. The other
// test cannot tell whether the table or the building of the tool is at fault; this one fails only
// when the two disagree, and it needs no change when a row of the table is edited on purpose.
TEST_F(ToolDescriptions, EachToolHasTheFieldsOfItsRow) {
    // ASSERT, because the loop below uses one index for both lists. If there were fewer tools than
    // rows, Tool(i) would be asked for positions that do not exist.
    ASSERT_EQ(Narzedzia->Count(), ToolTable().size());
    for (std::size_t i = 0; i < ToolTable().size(); ++i) {
        const TToolDesc& d = ToolTable()[i];
        // Adds the class name to each failure message until the end of this pass of the loop.
        // Without it a failed comparison would show two values but not the tool they belong to.
        SCOPED_TRACE(d.className);
        // The tool is looked up by class name here and by position on the next line, so both ways
        // of reaching it are tried.
        TMBVqTool* t = Narzedzia->Find(d.className);
        // Both lookups must give the same object, which ties the order of the tools to the order
        // of the table. It also means that a class name must be unique: for two rows with the same
        // name and separate tools, Find could match only one of them. ASSERT ends the test before
        // t is used, so a null from Find is not followed; the remaining tools then go unchecked.
        ASSERT_EQ(t, Narzedzia->Tool(i));
        // The key-in of the row becomes the name of the tool, and this is also the text the action
        // rows show after "tool:", as in "tool:ccplace curve".
        EXPECT_EQ(t->name, d.keyin);
        // A row may give the tool a caption different from its general one: toolCaption wins when
        // it is set, and caption is used only when it is null. An empty toolCaption is not null,
        // so it wins too and leaves the tool without a caption.
        EXPECT_EQ(t->caption, d.toolCaption ? d.toolCaption : d.caption);
        // Compared as a number, where the other test compares its hex text. The key of the tool is
        // not checked in this loop; it is held only by the tool rows of kExpected, such as 2e for
        // TMBToolDeleteElement.
        EXPECT_EQ(t->commandId, d.commandId);
        // Compares the pointers, which is stricter than the bar's name in the expected rows:
        // another widget with the same name would not pass. For a row that names no bar, Bar has
        // to give back the same value that the tool holds.
        EXPECT_EQ(t->optionWindow1, vqtmainFrm->Bar(d.bar1));
        // The second bar is checked apart from the first, so two bars in swapped places fail. In
        // the expected rows only TMBToolModElement and TMBToolModPunkt have one, WieleListTW,
        // beside their first bar modifyTB.
        EXPECT_EQ(t->optionWindow2, vqtmainFrm->Bar(d.bar2));
    }
}

}  // namespace tool_descriptions_test
