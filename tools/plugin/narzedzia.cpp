#include "plugin/narzedzia.h"

#include <string_view>

#include "host_binding.h"
#include "drawing/mbtoolskarpa.h"
#include "text/mbwstawopis.h"
#include "input_box.h"
#include "vqad/model/mb_file.h"
#include "core/tool_factory.h"
#include "vqad/state/global.h"
#include "toolbar97.h"
#include "vqadintf.h"
#include "plugin/vqtmain.h"

TNarzedzia* Narzedzia = nullptr;

const std::vector<TToolEntry>& ToolTable() {
    static const std::vector<TToolEntry> table = {
        {"TMBToolCompCurve", "ccplace curve", "Łamana", 0x1030000, "", "curvTB", nullptr},
        {"TMBToolDeleteElement", "delete element", "Kasuj obiekt", 0x19000000, "DEL", nullptr, nullptr},
        {"TMBToolModElement", "modify element", "Modyfikuj element", 0x1e000000, "", "modifyTB", "WieleListTW"},
        {"TMBToolModPunkt", "modify punkt", "Modyfikuj punkt", 0x1e000000, "", "modifyTB", nullptr},
        {"TMBToolSymb", "change symb", "Zmień wygląd", 0x1b040000, "", "symbTB", nullptr},
        {"TMBToolAddDelVertex", "add vertex", "Dodaj wierzchołek", 0x27010000, "", nullptr, nullptr},
        {"TMBToolCopyMoveElement", "copy/move element", "", 0x16000000, "", nullptr, nullptr},
        {"TMBMoveParallelElement", "move parallel", "Przesuń obiekt równolegle", 0, "", nullptr, nullptr},
        {"TMBScaleElement", "skaluj", "Skaluj obiekt", 0, "", "ScaleObiektTB", nullptr},
        {"TMBPlaceText4Wlaz", "ccplace cell text", "Wstaw tekst", 0, "", "atrybTB", nullptr},
        {"TMBModyfOpis", "ccmodify text", "Modyfikuj położenie opisu", 0, "", "atrybTB", nullptr},
        {"TMBWstawOpis", "ccplace text", "Wstaw tekst", 0, "", "atrybTB", nullptr},
        {"TMBModyfAtryb", "atryb", "Modyfikuj/dodaj atrybuty", 0, "", nullptr, nullptr},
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
        {"TMBToolPlaceBudynek", "place budynek", "Wstaw budynek", 0, "", "curvTB", "eldodbudTB"},
        {"TMBToolPlaceSchody", "ccplace domek schody", "Wstaw budynek", 0, "", "curvTB", "schodyTB"},
        {"TMBToolPlaceSchodySpocznik", "ccplace domek spoczniki", "Wstaw spoczniki", 0, "", "curvTB", "schodyTB"},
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
        {"TMBToolPlaceWjazd", "ccplace domek wjazdo", "Wjazd do podziemia", 0, "", "curvTB", nullptr},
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
        {"TMBToolMoveSegment", "move segment", "Przesuń segment element", 0, "", nullptr, nullptr},
        {"TMBPrzenAtr", "przenies atr", "Przenieś atrybuty punktów", 0, "", nullptr, nullptr},
        {"TMBWstawDymek", "wstaw dymek", "Wstaw pole tekstowe", 0, "", nullptr, nullptr},
        {"TMBWyroznienie", "wyroznienie", "Wyróżnienie obiektu", 0, "", nullptr, nullptr},
    };
    return table;
}

TMBTableTool::TMBTableTool(const TToolEntry& entry, TvqtmainFrm* form) : entry_(entry) {
    name = entry.command;
    caption = entry.caption;
    commandId = entry.commandId;
    shortcut = vcl::TextToShortCut(entry.shortcut);
    if (form) {
        optionWindow1 = form->Bar(entry.optionWindow1);
        optionWindow2 = form->Bar(entry.optionWindow2);
    }
}

namespace {

// The tools that have a class of their own; the others are table tools until their issues come.
std::unique_ptr<TMBVqTool> MakeTool(const TToolEntry& entry, TvqtmainFrm* form) {
    if (const TToolMaker make = FindToolMaker(entry.className)) return make(form);
    const std::string_view cls = entry.className;
    if (cls == "TMBWstawOpis") return std::make_unique<TMBWstawOpis>();
    if (cls == "TMBToolSkarpa") return std::make_unique<TMBToolSkarpa>();
    return std::make_unique<TMBTableTool>(entry, form);
}

}  // namespace

TNarzedzia::TNarzedzia(TvqtmainFrm* form) {
    const auto& table = ToolTable();
    tools_.reserve(table.size());
    for (const TToolEntry& entry : table) {
        tools_.push_back(MakeTool(entry, form));
        classNames_.push_back(entry.className);
    }
}

TNarzedzia::~TNarzedzia() {
    while (!tools_.empty()) tools_.pop_back();
}

TMBVqTool* TNarzedzia::Find(const std::string& className) const {
    for (std::size_t i = 0; i < tools_.size(); ++i)
        if (className == classNames_[i]) return tools_[i].get();
    return nullptr;
}

void CreateToolHolder(TvqtmainFrm* form) {
    LendBuiltToolLookup([](const std::string& className) { return Narzedzia ? Narzedzia->Find(className) : nullptr; });
    Narzedzia = new TNarzedzia(form);
    if (TVQadInterface* intf = BindVQadInterface()) intf->RegisterToolForm(0, form);
}

void DestroyToolHolder(TvqtmainFrm* form) {
    if (TVQadInterface* intf = BindVQadInterface()) intf->UnregisterToolForm(0, form);
    delete Narzedzia;
    Narzedzia = nullptr;
    if (TMBFile* f = VQadGlobal().GetF()) f->StartDefaultCommand(nullptr);
}
