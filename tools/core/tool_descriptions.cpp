/*
 * Keeps the constant table that describes the plug-in's tools and copies one row of it into a tool
 * object. The table is built on the first ToolTable call and does not change afterwards, so the
 * lookups by class name and by key-in can hand out pointers straight into it. DescribeTool goes
 * through the class-name lookup, then turns the row's bar names into live windows through the
 * tools window it is given. A class name without a row is a programming error there and ends the
 * process.
 */
#include "tools/core/tool_descriptions.h"

#include <cstdlib>

#include "tools/core/mbvqtool.h"
#include "tools/core/tools_window.h"
#include "vcl/input_box.h"

// The local static is filled on first use, so a caller that runs during static initialisation
// already gets the whole table. The class name and key-in of a row must not be null, because the
// lookups turn them into string views; an unused shortcut is "", an unused bar is null. Rows of
// seven values leave toolCaption null. The command id is no key: many rows hold 0, and
// TMBToolModElement and TMBToolModPunkt share 0x1e000000.
const std::vector<TToolDesc>& ToolTable() {
    // Schody: the command reads as placing the building; the tool names the stairs it draws.
    static const std::vector<TToolDesc> table = {
        {"TMBToolCompCurve", "ccplace curve", "Łamana", 0x1030000, "", "curvTB", nullptr},
        {"TMBToolDeleteElement", "delete element", "Kasuj obiekt", 0x19000000, "DEL", nullptr, nullptr},
        {"TMBToolModElement", "modify element", "Modyfikuj element", 0x1e000000, "", "modifyTB", "WieleListTW"},
        {"TMBToolModPunkt", "modify punkt", "Modyfikuj punkt", 0x1e000000, "", "modifyTB", "WieleListTW"},
        {"TMBToolSymb", "change symb", "Zmień wygląd", 0x1b040000, "", "symbTB", nullptr},
        {"TMBToolAddDelVertex", "add vertex", "Dodaj wierzchołek", 0x27010000, "", "modifyTB", nullptr},
        {"TMBToolCopyMoveElement", "copy/move element", "", 0x16000000, "", nullptr, nullptr},
        {"TMBMoveParallelElement", "move parallel", "Przesuń obiekt równolegle", 0, "", "ExtendLineTB97", nullptr},
        {"TMBScaleElement", "skaluj", "Skaluj obiekt", 0, "", "ScaleObiektTB", nullptr},
        {"TMBPlaceText4Wlaz", "ccplace cell text", "Wstaw tekst", 0, "", nullptr, nullptr},
        {"TMBModyfOpis", "ccmodify text", "Modyfikuj położenie opisu", 0, "", "atrybTB", nullptr},
        {"TMBWstawOpis", "ccplace text", "Wstaw tekst", 0, "", "atrybTB", nullptr},
        {"TMBModyfAtryb", "atryb", "Modyfikuj/dodaj atrybuty", 0, "", "atrybTB", nullptr},
        {"TMBModifyStringText", "ccmodify string text", "Zmień tekst", 0, "", nullptr, nullptr},
        {"TMBDelOpisText", "atryb del", "Kasuj opis", 0, "", nullptr, nullptr},
        {"TMBPlaceSymbol", "ccplace cell", "Wstaw symbol", 0, "", "symbolTB", nullptr},
        {"TMBModifySymbol", "ccmodify cell", "Modyfikuj symbol", 0, "", "symbolTB", nullptr},
        {"TMBZmienWar", "zmien warstwe", "Zmień warstwę obiektu na aktywną", 0, "", nullptr, nullptr},
        {"TMBZmienKerg", "zmien kerg", "Zmień kerg obiektu na aktywny", 0, "Shift + k", nullptr, nullptr},
        {"TMBWybWarWsk", "wybierz warstwe", "Wybierz przeez wskazanie", 0, "", nullptr, nullptr},
        {"TMBGoToPikieta", "goto pikieta", "Idź do pikiety", 0, "", nullptr, nullptr},
        {"TMBToolModifyCompCurve", "ccmodify curve", "Modyfikuj łamaną", 0, "", "curvTB", nullptr},
        {"TMBToolCutLine", "cut curve", "Rozetnij obiekt liniowy", 0, "", nullptr, nullptr},
        {"TMBToolScalLinie", "merge lines", "Scal obiekty liniowe", 0, "", nullptr, nullptr},
        {"TMBToolExtentToIntersect", "extend to intersect", "Rozciągnij do przecięcia", 0, "", nullptr, nullptr},
        {"TMBToolExtendLine", "extend line", "Przedłuż obiekt liniowy", 0, "", "ExtendLineTB97", nullptr},
        {"TMBToolPlaceBudynek", "place budynek", "Wstaw budynek", 0, "", "curvTB", nullptr},
        {"TMBToolPlaceSchody", "ccplace domek schody", "Wstaw budynek", 0, "", "curvTB", nullptr, "Wstaw schody"},
        {"TMBToolPlaceSchodySpocznik", "ccplace domek spoczniki", "Wstaw spoczniki", 0, "", "schodyTB", nullptr},
        {"TMBModifyDodatkkondygn", "kondygnacje", "Dodatkowe kondygnacje", 0, "", nullptr, nullptr},
        {"TMBToolSkarpa", "ccplace skarpa icon", "Twórz skarpę", 0, "", "skarpaTB", nullptr},
        {"TMBPomiarOdl", "measure distance", "Pomiar odległości", 0, "", "pomiaryInfoTB", nullptr},
        {"TMBPomiarXY", "measure coord", "Pomiar współrzędnych", 0, "", "pomiaryInfoTB", nullptr},
        {"TMBPomiarArea", "measure area", "Pomiar powierzchni", 0, "", "pomiaryInfoTB", nullptr},
        {"TMBPomiarAreaByPkt", "measure area punkt", "Pomiar powierzchni obiektów przez punktu", 0, "",
         "pomiaryInfoTB", nullptr},
        {"TMBPomiarULMAAreaByPkt", "measure ulmaarea punkt", "Pomiar powierzchni ewidencyjnych przez punkt", 0, "",
         "pomiaryInfoTB", nullptr},
        {"TMBDodajPunktKalibracji", "kalibracja dodaj", "Dodanie punktu do kalibracji", 0, "", nullptr, nullptr},
        {"TMBKasujPunktyDoKalibracji", "kalibracja kasuj punkty", "Kasowanie punktów do kalibracji", 0, "", nullptr,
         nullptr},
        {"TMBUczytDeleteElement", "delete uczyt", "Kasuj obiekt", 0, "", nullptr, nullptr},
        {"TMBUczytAtrybOpisz", "atryb opisz", "Dodaj opis", 0, "", "atrybTB", nullptr},
        {"TMBToolPlaceWjazd", "ccplace domek wjazdo", "Wjazd do podziemia", 0, "", "eldodbudTB", nullptr},
        {"TMBToolPlaceBox", "ccplace domek pdol", "Wstaw element dodatkowy do budynku", 0, "", "curvTB", nullptr},
        {"TMBToolDodajDodatki", "dodaj dodatek", "Połącz dodatek z budynkiem (num. porządkowym)", 0, "", nullptr,
         nullptr},
        {"TMBToolUsunDodatki", "odepnij dodatek", "Odepnij dodatek od budynku (num. porządkowego)", 0, "", nullptr,
         nullptr},
        {"TMBToolPlaceCurve", "place curve", "Twórz krzywą", 0, "", nullptr, nullptr},
        {"TMBToolEt2Ob", "etyk2obiekt", "Zamień element na atrybut obiektu", 0, "", nullptr, nullptr},
        {"TMBToolSelect", "select", "Wybór", 0x33000000, "", nullptr, nullptr},
        {"TMBToolAddModFence", "modify fence", "Zmień ogrodzenie", 0, "", nullptr, nullptr},
        {"TMBRotateElement", "rotate", "Obróć obiekt", 0, "", "RotObiektTBar", nullptr},
        {"TMBToolMoveSegment", "move segment", "Przesuń segment element", 0, "", "modifyTB", nullptr},
        {"TMBPrzenAtr", "przenies atr", "Przenieś atrybuty punktów", 0, "", nullptr, nullptr},
        {"TMBWstawDymek", "wstaw dymek", "Wstaw pole tekstowe", 0, "", nullptr, nullptr},
        {"TMBWyroznienie", "wyroznienie", "Wyróżnienie obiektu", 0, "", nullptr, nullptr},
    };
    return table;
}

// Scans the rows in order and compares the whole name, case included. The pointer leads into the
// constant table, so a caller may keep it for the run of the program and must not free it.
const TToolDesc* FindToolDesc(std::string_view className) {
    for (const TToolDesc& d : ToolTable())
        if (className == d.className) return &d;
    return nullptr;
}

// The key-in has to match in full, not as a prefix: "ccplace cell" finds TMBPlaceSymbol although
// the row of "ccplace cell text" comes earlier. Text with other case or extra blanks finds
// nothing.
const TToolDesc* FindToolDescByKeyIn(std::string_view keyin) {
    for (const TToolDesc& d : ToolTable())
        if (keyin == d.keyin) return &d;
    return nullptr;
}

// For TMBToolPlaceSchody this gives the name "ccplace domek schody", the caption "Wstaw schody",
// the command id 0 and the bar "curvTB" as the first option window. A new tool class needs its row
// in the table before it is described here.
void DescribeTool(TMBVqTool& tool, std::string_view className, TToolsWindow* form) {
    const TToolDesc* d = FindToolDesc(className);
    if (!d) std::abort();  // every tool class has its row
    tool.name = d->keyin;
    // The row's own tool caption wins where there is one; otherwise the tool shares the command's
    // caption. Only the TMBToolPlaceSchody row sets it, since its command caption "Wstaw budynek"
    // is also that of TMBToolPlaceBudynek.
    tool.caption = d->toolCaption ? d->toolCaption : d->caption;
    tool.commandId = d->commandId;
    // Two rows have a shortcut text, "DEL" and "Shift + k"; the others pass "".
    tool.shortcut = vcl::TextToShortCut(d->key);
    // Code that uses the option windows must expect null: there may be no form, and a row without
    // a bar passes a null name, for which Bar answers null.
    tool.optionWindow1 = form ? form->Bar(d->bar1) : nullptr;
    tool.optionWindow2 = form ? form->Bar(d->bar2) : nullptr;
}
