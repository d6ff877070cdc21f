// The tools window's bars, controls and action list, as designed.
#include <QCheckBox>
#include <QFrame>
#include <functional>
#include <string_view>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLayout>
#include <QMenu>

#include "core/drop_down_combo.h"
#include "pickers/paletakolorow.h"
#include "input_box.h"
#include "spin_edit.h"
#include "svg_icon.h"
#include "toolbar97.h"
#include "plugin/vqtmain.h"
#include "pickers/wyborgrubosci.h"

namespace {

struct BarDef {
    const char* name;
    const char* caption;
    const char* hint;
    bool window;  // a tool window rather than a bar
};

// "TOOL": a tool's option bar; "#DockL": a command bar. The host reads the hints.
constexpr BarDef kBars[] = {
    {"curvTB", "Łamana", "TOOL", false},
    {"ToolsTB", "Wskazywanie", "#DockL", false},
    {"modifyTB", "Modyfikuj elementy", "TOOL", false},
    {"symbTB", "Wygląd obiektu", "TOOL", false},
    {"atrybTB", "Opis atrybutów", "TOOL", false},
    {"symbolTB", "Symbol", "TOOL", false},
    {"ModObLinTB", "Modyfikacja obiektów", "#DockL", false},
    {"skarpaTB", "Skarpa", "TOOL", false},
    {"PomiaryTB", "Pomiary", "#DockL", false},
    {"pomiaryInfoTB", "Pomiary - kliknij aby skopiować do schowka", "TOOL", false},
    {"WieleListTW", "Modyfikowane obiekty", "TOOL", true},
    {"eldodbudTB", "", "TOOL", false},
    {"ExtendLineTB97", "Rozciągnij linię", "TOOL", false},
    {"schodyTB", "Schody", "TOOL", false},
    {"ObiektowanieTB", "Obiektowanie", "", false},
    {"PlotTBar", "Płot", "", false},
    {"TrwalyHiliteTBar", "Podświetlenie", "", false},
    {"AtrybutyTB", "Atrybuty", "", false},
    {"PolaTekstoweTBar", "Pola tekstowe", "", false},
    {"OpisTW", "Rejestr", "", true},
    {"RotObiektTBar", "Obrót", "TOOL", false},
    {"WyroznienieTB", "Wyróżnienie", "", false},
    {"ScaleObiektTB", "Skalowanie", "TOOL", false},
};

struct ButtonDef {
    const char* bar;
    const char* name;
    const char* caption;  // its letter is the button's key while the bar's tool runs
    int group;            // non-zero: the button keeps a Down state
    int tag = 0;
    const char* hint = "";
};

constexpr ButtonDef kButtons[] = {
    // Start modes (one group: exactly one is down), then the segment options and operations.
    {"curvTB", "curvN", "Q", 1},
    {"curvTB", "curvP", "W", 1},
    {"curvTB", "curvArc", "Y", 1},
    {"curvTB", "curvBox", "B", 1},
    {"curvTB", "curvBoxPrzylegle", "N", 1},
    {"curvTB", "curvWielok", "K", 1},
    {"curvTB", "curvWielokRadTB", "D", 5},
    {"curvTB", "curvClose", "A", 0},
    {"curvTB", "curvUndoLastPoint", "Z", 0},
    {"curvTB", "curvReversePoints", "R", 0},
    {"curvTB", "curvSegP", "S", 3},
    {"curvTB", "curvSegPLock", "X", 4},
    {"curvTB", "curvClosed", "C", 6},
    {"curvTB", "prostopadleDo", "F", 7},
    {"curvTB", "curvSegLenOn", "D", 2},
    {"curvTB", "curvSegOrto", "O", 2},
    {"curvTB", "curvTaktuj", "T", 8},
    {"curvTB", "curvViewDlu", "V", 9},
    {"curvTB", "curvSegAngleOn", "I", 10},
    {"ToolsTB", "ToolbarButton9718", "I", 0, 0, "Historia obiektu"},
    {"modifyTB", "modVertRownolegleTB", "Q", 1, 0, "Zachowaj kąty przy przesuwaniu wierzchołków (\"Q\")"},
    {"modifyTB", "modPunktUtworzKopieTB", "K", 2, 0,
     "Wstawia nowy punkt biorąc dane o SPBC z przesuniętego punktu.\r\nNie przejmuje danych identyfikacyjnych z bazy "
     "oraz numeru z operatu i systemowego.\r\nNie tworzy historii punktu"},
    {"symbTB", "symbFill", "F", 1, 0, "Wypełnienie (\"F\")"},
    // The eight ways of placing a text are one group; the lock, the turn and the justification stand alone.
    {"atrybTB", "opisProsty", "Q", 1, 0, "Opis prosty (\"Q\")"},
    {"atrybTB", "opisNa", "N", 1, 0, "Opis na obiekcie (\"N\")"},
    {"atrybTB", "opisWzdluz", "W", 1, 0, "Opis wzdłuż przewodu (\"W\")"},
    {"atrybTB", "opis2pt", "W", 1},
    {"atrybTB", "opisUlam", "U", 1},
    {"atrybTB", "odnAuto", "A", 1, 0, "Opis na odnosniku - położenie opisu automatyczne (\"A\")"},
    {"atrybTB", "odnLeft", "S", 1, 0, "Opis na odnosniku - położenie opisu z lewej (\"S\")"},
    {"atrybTB", "odnRight", "D", 1, 0, "Opis na odnosniku - położenie opisu z prawej (\"D\")"},
    {"atrybTB", "opisNaLock", "X", 3},
    {"atrybTB", "OpisRot180TB", "G", 4},
    {"atrybTB", "opisTxtJustTB", "J", 0},
    // The ways of placing a symbol are one group; two points may be added to the free way.
    {"symbolTB", "symbNa", "N", 9, 0, "Symbol na obiekcie (\"N\")"},
    {"symbolTB", "symbProsty", "Q", 9, 0, "Wstaw symbol (\"Q\")"},
    {"symbolTB", "symb2pt", "R", 10, 0, "Symbol na 2 punktu (punkt wstawienia i kierunek)  (\"R\")"},
    {"symbolTB", "symbNaLock", "X", 3, 0, "Zablokuj wyjście poza końce obiektu (\"X\")"},
    {"symbolTB", "symbRot180", "G", 13, 0, "Zmień kąt symbolu o 180 stopni (\"G\")"},
    {"symbolTB", "symbRzutuj", "N", 9, 0, "Rzutuj symbol na obiekt liniowy (\"A\")"},
    {"ModObLinTB", "ToolbarButton9725", "", 0, 0, "Modyfikuj położenie opisu atrybutu"},
    {"skarpaTB", "skarpGora", "G", 12, 0, "Wskaż obiekty góry skarpy"},
    {"skarpaTB", "skarpDol", "D", 12, 0, "Wskaż obiekty dołu skarpy"},
    {"skarpaTB", "skarpUsunSegment", "U", 12, 0, "Usuń wskazany obiekt z wyboru"},
    {"skarpaTB", "skarpPar", "P", 0, 0, "Parametry skarpowania"},
    {"skarpaTB", "skarpRefresh", "R", 0, 0, "Przemaluj skarpę"},
    {"skarpaTB", "skarpOK", "K", 0, 0, "Zatwierdź skarpę"},
    {"PomiaryTB", "pomiarAreaTB", "", 0},
    {"pomiaryInfoTB", "pomiarOdlTB", "0.000", 0},
    {"pomiaryInfoTB", "pomiarOdlSumaTB", "0.000", 0},
    {"pomiaryInfoTB", "pomiarStop", "", 0},
    {"pomiaryInfoTB", "PomiarAreaByPktUstTB", "", 0},
    {"eldodbudTB", "segmentLock", "X", 1, 0, "Zablokuj wyjście poza końce wskazanego segmentu"},
    {"ExtendLineTB97", "extLineLenTB", "D", 1, 0, "Wielkość wydłużenia segmentu"},
    {"ExtendLineTB97", "makeCopyTB", "C", 2, 0, "Utwórz kopię"},
    {"ObiektowanieTB", "PrzekladanieTB", "PR", 0, 0, "Przekładanie na obiekty VEKTA"},
    {"ObiektowanieTB", "E2ATB", "E-A", 0},
    {"ObiektowanieTB", "NarzTB", "NA", 0},
    {"PlotTBar", "PlotTB", "", 0, 0, "Wstaw płot"},
    {"PlotTBar", "WstawPlotProstakatnyTB", "", 0, 0, "Wstaw płot prostokątny"},
    {"PlotTBar", "ToolbarButton9729", "", 0, 0, "Wstaw płot przez wskazanie poligonu"},
    {"PlotTBar", "OpenFenceTB", "", 0, 0, "Wczytaj płot z pliku"},
    {"PlotTBar", "SaveFenceTB", "", 0, 0, "Zapisz płot do pliku"},
    {"PlotTBar", "WytnijPlotemTB", "", 0, 0, "Wycinanie płotem"},
    {"PlotTBar", "WytnijPlotemModeTB", "", 0},
    {"PlotTBar", "WytnijPlotemSelTB", "", 0, 0, "Wycinanie płotem do wyboru"},
    {"TrwalyHiliteTBar", "TrwalyHiliteTB", "", 1},
    {"TrwalyHiliteTBar", "TrwalyHiliteAddObTB", "", 0},
    {"TrwalyHiliteTBar", "TrwalyHiliteDelTB", "", 0, 0, "Usuń trwałe podświetlenie"},
    {"AtrybutyTB", "PrzeliczRgRdTB", "Przelicz rzędne", 0, 0, "Przeliczanie rzędnych"},
    {"AtrybutyTB", "ToolbarButton9726", "pkt", 0},
    {"PolaTekstoweTBar", "PoleTxtOpcjeTB", "", 0, 0, "Parametry wstawiania pól tekstowych"},
    {"OpisTW", "WstawHashDzTB", "#", 0, 1},
    {"OpisTW", "WstawWLDzTB", "WL", 0, 2},
    {"OpisTW", "WstawKUDzTB", "KU", 0, 3},
    {"RotObiektTBar", "rotOb2ptTB", "2pt", 1},
    {"RotObiektTBar", "rotOb3ptTB", "3pt", 1},
    {"RotObiektTBar", "rotObValTB", "Kąt", 1},
    {"RotObiektTBar", "rotObUseSelTB", "SEL", 2},
    {"RotObiektTBar", "rotObUseCenterTB", "C", 3},
    // The settings toggle stands apart: choosing a mode leaves its window open.
    {"WyroznienieTB", "WyroznienieSettingsTB", "", 3, 0, "Ustawienie wyróżnienia obszaru"},
    {"WyroznienieTB", "WyroznienieWskObTB", "", 1, 0, "Wyróżnij obszar przez wskazanie obiektu obszarowego"},
    {"WyroznienieTB", "WyroznienieAreaPktTB", "", 1, 0,
     "Wyróżnij obszar przez wskazanie punktu wewnątrz linii tworzących obszar (uwzględnia aktualnie wybraną warstwę "
     "tworzenia obiektu)"},
    {"WyroznienieTB", "WyroznienieZarysTB", "", 1},
    {"WyroznienieTB", "Only1WyroznienieTB", "1", 2, 0,
     "Pozwól na wstawienie tylko jednego wyróżnienia dla aktywnej veduzor"},
    {"WyroznienieTB", "ToolbarButton974", "", 0, 0, "Kasowanie wyróżnienia dla aktywnej veduzor"},
    {"ScaleObiektTB", "scaleObValTB", "SK", 1},
    {"ScaleObiektTB", "scaleOb3ptTB", "3pt", 1},
    {"ScaleObiektTB", "scaleObUseCenterTB", "C", 2},
    {"ScaleObiektTB", "scaleObUseSelTB", "SEL", 3},
    {"ScaleObiektTB", "scaleLockTB", "L", 4},
    // The labels tool's parser flags: a description may begin or end with a ZUDP signature.
    {"ObiektowanieTB", "et2obZUDTB", "ZU", 1, 0,
     "Powoduje, że podczas etykietowania przewodów, opis przewodu będzie w formacie [sygnatura zud][atrybuty] np. "
     "7442-100/2006eN.\nZ takiego opisu zostanie wyciągnięta sygnatura sprawy ZUDP i atrybuty przewodu. Atrybuty "
     "przewodu nie mogą zawierać cyfr !!!"},
};

// Buttons made visible when the window is created.
constexpr const char* kShownAtCreate[] = {"E2ATB", "NarzTB", "WstawHashDzTB", "WstawWLDzTB",
                                          "WstawKUDzTB", "TrwalyHiliteAddObTB", "ToolbarButton9718"};

struct ActionDef {
    const char* category;
    const char* toolName;
    const char* shortcut;
    const char* name = nullptr;  // the designed action name; else one made from the tool name
};

// The tool starts of the action list, in list order.
constexpr ActionDef kToolActions[] = {
    {"DrawTools", "select", "Shift+Esc"},
    {"DrawTools", "select info", ""},
    {"DrawTools", "select grupa", ""},
    {"DrawTools", "ccplace curve", ""},
    {"DrawTools", "ccplace text", ""},
    {"DrawTools", "ccmodify string text", "Shift+X"},
    {"DrawTools", "wybierz warstwe", "Shift+W"},
    {"DrawTools", "zmien warstwe", "Shift+Z"},
    {"DrawTools", "wstaw dymek", ""},
    {"Tools", "place fence shape", ""},
    {"Tools", "place fence", "Shift+F"},
    {"Tools", "modify fence", ""},
    {"Tools", "delete fence", ""},
    {"Tools", "delete element", "Shift+Del"},
    {"Tools", "modify element", "Shift+M"},
    {"Tools", "change symb", ""},
    {"Tools", "change symb uzg", ""},
    {"Tools", "change symb drop fill", ""},
    {"Tools", "change symb drop hatch", ""},
    {"Tools", "add vertex", "Shift+V"},
    {"Tools", "del vertex", "Shift+Ctrl+V"},
    {"Tools", "copy element", "Shift+C"},
    {"Tools", "copy element odniesienie", ""},
    {"Tools", "move element", "Shift+Ctrl+C"},
    {"Tools", "rotate", ""},
    {"Tools", "goto pikieta", "Ctrl+G"},
    {"Tools", "ccmodify cell", "Shift+S"},
    {"Tools", "ccmodify text", "Shift+T"},
    {"Tools", "ccmodify curve", "Shift+L"},
    {"Tools", "cut curve", "Shift+G"},
    {"Tools", "merge lines", "Shift+P"},
    {"Tools", "extend to intersect", "Shift+Del"},
    {"Tools", "move parallel", ""},
    {"Tools", "extend line", ""},
    {"Tools", "move segment", ""},
    {"Tools", "ccmodify atryb", "Shift+Ctrl+A"},
    {"Tools", "modify punkt", ""},
    {"Tools", "skaluj", ""},
    {"Budynek", "place budynek", "Shift+B"},
    {"Budynek", "schody obrys", "Shift+E"},
    {"Budynek", "ccplace domek spoczniki", "Shift+Ctrl+E"},
    {"Budynek", "adres", ""},
    {"Budynek", "kondygnacje", ""},
    {"Budynek", "dodaj dodatek", ""},
    {"Budynek", "odepnij dodatek", ""},
    {"Budynek", "ccmodify curve spoczniki", ""},
    {"Uczytelnianie", "uczyt numer adres_budynku 2pt", ""},
    {"Uczytelnianie", "uczyt numer dzialka origin", ""},
    {"Uczytelnianie", "uczyt numer obreb 2pt", ""},
    {"Uczytelnianie", "uczyt numer arkusz 2pt", ""},
    {"Uczytelnianie", "uczyt numer adres 2pt", ""},
    {"Uczytelnianie", "uczyt numer klasouz", ""},
    {"Uczytelnianie", "uczyt numer uzytek", ""},
    {"Uczytelnianie", "uczyt numer klasa", ""},
    {"Uczytelnianie", "przesun uczyt numer", ""},
    {"Uczytelnianie", "delete uczyt", ""},
    {"Uczytelnianie", "uczyt numer ulica", ""},
    {"Uczytelnianie", "uczyt numer atrybut", ""},
    {"Atrybuty", "atryb", "Shift+A"},
    {"Atrybuty", "ccmodify text", "Shift+T"},
    {"Atrybuty", "atryb del", "Shift+Ctrl+D"},
    {"Pomiar", "measure distance", ""},
    {"Pomiar", "measure area", ""},
    {"Pomiar", "measure coord", ""},
    {"Pomiar", "measure area punkt", ""},
    {"Kalibracja", "kalibracja dodaj", "", "DodajPunktyA"},
    {"Kalibracja", "kalibracja kasuj punkty pytaj", "", "KasujLacznePunkty"},
    {"Narzędzia", "narz uzg atr", ""},
    {"", "atryb opisz", ""},
    {"", "etyk2obiekt", ""},
};

// The command bars' buttons, each bound to the tool start of its action: it shows its image, its
// hint is the tool's caption, and a click starts the tool. The button's name is the action's with
// "TB" for "A".
struct CommandButtonDef {
    const char* bar;
    const char* toolName;
    const char* image;  // in the tools window's icon set
    const char* hint;
};

constexpr CommandButtonDef kCommandButtons[] = {
    {"ToolsTB", "select info", "select-info", "Wskaż"},
    {"ToolsTB", "place fence", "fence-place", "Płot"},
    {"ToolsTB", "change symb", "symbology-change", "Zmień wygląd"},
    {"ToolsTB", "select grupa", "select-group", "Wybór grupy"},
    {"ToolsTB", "select", "select", "Wybór"},
    {"ModObLinTB", "modify element", "element-modify", "Modyfikuj element"},
    {"ModObLinTB", "add vertex", "vertex-add", "Dodaj wierzchołek"},
    {"ModObLinTB", "del vertex", "vertex-delete", "Usuń wierzchołek"},
    {"ModObLinTB", "move segment", "segment-move", "Przesuń segment element"},
    {"ModObLinTB", "move element", "element-move", "Przesuń obiekt"},
    {"ModObLinTB", "copy element", "element-copy", "Kopiuj obiekt"},
    {"ModObLinTB", "rotate", "element-rotate", "Obróć obiekt"},
    {"ModObLinTB", "skaluj", "element-scale", "Skaluj obiekt"},
    {"ModObLinTB", "move parallel", "move-parallel", "Przesuń obiekt równolegle"},
    {"ModObLinTB", "extend line", "line-extend", "Przedłuż obiekt liniowy"},
    {"ModObLinTB", "extend to intersect", "extend-to-intersect", "Rozciągnij do przecięcia"},
    {"ModObLinTB", "cut curve", "line-cut", "Rozetnij obiekt liniowy"},
    {"ModObLinTB", "merge lines", "lines-merge", "Scal obiekty liniowe"},
    {"ModObLinTB", "ccmodify curve", "polyline-modify", "Modyfikuj łamaną"},
    {"ModObLinTB", "ccmodify cell", "symbol-modify", "Modyfikuj symbol"},
    {"ModObLinTB", "ccmodify text", "text-position", "Modyfikuj położenie opisu"},
    {"ModObLinTB", "delete element", "element-delete", "Kasuj obiekt"},
    {"PomiaryTB", "measure distance", "measure-distance", "Pomiar odległości"},
    {"PomiaryTB", "measure area", "measure-area", "Pomiar powierzchni"},
    {"PomiaryTB", "measure coord", "measure-coord", "Pomiar współrzędnych"},
    {"PomiaryTB", "measure area punkt", "measure-area-point", "Pomiar powierzchni obiektów przez punktu"},
};

struct PlainActionDef {
    const char* name;
    const char* category;
    const char* caption;
    const char* shortcut;
};

constexpr PlainActionDef kPlainActions[] = {
    {"WybWarstweA", "DrawTools", "", "F6"},
    {"AktOperatA", "DrawTools", "Op", "Shift+O"},
    {"WybierzPonownieA", "DrawTools", "WybierzPonownieA", "Shift+N"},
    {"XYA", "Tools", "XY", "Shift+Space"},
    {"ListaObiektowA", "Narzędzia", "ListaObiektowA", "Shift+Ctrl+O"},
};

// Menu items made visible when the window is created.
constexpr const char* kMenuItems[] = {"Kontwdzrozl1", "Zlozdzialki1", "Rozliczbudynkiwdziakach1",
                                      "Rozliczkonturywdziakach1"};

struct MenuItemDef {
    const char* menu;
    const char* name;
    const char* caption;
    int tag;
    int image = -1;  // index in the window's image list
};

constexpr MenuItemDef kMenus[] = {
    {"PP", "Uczytelnianie1", "Uczytelnianie", 0},
    {"PP", "EdycjaK1M", "Wybierz warstwę", 0},
    {"WielePP", "Wszystkie1", "Wszystkie", 1},
    {"WielePP", "aden1", "Żaden", 0},
    {"pomiarAreaPP", "Dziaki1", "Działki", 1001},
    {"pomiarAreaPP", "Konturu1", "Konturu klasouż.", 1030},
    {"pomiarAreaPP", "Kontwdz1", "Klasoużytek w dz.", 2},
    {"pomiarAreaPP", "Kontwdzrozl1", "Rozlicz kont. w dz.", 3},
    {"pomiarAreaPP", "Budynku1", "Budynku", 1060},
    {"pomiarAreaPP", "Zlozdzialki1", "Złóż dzialki i klasoużytki", 4},
    {"pomiarAreaPP", "Rozliczbudynkiwdziakach1", "Rozlicz budynki w działkach", 5},
    {"pomiarAreaPP", "Rozliczkonturywdziakach1", "Rozlicz kontury w działkach", 6},
    {"FenceCutModePP", "Wewntrz1", "Wewnątrz", 0, 20},
    {"FenceCutModePP", "Wewntrzprzecinanie2", "Wewnątrz-zawieranie", 1, 21},
    {"FenceCutModePP", "Wewntrzprzecinanie1", "Wewnątrz-przecinanie", 2, 22},
    {"FenceCutModePP", "Zewntrz1", "Zewnątrz", 3, 23},
    {"FenceCutModePP", "Zewntrzprzecinanie2", "Zewnątrz-zawieranie", 4, 24},
    {"FenceCutModePP", "Zewntrzprzecinanie1", "Zewnątrz-przecinanie", 5, 25},
    {"FenceCutModePP", "Rozcinanie1", "Rozcinanie", 6, 26},
    {"FenceCutModePP", "Rozcinanie2", "Tylko przecięcia z płotem", 7, 27},
};

QWidget* Separator(QWidget* bar, const char* name) {
    auto* sep = new QFrame(bar);
    sep->setObjectName(QString::fromLatin1(name));
    sep->setFrameShape(QFrame::VLine);
    return sep;
}

QString ActionName(const std::string& toolName) {
    QString n = QString::fromStdString(toolName);
    n.replace(QLatin1Char(' '), QLatin1Char('_'));
    return n + QStringLiteral("A");
}

}  // namespace

void TvqtmainFrm::BuildBars() {
    dock_ = new vcl::TDock97(this, QStringLiteral("TopDock"));
    for (const BarDef& d : kBars) {
        vcl::TCustomToolWindow97* bar = nullptr;
        if (d.window)
            bar = new vcl::TToolWindow97(this, QString::fromLatin1(d.name), QString::fromUtf8(d.caption));
        else
            bar = new vcl::TToolbar97(this, QString::fromLatin1(d.name), QString::fromUtf8(d.caption));
        bar->setToolTip(QString::fromLatin1(d.hint));
        // Command bars go to a side dock: their buttons wrap into rows there.
        if (std::string_view(d.hint) == "#DockL") bar->SetWrapping();
        bar->SetDockedTo(dock_);
        bars_[d.name] = bar;
    }
    for (const ButtonDef& b : kButtons) {
        auto* button =
            new vcl::TToolbarButton97(bars_.at(b.bar), QString::fromLatin1(b.name), QString::fromUtf8(b.caption), b.group);
        button->SetTag(b.tag);
        button->setToolTip(QString::fromUtf8(b.hint));
    }
    for (const char* name : kShownAtCreate) Button(QString::fromLatin1(name))->hide();

    auto add = [](vcl::TCustomToolWindow97* bar, QWidget* w) { bar->layout()->addWidget(w); };
    auto* curv = bars_.at("curvTB");
    add(curv, Separator(curv, "curvSep2"));
    add(curv, Separator(curv, "curvSep3"));
    add(curv, new vcl::TRxSpinEdit(curv, QStringLiteral("curvSegLen"), 0, 1, 3, 0));
    add(curv, new vcl::TRxSpinEdit(curv, QStringLiteral("curvSegAngle"), 0, 1, 4, -360, 360));
    auto* corners = new vcl::TRxSpinEdit(curv, QStringLiteral("curvWielokIl"), 30, 1, 0, 3, 999);
    corners->setToolTip(QStringLiteral("Ilość wierzchołków wielokątu"));
    add(curv, corners);
    add(curv, new vcl::TRxSpinEdit(curv, QStringLiteral("curvWielokRadLen"), 0, 1, 3));

    auto* symb = bars_.at("symbTB");
    auto check = [&](const char* name) {
        auto* c = new QCheckBox(symb);
        c->setObjectName(QString::fromLatin1(name));
        add(symb, c);
    };
    auto* kolor = new TPaletaKolorow(symb);
    kolor->setObjectName(QStringLiteral("symbKolor"));
    add(symb, kolor);
    check("symbKolorChB");
    auto* grub = new TWyborGrubosci(symb);
    grub->setObjectName(QStringLiteral("symbGrub"));
    add(symb, grub);
    check("symbGrubChB");
    auto* fill = new TPaletaKolorow(symb);
    fill->setObjectName(QStringLiteral("symbFillKolor"));
    add(symb, fill);
    check("symbFillChB");
    auto* style = new TDropDownComboBox(symb);
    style->setObjectName(QStringLiteral("symbStyleCmB"));
    style->setPlaceholderText(QStringLiteral("<styl linii>"));
    style->OnDropDown = [this] { symbStyleCmBDropDown(); };
    add(symb, style);
    add(symb, new vcl::TRxSpinEdit(symb, QStringLiteral("TxtHSE"), 0, 0.1, 2));
    add(symb, new vcl::TRxSpinEdit(symb, QStringLiteral("TxtWSE"), 0, 0.1, 2));
    add(symb, new vcl::TRxSpinEdit(symb, QStringLiteral("TxtPowSE"), 100, 5, 0));

    auto* modify = bars_.at("modifyTB");
    auto* many = new QCheckBox(QStringLiteral("Wiele na raz"), modify);
    many->setObjectName(QStringLiteral("modElWiele"));
    many->setToolTip(QStringLiteral("Modyfikacja dotyczy wielu obiektów na raz (zaczepionych o ten sam punkt)"));
    add(modify, many);

    auto* wiele = bars_.at("WieleListTW");
    auto* list = new QListWidget(wiele);
    list->setObjectName(QStringLiteral("WieleChLB"));
    add(wiele, list);

    auto* ext = bars_.at("ExtendLineTB97");
    auto* length = new vcl::TRxSpinEdit(ext, QStringLiteral("extLineLenED"), 0, 1, 2);
    length->setToolTip(QStringLiteral("Wprowadź długość"));
    add(ext, length);
    auto* schody = bars_.at("schodyTB");
    auto* spacingLabel = new QLabel(QStringLiteral("Odległość: "), schody);
    spacingLabel->setObjectName(QStringLiteral("odstepSchodyL"));
    add(schody, spacingLabel);
    auto* spacing = new vcl::TRxSpinEdit(schody, QStringLiteral("odstepSchody"), 0, 0.1, 1);
    spacing->setToolTip(
        QStringLiteral("Odstęp spoczników. Aby uzyskać wartość domyślną dla skali należy wpisać 0)"));
    add(schody, spacing);
    auto* rot = bars_.at("RotObiektTBar");
    add(rot, new vcl::TRxSpinEdit(rot, QStringLiteral("rotAngleED"), 90, 45, 4, -360, 360));
    auto* scale = bars_.at("ScaleObiektTB");
    add(scale, new vcl::TRxSpinEdit(scale, QStringLiteral("scaleXED"), 1.0, 0.5, 4));
    add(scale, new vcl::TRxSpinEdit(scale, QStringLiteral("scaleYED"), 1.0, 0.5, 4));

    for (const MenuItemDef& d : kMenus) {
        QMenu*& menu = menus_[d.menu];
        if (!menu) {
            menu = new QMenu(this);
            menu->setObjectName(QString::fromLatin1(d.menu));
        }
        QAction* a = menu->addAction(QString::fromUtf8(d.caption));
        a->setObjectName(QString::fromLatin1(d.name));
        a->setData(d.tag);
        a->setProperty("ImageIndex", d.image);
    }
    for (const char* item : kMenuItems) MenuItem(item)->setVisible(false);
    Button(QStringLiteral("pomiarAreaTB"))->setMenu(menus_.at("pomiarAreaPP"));
    Button(QStringLiteral("WytnijPlotemModeTB"))->setMenu(menus_.at("FenceCutModePP"));
    auto* wieleList = findChild<QListWidget*>(QStringLiteral("WieleChLB"));
    wieleList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wieleList, &QWidget::customContextMenuRequested, this,
            [this, wieleList](const QPoint& p) { menus_.at("WielePP")->popup(wieleList->mapToGlobal(p)); });
}

void TvqtmainFrm::BuildActions() {
    auto* owner = new QObject(this);
    owner->setObjectName(QStringLiteral("VQadToolList"));
    for (const ActionDef& d : kToolActions) {
        auto* a = new TMBToolAction(owner);
        a->SetToolName(d.toolName);
        a->setObjectName(d.name ? QString::fromLatin1(d.name) : ActionName(d.toolName));
        a->setText(QString::fromUtf8(d.toolName));
        a->Category = QString::fromUtf8(d.category);
        a->SetShortCut(vcl::TextToShortCut(d.shortcut));
        actions_.push_back(a);
    }
    auto* hidden = new TMBToolAction(owner);
    hidden->setObjectName(QStringLiteral("etodn2obA"));
    hidden->setVisible(false);
    actions_.push_back(hidden);
    for (const PlainActionDef& d : kPlainActions) {
        auto* a = new TVclAction(owner);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setText(QString::fromUtf8(d.caption));
        a->Category = QString::fromUtf8(d.category);
        a->SetShortCut(vcl::TextToShortCut(d.shortcut));
        actions_.push_back(a);
    }
}

void TvqtmainFrm::BuildCommandButtons() {
    for (const CommandButtonDef& d : kCommandButtons) {
        TVclAction* action = nullptr;
        for (TVclAction* a : actions_)
            if (auto* t = dynamic_cast<TMBToolAction*>(a); t && t->GetToolName() == d.toolName) {
                action = t;
                break;
            }
        QString name = action->objectName();
        name.chop(1);
        auto* button = new vcl::TToolbarButton97(bars_.at(d.bar), name + QStringLiteral("TB"), QString());
        button->SetImage(vcl::SvgIcon(QStringLiteral(":/icons"), d.image));
        button->setToolTip(QString::fromUtf8(d.hint));
        button->OnClick = [action](vcl::TToolbarButton97*) { action->trigger(); };
    }
    // The registry-area menu button stays last on the measure bar.
    auto* area = Button(QStringLiteral("pomiarAreaTB"));
    area->parentWidget()->layout()->removeWidget(area);
    area->parentWidget()->layout()->addWidget(area);
}

void TvqtmainFrm::FormCreateShowControls() {
    for (const char* name : kShownAtCreate) Button(QString::fromLatin1(name))->show();
    for (const char* item : kMenuItems) MenuItem(item)->setVisible(true);
}
