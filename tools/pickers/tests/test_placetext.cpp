// The text and number picker and the contour curve tool that asks it for heights.
#include <QListWidget>
#include <QLineEdit>
#include <QtTest/QTest>
#include <cmath>
#include <numbers>

#include "vqad/driver.h"
#include "tools/tests/fixture_parts.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "tools/drawing/placecurve.h"
#include "tools/core/tool_options.h"
#include "tools/pickers/placetext.h"
#include "tools/tests/plugin_fixture.h"
#include "resbank/rsc_abstract.h"
#include "vcl/spin_edit.h"
#include "vqad/vqmodel/vqatryb.h"

namespace drv = vqad::driver;

namespace {

// Telecommunication cables (1760) whose description is their status (attribute 7).
class CableDictionary : public rsc::TRscDictionary {
public:
    // Type 1760 alone counts as a cable here, so the same drawing can hold contour elements that
    // get no cable treatment.
    bool IsCableType(std::uint16_t type) override { return type == 1760; }
    int ConvertDescriptionToAttributes(std::uint16_t, const std::string& text, std::string& message,
                                       TVQAtryb& attributes) override {
        // The description goes into attribute 7 unchanged, and AttributesToDescription reads it
        // back from there, so the two conversions round-trip. The empty message and the 0 returned
        // report a conversion without complaint.
        attributes.SetText(7, text);
        message.clear();
        return 0;
    }
    std::string AttributesToDescription(std::uint16_t, const TVQAtryb& attributes) override {
        const TVQAtrybValue* v = attributes.get(7);
        return v ? v->text : std::string();
    }
};

class Picker : public PluginTest, protected WithTestDictionary {
protected:
    // The answerer is static and its lambdas hold references to locals of the test body, so it has
    // to be dropped before another test can open the window. The dictionary and the modifier keys
    // are put back for the same reason: they would carry over into the next test.
    void TearDown() override {
        RestoreDictionary();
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
    // Puts a symbol cell of the given type into the drawing with its height in attribute 2 and no
    // visible text. The attribute is set before Refresh and addElement, so the drawing receives a
    // finished element.
    void AddHeight(const char* text, std::uint16_t type) {
        auto* c = new TMBCellElement(MBK_SYMBOL);
        c->origin = {1, 1};
        c->obiekt_typid = type;
        c->Createmzatryb()->SetText(2, text);
        c->Refresh();
        drawing.addElement(c, nullptr, false);
    }
    // Counts runs of the answerer, hence openings of the window; a count that stays the same shows
    // that a value was taken without asking.
    int asked = 0;
};

TEST_F(Picker, ListsAndProposals) {
    // The order is that of text, not of numbers: "10" comes before "9" because '1' sorts before
    // '9'. The repeated "10" collapses into one entry.
    EXPECT_EQ(SortedUnique({"10", "9", "10"}), (std::vector<std::string>{"10", "9"}));
    // The arguments are the middle value, the step and the decimals: three steps of 1 on either
    // side of 120 give 117.0 to 123.0.
    EXPECT_EQ(ContourProposals(120, 1, 1),
              (std::vector<std::string>{"117.0", "118.0", "119.0", "120.0", "121.0", "122.0", "123.0"}));
    // With step 0 there are no neighbours to offer, so the middle value stands alone.
    EXPECT_EQ(ContourProposals(5, 0, 2), (std::vector<std::string>{"5.00"}));
    EXPECT_TRUE(IsFloatText("12.5"));
    // The whole text has to be a number; a numeric start such as the 12 in "12a" is not enough.
    EXPECT_FALSE(IsFloatText("12a"));
    EXPECT_FALSE(IsFloatText(""));
}

TEST_F(Picker, ContourHeightFromTheLastOneAndCtrlTakesTheProposal) {
    // The height to propose next is kept as text in the drawing's metadata, so it belongs to the
    // drawing and not to the window.
    drawing.SetMetaValue("last_wyswar", "120");
    std::vector<std::string> shown;
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        ++asked;
        shown.clear();
        for (int i = 0; i < w.LB->count(); ++i) shown.push_back(w.LB->item(i)->text().toStdString());
        EXPECT_FALSE(w.AutoNumerParamP->isHidden());
        // Accepting without touching the window shows what the proposal itself yields.
        return int(QDialog::Accepted);
    });
    std::string height;
    ASSERT_TRUE(PickNumber(1839, height, 1, 0, "Wpisz wysokość warstwicy"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown.front(), "117.0");
    EXPECT_EQ(shown.back(), "123.0");
    EXPECT_EQ(vqtSelectTextFrm->windowTitle(), QStringLiteral("Wpisz wysokość warstwicy"));
    // Compared as a number, so the number of decimals in the returned text does not matter here.
    EXPECT_DOUBLE_EQ(std::stod(height), 120.0);
    // Accepting 120 stores 120 + 1, the proposal for the next contour.
    EXPECT_EQ(drawing.GetMetaValue("last_wyswar"), "121");

    // With Ctrl held the stored 121 is returned directly, which is why the counter below stays at
    // 1.
    drv::setModifiers(true, false);
    ASSERT_TRUE(PickNumber(1839, height, 1, 0, "Wpisz wysokość warstwicy"));
    EXPECT_EQ(asked, 1);  // no window
    EXPECT_DOUBLE_EQ(std::stod(height), 121.0);
    // Ctrl has to be up again for the next call to go through the window, whose spin box is
    // inspected afterwards.
    drv::setModifiers(false, false);

    ASSERT_TRUE(PickNumber(1843, height, 2, 0, ""));
    EXPECT_EQ(vqtSelectTextFrm->Fl->decimals(), 2);
    EXPECT_DOUBLE_EQ(vqtSelectTextFrm->Fl->singleStep(), 0.05);
}

TEST_F(Picker, EmptyTextsAndNonNumbersAreRefused) {
    int round = 0;
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        // Round 1 accepts an empty text, which must be refused with a message. If the window comes
        // up again, round 2 cancels it, so PickText can return false instead of asking without
        // end.
        if (++round == 1) {
            w.M->clear();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    std::string text;
    boxes.clear();
    EXPECT_FALSE(PickText(1928, text, "Tekst"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, "Wprowadź tekst !");
    // Both are reset so that front() below is the first message of the number case and not the one
    // left by the text case.
    round = 0;
    boxes.clear();
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        if (++round == 1) {
            // The bad text is written into the spin box's line edit because the spin box value
            // itself can hold nothing but a number.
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
    // The two "10" entries must give one row, and the 77 belongs to another type and must not be
    // listed: two rows remain, "10" then "9".
    for (const char* t : {"10", "9", "10"}) AddHeight(t, 1915);
    AddHeight("77", 1838);
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        EXPECT_EQ(w.LB->count(), 2);
        QListWidgetItem* nine = w.LB->item(1);
        EXPECT_EQ(nine->text(), QStringLiteral("9"));
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself. The click must copy the row into M, the field whose text
        // PickText returns.
        const QRect r = w.LB->visualItemRect(nine);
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
    // Z takes back the fourth point, (25, 7), so the finished curve passes through three.
    for (const auto& p : {DPoint2d{0, 0}, DPoint2d{10, 5}, DPoint2d{20, 0}, DPoint2d{25, 7}}) drv::dataPoint(p.x, p.y);
    EXPECT_EQ(drv::key('Z'), 'Z');  // the last point goes; the key passes
    drv::reset();
    ASSERT_EQ(drawing.LiveCount(), 1u);
    const TMBElement* c = drawing.getElement(1);
    ASSERT_EQ(c->Gettype(), MBK_CURVE);
    // The two starts given up above must not have asked for a height; the one request belongs to
    // the finished curve.
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(c->Hasmzatryb());
    ASSERT_NE(c->Getmzatryb()->get(2), nullptr);
    EXPECT_DOUBLE_EQ(std::stod(c->Getmzatryb()->get(2)->text), 50.0);
    const auto* curve = static_cast<const TMBCurveElement*>(c);
    EXPECT_EQ(curve->GetnumPoints(), 3 + 4);  // three pass points and the tangents
    // The height label goes on the line: the plain way is released.
    EXPECT_TRUE(toolopt::Down("opisNa"));
    EXPECT_FALSE(toolopt::Down("opisProsty"));
    EXPECT_EQ(vqtmainFrm->GetTextPlacementMode(), 0);
}

// A height or a cable description asked after a line is written goes onto that line: the next data
// point, off the line, places the description at its foot on the line, along it.
TEST_F(Picker, DescriptionAskedAfterALineLiesOnTheLine) {
    struct Case {
        const char* keyIn;
        // Used twice: as the active layer while drawing and as the object type by which the
        // finished line is found again.
        std::uint16_t layer;
        const char* answer;  // typed into the picker; "" takes the proposal
        std::uint16_t attribute;
        const char* text;  // the attribute's value begins so
    };
    const Case cases[] = {
        {"place curve", 1839, "", 2, "50"},  // a contour and its height
        {"ccplace curve", 1760, "I", 1, "I"},  // a cable and its description
    };
    CableDictionary cables;
    // A straight run (a curve through points on one line stays on it), 1 in 2 uphill.
    const DPoint2d run[] = {{0, 0}, {10, 5}, {20, 10}, {30, 15}};
    const double along = std::atan2(5.0, 10.0);
    // Projecting onto the direction (10, 5): (12 * 10 + 3 * 5) / 125 = 1.08, and 1.08 * (10, 5) =
    // (10.8, 5.4).
    const DPoint2d cursor{12, 3};  // off the line; its foot is (10.8, 5.4)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyIn);
        // Set anew for each case, since accepting a contour height moves the stored value on.
        drawing.SetMetaValue("last_wyswar", "50");
        drawing.SetAktywnaWarstwa(c.layer);
        // The cable dictionary is in force for the cable case alone; the contour runs with the one
        // the fixture restores.
        RestoreDictionary();
        if (c.layer == 1760) UseDictionary(cables);
        asked = 0;
        TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
            ++asked;
            if (*c.answer) w.M->setText(QString::fromUtf8(c.answer));
            return int(QDialog::Accepted);
        });
        ASSERT_EQ(drv::keyIn(c.keyIn), 0);
        for (const DPoint2d& p : run) drv::dataPoint(p.x, p.y);
        drv::reset();
        // An unexpected message box fails the case with its own text, which tells more than the
        // failed checks that would follow.
        for (const auto& b : boxes) ADD_FAILURE() << b.caption << ": " << b.text;
        EXPECT_EQ(asked, 1) << "the picker asks once";
        ASSERT_NE(drv::activeTool(), nullptr);
        EXPECT_EQ(drv::activeTool()->name, "atryb") << "the description follows the cursor";
        EXPECT_TRUE(toolopt::Down("opisNa"));
        drv::dataPoint(cursor.x, cursor.y);
        // The search has no break, so the last live element of the layer wins. Both cases draw
        // into the same drawing, and the layer tells their lines apart.
        const TMBElement* line = nullptr;
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const TMBElement* e = drawing.getElement(p); e && !e->IsDeleted() && e->Getobiekt_typid() == c.layer)
                line = e;
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->Hasmzatryb());
        const TVQAtrybValue* value = line->Getmzatryb()->get(c.attribute);
        ASSERT_NE(value, nullptr);
        // rfind with start 0 can match at the beginning only: "50.0" passes for "50", while "150"
        // would not.
        EXPECT_EQ(value->text.rfind(c.text, 0), 0u) << value->text;
        ASSERT_EQ(value->PlacementCount(), 1u);
        const TVQAtrybXYElement* at = value->GetPlacement(0);
        // On the line: no distance from it, and at the cursor's foot.
        EXPECT_NEAR(at->point.y - at->point.x / 2, 0.0, 0.01) << at->point.x << " " << at->point.y;
        // The tolerance along the line is looser than the 0.01 across it: lying on the line is the
        // strict demand, the exact foot is not.
        EXPECT_NEAR(at->point.x, 10.8, 0.5);
        // The remainder by pi accepts a label turned by half a turn, as it still runs along the
        // line.
        EXPECT_NEAR(std::remainder(at->angle - along, std::numbers::pi), 0.0, 1e-4) << at->angle;
        drv::reset();
    }
}

}  // namespace
