// The text and number picker and the contour curve tool that asks it for heights.
#include <QListWidget>
#include <QLineEdit>
#include <QtTest/QTest>

#include "driver.h"
#include "host_binding.h"
#include "model/mb_elements.h"
#include "drawing/placecurve.h"
#include "drawing/tool_options.h"
#include "pickers/placetext.h"
#include "plugin_fixture.h"
#include "rsc_abstract.h"
#include "spin_edit.h"
#include "vqmodel/vqatryb.h"

namespace drv = vqad::driver;

namespace {

// Runs the text and number picker, and the curve tool that calls it, with a callback in the user's
// place. The callback gets the window, may change its fields, and returns the dialog result; the
// test then checks the returned text, the message boxes and the drawing. Contour heights pass from
// one pick to the next through the drawing's "last_wyswar" value, so a test sets it before the
// first pick. The curve test takes the same path from the tool's side, down to the height stored
// with the element.
class Picker : public PluginTest {
protected:
    // The answerer is static and its callbacks hold references to locals of the test body, so it
    // is removed here, before the next test can reach it. The modifier keys outlive a test as well
    // and are released.
    void TearDown() override {
        TvqtSelectTextFrm::SetAnswerer({});
        drv::setModifiers(false, false);
        PluginTest::TearDown();
    }
    void AddText(const char* text, std::uint16_t type) {
        auto* t = new TMBTextElement();
        t->text = text;
        t->obiekt_typid = type;
        t->Refresh();
        drawing.addElement(t, nullptr, false);
    }
    // The height is stored as the attribute text at index 2, the index at which the contour test
    // reads it back.
    void AddHeight(const char* text, std::uint16_t type) {
        auto* c = new TMBCellElement(MBK_SYMBOL);
        c->origin = {1, 1};
        c->obiekt_typid = type;
        c->Createmzatryb()->SetText(2, text);
        c->Refresh();
        drawing.addElement(c, nullptr, false);
    }
    // Counts the windows opened, which lets a test prove that a pick went through without one.
    int asked = 0;
};

TEST_F(Picker, ListsAndProposals) {
    // The order is that of text, not of numbers: "10" comes before "9" because '1' sorts before
    // '9'. The double "10" is listed once.
    EXPECT_EQ(SortedUnique({"10", "9", "10"}), (std::vector<std::string>{"10", "9"}));
    // Three steps of 1 on each side of 120, written with one decimal.
    EXPECT_EQ(ContourProposals(120, 1, 1),
              (std::vector<std::string>{"117.0", "118.0", "119.0", "120.0", "121.0", "122.0", "123.0"}));
    // A step of 0 would repeat the same height, so only the base remains, here with two decimals.
    EXPECT_EQ(ContourProposals(5, 0, 2), (std::vector<std::string>{"5.00"}));
    EXPECT_TRUE(IsFloatText("12.5"));
    // The whole text must be a number; a valid beginning such as "12" is not enough.
    EXPECT_FALSE(IsFloatText("12a"));
    EXPECT_FALSE(IsFloatText(""));
}

TEST_F(Picker, ContourHeightFromTheLastOneAndCtrlTakesTheProposal) {
    drawing.SetMetaValue("last_wyswar", "120");
    std::vector<std::string> shown;
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        ++asked;
        shown.clear();
        for (int i = 0; i < w.LB->count(); ++i) shown.push_back(w.LB->item(i)->text().toStdString());
        EXPECT_FALSE(w.AutoNumerParamP->isHidden());
        return int(QDialog::Accepted);
    });
    std::string height;
    ASSERT_TRUE(PickNumber(1839, height, 1, 0, "Wpisz wysokość warstwicy"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown.front(), "117.0");
    EXPECT_EQ(shown.back(), "123.0");
    EXPECT_EQ(vqtSelectTextFrm->windowTitle(), QStringLiteral("Wpisz wysokość warstwicy"));
    // The callback accepted without touching a field, so 120 is what the window proposed.
    EXPECT_DOUBLE_EQ(std::stod(height), 120.0);
    // An accepted height leaves the next proposal behind: 120 plus the step of 1.
    EXPECT_EQ(drawing.GetMetaValue("last_wyswar"), "121");

    drv::setModifiers(true, false);
    ASSERT_TRUE(PickNumber(1839, height, 1, 0, "Wpisz wysokość warstwicy"));
    EXPECT_EQ(asked, 1);  // no window
    // With Ctrl held, the stored 121 is taken as it is.
    EXPECT_DOUBLE_EQ(std::stod(height), 121.0);
    // Released again, or the next pick would also skip the window whose settings are read below.
    drv::setModifiers(false, false);

    ASSERT_TRUE(PickNumber(1843, height, 2, 0, ""));
    EXPECT_EQ(vqtSelectTextFrm->Fl->decimals(), 2);
    EXPECT_DOUBLE_EQ(vqtSelectTextFrm->Fl->singleStep(), 0.05);
}

TEST_F(Picker, EmptyTextsAndNonNumbersAreRefused) {
    int round = 0;
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        // The first call accepts an empty text and later ones cancel, so a prompt that comes back
        // after the refusal still ends.
        if (++round == 1) {
            w.M->clear();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    std::string text;
    boxes.clear();
    EXPECT_FALSE(PickText(1928, text, "Tekst"));
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, "Wprowadź tekst !");
    // Both callbacks count in this variable, so it goes back to 0 for the second one to send its
    // bad entry.
    round = 0;
    boxes.clear();
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        if (++round == 1) {
            // Set through the inner line edit because setValue takes numbers and could not bring
            // in "abc".
            w.Fl->lineEdit()->setText(QStringLiteral("abc"));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(PickNumber(1928, text, 1, 0, "Liczba"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, "Wprowadź poprawną liczbę !");
}

TEST_F(Picker, ValuesOfTheKindArePickedInTheWindow) {
    for (const char* t : {"10", "9", "10"}) AddHeight(t, 1915);
    AddHeight("77", 1838);
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        // Three heights of type 1915 give two rows, as the double "10" is merged; "77" belongs to
        // another type and must stay out.
        EXPECT_EQ(w.LB->count(), 2);
        QListWidgetItem* nine = w.LB->item(1);
        EXPECT_EQ(nine->text(), QStringLiteral("9"));
        const QRect r = w.LB->visualItemRect(nine);
        // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the list itself.
        QTest::mouseClick(w.LB->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(w.M->text(), QStringLiteral("9"));
        return int(QDialog::Accepted);
    });
    std::string text;
    ASSERT_TRUE(PickText(1915, text, "Wysokość"));
    EXPECT_EQ(text, "9");
}

TEST_F(Picker, ContourCurveAsksForItsHeight) {
    drawing.SetAktywnaWarstwa(1839);
    drawing.SetMetaValue("last_wyswar", "50");
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm&) {
        ++asked;
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(drv::keyIn("place curve"), 0);
    drv::reset();  // no point: the tool ends
    EXPECT_NE(drv::currentToolName(), "place curve");
    ASSERT_EQ(drv::keyIn("place curve"), 0);
    drv::dataPoint(0, 0);
    drv::reset();  // one point: restart only
    EXPECT_EQ(drawing.LiveCount(), 0u);
    // Follows the reset without a new key-in: after one point the tool is still running and takes
    // these as a fresh curve.
    for (const auto& p : {DPoint2d{0, 0}, DPoint2d{10, 5}, DPoint2d{20, 0}, DPoint2d{25, 7}}) drv::dataPoint(p.x, p.y);
    EXPECT_EQ(drv::key('Z'), 'Z');  // the last point goes; the key passes
    drv::reset();
    ASSERT_EQ(drawing.LiveCount(), 1u);
    const TMBElement* c = drawing.getElement(1);
    ASSERT_EQ(c->Gettype(), MBK_CURVE);
    // The two earlier resets asked for nothing; only the finished curve needs a height.
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(c->Hasmzatryb());
    ASSERT_NE(c->Getmzatryb()->get(2), nullptr);
    // The proposal from "last_wyswar" was accepted unchanged and stored with the curve.
    EXPECT_DOUBLE_EQ(std::stod(c->Getmzatryb()->get(2)->text), 50.0);
    const auto* curve = static_cast<const TMBCurveElement*>(c);
    // Four points were given and Z took one back, which leaves 3, plus 4 points for the tangents:
    // 7.
    EXPECT_EQ(curve->GetnumPoints(), 3 + 4);  // three pass points and the tangents
    // The height label goes on the line: the plain way is released.
    EXPECT_TRUE(toolopt::Down("opisNa"));
    EXPECT_FALSE(toolopt::Down("opisProsty"));
    EXPECT_EQ(vqtmainFrm->GetTextPlacementMode(), 0);
}

}  // namespace
