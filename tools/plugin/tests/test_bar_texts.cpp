// What the tools window's bars show and which keys reach their buttons while a tool runs.
#include <QAction>
#include <QToolTip>
#include <QHelpEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bar_keys.h"
#include "auditor/catalogue/error_catalogue.h"
#include "tools/digitising/digitalfrm.h"
#include "vqad/driver.h"
#include "testing/english_words.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"

namespace drv = vqad::driver;

namespace {

// Checks the captions, hints and shortcut keys of the tools window's bars on the live widgets of
// vqtmainFrm. The text tests read each control through Caption and compare it with a table row or
// pass it to the English word check. BarControls walks the bars the other way, so that a control
// without a row is noticed. The key test starts tools by key-in, sends keys through the driver and
// reads in "pressed" which buttons answered. For that the click handlers must have been wrapped by
// RecordPresses before the first key is sent.
class BarTexts : public PluginTest {
protected:
    // Records every button press and passes it on (a button that opens a modal window: recorded only).
    void RecordPresses() {
        // A second pass would wrap the wrappers, and one click would then be recorded twice. The
        // flag makes repeated calls harmless, so the key test can call this after each key-in.
        if (recording) return;
        recording = true;
        for (auto* b : vqtmainFrm->findChildren<vcl::TToolbarButton97*>()) {
            // The copy is taken before OnClick is replaced and is held by the new lambda. Calling
            // b->OnClick from inside the lambda instead would call the lambda itself without end.
            auto handler = b->OnClick;
            bool modal = false;
            // A button counts as modal when some row of the key table names it together with a
            // window. The row for opisTxtJustTB names "TxtJustFrm", so a press of it is recorded
            // but its handler is not run, and the test does not stop in a modal loop.
            for (const bar_keys::BarKey& k : bar_keys::kBarKeys)
                if (k.window && b->objectName() == QLatin1String(k.button)) modal = true;
            b->OnClick = [this, handler, modal](vcl::TToolbarButton97* s) {
                // The name is stored before the handler runs, so a press that the handler itself
                // triggers on another button comes after it in the list.
                pressed.push_back(s->objectName().toStdString());
                // A button may have no handler. Calling an empty one would throw if it is a
                // std::function, and its press is still worth recording.
                if (handler && !modal) handler(s);
            };
        }
    }
    // The window that holds a control of the table: the tools window, or the digitising window.
    QWidget* Window(const char* name) {
        if (!name) return vqtmainFrm;
        // The name is not compared with anything: any non-null name gives the digitising window.
        // It is built on the first request and reused by later rows.
        if (!digital) digital = std::make_unique<TDigitalFrm>(nullptr);
        return digital.get();
    }
    // Object names in the order of the presses. The key test empties it before each key, so it
    // then holds the presses of that key alone.
    std::vector<std::string> pressed;
    bool recording = false;
    // Owns the digitising window, which has no Qt parent to delete it. Window hands out a plain
    // pointer that is valid as long as the fixture object lives.
    std::unique_ptr<TDigitalFrm> digital;
};

// The text a user reads on a control: a button's caption, a check box's or label's text, an edit's
// value, a combo box's initial text.
QString Caption(const QWidget* w) {
    if (const auto* b = qobject_cast<const vcl::TToolbarButton97*>(w)) return b->Caption();
    if (const auto* c = qobject_cast<const QCheckBox*>(w)) return c->text();
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    // Reads the text as displayed, not the number, so the count of decimals is part of the check:
    // "0.000" and "0.00" are different captions.
    if (const auto* e = qobject_cast<const vcl::TRxSpinEdit*>(w)) return e->lineEdit()->text();
    // An index below zero means that no item is chosen, and then the placeholder is what the box
    // shows.
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentIndex() < 0 ? c->placeholderText() : c->currentText();
    // Any other kind of widget, and a null pointer too, gives an empty string. Callers can
    // therefore pass every widget of the window without sorting them first.
    return {};
}

// The controls a user reads on the tools window's own bars (not on the windows it opens): buttons,
// check boxes, labels, number edits and combo boxes (a colour picker shows its colour).
std::vector<const QWidget*> BarControls() {
    // Climbs from the bar's parent through nested tool windows and docks to the first widget that
    // is neither. A bar docked in the tools window ends at vqtmainFrm and is taken. A bar in a
    // window opened from it ends at that window and is left out, as is one whose chain of parents
    // runs out.
    const auto ownBar = [](const QWidget* bar) {
        const QWidget* p = bar->parentWidget();
        while (p && (qobject_cast<const vcl::TCustomToolWindow97*>(p) || qobject_cast<const vcl::TDock97*>(p)))
            p = p->parentWidget();
        return p == vqtmainFrm;
    };
    std::vector<const QWidget*> out;
    // The search for bars goes to any depth, but controls are taken from a bar's direct children.
    // A control in a nested bar is thus listed once, under its own bar, and the inner parts of a
    // compound control, such as a spin edit's line edit, are not listed.
    for (const auto* bar : vqtmainFrm->findChildren<vcl::TCustomToolWindow97*>())
        if (ownBar(bar))
            for (const QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (qobject_cast<const vcl::TToolbarButton97*>(w) || qobject_cast<const QCheckBox*>(w) ||
                    qobject_cast<const QLabel*>(w) || qobject_cast<const vcl::TRxSpinEdit*>(w) ||
                    qobject_cast<const QComboBox*>(w))
                    out.push_back(w);
    return out;
}

// One expected row. An empty caption or hint is itself an expectation, not a skipped check:
// {"curvN", "Q", ""} fails if curvN has any hint. Captions and hints are read as UTF-8, control
// names as Latin-1.
struct TextCase {
    const char* control;
    const char* caption;
    const char* hint;
    const char* window = nullptr;  // null: the tools window
};

// Works in both directions: each row must find its control with the given texts, then each control
// found on the bars must have a row or pass the rules for command buttons. A new control on an
// option bar therefore needs a new row here.
TEST_F(BarTexts, CaptionsAndHints) {
    const TextCase cases[] = {
        // The polyline bar: start modes, segment options and operations, their values.
        {"curvN", "Q", ""},
        {"curvP", "W", ""},
        {"curvArc", "Y", ""},
        {"curvBox", "B", ""},
        {"curvBoxPrzylegle", "N", ""},
        {"curvWielok", "K", ""},
        {"curvWielokRadTB", "D", ""},
        {"curvClose", "A", ""},
        {"curvUndoLastPoint", "Z", ""},
        {"curvReversePoints", "R", ""},
        {"curvSegP", "S", ""},
        {"curvSegPLock", "X", ""},
        {"curvClosed", "C", ""},
        {"prostopadleDo", "F", ""},
        {"curvSegLenOn", "D", ""},
        {"curvSegOrto", "O", ""},
        {"curvTaktuj", "T", ""},
        {"curvViewDlu", "V", ""},
        {"curvSegAngleOn", "I", ""},
        {"curvSegLen", "0.000", ""},
        {"curvSegAngle", "0.0000", ""},
        {"curvWielokIl", "30", "Ilość wierzchołków wielokątu"},
        {"curvWielokRadLen", "0.000", ""},
        // The text bar.
        {"opisProsty", "Q", "Opis prosty (\"Q\")"},
        {"opisNa", "N", "Opis na obiekcie (\"N\")"},
        {"opisWzdluz", "W", "Opis wzdłuż przewodu (\"W\")"},
        {"opis2pt", "R", "Tekst z obrotem - punkt wstawienia i kierunek (\"R\")"},
        {"opisUlam", "U", ""},
        {"odnAuto", "A", "Opis na odnosniku - położenie opisu automatyczne (\"A\")"},
        {"odnLeft", "S", "Opis na odnosniku - położenie opisu z lewej (\"S\")"},
        {"odnRight", "D", "Opis na odnosniku - położenie opisu z prawej (\"D\")"},
        {"opisNaLock", "X", ""},
        {"OpisRot180TB", "G", ""},
        {"opisTxtJustTB", "J", ""},
        // The symbol bar.
        {"symbProsty", "Q", "Wstaw symbol (\"Q\")"},
        {"symbNa", "N", "Symbol na obiekcie (\"N\")"},
        {"symbRzutuj", "A", "Rzutuj symbol na obiekt liniowy (\"A\")"},
        {"symbNaLock", "X", "Zablokuj wyjście poza końce obiektu (\"X\")"},
        {"symb2pt", "R", "Symbol na 2 punktu (punkt wstawienia i kierunek)  (\"R\")"},
        {"symbRot180", "G", "Zmień kąt symbolu o 180 stopni (\"G\")"},
        // The symbology bar.
        {"symbSetTB", "Q", "Zmień wygląd (\"Q\")"},
        {"symbUzgTB", "W", "Ustaw wygląd przez wskazanie (\"W\")"},
        {"symbDropFillTB", "", ""},
        {"symbDropSzrafTB", "", ""},
        {"symbFill", "F", "Wypełnienie (\"F\")"},
        {"symbStyleCmB", "<styl linii>", ""},
        {"symbKolorChB", "", ""},
        {"symbGrubChB", "", ""},
        {"symbStyleChB", "", ""},
        {"symbFillChB", "", ""},
        {"TxtPowChB", "Txt %", ""},
        {"TxtWChB", "Txt Szer.", "Zmień szerokość tekstu"},
        {"TxtHChB", "Txt Wys.", "Zmień wysokość tekstu"},
        {"TxtPowSE", "100", ""},
        {"TxtWSE", "0.00", ""},
        {"TxtHSE", "0.00", ""},
        // The modify-element, vertex and segment bars.
        {"modElWiele", "Wiele na raz", "Modyfikacja dotyczy wielu obiektów na raz (zaczepionych o ten sam punkt)"},
        {"modVertRownolegleTB", "Q", "Zachowaj kąty przy przesuwaniu wierzchołków (\"Q\")"},
        {"modPunktUtworzKopieTB", "K",
         "Wstawia nowy punkt biorąc dane o SPBC z przesuniętego punktu.\r\nNie przejmuje danych identyfikacyjnych z "
         "bazy oraz numeru z operatu i systemowego.\r\nNie tworzy historii punktu"},
        {"segmentLock", "X", "Zablokuj wyjście poza końce wskazanego segmentu"},
        {"extLineLenTB", "D", "Wielkość wydłużenia segmentu"},
        {"makeCopyTB", "C", "Utwórz kopię"},
        {"extLineLenED", "0.00", "Wprowadź długość"},
        {"odstepSchodyL", "Odległość: ", ""},
        {"odstepSchody", "0.0", "Odstęp spoczników. Aby uzyskać wartość domyślną dla skali należy wpisać 0)"},
        // The rotate and scale bars.
        {"rotObValTB", "Kąt", ""},
        {"rotOb2ptTB", "2pt", ""},
        {"rotOb3ptTB", "3pt", ""},
        {"rotObUseSelTB", "SEL", ""},
        {"rotObUseCenterTB", "C", ""},
        {"rotAngleED", "90.0000", ""},
        {"scaleObValTB", "SK", ""},
        {"scaleOb3ptTB", "3pt", ""},
        {"scaleObUseSelTB", "SEL", ""},
        {"scaleObUseCenterTB", "C", ""},
        {"scaleLockTB", "L", ""},
        {"scaleXED", "1.0000", ""},
        {"scaleYED", "1.0000", ""},
        // The escarpment bar.
        {"skarpGora", "G", "Wskaż obiekty góry skarpy"},
        {"skarpDol", "D", "Wskaż obiekty dołu skarpy"},
        {"skarpUsunSegment", "U", "Usuń wskazany obiekt z wyboru"},
        {"skarpPar", "P", "Parametry skarpowania"},
        {"skarpRefresh", "R", "Przemaluj skarpę"},
        {"skarpOK", "K", "Zatwierdź skarpę"},
        // The measure bars.
        {"pomiarAreaTB", "", "Pomiar powierzchni ewidencyjnych przez punkt"},
        {"pomiarOdlTB", "0.000", ""},
        {"pomiarOdlSumaTB", "0.000", ""},
        {"pomiarStop", "", ""},
        {"pomiaryEtyk1L", "Odl. [m]:", ""},
        {"pomiaryEtyk2L", "Suma [m]:", ""},
        {"PomiarAreaByPktUstTB", "", ""},
        {"PomiarAreaByPktPrzecieciaTB", "",
         "Wciśnięty: linie łączone w przecięciach; zwolniony: tylko linie o wspólnych końcach"},
        {"PomiarAreaByPktInfoTB", "", "Pokaż wynik w oknie informacji o obiekcie"},
        // Conversion, attributes, text fields and the register.
        {"PrzekladanieTB", "PR", "Przekładanie na obiekty VEKTA"},
        {"E2ATB", "E-A", ""},
        {"et2obTB", "E-O", "Zamień element na atrybut obiektu"},
        {"NarzTB", "NA", "Narzędzia"},
        {"et2obZUDTB", "ZU",
         "Powoduje, że podczas etykietowania przewodów, opis przewodu będzie w formacie [sygnatura zud][atrybuty] np. "
         "7442-100/2006eN.\nZ takiego opisu zostanie wyciągnięta sygnatura sprawy ZUDP i atrybuty przewodu. Atrybuty "
         "przewodu nie mogą zawierać cyfr !!!"},
        {"PrzeliczRgRdTB", "Przelicz rzędne", "Przeliczanie rzędnych"},
        {"ToolbarButton9726", "pkt", ""},
        {"PoleTxtOpcjeTB", "", "Parametry wstawiania pól tekstowych"},
        {"WstawHashDzTB", "#", ""},
        {"WstawWLDzTB", "WL", ""},
        {"WstawKUDzTB", "KU", ""},
        {"ToolbarButton9725", "", "Modyfikuj położenie opisu atrybutu"},
        {"ToolbarButton9718", "I", "Historia obiektu"},
        // The fence bar.
        {"PlotTB", "", "Wstaw płot"},
        {"WstawPlotProstakatnyTB", "", "Wstaw płot prostokątny"},
        {"ToolbarButton9729", "", "Wstaw płot przez wskazanie poligonu"},
        {"OpenFenceTB", "", "Wczytaj płot z pliku"},
        {"SaveFenceTB", "", "Zapisz płot do pliku"},
        {"WytnijPlotemTB", "", "Wycinanie płotem"},
        {"WytnijPlotemModeTB", "", ""},
        {"WytnijPlotemSelTB", "", "Wycinanie płotem do wyboru"},
        // Highlights.
        {"TrwalyHiliteTB", "", ""},
        {"TrwalyHiliteAddObTB", "", ""},
        {"TrwalyHiliteDelTB", "", "Usuń trwałe podświetlenie"},
        {"WyroznienieSettingsTB", "", "Ustawienie wyróżnienia obszaru"},
        {"WyroznienieWskObTB", "", "Wyróżnij obszar przez wskazanie obiektu obszarowego"},
        {"WyroznienieAreaPktTB", "",
         "Wyróżnij obszar przez wskazanie punktu wewnątrz linii tworzących obszar (uwzględnia aktualnie wybraną "
         "warstwę tworzenia obiektu)"},
        {"WyroznienieZarysTB", "", ""},
        {"Only1WyroznienieTB", "1", "Pozwól na wstawienie tylko jednego wyróżnienia dla aktywnej veduzor"},
        {"ToolbarButton974", "", "Kasowanie wyróżnienia dla aktywnej veduzor"},
        // The digitising window's address button.
        {"ToolbarButton9712", "", "Zmień adres działki lub budynku", "DigitalFrm"},
    };
    // Names that have a row for the tools window, used by the second loop to find controls without
    // one.
    std::set<QString> listed;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.control);
        const auto* w = Window(c.window)->findChild<QWidget*>(QString::fromLatin1(c.control));
        // Stops the whole test at a missing control, because the lines below dereference it. Later
        // rows are then not checked in that run.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Caption(w), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.hint));
        // Rows for another window are kept out, so that their names cannot excuse a control of the
        // same name on the tools window's bars.
        if (!c.window) listed.insert(QString::fromLatin1(c.control));
    }
    // Every control of the window's bars has its row; a command bar's button starts its action and
    // shows its image with a Polish hint (both checked by the button images' test).
    for (const QWidget* w : BarControls()) {
        // "#DockL" as the parent's tooltip marks a command bar. A button there needs no row, but
        // one that has a row skips this branch and meets the check at the end of the loop.
        if (w->parentWidget()->toolTip() == QLatin1String("#DockL") && !listed.count(w->objectName())) {
            SCOPED_TRACE(w->objectName().toStdString());
            QString action = w->objectName();
            // The action's name comes from the button's: the last two characters go and "A" is
            // added, so "abcTB" looks for "abcA". A command button named otherwise fails at the
            // assert below.
            action.chop(2);
            const auto* a = vqtmainFrm->findChild<QAction*>(action + QLatin1Char('A'));
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(Caption(w).isEmpty());
            EXPECT_FALSE(w->toolTip().isEmpty());
            EXPECT_NE(w->toolTip(), a->text()) << "the hint is not the key-in";
            continue;
        }
        EXPECT_FALSE(w->objectName().isEmpty()) << "a control without a name: " << Caption(w).toStdString();
        // On failure the message prints the control's present texts in the shape of a table row.
        // Quotes and line breaks inside the texts are not escaped.
        EXPECT_TRUE(listed.count(w->objectName()))
            << w->parentWidget()->objectName().toStdString() << " no row: {\"" << w->objectName().toStdString() << "\", \"" << Caption(w).toStdString() << "\", \""
            << w->toolTip().toStdString() << "\"},";
    }
}

// A button's hint is its own: a button without one shows none, never its bar's placement code.
TEST_F(BarTexts, NoButtonShowsItsBarsPlacementCodeAsItsHint) {
    // A tooltip event that a widget does not accept is passed by QApplication to its parent. A
    // button without a hint would in this way show its bar's tooltip, which holds a placement code
    // such as "TOOL". The test sends the event to each button as the system would and looks at
    // what appears.
    vqtmainFrm->show();
    int asked = 0;
    for (auto* b : vqtmainFrm->findChildren<vcl::TToolbarButton97*>()) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), b->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(b, &help);
        // Without a visible tip this is an empty string, so a button that shows nothing passes
        // both comparisons.
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        EXPECT_NE(shown, QStringLiteral("TOOL")) << b->objectName().toStdString();
        EXPECT_NE(shown, QStringLiteral("#DockL")) << b->objectName().toStdString();
        // A button with a known hint proves that the events do bring up a tip. Without it the test
        // would also pass if no tip ever appeared.
        if (b->objectName() == QLatin1String("pomiarAreaTB")) {
            EXPECT_EQ(shown, QStringLiteral("Pomiar powierzchni ewidencyjnych przez punkt"));
        }
        ++asked;
    }
    QToolTip::hideText();
    // Guards against a search that finds few or no buttons, where the loop would pass without
    // checking much.
    EXPECT_GT(asked, 100);
}

TEST_F(BarTexts, EveryTextAUserReadsIsPolish) {
    // Looks at all widgets below the tools window, not just those on bars. An empty result from
    // EnglishWord is the passing case, and a failure prints the word it returned.
    for (const QWidget* w : vqtmainFrm->findChildren<QWidget*>()) {
        if (qobject_cast<const vcl::TCustomToolWindow97*>(w)) continue;  // "TOOL", "#DockL": read by the host
        // A command bar's buttons show the host's tool captions, given when a view comes.
        if (w->parentWidget() && w->parentWidget()->toolTip() == QLatin1String("#DockL")) continue;
        for (const QString& text : {Caption(w), w->toolTip()})
            EXPECT_EQ(vqtest::EnglishWord(text.toStdString()), "") << w->objectName().toStdString();
    }
    std::size_t count = 0;  // loaded with the plug-in
    // The call fills in count, which bounds the loop over the returned array.
    const TErrorText* table = ErrorCatalogue(count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(vqtest::EnglishWord(table[i].name), "") << table[i].code;
        EXPECT_EQ(vqtest::EnglishWord(table[i].hint), "") << table[i].code;
    }
    // With an empty catalogue the loop would have nothing to check and the test would pass
    // unnoticed.
    EXPECT_GT(count, 0u);
}

// One letter, one button: buttons of an option bar never share their key, except two that are
// never shown together (the polygon's radius stands only where the segment length is hidden).
TEST_F(BarTexts, OneKeyOneButtonOnEveryOptionBar) {
    // The order inside a pair matters: the button met first on the bar, then the later one. If the
    // two change places among the bar's children, the pair must be turned round here.
    const std::set<std::pair<std::string, std::string>> apart = {{"curvWielokRadTB", "curvSegLenOn"}};
    int bars = 0;
    for (const auto* bar : vqtmainFrm->findChildren<vcl::TCustomToolWindow97*>()) {
        if (bar->toolTip() != QLatin1String("TOOL")) continue;
        ++bars;
        // A new map for each bar, since the same letter may serve different buttons on different
        // bars: "Q" is on both the text bar and the symbol bar.
        std::map<QString, std::string> byKey;
        for (const auto* b : bar->findChildren<vcl::TToolbarButton97*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Only captions of one character are taken as keys here. Buttons with captions such as
            // "3pt" or "SEL" are left out, so a clash between their keys is not seen by this test.
            if (b->Caption().size() != 1) continue;
            const std::string name = b->objectName().toStdString();
            // On a repeated letter emplace changes nothing and returns the entry already there, so
            // first->second is the earlier button. A third button with the letter is compared with
            // that same first one.
            const auto [first, fresh] = byKey.emplace(b->Caption(), name);
            if (!fresh) {
                EXPECT_TRUE(apart.count({first->second, name})) << bar->objectName().toStdString() << ": "
                                                                << first->second << " and " << name << " share \""
                                                                << b->Caption().toStdString() << "\"";
            }
        }
    }
    EXPECT_GT(bars, 10);
}

// The rows form a sequence: one with an empty key-in acts on the tool left running by the rows
// above it. Moving or removing a row with a key-in changes the tool for those that follow.
TEST_F(BarTexts, KeysReachTheButtonsOfTheRunningToolsBar) {
    drawing.SetAktywnaWarstwa(1002);
    for (const bar_keys::BarKey& c : bar_keys::kBarKeys) {
        SCOPED_TRACE(std::string(c.keyIn) + " " + c.key);
        if (*c.keyIn) {
            ASSERT_EQ(drv::keyIn(c.keyIn), 0);
            // Comes after the key-in so that it wraps the handlers in place once the first tool
            // has started. The table's first row has a key-in, so the wrapping is done before any
            // key is sent.
            RecordPresses();
        }
        // Also drops presses recorded while the tool was starting, which are not the key's doing.
        pressed.clear();
        // The driver returns what remains of the key: 0 when it was used up, the key itself when
        // it passes on. After "modify element", "Q" must leave 0 and "W" must come back as 87, its
        // own code.
        const std::uint16_t left = drv::key(static_cast<std::uint16_t>(c.key));
        if (*c.button) {
            EXPECT_EQ(left, 0);
            // Comparing the whole list demands exactly one press. A key that reaches the right
            // button twice, or a second button as well, fails.
            EXPECT_EQ(pressed, std::vector<std::string>{c.button});
        } else {
            EXPECT_EQ(left, c.key);
            EXPECT_TRUE(pressed.empty());
        }
    }
}

}  // namespace
