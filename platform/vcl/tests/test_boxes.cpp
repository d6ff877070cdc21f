// The message-box family: each box's style, caption and answer, and what it does to the other
// windows while it is open.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "win/msgbox.h"
#include "vcl/vq_boxes.h"

namespace {

// Puts an answerer in the place of the user: each box call is recorded and gets the fixture's
// answer at once, so no test waits for a click.
class Boxes : public ::testing::Test {
protected:
    Boxes() {
        other.show();
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& call) {
            calls.push_back(call);
            // Taken while the box is open, since a modal box enables the other window again before
            // it returns.
            otherEnabled.push_back(other.isEnabled());
            return answer;
        });
    }
    // The answerer holds this fixture's address, so it must be gone before the fixture is.
    ~Boxes() override { win::SetMessageBoxAnswerer({}); }

    QWidget other;  // a top-level window that is not the box's
    std::vector<win::MessageBoxCall> calls;
    std::vector<bool> otherEnabled;
    // Differs from the 0 that the wrapped boxes without an answer return, so an answer handed on
    // can be told from none.
    int answer = win::IDNO;
};

TEST_F(Boxes, EachBoxShowsItsStyleAndCaptionAndDisablesTheOtherWindowsOnlyWhenModal) {
    using win::MB_ICONERROR, win::MB_ICONINFORMATION, win::MB_ICONQUESTION, win::MB_ICONWARNING;
    struct Case {
        const char* name;
        std::function<int(const std::string&, const std::string&)> show;
        unsigned style;
        // Whether the other top-level windows are expected to be disabled while the box is open.
        bool modal;
    };
    // Gives a box that returns nothing the signature of the table: the comma operator calls the
    // box, then yields 0.
    auto none = [](auto box) { return [box](const std::string& t, const std::string& c) { return box(t, c), 0; }; };
    // The boxes that take a scope are modal unless given BoxScope::Plain. MessageBoxText takes
    // none here and is expected to leave the other windows enabled. Where a caller passes flags,
    // the expected style is those flags joined with the box's own buttons.
    const Case cases[] = {
        {"InfoBox", none([](auto& t, auto& c) { InfoBox(t, c); }), MB_ICONINFORMATION, true},
        {"InfoBox plain", none([](auto& t, auto& c) { InfoBox(t, c, BoxScope::Plain); }), MB_ICONINFORMATION, false},
        {"InfoBoxCaption", none([](auto& t, auto& c) { InfoBoxCaption(t, c); }), MB_ICONINFORMATION, true},
        {"ErrorBox", none([](auto& t, auto& c) { ErrorBox(t, c); }), MB_ICONERROR, true},
        {"ErrorBox plain", none([](auto& t, auto& c) { ErrorBox(t, c, BoxScope::Plain); }), MB_ICONERROR, false},
        {"ErrorBoxCaption", none([](auto& t, auto& c) { ErrorBoxCaption(t, c); }), MB_ICONERROR, true},
        {"WarningBox", none([](auto& t, auto& c) { WarningBox(t, c); }), MB_ICONWARNING, true},
        {"WarningBox plain", none([](auto& t, auto& c) { WarningBox(t, c, BoxScope::Plain); }), MB_ICONWARNING, false},
        {"WarningYesNoBox", [](auto& t, auto& c) { return WarningYesNoBox(t, c); }, MB_ICONWARNING | win::MB_YESNO,
         true},
        {"WarningYesNoBox plain", [](auto& t, auto& c) { return WarningYesNoBox(t, c, BoxScope::Plain); },
         MB_ICONWARNING | win::MB_YESNO, false},
        {"WarningYesNoBoxCaption", [](auto& t, auto& c) { return WarningYesNoBoxCaption(t, c); },
         MB_ICONWARNING | win::MB_YESNO, true},
        {"QuestionYesNoCancelBox", [](auto& t, auto& c) { return QuestionYesNoCancelBox(t, c); },
         MB_ICONQUESTION | win::MB_YESNOCANCEL, true},
        {"OkBox", none([](auto& t, auto& c) { OkBox(t, c); }), win::MB_OK, true},
        {"OkBox plain", none([](auto& t, auto& c) { OkBox(t, c, BoxScope::Plain); }), win::MB_OK, false},
        {"OkCancelBox plain",
         [](auto& t, auto& c) { return OkCancelBox(t, c, MB_ICONWARNING | win::MB_DEFBUTTON2, BoxScope::Plain); },
         win::MB_OKCANCEL | MB_ICONWARNING | win::MB_DEFBUTTON2, false},
        {"YesNoBox", [](auto& t, auto& c) { return YesNoBox(t, c, MB_ICONINFORMATION); },
         win::MB_YESNO | MB_ICONINFORMATION, true},
        {"YesNoBox plain", [](auto& t, auto& c) { return YesNoBox(t, c, 0, BoxScope::Plain); }, win::MB_YESNO, false},
        {"ModalMessageBox", [](auto& t, auto& c) { return ModalMessageBox(t, c, win::MB_OKCANCEL); }, win::MB_OKCANCEL,
         true},
        {"MessageBoxText", [](auto& t, auto& c) { return MessageBoxText(t, c, win::MB_YESNO); }, win::MB_YESNO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the records of the case before must go for index 0 to be
        // this case's call.
        calls.clear();
        otherEnabled.clear();
        const int got = c.show("tekst", "Tytuł");
        // Asserted, not just expected: the lines below index the first record and need it to
        // exist.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, "tekst");
        EXPECT_EQ(calls[0].caption, "Tytuł");
        EXPECT_EQ(calls[0].style, c.style);
        EXPECT_EQ(otherEnabled[0], !c.modal);
        // Whatever the box did to the other window has to be undone by the time it returns.
        EXPECT_TRUE(other.isEnabled());
        // The questions hand the answer on.
        if (c.style & 0xF) {
            // The low four bits of a style hold the set of buttons. MB_OK is 0 there, so boxes
            // with a lone OK skip this check.
            EXPECT_EQ(got, win::IDNO);
        }
    }
}

// A window disabled before the box stays disabled after it.
TEST_F(Boxes, AModalBoxLeavesADisabledWindowDisabled) {
    // A box that simply enabled every window on closing would pass the test above and fail here.
    other.setEnabled(false);
    InfoBox("tekst", "Tytuł");
    EXPECT_FALSE(other.isEnabled());
}

}  // namespace
