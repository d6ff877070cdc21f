// The tools window's bars, controls and action list, as designed.
#include <QCheckBox>
#include <QFrame>
#include <functional>
#include <string_view>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QMenu>
#include <QToolButton>

#include "tools/core/button_table.h"
#include "tools/core/drop_down_combo.h"
#include "tools/core/tool_descriptions.h"
#include "tools/pickers/paletakolorow.h"
#include "vcl/input_box.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "tools/plugin/vqtmain.h"
#include "tools/pickers/wyborgrubosci.h"

namespace {

// "TOOL": a tool's option bar; "#DockL": a command bar. The host reads the hints.
constexpr TButtonDesc kBars[] = {
    {.name = "curvTB", .caption = "Łamana", .hint = "TOOL"},
    {.name = "ToolsTB", .caption = "Wskazywanie", .hint = "#DockL"},
    {.name = "modifyTB", .caption = "Modyfikuj elementy", .hint = "TOOL"},
    {.name = "symbTB", .caption = "Wygląd obiektu", .hint = "TOOL"},
    {.name = "atrybTB", .caption = "Opis atrybutów", .hint = "TOOL"},
    {.name = "symbolTB", .caption = "Symbol", .hint = "TOOL"},
    {.name = "ModObLinTB", .caption = "Modyfikacja obiektów", .hint = "#DockL"},
    {.name = "skarpaTB", .caption = "Skarpa", .hint = "TOOL"},
    {.name = "PomiaryTB", .caption = "Pomiary", .hint = "#DockL"},
    {.name = "pomiaryInfoTB", .caption = "Pomiary - kliknij aby skopiować do schowka", .hint = "TOOL"},
    {.name = "WieleListTW", .caption = "Modyfikowane obiekty", .hint = "TOOL", .window = true},
    {.name = "eldodbudTB", .hint = "TOOL"},
    {.name = "ExtendLineTB97", .caption = "Rozciągnij linię", .hint = "TOOL"},
    {.name = "schodyTB", .caption = "Schody", .hint = "TOOL"},
    {.name = "ObiektowanieTB", .caption = "Obiektowanie"},
    {.name = "PlotTBar", .caption = "Płot"},
    {.name = "TrwalyHiliteTBar", .caption = "Podświetlenie"},
    {.name = "AtrybutyTB", .caption = "Atrybuty"},
    {.name = "PolaTekstoweTBar", .caption = "Pola tekstowe"},
    {.name = "OpisTW", .caption = "Rejestr", .window = true},
    {.name = "RotObiektTBar", .caption = "Obrót", .hint = "TOOL"},
    {.name = "WyroznienieTB", .caption = "Wyróżnienie"},
    {.name = "ScaleObiektTB", .caption = "Skalowanie", .hint = "TOOL"},
};

// Rows are built in table order, so the order here is also the order of creation on a bar. The bar
// field must name an entry of kBars, because BuildBars looks it up with at(), which throws on an
// unknown name. Group numbers start again on each bar: group 1 on curvTB holds the start modes,
// while on modifyTB it holds a single toggle. Names are looked up as strings later, by
// kShownAtCreate and the Button() calls, so a rename has to be made there too.
constexpr TButtonDesc kButtons[] = {
    // Start modes (one group: exactly one is down), then the segment options and operations.
    {.name = "curvN", .caption = "Q", .group = 1, .bar = "curvTB"},
    {.name = "curvP", .caption = "W", .group = 1, .bar = "curvTB"},
    {.name = "curvArc", .caption = "Y", .group = 1, .bar = "curvTB"},
    {.name = "curvBox", .caption = "B", .group = 1, .bar = "curvTB"},
    {.name = "curvBoxPrzylegle", .caption = "N", .group = 1, .bar = "curvTB"},
    {.name = "curvWielok", .caption = "K", .group = 1, .bar = "curvTB"},
    {.name = "curvWielokRadTB", .caption = "D", .group = 5, .bar = "curvTB"},
    {.name = "curvClose", .caption = "A", .bar = "curvTB"},
    {.name = "curvUndoLastPoint", .caption = "Z", .bar = "curvTB"},
    {.name = "curvReversePoints", .caption = "R", .bar = "curvTB"},
    {.name = "curvSegP", .caption = "S", .group = 3, .bar = "curvTB"},
    {.name = "curvSegPLock", .caption = "X", .group = 4, .bar = "curvTB"},
    {.name = "curvClosed", .caption = "C", .group = 6, .bar = "curvTB"},
    {.name = "prostopadleDo", .caption = "F", .group = 7, .bar = "curvTB"},
    {.name = "curvSegLenOn", .caption = "D", .group = 2, .bar = "curvTB"},
    {.name = "curvSegOrto", .caption = "O", .group = 2, .bar = "curvTB"},
    {.name = "curvTaktuj", .caption = "T", .group = 8, .bar = "curvTB"},
    {.name = "curvViewDlu", .caption = "V", .group = 9, .bar = "curvTB"},
    {.name = "curvSegAngleOn", .caption = "I", .group = 10, .bar = "curvTB"},
    {.name = "ToolbarButton9718", .caption = "I", .hint = "Historia obiektu", .bar = "ToolsTB"},
    {.name = "modVertRownolegleTB", .caption = "Q", .hint = "Zachowaj kąty przy przesuwaniu wierzchołków (\"Q\")", .group = 1, .bar = "modifyTB"},
    {.name = "modPunktUtworzKopieTB", .caption = "K", .hint = "Wstawia nowy punkt biorąc dane o SPBC z przesuniętego punktu.\r\nNie przejmuje danych identyfikacyjnych z bazy oraz numeru z operatu i systemowego.\r\nNie tworzy historii punktu", .group = 2, .bar = "modifyTB"},
    {.name = "symbFill", .caption = "F", .hint = "Wypełnienie (\"F\")", .group = 1, .bar = "symbTB"},
    // The eight ways of placing a text are one group; the lock, the turn and the justification stand alone.
    {.name = "opisProsty", .caption = "Q", .hint = "Opis prosty (\"Q\")", .group = 1, .bar = "atrybTB"},
    {.name = "opisNa", .caption = "N", .hint = "Opis na obiekcie (\"N\")", .group = 1, .bar = "atrybTB"},
    {.name = "opisWzdluz", .caption = "W", .hint = "Opis wzdłuż przewodu (\"W\")", .group = 1, .bar = "atrybTB"},
    // "W" is the along-line way's: this way takes the letter of its rotation.
    {.name = "opis2pt", .caption = "R", .hint = "Tekst z obrotem - punkt wstawienia i kierunek (\"R\")", .group = 1, .bar = "atrybTB"},
    {.name = "opisUlam", .caption = "U", .group = 1, .bar = "atrybTB"},
    {.name = "odnAuto", .caption = "A", .hint = "Opis na odnosniku - położenie opisu automatyczne (\"A\")", .group = 1, .bar = "atrybTB"},
    {.name = "odnLeft", .caption = "S", .hint = "Opis na odnosniku - położenie opisu z lewej (\"S\")", .group = 1, .bar = "atrybTB"},
    {.name = "odnRight", .caption = "D", .hint = "Opis na odnosniku - położenie opisu z prawej (\"D\")", .group = 1, .bar = "atrybTB"},
    {.name = "opisNaLock", .caption = "X", .group = 3, .bar = "atrybTB"},
    {.name = "OpisRot180TB", .caption = "G", .group = 4, .bar = "atrybTB"},
    {.name = "opisTxtJustTB", .caption = "J", .bar = "atrybTB"},
    // The ways of placing a symbol are one group; two points may be added to the free way.
    {.name = "symbNa", .caption = "N", .hint = "Symbol na obiekcie (\"N\")", .group = 9, .bar = "symbolTB"},
    {.name = "symbProsty", .caption = "Q", .hint = "Wstaw symbol (\"Q\")", .group = 9, .bar = "symbolTB"},
    {.name = "symb2pt", .caption = "R", .hint = "Symbol na 2 punktu (punkt wstawienia i kierunek)  (\"R\")", .group = 10, .bar = "symbolTB"},
    {.name = "symbNaLock", .caption = "X", .hint = "Zablokuj wyjście poza końce obiektu (\"X\")", .group = 3, .bar = "symbolTB"},
    {.name = "symbRot180", .caption = "G", .hint = "Zmień kąt symbolu o 180 stopni (\"G\")", .group = 13, .bar = "symbolTB"},
    {.name = "symbRzutuj", .caption = "A", .hint = "Rzutuj symbol na obiekt liniowy (\"A\")", .group = 9, .bar = "symbolTB"},
    {.name = "ToolbarButton9725", .hint = "Modyfikuj położenie opisu atrybutu", .bar = "ModObLinTB"},
    {.name = "skarpGora", .caption = "G", .hint = "Wskaż obiekty góry skarpy", .group = 12, .bar = "skarpaTB"},
    {.name = "skarpDol", .caption = "D", .hint = "Wskaż obiekty dołu skarpy", .group = 12, .bar = "skarpaTB"},
    {.name = "skarpUsunSegment", .caption = "U", .hint = "Usuń wskazany obiekt z wyboru", .group = 12, .bar = "skarpaTB"},
    {.name = "skarpPar", .caption = "P", .hint = "Parametry skarpowania", .bar = "skarpaTB"},
    {.name = "skarpRefresh", .caption = "R", .hint = "Przemaluj skarpę", .bar = "skarpaTB"},
    {.name = "skarpOK", .caption = "K", .hint = "Zatwierdź skarpę", .bar = "skarpaTB"},
    {.name = "pomiarAreaTB", .hint = "Pomiar powierzchni ewidencyjnych przez punkt", .bar = "PomiaryTB"},
    {.name = "pomiarOdlTB", .caption = "0.000", .bar = "pomiaryInfoTB"},
    {.name = "pomiarOdlSumaTB", .caption = "0.000", .bar = "pomiaryInfoTB"},
    {.name = "pomiarStop", .bar = "pomiaryInfoTB"},
    {.name = "PomiarAreaByPktUstTB", .bar = "pomiaryInfoTB"},
    {.name = "segmentLock", .caption = "X", .hint = "Zablokuj wyjście poza końce wskazanego segmentu", .group = 1, .bar = "eldodbudTB"},
    {.name = "extLineLenTB", .caption = "D", .hint = "Wielkość wydłużenia segmentu", .group = 1, .bar = "ExtendLineTB97"},
    {.name = "makeCopyTB", .caption = "C", .hint = "Utwórz kopię", .group = 2, .bar = "ExtendLineTB97"},
    {.name = "PrzekladanieTB", .caption = "PR", .hint = "Przekładanie na obiekty VEKTA", .bar = "ObiektowanieTB"},
    {.name = "E2ATB", .caption = "E-A", .bar = "ObiektowanieTB"},
    {.name = "NarzTB", .caption = "NA", .hint = "Narzędzia", .bar = "ObiektowanieTB"},
    {.name = "PlotTB", .hint = "Wstaw płot", .bar = "PlotTBar"},
    {.name = "WstawPlotProstakatnyTB", .hint = "Wstaw płot prostokątny", .bar = "PlotTBar"},
    {.name = "ToolbarButton9729", .hint = "Wstaw płot przez wskazanie poligonu", .bar = "PlotTBar"},
    {.name = "OpenFenceTB", .hint = "Wczytaj płot z pliku", .bar = "PlotTBar"},
    {.name = "SaveFenceTB", .hint = "Zapisz płot do pliku", .bar = "PlotTBar"},
    {.name = "WytnijPlotemTB", .hint = "Wycinanie płotem", .bar = "PlotTBar"},
    {.name = "WytnijPlotemModeTB", .bar = "PlotTBar"},
    {.name = "WytnijPlotemSelTB", .hint = "Wycinanie płotem do wyboru", .bar = "PlotTBar"},
    {.name = "TrwalyHiliteTB", .group = 1, .bar = "TrwalyHiliteTBar"},
    {.name = "TrwalyHiliteAddObTB", .bar = "TrwalyHiliteTBar"},
    {.name = "TrwalyHiliteDelTB", .hint = "Usuń trwałe podświetlenie", .bar = "TrwalyHiliteTBar"},
    {.name = "PrzeliczRgRdTB", .caption = "Przelicz rzędne", .hint = "Przeliczanie rzędnych", .bar = "AtrybutyTB"},
    {.name = "ToolbarButton9726", .caption = "pkt", .bar = "AtrybutyTB"},
    {.name = "PoleTxtOpcjeTB", .hint = "Parametry wstawiania pól tekstowych", .bar = "PolaTekstoweTBar"},
    {.name = "WstawHashDzTB", .caption = "#", .tag = 1, .bar = "OpisTW"},
    {.name = "WstawWLDzTB", .caption = "WL", .tag = 2, .bar = "OpisTW"},
    {.name = "WstawKUDzTB", .caption = "KU", .tag = 3, .bar = "OpisTW"},
    {.name = "rotOb2ptTB", .caption = "2pt", .group = 1, .bar = "RotObiektTBar"},
    {.name = "rotOb3ptTB", .caption = "3pt", .group = 1, .bar = "RotObiektTBar"},
    {.name = "rotObValTB", .caption = "Kąt", .group = 1, .bar = "RotObiektTBar"},
    {.name = "rotObUseSelTB", .caption = "SEL", .group = 2, .bar = "RotObiektTBar"},
    {.name = "rotObUseCenterTB", .caption = "C", .group = 3, .bar = "RotObiektTBar"},
    // The settings toggle stands apart: choosing a mode leaves its window open.
    {.name = "WyroznienieSettingsTB", .hint = "Ustawienie wyróżnienia obszaru", .group = 3, .bar = "WyroznienieTB"},
    {.name = "WyroznienieWskObTB", .hint = "Wyróżnij obszar przez wskazanie obiektu obszarowego", .group = 1, .bar = "WyroznienieTB"},
    {.name = "WyroznienieAreaPktTB", .hint = "Wyróżnij obszar przez wskazanie punktu wewnątrz linii tworzących obszar (uwzględnia aktualnie wybraną warstwę tworzenia obiektu)", .group = 1, .bar = "WyroznienieTB"},
    {.name = "WyroznienieZarysTB", .group = 1, .bar = "WyroznienieTB"},
    {.name = "Only1WyroznienieTB", .caption = "1", .hint = "Pozwól na wstawienie tylko jednego wyróżnienia dla aktywnej veduzor", .group = 2, .bar = "WyroznienieTB"},
    {.name = "ToolbarButton974", .hint = "Kasowanie wyróżnienia dla aktywnej veduzor", .bar = "WyroznienieTB"},
    {.name = "scaleObValTB", .caption = "SK", .group = 1, .bar = "ScaleObiektTB"},
    {.name = "scaleOb3ptTB", .caption = "3pt", .group = 1, .bar = "ScaleObiektTB"},
    {.name = "scaleObUseCenterTB", .caption = "C", .group = 2, .bar = "ScaleObiektTB"},
    {.name = "scaleObUseSelTB", .caption = "SEL", .group = 3, .bar = "ScaleObiektTB"},
    {.name = "scaleLockTB", .caption = "L", .group = 4, .bar = "ScaleObiektTB"},
    // The labels tool's parser flags: a description may begin or end with a ZUDP signature.
    {.name = "et2obZUDTB", .caption = "ZU", .hint = "Powoduje, że podczas etykietowania przewodów, opis przewodu będzie w formacie [sygnatura zud][atrybuty] np. 7442-100/2006eN.\nZ takiego opisu zostanie wyciągnięta sygnatura sprawy ZUDP i atrybuty przewodu. Atrybuty przewodu nie mogą zawierać cyfr !!!", .group = 1, .bar = "ObiektowanieTB"},
};

// Buttons made visible when the window is created.
constexpr const char* kShownAtCreate[] = {"E2ATB", "NarzTB", "WstawHashDzTB", "WstawWLDzTB",
                                          "WstawKUDzTB", "TrwalyHiliteAddObTB", "ToolbarButton9718"};

// The tool starts of the action list, in list order.
constexpr TButtonDesc kToolActions[] = {
    {.bar = "DrawTools", .key = "Shift+Esc", .command = "select"},
    {.bar = "DrawTools", .command = "select info"},
    {.bar = "DrawTools", .command = "select grupa"},
    {.bar = "DrawTools", .command = "ccplace curve"},
    {.bar = "DrawTools", .command = "ccplace text"},
    {.bar = "DrawTools", .key = "Shift+X", .command = "ccmodify string text"},
    {.bar = "DrawTools", .key = "Shift+W", .command = "wybierz warstwe"},
    {.bar = "DrawTools", .key = "Shift+Z", .command = "zmien warstwe"},
    {.bar = "DrawTools", .command = "wstaw dymek"},
    {.bar = "Tools", .command = "place fence shape"},
    {.bar = "Tools", .key = "Shift+F", .command = "place fence"},
    {.bar = "Tools", .command = "modify fence"},
    {.bar = "Tools", .command = "delete fence"},
    {.bar = "Tools", .key = "Shift+Del", .command = "delete element"},
    {.bar = "Tools", .key = "Shift+M", .command = "modify element"},
    {.bar = "Tools", .command = "change symb"},
    {.bar = "Tools", .command = "change symb uzg"},
    {.bar = "Tools", .command = "change symb drop fill"},
    {.bar = "Tools", .command = "change symb drop hatch"},
    {.bar = "Tools", .key = "Shift+V", .command = "add vertex"},
    {.bar = "Tools", .key = "Shift+Ctrl+V", .command = "del vertex"},
    {.bar = "Tools", .key = "Shift+C", .command = "copy element"},
    {.bar = "Tools", .command = "copy element odniesienie"},
    {.bar = "Tools", .key = "Shift+Ctrl+C", .command = "move element"},
    {.bar = "Tools", .command = "rotate"},
    {.bar = "Tools", .key = "Ctrl+G", .command = "goto pikieta"},
    {.bar = "Tools", .key = "Shift+S", .command = "ccmodify cell"},
    {.bar = "Tools", .key = "Shift+T", .command = "ccmodify text"},
    {.bar = "Tools", .key = "Shift+L", .command = "ccmodify curve"},
    {.bar = "Tools", .key = "Shift+G", .command = "cut curve"},
    {.bar = "Tools", .key = "Shift+P", .command = "merge lines"},
    {.bar = "Tools", .key = "Shift+Del", .command = "extend to intersect"},
    {.bar = "Tools", .command = "move parallel"},
    {.bar = "Tools", .command = "extend line"},
    {.bar = "Tools", .command = "move segment"},
    {.bar = "Tools", .key = "Shift+Ctrl+A", .command = "ccmodify atryb"},
    {.bar = "Tools", .command = "modify punkt"},
    {.bar = "Tools", .command = "skaluj"},
    {.bar = "Budynek", .key = "Shift+B", .command = "place budynek"},
    {.bar = "Budynek", .key = "Shift+E", .command = "schody obrys"},
    {.bar = "Budynek", .key = "Shift+Ctrl+E", .command = "ccplace domek spoczniki"},
    {.bar = "Budynek", .command = "adres"},
    {.bar = "Budynek", .command = "kondygnacje"},
    {.bar = "Budynek", .command = "dodaj dodatek"},
    {.bar = "Budynek", .command = "odepnij dodatek"},
    {.bar = "Budynek", .command = "ccmodify curve spoczniki"},
    {.bar = "Uczytelnianie", .command = "uczyt numer adres_budynku 2pt"},
    {.bar = "Uczytelnianie", .command = "uczyt numer dzialka origin"},
    {.bar = "Uczytelnianie", .command = "uczyt numer obreb 2pt"},
    {.bar = "Uczytelnianie", .command = "uczyt numer arkusz 2pt"},
    {.bar = "Uczytelnianie", .command = "uczyt numer adres 2pt"},
    {.bar = "Uczytelnianie", .command = "uczyt numer klasouz"},
    {.bar = "Uczytelnianie", .command = "uczyt numer uzytek"},
    {.bar = "Uczytelnianie", .command = "uczyt numer klasa"},
    {.bar = "Uczytelnianie", .command = "przesun uczyt numer"},
    {.bar = "Uczytelnianie", .command = "delete uczyt"},
    {.bar = "Uczytelnianie", .command = "uczyt numer ulica"},
    {.bar = "Uczytelnianie", .command = "uczyt numer atrybut"},
    {.bar = "Atrybuty", .key = "Shift+A", .command = "atryb"},
    {.bar = "Atrybuty", .key = "Shift+T", .command = "ccmodify text"},
    {.bar = "Atrybuty", .key = "Shift+Ctrl+D", .command = "atryb del"},
    {.bar = "Pomiar", .command = "measure distance"},
    {.bar = "Pomiar", .command = "measure area"},
    {.bar = "Pomiar", .command = "measure coord"},
    {.bar = "Pomiar", .command = "measure area punkt"},
    {.name = "DodajPunktyA", .bar = "Kalibracja", .command = "kalibracja dodaj"},
    {.name = "KasujLacznePunkty", .bar = "Kalibracja", .command = "kalibracja kasuj punkty pytaj"},
    {.bar = "Narzędzia", .command = "narz uzg atr"},
    {.command = "atryb opisz"},
    {.name = "et2obA", .command = "etyk2obiekt"},
};

// The command bars' buttons, each bound to the tool start of its action: it shows its image, its
// hint is the caption of its tool's row (or its own for a tool the table lacks), and a click starts
// the tool. The button's name is the action's with "TB" for "A".
constexpr TButtonDesc kCommandButtons[] = {
    {.hint = "Wskaż", .bar = "ToolsTB", .icon = "select-info", .command = "select info"},
    {.hint = "Płot", .bar = "ToolsTB", .icon = "fence-place", .command = "place fence"},
    {.bar = "ToolsTB", .icon = "symbology-change", .command = "change symb"},
    {.hint = "Wybór grupy", .bar = "ToolsTB", .icon = "select-group", .command = "select grupa"},
    {.bar = "ToolsTB", .icon = "select", .command = "select"},
    {.bar = "ModObLinTB", .icon = "element-modify", .command = "modify element"},
    {.bar = "ModObLinTB", .icon = "vertex-add", .command = "add vertex"},
    {.hint = "Usuń wierzchołek", .bar = "ModObLinTB", .icon = "vertex-delete", .command = "del vertex"},
    {.bar = "ModObLinTB", .icon = "segment-move", .command = "move segment"},
    {.hint = "Przesuń obiekt", .bar = "ModObLinTB", .icon = "element-move", .command = "move element"},
    {.hint = "Kopiuj obiekt", .bar = "ModObLinTB", .icon = "element-copy", .command = "copy element"},
    {.bar = "ModObLinTB", .icon = "element-rotate", .command = "rotate"},
    {.bar = "ModObLinTB", .icon = "element-scale", .command = "skaluj"},
    {.bar = "ModObLinTB", .icon = "move-parallel", .command = "move parallel"},
    {.bar = "ModObLinTB", .icon = "line-extend", .command = "extend line"},
    {.bar = "ModObLinTB", .icon = "extend-to-intersect", .command = "extend to intersect"},
    {.bar = "ModObLinTB", .icon = "line-cut", .command = "cut curve"},
    {.bar = "ModObLinTB", .icon = "lines-merge", .command = "merge lines"},
    {.bar = "ModObLinTB", .icon = "polyline-modify", .command = "ccmodify curve"},
    {.bar = "ModObLinTB", .icon = "symbol-modify", .command = "ccmodify cell"},
    {.bar = "ModObLinTB", .icon = "text-position", .command = "ccmodify text"},
    {.bar = "ModObLinTB", .icon = "element-delete", .command = "delete element"},
    {.bar = "PomiaryTB", .icon = "measure-distance", .command = "measure distance"},
    {.bar = "PomiaryTB", .icon = "measure-area", .command = "measure area"},
    {.bar = "PomiaryTB", .icon = "measure-coord", .command = "measure coord"},
    {.bar = "PomiaryTB", .icon = "measure-area-point", .command = "measure area punkt"},
    {.caption = "E-O", .bar = "ObiektowanieTB", .command = "etyk2obiekt"},
};

// No row here carries a command, so no command button can be bound to one through its tool name.
// BuildActions appends these after the tool starts, which puts them at the end of the action list.
constexpr TButtonDesc kPlainActions[] = {
    {.name = "WybWarstweA", .bar = "DrawTools", .key = "F6"},
    {.name = "AktOperatA", .caption = "Op", .bar = "DrawTools", .key = "Shift+O"},
    {.name = "WybierzPonownieA", .caption = "WybierzPonownieA", .bar = "DrawTools", .key = "Shift+N"},
    {.name = "XYA", .caption = "XY", .bar = "Tools", .key = "Shift+Space"},
    {.name = "ListaObiektowA", .caption = "ListaObiektowA", .bar = "Narzędzia", .key = "Shift+Ctrl+O"},
};

// Menu items made visible when the window is created.
constexpr const char* kMenuItems[] = {"Kontwdzrozl1", "Zlozdzialki1", "Rozliczbudynkiwdziakach1",
                                      "Rozliczkonturywdziakach1"};

// Here the bar field names a popup menu, not a toolbar: rows with the same value become items of
// one menu, in table order. In the FenceCutModePP rows the image follows the tag at a distance of
// 20, so tag 3 has image 23 and tag 7 has image 27; a new row in the middle must keep both in
// step. The four items listed in kMenuItems must keep their names, as they are found by them.
constexpr TButtonDesc kMenus[] = {
    {.name = "Uczytelnianie1", .caption = "Uczytelnianie", .bar = "PP"},
    {.name = "EdycjaK1M", .caption = "Wybierz warstwę", .bar = "PP"},
    {.name = "Wszystkie1", .caption = "Wszystkie", .tag = 1, .bar = "WielePP"},
    {.name = "aden1", .caption = "Żaden", .bar = "WielePP"},
    {.name = "Dziaki1", .caption = "Działki", .tag = 1001, .bar = "pomiarAreaPP"},
    {.name = "Konturu1", .caption = "Konturu klasouż.", .tag = 1030, .bar = "pomiarAreaPP"},
    {.name = "Kontwdz1", .caption = "Klasoużytek w dz.", .tag = 2, .bar = "pomiarAreaPP"},
    {.name = "Kontwdzrozl1", .caption = "Rozlicz kont. w dz.", .tag = 3, .bar = "pomiarAreaPP"},
    {.name = "Budynku1", .caption = "Budynku", .tag = 1060, .bar = "pomiarAreaPP"},
    {.name = "Zlozdzialki1", .caption = "Złóż działki i klasoużytki", .tag = 4, .bar = "pomiarAreaPP"},
    {.name = "Rozliczbudynkiwdziakach1", .caption = "Rozlicz budynki w działkach", .tag = 5, .bar = "pomiarAreaPP"},
    {.name = "Rozliczkonturywdziakach1", .caption = "Rozlicz kontury w działkach", .tag = 6, .bar = "pomiarAreaPP"},
    {.name = "Wewntrz1", .caption = "Wewnątrz", .bar = "FenceCutModePP", .image = 20},
    {.name = "Wewntrzprzecinanie2", .caption = "Wewnątrz-zawieranie", .tag = 1, .bar = "FenceCutModePP", .image = 21},
    {.name = "Wewntrzprzecinanie1", .caption = "Wewnątrz-przecinanie", .tag = 2, .bar = "FenceCutModePP", .image = 22},
    {.name = "Zewntrz1", .caption = "Zewnątrz", .tag = 3, .bar = "FenceCutModePP", .image = 23},
    {.name = "Zewntrzprzecinanie2", .caption = "Zewnątrz-zawieranie", .tag = 4, .bar = "FenceCutModePP", .image = 24},
    {.name = "Zewntrzprzecinanie1", .caption = "Zewnątrz-przecinanie", .tag = 5, .bar = "FenceCutModePP", .image = 25},
    {.name = "Rozcinanie1", .caption = "Rozcinanie", .tag = 6, .bar = "FenceCutModePP", .image = 26},
    {.name = "Rozcinanie2", .caption = "Tylko przecięcia z płotem", .tag = 7, .bar = "FenceCutModePP", .image = 27},
};

// Makes a vertical line owned by the bar through its Qt parent. It isn't placed in the bar's
// layout here, so the caller has to add it, as BuildBars does for curvTB.
QWidget* Separator(QWidget* bar, const char* name) {
    auto* sep = new QFrame(bar);
    // The name is read as Latin-1, so it should stay plain ASCII; Polish letters in UTF-8 would
    // come out as two wrong characters each.
    sep->setObjectName(QString::fromLatin1(name));
    sep->setFrameShape(QFrame::VLine);
    return sep;
}

}  // namespace

// Creates the dock, the bars, their buttons, the extra edit controls and the popup menus, in that
// order, because each stage looks up what an earlier one made. It has to run before
// BuildCommandButtons, which reads bars_ and moves buttons built here, and before
// FormCreateShowControls, which shows again what is hidden here.
void TvqtmainFrm::BuildBars() {
    // The dock comes first because the loop below docks each bar into it as soon as the bar is
    // made.
    dock_ = new vcl::TDock97(this, QStringLiteral("TopDock"));
    for (const TButtonDesc& d : kBars) {
        // The result is held as the common base type, since the table mixes plain bars with rows
        // marked as windows, such as OpisTW and WieleListTW. The rest of the method treats both
        // kinds alike.
        vcl::TCustomToolWindow97* bar = buttons::BuildBar(this, d);
        // Command bars go to a side dock: their buttons wrap into rows there.
        if (std::string_view(d.hint) == "#DockL") bar->SetWrapping();
        // Every bar starts in this one dock whatever its hint says, and the bars enter it in the
        // order of kBars. Wrapping is switched on before docking, so a command bar already has it
        // when it arrives.
        bar->SetDockedTo(dock_);
        // The map is keyed by the table name, and the later at() calls depend on these exact
        // spellings. Names in kBars must stay unique: a second row with the same name would
        // replace the first bar in the map, and lookups would no longer reach it.
        bars_[d.name] = bar;
    }
    // The lambda picks the parent bar for each row. It can only run after the loop above has
    // filled bars_, and a row with a misspelt bar throws std::out_of_range here instead of quietly
    // losing its button.
    buttons::Build(kButtons, [this](const TButtonDesc& d) { return bars_.at(d.bar); });
    // Despite the list's name, these buttons are hidden here and stay so until
    // FormCreateShowControls runs. Each name in the list must be a row of kButtons, which was
    // built just above; the command buttons don't exist yet and can't be listed.
    for (const char* name : kShownAtCreate) Button(QString::fromLatin1(name))->hide();
    // The signature switch of the labels tool stands out in red.
    auto* zud = Button(QStringLiteral("et2obZUDTB"));
    // The palette is copied, changed and set back, so the button keeps its other colours. Setting
    // the role without a colour group covers the active, inactive and disabled states, so the text
    // is red in all three.
    QPalette red = zud->palette();
    red.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    zud->setPalette(red);

    // Appends a control to the end of the bar's layout, so the order of the add calls below is the
    // order on the bar, after the buttons built from kButtons. The bar must already have a layout.
    auto add = [](vcl::TCustomToolWindow97* bar, QWidget* w) { bar->layout()->addWidget(w); };
    auto* curv = bars_.at("curvTB");
    // Both separators are added one after the other and only get distinct names here, so other
    // code can find each of them by name.
    add(curv, Separator(curv, "curvSep2"));
    add(curv, Separator(curv, "curvSep3"));
    // The object names given to the edits are how they can be found later, since no pointer to
    // them is kept in this method.
    add(curv, new vcl::TRxSpinEdit(curv, QStringLiteral("curvSegLen"), 0, 1, 3, 0));
    add(curv, new vcl::TRxSpinEdit(curv, QStringLiteral("curvSegAngle"), 0, 1, 4, -360, 360));
    // The count starts at 30 corners with no decimals, and its limits are 3 and 999: a polygon
    // can't have fewer than three corners. It is held in a variable only because the tooltip has
    // to be set before it is added.
    auto* corners = new vcl::TRxSpinEdit(curv, QStringLiteral("curvWielokIl"), 30, 1, 0, 3, 999);
    corners->setToolTip(QStringLiteral("Ilość wierzchołków wielokątu"));
    add(curv, corners);
    add(curv, new vcl::TRxSpinEdit(curv, QStringLiteral("curvWielokRadLen"), 0, 1, 3));

    auto* symb = bars_.at("symbTB");
    // Adds a check box without text to symbTB. It is called right after each picker is added, so
    // the box lands next to the picker it belongs to: symbKolorChB after symbKolor, symbGrubChB
    // after symbGrub, symbFillChB after symbFillKolor. Moving a call would pair a box with the
    // wrong picker on screen.
    auto check = [&](const char* name) {
        auto* c = new QCheckBox(symb);
        c->setObjectName(QString::fromLatin1(name));
        add(symb, c);
    };
    // The pickers place their parts themselves: the bar gives them the size they were made at.
    auto keepSize = [](QWidget* picker) {
        // The minimum is taken from the size the picker has at this moment, so this must be called
        // before the picker joins the layout, which may resize it. A layout respects the minimum
        // even where the widget offers no size hint of its own.
        picker->setMinimumSize(picker->size());
        // The fixed policy stops the layout from stretching the picker when the bar has room to
        // spare; the minimum above stops it from shrinking.
        picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    };
    // The line colour and the fill colour use the same picker class, so only the object names
    // symbKolor and symbFillKolor tell the two apart in a search by name.
    auto* kolor = new TPaletaKolorow(symb);
    keepSize(kolor);
    kolor->setObjectName(QStringLiteral("symbKolor"));
    add(symb, kolor);
    check("symbKolorChB");
    auto* grub = new TWyborGrubosci(symb);
    keepSize(grub);
    grub->setObjectName(QStringLiteral("symbGrub"));
    add(symb, grub);
    check("symbGrubChB");
    auto* fill = new TPaletaKolorow(symb);
    keepSize(fill);
    fill->setObjectName(QStringLiteral("symbFillKolor"));
    add(symb, fill);
    check("symbFillChB");
    // No items are added here. The placeholder names the control while nothing is chosen.
    auto* style = new TDropDownComboBox(symb);
    style->setObjectName(QStringLiteral("symbStyleCmB"));
    style->setPlaceholderText(QStringLiteral("<styl linii>"));
    // Opening the list calls symbStyleCmBDropDown on the window, so the combo itself needs no
    // knowledge of line styles. The lambda holds the window's pointer, so the combo must not
    // outlive the window.
    style->OnDropDown = [this] { symbStyleCmBDropDown(); };
    add(symb, style);
    // The first two edits start at 0 and move in tenths with two decimals; TxtPowSE starts at 100
    // and moves by 5 in whole numbers.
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
    // This name is used again at the end of the method, where the list is searched for to attach
    // its context menu. Changing it here alone would make that search return null.
    list->setObjectName(QStringLiteral("WieleChLB"));
    add(wiele, list);

    auto* ext = bars_.at("ExtendLineTB97");
    // The length starts at 0 and is shown with two decimals, next to the extLineLenTB toggle that
    // kButtons puts on the same bar.
    auto* length = new vcl::TRxSpinEdit(ext, QStringLiteral("extLineLenED"), 0, 1, 2);
    length->setToolTip(QStringLiteral("Wprowadź długość"));
    add(ext, length);
    auto* schody = bars_.at("schodyTB");
    auto* spacingLabel = new QLabel(QStringLiteral("Odległość: "), schody);
    spacingLabel->setObjectName(QStringLiteral("odstepSchodyL"));
    add(schody, spacingLabel);
    // The edit starts at 0, which its tooltip gives as the value for the scale's default spacing,
    // so the default holds until a number is typed.
    auto* spacing = new vcl::TRxSpinEdit(schody, QStringLiteral("odstepSchody"), 0, 0.1, 1);
    spacing->setToolTip(
        QStringLiteral("Odstęp spoczników. Aby uzyskać wartość domyślną dla skali należy wpisać 0)"));
    add(schody, spacing);
    auto* rot = bars_.at("RotObiektTBar");
    // The angle starts at 90 and moves by 45, so one step up gives 135 and the next 180. The
    // limits are a full turn either way, and four decimals leave room for a typed angle.
    add(rot, new vcl::TRxSpinEdit(rot, QStringLiteral("rotAngleED"), 90, 45, 4, -360, 360));
    auto* scale = bars_.at("ScaleObiektTB");
    // Both factors start at 1.0, which leaves an object at its size. They are separate edits, and
    // nothing here ties the second to the first.
    add(scale, new vcl::TRxSpinEdit(scale, QStringLiteral("scaleXED"), 1.0, 0.5, 4));
    add(scale, new vcl::TRxSpinEdit(scale, QStringLiteral("scaleYED"), 1.0, 0.5, 4));

    for (const TButtonDesc& d : kMenus) {
        // The reference matters: operator[] puts a null pointer in the map the first time a menu
        // name appears, and the assignment below then fills that same entry. With a plain copy of
        // the pointer the map would stay null and every row would make a menu of its own. The
        // twenty rows of kMenus give four menus this way.
        QMenu*& menu = menus_[d.bar];
        if (!menu) {
            // The window owns the menu. The buttons below only borrow it, since setMenu doesn't
            // take ownership.
            menu = new QMenu(this);
            menu->setObjectName(QString::fromLatin1(d.bar));
        }
        buttons::BuildMenuItem(menu, d);
    }
    // These four items, with tags 3 to 6 in pomiarAreaPP, are hidden until FormCreateShowControls
    // runs. The loop above must have built them first.
    for (const char* item : kMenuItems) MenuItem(item)->setVisible(false);
    // The menus have to exist before they are attached, so this follows the kMenus loop; at()
    // throws if no row names the menu.
    Button(QStringLiteral("pomiarAreaTB"))->setMenu(menus_.at("pomiarAreaPP"));
    // The button only chooses a mode: a plain click drops its menu.
    Button(QStringLiteral("pomiarAreaTB"))->setPopupMode(QToolButton::InstantPopup);
    // Only the menu is attached here. Unlike pomiarAreaTB, this button isn't given a popup mode,
    // so it keeps the one it was created with.
    Button(QStringLiteral("WytnijPlotemModeTB"))->setMenu(menus_.at("FenceCutModePP"));
    auto* wieleList = findChild<QListWidget*>(QStringLiteral("WieleChLB"));
    // Without this policy Qt handles the right click itself and never emits
    // customContextMenuRequested, so the connection below would stay silent.
    wieleList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal reports a local position while popup takes a screen position, hence the mapping.
    // Passing the window as the context object drops the connection when the window is destroyed.
    // The menu is looked up at each click, so the WielePP entry must stay in the map.
    connect(wieleList, &QWidget::customContextMenuRequested, this,
            [this, wieleList](const QPoint& p) { menus_.at("WielePP")->popup(wieleList->mapToGlobal(p)); });
}

// Fills actions_ in a fixed order: the tool starts, one hidden tool action, then the plain
// actions. BuildCommandButtons takes the first action that fits, so the order of kToolActions can
// decide which action a button gets. Each call appends, so a second call would double the list.
void TvqtmainFrm::BuildActions() {
    // One plain QObject, itself a child of the window, is passed as the owner of all the actions,
    // which gathers them under a single named parent.
    auto* owner = new QObject(this);
    owner->setObjectName(QStringLiteral("VQadToolList"));
    for (const TButtonDesc& d : kToolActions) actions_.push_back(buttons::BuildAction(owner, d));
    // This action isn't in the table: it is made by hand, gets no tool name here and is invisible
    // from the start. It still joins actions_, so code that walks the list will meet it.
    auto* hidden = new TMBToolAction(owner);
    hidden->setObjectName(QStringLiteral("etodn2obA"));
    hidden->setVisible(false);
    actions_.push_back(hidden);
    for (const TButtonDesc& d : kPlainActions) actions_.push_back(buttons::BuildAction(owner, d));
}

// Makes one button for each row of kCommandButtons and ties it to the action that starts the same
// tool, then corrects the places of two buttons. BuildBars and BuildActions must both have run:
// the first supplies the bars and the buttons being moved, the second the actions searched here.
void TvqtmainFrm::BuildCommandButtons() {
    for (const TButtonDesc& d : kCommandButtons) {
        // Each command in kCommandButtons needs a row with the same command in kToolActions,
        // because the code after the search uses the action it found. Add the action row first
        // when adding a button.
        TVclAction* action = nullptr;
        // The cast skips the actions that are not tool starts. The whole tool name has to be
        // equal, so the row for "place fence" passes over "place fence shape", which comes earlier
        // in the list.
        for (TVclAction* a : actions_)
            if (auto* t = dynamic_cast<TMBToolAction*>(a); t && t->GetToolName() == d.command) {
                action = t;
                // The first match wins. The command "ccmodify text" stands twice in kToolActions,
                // under Tools and under Atrybuty, so the button on ModObLinTB is bound to the
                // Tools one and takes its name from it.
                break;
            }
        // The last letter of the action's name is dropped and "TB" is put in its place: et2obA
        // becomes et2ob, then et2obTB. The code doesn't check that the letter is an "A", so action
        // names must keep that ending.
        QString name = action->objectName();
        name.chop(1);
        // The string must live in this scope, because the description below stores only a pointer
        // to its characters. Writing the expression straight into named.name would leave that
        // pointer dangling.
        const std::string buttonName = (name + QStringLiteral("TB")).toStdString();
        // The table is constant, so the row is copied before the derived name and hint are filled
        // in.
        TButtonDesc named = d;
        named.name = buttonName.c_str();
        // A hint written in the table wins: "select info" keeps its own "Wskaż", while "change
        // symb" has none and takes the caption of its tool. If the tool isn't found either, the
        // hint stays empty.
        if (const TToolDesc* tool = FindToolDescByKeyIn(d.command); tool && !*d.hint) named.hint = tool->caption;
        // The build function takes a list of rows, so the single row is wrapped in a span of
        // length one. Building one at a time lets the callback capture the action that belongs to
        // this very button; it is captured by value, since the variable ends with the loop pass.
        buttons::Build(bars_.at(d.bar), std::span(&named, 1), [action](vcl::TToolbarButton97* b, const TButtonDesc&) {
            // The click goes through the action instead of starting the tool directly, so a button
            // and its entry in the action list share one path.
            b->OnClick = [action](vcl::TToolbarButton97*) { action->trigger(); };
        });
    }
    // The element-to-attribute button stands beside "E-A".
    auto* e2a = Button(QStringLiteral("E2ATB"));
    // Inserting at a given place needs a box layout, which is why the general layout pointer is
    // cast. The cast gives null for any other kind of layout, so the bar must keep a row or column
    // layout.
    auto* row = qobject_cast<QBoxLayout*>(e2a->parentWidget()->layout());
    auto* et2ob = Button(QStringLiteral("et2obTB"));
    // The button is taken out before the position is worked out, because removal shifts the
    // indexes behind it. It only leaves the layout: it remains a child of the bar and isn't
    // deleted.
    row->removeWidget(et2ob);
    // The position is read from the layout, not fixed. With PrzekladanieTB at 0 and E2ATB at 1,
    // the button goes in at 2, ahead of NarzTB, though it was built after it.
    row->insertWidget(row->indexOf(e2a) + 1, et2ob);
    // The registry-area menu button stays last on the measure bar.
    auto* area = Button(QStringLiteral("pomiarAreaTB"));
    // This button came from kButtons in BuildBars, so it was on the bar before the four measuring
    // commands were added. Taking it out and adding it again moves it behind them; doing so inside
    // the loop above would be too early.
    area->parentWidget()->layout()->removeWidget(area);
    area->parentWidget()->layout()->addWidget(area);
}

// Undoes the hiding done in BuildBars, for the same two lists, so a name added to either list is
// handled on both sides. It depends on BuildBars only; the action list plays no part.
void TvqtmainFrm::FormCreateShowControls() {
    // A button shown while its bar is still hidden doesn't appear at once; it loses its own hidden
    // mark and becomes visible together with the bar.
    for (const char* name : kShownAtCreate) Button(QString::fromLatin1(name))->show();
    for (const char* item : kMenuItems) MenuItem(item)->setVisible(true);
}
