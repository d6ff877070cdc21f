// What the tools window's bars show and which keys reach their buttons while a tool runs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "core/error_catalogue.h"
#include "digitising/digitalfrm.h"
#include "driver.h"
#include "english_words.h"
#include "plugin_fixture.h"
#include "spin_edit.h"
#include "toolbar97.h"

namespace drv = vqad::driver;

namespace {

// Compares the tools window's bars with tables of expected texts and keys. One test looks up named
// controls and reads the caption and hint of each, one runs the captions and hints and the loaded
// error catalogue through an English word check, and one starts tools and sends them keys. For the
// keys, each button's OnClick is replaced by a wrapper that adds the button's name to a list
// shared with the test body, which clears the list before a key and reads it after. The wrappers
// are put on after the first tool has started, and that tool and the later ones run with them.
class BarTexts : public PluginTest {
protected:
    // Records every button press and passes it on (the justification picker is modal: recorded only).
    void RecordPresses() {
        // Wrapping twice would put a wrapper around a wrapper, so one press would be listed twice
        // and the comparison with a single name would fail.
        if (recording) return;
        recording = true;
        for (auto* b : vqtmainFrm->findChildren<vcl::TToolbarButton97*>()) {
            // The button's own handler is copied before OnClick is overwritten. Passing the press
            // on keeps the tool's state moving, which later rows need: X reaches opisNaLock
            // because N was really pressed before it.
            auto handler = b->OnClick;
            const bool modal = b->objectName() == QLatin1String("opisTxtJustTB");
            b->OnClick = [this, handler, modal](vcl::TToolbarButton97* s) {
                pressed.push_back(s->objectName().toStdString());
                // A button may have no handler of its own; its press is still recorded.
                if (handler && !modal) handler(s);
            };
        }
    }
    // The window that holds a control of the table: the tools window, or the digitising window.
    QWidget* Window(const char* name) {
        // The name is tested for null and not compared: any other value gives the digitising
        // window.
        if (!name) return vqtmainFrm;
        // Built at the first request and kept by the fixture, so further rows for this window
        // share one instance.
        if (!digital) digital = std::make_unique<TDigitalFrm>(nullptr);
        return digital.get();
    }
    // Object names in the order of the clicks. It grows until a test clears it.
    std::vector<std::string> pressed;
    bool recording = false;
    std::unique_ptr<TDigitalFrm> digital;
};

// The text a user reads on a control: a button's caption, a check box's or label's text, an edit's
// value, a combo box's initial text.
QString Caption(const QWidget* w) {
    // Each cast gives null for a control of another class, so the first one that fits decides.
    if (const auto* b = qobject_cast<const vcl::TToolbarButton97*>(w)) return b->Caption();
    if (const auto* c = qobject_cast<const QCheckBox*>(w)) return c->text();
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    // The text of the inner line edit is taken, not the value, so the shown decimals count: "0.00"
    // and "0.0" are different captions.
    if (const auto* e = qobject_cast<const vcl::TRxSpinEdit*>(w)) return e->lineEdit()->text();
    // Index -1 means that no item is chosen, and then the placeholder is what the user sees, as
    // "<styl linii>" on symbStyleCmB.
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentIndex() < 0 ? c->placeholderText() : c->currentText();
    // A control of another class gives an empty text, which equals an expected caption of "".
    return {};
}

// One expected control. An empty caption or hint is also checked: it says that the control shows
// none.
struct TextCase {
    const char* control;
    const char* caption;
    const char* hint;
    const char* window = nullptr;  // null: the tools window
};

// Walks the table and compares caption and hint letter for letter, spaces and line breaks
// included. A changed text in the window needs the same change in its row.
TEST_F(BarTexts, CaptionsAndHints) {
    const TextCase cases[] = {
        {"opisProsty", "Q", "Opis prosty (\"Q\")"},
        {"opisNa", "N", "Opis na obiekcie (\"N\")"},
        {"opisWzdluz", "W", "Opis wzdłuż przewodu (\"W\")"},
        {"opis2pt", "W", ""},
        {"opisUlam", "U", ""},
        {"odnAuto", "A", "Opis na odnosniku - położenie opisu automatyczne (\"A\")"},
        {"odnLeft", "S", "Opis na odnosniku - położenie opisu z lewej (\"S\")"},
        {"odnRight", "D", "Opis na odnosniku - położenie opisu z prawej (\"D\")"},
        {"opisNaLock", "X", ""},
        {"OpisRot180TB", "G", ""},
        {"symbProsty", "Q", "Wstaw symbol (\"Q\")"},
        {"symbNa", "N", "Symbol na obiekcie (\"N\")"},
        {"symbRzutuj", "N", "Rzutuj symbol na obiekt liniowy (\"A\")"},
        {"symbNaLock", "X", "Zablokuj wyjście poza końce obiektu (\"X\")"},
        {"symb2pt", "R", "Symbol na 2 punktu (punkt wstawienia i kierunek)  (\"R\")"},
        {"symbRot180", "G", "Zmień kąt symbolu o 180 stopni (\"G\")"},
        {"symbFill", "F", "Wypełnienie (\"F\")"},
        {"symbStyleCmB", "<styl linii>", ""},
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
        {"rotObValTB", "Kąt", ""},
        {"rotOb2ptTB", "2pt", ""},
        {"rotOb3ptTB", "3pt", ""},
        {"rotObUseSelTB", "SEL", ""},
        {"rotObUseCenterTB", "C", ""},
        {"scaleObValTB", "SK", ""},
        {"scaleOb3ptTB", "3pt", ""},
        {"scaleObUseSelTB", "SEL", ""},
        {"scaleObUseCenterTB", "C", ""},
        {"scaleLockTB", "L", ""},
        {"PrzekladanieTB", "PR", "Przekładanie na obiekty VEKTA"},
        {"PrzeliczRgRdTB", "Przelicz rzędne", "Przeliczanie rzędnych"},
        {"PoleTxtOpcjeTB", "", "Parametry wstawiania pól tekstowych"},
        {"TrwalyHiliteDelTB", "", "Usuń trwałe podświetlenie"},
        {"WyroznienieSettingsTB", "", "Ustawienie wyróżnienia obszaru"},
        {"WyroznienieWskObTB", "", "Wyróżnij obszar przez wskazanie obiektu obszarowego"},
        {"WyroznienieAreaPktTB", "",
         "Wyróżnij obszar przez wskazanie punktu wewnątrz linii tworzących obszar (uwzględnia aktualnie wybraną "
         "warstwę tworzenia obiektu)"},
        {"Only1WyroznienieTB", "1", "Pozwól na wstawienie tylko jednego wyróżnienia dla aktywnej veduzor"},
        {"ToolbarButton974", "", "Kasowanie wyróżnienia dla aktywnej veduzor"},
        {"WytnijPlotemTB", "", "Wycinanie płotem"},
        {"ToolbarButton9729", "", "Wstaw płot przez wskazanie poligonu"},
        {"ToolbarButton9712", "", "Zmień adres działki lub budynku", "DigitalFrm"},
    };
    for (const TextCase& c : cases) {
        // Adds the control's name to a failure message, since the checks below are the same for
        // each row.
        SCOPED_TRACE(c.control);
        const auto* w = Window(c.window)->findChild<QWidget*>(QString::fromLatin1(c.control));
        // An assertion leaves the whole test, so after a missing control the later rows are not
        // checked. It also keeps the null pointer from the two reads below.
        ASSERT_NE(w, nullptr);
        // The table's texts hold Polish letters in UTF-8, so they are converted with fromUtf8; the
        // control names are plain ASCII.
        EXPECT_EQ(Caption(w), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.hint));
    }
}

TEST_F(BarTexts, EveryTextAUserReadsIsPolish) {
    // The search goes down through all levels, so controls on hidden bars are read too.
    for (const QWidget* w : vqtmainFrm->findChildren<QWidget*>()) {
        if (qobject_cast<const vcl::TCustomToolWindow97*>(w)) continue;  // "TOOL", "#DockL": read by the host
        // A command bar's buttons show the host's tool captions, given when a view comes.
        if (w->parentWidget() && w->parentWidget()->toolTip() == QLatin1String("#DockL")) continue;
        // The word check answers with an empty string when it finds nothing; otherwise the failure
        // prints its answer beside the control's name.
        for (const QString& text : {Caption(w), w->toolTip()})
            EXPECT_EQ(vqtest::EnglishWord(text.toStdString()), "") << w->objectName().toStdString();
    }
    std::size_t count = 0;  // loaded with the plug-in
    const TErrorText* table = ErrorCatalogue(count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(vqtest::EnglishWord(table[i].name), "") << table[i].code;
        EXPECT_EQ(vqtest::EnglishWord(table[i].hint), "") << table[i].code;
    }
    // With an empty table the loop above would pass without having checked a text.
    EXPECT_GT(count, 0u);
}

// One key press and the button it should reach. Rows depend on those before them: a row without a
// tool goes on with the tool and the pressed buttons left by the previous row, so moving a row can
// change its result.
struct KeyCase {
    const char* keyIn;  // the tool started before the keys; "" keeps the running one
    char key;
    const char* button;  // "" when the key reaches no button and passes on
};

TEST_F(BarTexts, KeysReachTheButtonsOfTheRunningToolsBar) {
    drawing.SetAktywnaWarstwa(1002);
    const KeyCase cases[] = {
        {"ccplace text set text abc", 'U', "opisUlam"},
        {"", 'N', "opisNa"},
        {"", 'X', "opisNaLock"},  // shown with the on-line way
        {"", 'G', "OpisRot180TB"},
        {"", 'W', "opisWzdluz"},
        {"", 'A', "odnAuto"},
        {"", 'S', "odnLeft"},
        {"", 'D', "odnRight"},
        {"", 'Q', "opisProsty"},
        {"", 'J', "opisTxtJustTB"},
        {"ccplace cell origin", 'N', "symbNa"},
        {"", 'X', "symbNaLock"},
        {"", 'R', "symb2pt"},
        {"", 'G', "symbRot180"},
        {"", 'Q', "symbProsty"},
        {"modify element", 'Q', "modVertRownolegleTB"},
        {"", 'W', ""},  // "Wiele na raz" is a check box: no key
        {"move parallel", 'C', "makeCopyTB"},
        {"", 'D', "extLineLenTB"},
        {"rotate", 'K', "rotObValTB"},
        {"", '2', "rotOb2ptTB"},
        {"", '3', "rotOb3ptTB"},
        {"", 'S', "rotObUseSelTB"},
        {"", 'C', "rotObUseCenterTB"},
        {"skaluj", 'L', "scaleLockTB"},
        {"", '3', "scaleOb3ptTB"},
        {"", 'C', "scaleObUseCenterTB"},
        {"", 'S', "scaleObValTB"},
        {"ccplace domek wjazdo", 'X', "segmentLock"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.keyIn) + " " + c.key);
        // An empty text keeps the running tool. For example, "rotate" starts with the K row, and
        // the rows 2, 3, S and C then go to the same tool.
        if (*c.keyIn) {
            ASSERT_EQ(drv::keyIn(c.keyIn), 0);
            // Called for each new tool, but only the first call wraps the buttons.
            RecordPresses();
        }
        // Cleared after the tool has started, so that presses made while starting it or by the row
        // before do not count.
        pressed.clear();
        // The answer is what is left of the key: 0 when a button took it, the key itself when it
        // passes on.
        const std::uint16_t left = drv::key(static_cast<std::uint16_t>(c.key));
        if (*c.button) {
            EXPECT_EQ(left, 0);
            // The whole list is compared, so a second press caused by the same key would fail as
            // well.
            EXPECT_EQ(pressed, std::vector<std::string>{c.button});
        } else {
            EXPECT_EQ(left, c.key);
            EXPECT_TRUE(pressed.empty());
        }
    }
}

}  // namespace
