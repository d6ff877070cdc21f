// The building and parcel number prompt: the register syntax of building numbers, the comma text
// of the drawing's new parcels, and the dialog answered as a user would.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "tools/buildings/budnrporz.h"
#include "tools/buildings/budnrporz_text.h"
#include "vqad/model/mb_elements.h"
#include "tools/tests/plugin_fixture.h"

namespace {

using budnr::BuildingNumberError;

// Checks the number prompt at three levels: the syntax of a building number, the splitting of the
// comma text, and the dialogs built on them. In the dialog tests an answerer plays the user: it
// receives the form, may change it, and returns Accepted or Rejected. When OK meets a bad number
// the form stays open and the answerer is called again, so answerers that confirm bad input count
// their rounds and reject on the second. Parcels on offer are the items of the stored list that
// have no label in the drawing yet.
TEST(BuildingNumber, SyntaxTable) {
    struct Case {
        const char* number;
        const char* error;  // nullptr: passes
    };
    // The full form is numerator/denominator;number on the parcel#number in the precinct, so
    // 123/4;2#15 is building 2 on parcel 123/4 and 15 in the precinct. A text with neither ; nor #
    // is read as a precinct number alone, which is why 12a gets that message. The precinct number
    // may be the word auto_nr, in small letters, and it needs a parcel number before it when both
    // a plain number and # are given.
    const Case cases[] = {
        {"57", nullptr},
        {"123/4;2#auto_nr", nullptr},
        {"123/4;2#15", nullptr},
        {"12-3_4;1", nullptr},
        {"7;1", nullptr},
        {"-5;1", "Nieprawidłowy licznik działki (nieprawidłowa liczba) !"},  // the tail cut at '-' takes all
        {"", "Pusty numer ewidencyjny budynku !"},
        {"123/4;2#AUTO_NR", "Nieprawidłowy nr. kol. w obrębie (nieprawidłowa liczba) [AUTO_NR] !"},
        {"57#3", "Jest numer kol. w obrębie, ale nie ma numeru kolejnego na działce [57#3] !"},
        {"12;", "Nieprawidłowy nr. kol. na działce (nieprawidłowa liczba) !"},
        {"12;x", "Nieprawidłowy nr. kol. na działce (nieprawidłowa liczba) [x] !"},
        {"123/x;1", "Nieprawidłowy mianownik działki (nieprawidłowa liczba) [x] !"},
        {"123/;1", "Nieprawidłowy mianownik działki (nieprawidłowa liczba) !"},
        {"0001.123;1", "Nieprawidłowy licznik działki (nieprawidłowa liczba) [0001.123] !"},
        {"12a", "Nieprawidłowy nr. kol. w obrębie (nieprawidłowa liczba) [12a] !"},
        {"#5", "Nieprawidłowy nr. kol. w obrębie (nieprawidłowa liczba) !"},
        {"1#", "Nieprawidłowy nr. kol. w obrębie (nieprawidłowa liczba) !"},
        // The conversion's fall-back value is no number, and neither is a 32-bit overflow.
        {"-9999999", "Nieprawidłowy nr. kol. w obrębie (nieprawidłowa liczba) [-9999999] !"},
        {"1;-9999999", "Nieprawidłowy nr. kol. na działce (nieprawidłowa liczba) [-9999999] !"},
        {"2147483648;1", "Nieprawidłowy licznik działki (nieprawidłowa liczba) [2147483648] !"},
        {"2147483647;1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const auto error = BuildingNumberError(c.number);
        if (!c.error) EXPECT_FALSE(error) << *error;
        else EXPECT_EQ(error.value_or("passes"), c.error);
    }
    // A very long number is checked whole, without a fixed buffer.
    const std::string longNumber = std::string(5000, '1') + ";1";
    // As a numerator 5000 ones overflow 32 bits and are refused, while nine ones below, 111111111,
    // still fit.
    EXPECT_TRUE(BuildingNumberError(longNumber).has_value());
    EXPECT_FALSE(BuildingNumberError("1;" + std::string(9, '1')));
}

// Splits the way a comma text is read: commas and blanks part the items, double quotes hold blanks
// and commas inside one item, and a doubled quote inside them stands for one.
TEST(BuildingNumber, CommaTextTable) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
    };
    // Blanks around a comma add no item, but a second comma does: a,,b has three items. A comma at
    // the end leaves an empty last item, a blank at the end does not. The text with a zero byte is
    // built with its length, since the literal would otherwise be cut there before the call; the
    // reading itself then stops at that byte, so c is dropped.
    const Case cases[] = {
        {"", {}},
        {"5/1,5/2,7", {"5/1", "5/2", "7"}},
        {"  5/1  5/2\t7 ", {"5/1", "5/2", "7"}},
        {"5/1, 5/2 ,7", {"5/1", "5/2", "7"}},
        {"\"12 a\",13", {"12 a", "13"}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"5/1,5/2", {"5/1,5/2"}},   // an unclosed quote runs to the end
        {"5/1,\"", {"5/1", ""}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {std::string("a,b\0c", 5), {"a", "b"}},
        {"\"a\"b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(budnr::CommaTextItems(c.text), c.items);
    }
}

// The answerers refer to variables of the test that set them, so the last one is cleared before
// the next test can open a dialog.
class BuildingNumberDialog : public PluginTest {
protected:
    void TearDown() override {
        TBudNrPorzFrm::SetAnswerer({});
        PluginTest::TearDown();
    }
    // Type 1006 marks a parcel label. Another type gives a text that does not count when the free
    // parcels are sought.
    filefposTYP AddLabel(const char* text, std::uint16_t type = 1006) {
        auto* t = new TMBTextElement();
        t->text = text;
        t->obiekt_typid = type;
        t->Refresh();
        return drawing.addElement(t, nullptr, false);
    }
};

// What the dialog preselects for an incoming text, and what OK without a change gives back.
TEST_F(BuildingNumberDialog, IncomingTextSelectsItsButton) {
    struct Case {
        const char* incoming;
        bool modification;
        const char* checked;
        const char* editor;  // the shown editor
        const char* shownText;
        const char* result;  // "": OK is refused with the box `refusal`
        const char* refusal = nullptr;
    };
    // Words are recognised whatever their case and returned in one fixed spelling: Bne gives BNE,
    // and .BNE gives .atrium. An empty text counts as auto_nr. Outside modification a number is
    // shown in small letters, 12A as 12a; in modification the other editor shows 42 but nothing
    // for 12a, so OK then meets an empty number.
    const Case cases[] = {
        {"AUTO_NR", false, "NrAutoRB", "nrS", "", "auto_nr"},
        {"", false, "NrAutoRB", "nrS", "", "auto_nr"},
        {"Bne", false, "NieUjawniajRB", "nrS", "", "BNE"},
        {".BNE", false, "AtriumRB", "nrS", "", ".atrium"},
        {".atrium", true, "AtriumRB", "nr", "", ".atrium"},
        {"12A", false, "NrRB", "nrS", "12a", "", "Nieprawidłowy nr. kol. w obrębie (nieprawidłowa liczba) [12a] !"},
        {"12a", true, "NrRB", "nr", "", "", "Pusty numer ewidencyjny budynku !"},
        {"42", true, "NrRB", "nr", "42", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming);
        // The flag decides which of the two editors is shown: nr while modifying, nrS otherwise.
        drawing.SetDoModyfikacji(c.modification);
        bool seen = false;
        TBudNrPorzFrm::SetAnswerer([&](TBudNrPorzFrm& w) {
            seen = true;
            // The global pointer leads to the form while it is open and is back to null once the
            // prompt returns.
            EXPECT_EQ(BudNrPorzFrm, &w);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Numer ewidencyjny budynku"));
            EXPECT_TRUE(w.BuildingPageShown());
            EXPECT_TRUE(w.Dz->isHidden());
            EXPECT_TRUE(w.findChild<QRadioButton*>(c.checked)->isChecked());
            EXPECT_FALSE(w.findChild<QLineEdit*>(c.editor)->isHidden());
            EXPECT_EQ(w.nr->isHidden(), !c.modification);
            EXPECT_EQ(w.NumberText(), c.shownText);
            EXPECT_EQ(w.nr->isEnabled(), w.NrRB->isChecked());
            return int(QDialog::Accepted);
        });
        std::string text = c.incoming;
        // A number that fails its check: the box says so and the dialog stays.
        if (std::string(c.result).empty()) {
            int round = 0;
            // Takes the place of the answerer above, so seen stays false on this path and the loop
            // goes on before that is checked.
            TBudNrPorzFrm::SetAnswerer([&](TBudNrPorzFrm& w) {
                EXPECT_EQ(w.NumberText(), c.shownText);
                return int(++round == 1 ? QDialog::Accepted : QDialog::Rejected);
            });
            EXPECT_FALSE(AskBuildingNumber(text));
            EXPECT_EQ(round, 2);
            // The text keeps its original case: 12A was shown as 12a, but a refused and then
            // closed dialog writes nothing back.
            EXPECT_EQ(text, c.incoming);
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back().text, c.refusal);
            EXPECT_EQ(boxes.back().caption, "Sprawdzenie nr. ew. budynku");
            continue;
        }
        EXPECT_TRUE(AskBuildingNumber(text));
        EXPECT_TRUE(seen);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(BudNrPorzFrm, nullptr);
    }
}

// Types a number as a user would and confirms it. A good one closes the dialog and comes back
// exactly as typed, even .BnE; a bad one raises one box and leaves the caller's text.
TEST_F(BuildingNumberDialog, TypedNumbersAreCheckedBeforeClosing) {
    struct Case {
        const char* typed;
        bool closes;
        const char* box;
    };
    const Case cases[] = {
        {"123/4;2#auto_nr", true, nullptr},
        {".BnE", true, nullptr},  // taken as typed, unchecked
        {"57#3", false, "Jest numer kol. w obrębie, ale nie ma numeru kolejnego na działce [57#3] !"},
        {"123/x;1", false, "Nieprawidłowy mianownik działki (nieprawidłowa liczba) [x] !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        int round = 0;
        TBudNrPorzFrm::SetAnswerer([&](TBudNrPorzFrm& w) {
            // Reached when OK was refused and the form is still open; rejecting ends the prompt.
            if (++round > 1) return int(QDialog::Rejected);
            w.show();
            // Clicks near the left edge, on the button's own mark. The widget can be wider than
            // its mark and label, and a click in its middle could then miss both.
            QTest::mouseClick(w.NrRB, Qt::LeftButton, {}, QPoint(4, w.NrRB->height() / 2));
            EXPECT_TRUE(w.NrRB->isChecked());
            EXPECT_TRUE(w.nrS->isEnabled());
            w.nrS->clear();
            QTest::keyClicks(w.nrS, QString::fromUtf8(c.typed));
            return int(QDialog::Accepted);
        });
        std::string text = "auto_nr";
        EXPECT_EQ(AskBuildingNumber(text), c.closes);
        EXPECT_EQ(text, c.closes ? c.typed : "auto_nr");
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// The other button is chosen before Cancel, so its value must not leak out. The mixed case shows
// that the text is not even respelled.
TEST_F(BuildingNumberDialog, CancelLeavesTheTextAlone) {
    TBudNrPorzFrm::SetAnswerer([](TBudNrPorzFrm& w) {
        w.NieUjawniajRB->setChecked(true);
        return int(QDialog::Rejected);
    });
    std::string text = "Auto_Nr";
    EXPECT_FALSE(AskBuildingNumber(text));
    EXPECT_EQ(text, "Auto_Nr");
}

TEST_F(BuildingNumberDialog, ParcelsWithoutLabelsAreOffered) {
    drawing.SetMetaValue("yqd_nowe_dzialki", "5/1,5/2,7");
    AddLabel("5/1");
    AddLabel("7", 1928);  // not a parcel label
    std::string text = "X";
    // No answerer is set yet: with 1 the function takes the first free parcel by itself. Since 5/1
    // has its label, that is 5/2.
    ASSERT_TRUE(AskParcelNumber(text, 1));
    EXPECT_EQ(text, "5/2");

    QStringList offered;
    TBudNrPorzFrm::SetAnswerer([&](TBudNrPorzFrm& w) {
        EXPECT_FALSE(w.BuildingPageShown());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Wprowadź numer działki"));
        for (int i = 0; i < w.nrDz->count(); ++i) offered << w.nrDz->itemText(i);
        EXPECT_EQ(w.nrDz->currentText(), QStringLiteral("5/2"));
        w.nrDz->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    text = "X";
    ASSERT_TRUE(AskParcelNumber(text, 0));
    // The number 7 stays on offer because its text has type 1928. The answerer moved from the
    // preselected 5/2 to the second entry, which is the result below.
    EXPECT_EQ(offered, (QStringList{"5/2", "7"}));
    EXPECT_EQ(text, "7");
}

// Covers the ways to end with no parcel: nothing left to offer in the first three cases, and an
// empty edit confirmed and then closed in the last.
TEST_F(BuildingNumberDialog, NoParcelChosen) {
    struct Case {
        const char* list;
        std::uint8_t silent;
        bool answerEmpty;  // the dialog's edit emptied before OK, then Zamknij
    };
    const Case cases[] = {
        {"5/1", 1, false},            // every number has its label
        {"", 1, false},
        {"\"5/1", 1, false},          // unbalanced quote: one item "5/1", labelled
        {"5/1", 0, true},             // OK on an empty number is refused, then closed
    };
    AddLabel("5/1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        boxes.clear();
        drawing.SetMetaValue("yqd_nowe_dzialki", c.list);
        int round = 0;
        TBudNrPorzFrm::SetAnswerer([&](TBudNrPorzFrm& w) {
            w.nrDz->setEditText(QString());
            return int(++round == 1 ? QDialog::Accepted : QDialog::Rejected);
        });
        std::string text = "AbC";
        EXPECT_FALSE(AskParcelNumber(text, c.silent));
        // Unlike the building prompt, this one hands the text back in small letters although it
        // returns false.
        EXPECT_EQ(text, "abc");
        if (c.answerEmpty) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Określ numer działki !");
            EXPECT_EQ(boxes[0].caption, "Numer działki");
        }
    }
    // The quotes keep the blank inside the item. As 5/1 a differs from the label 5/1, it is free
    // and comes first.
    drawing.SetMetaValue("yqd_nowe_dzialki", "\"5/1 a\",9");
    std::string text;
    ASSERT_TRUE(AskParcelNumber(text, 1));
    EXPECT_EQ(text, "5/1 a");
}

}  // namespace
