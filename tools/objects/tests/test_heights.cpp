// The height shift: values that are numbers move, others stay; the question; one undo step.
#include <QPushButton>
#include <QtTest/QTest>

#include "tools/tests/digit_fixture.h"
#include "tools/objects/height_shift.h"
#include "vqad/model/mb_elements.h"
#include "tools/objects/przelrgrd.h"
#include "vcl/spin_edit.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using HeightShift = DigitTest;

// The result tells whether the text changed, not whether the number did: a zero shift turns
// "100.5" into "100.50" and counts as a change, while "100.50" is already in its final form. Texts
// that are empty, no number, nan or too large for a double stay as they are.
TEST_F(HeightShift, ValueTable) {
    const char saved = vcl::DecimalSeparator();
    // The separator outlives the test, so it is set to the point used in the table and put back at
    // the end.
    vcl::SetDecimalSeparator('.');
    struct Case {
        const char* text;
        double shift;
        const char* want;
        bool changed;
    } cases[] = {{"100.5", 1.25, "101.75", true}, {"100.50", 0, "100.50", false}, {"100.5", 0, "100.50", true},
                 {"", 1, "", false},               {"abc", 1, "abc", false},     {"nan", 1, "nan", false},
                 {"1e400", 1, "1e400", false},     {"-3", -0.5, "-3.50", true}};
    for (const Case& c : cases) {
        TVQAtrybValue v(2, c.text);
        EXPECT_EQ(ShiftHeightValue(v, 1915, c.shift), c.changed) << c.text;
        EXPECT_EQ(v.text, c.want) << c.text;
    }
    vcl::SetDecimalSeparator(saved);
}

TEST_F(HeightShift, SelectionQuestionAndOneUndoStep) {
    const char saved = vcl::DecimalSeparator();
    vcl::SetDecimalSeparator('.');
    // A null height adds no attribute. With both null no attribute set is created, which the check
    // on c relies on.
    const auto add = [this](const char* h2, const char* h3) {
        auto* p = new TMBPunktElement();
        p->obiekt_typid = 1915;
        if (h2) p->Createmzatryb()->Add(2, h2);
        if (h3) p->Createmzatryb()->Add(3, h3);
        p->Refresh();
        return drawing.addElement(p, nullptr, false);
    };
    const filefposTYP a = add("10.00", "x"), b = add("20.00", nullptr), c = add(nullptr, nullptr);
    drawing.setSelect(1, a);
    // Closes the step of the additions, so that the count taken below grows by the shift alone.
    drawing.MarkUndo("setup");
    int answer = win::IDNO;
    // The answer is captured by reference, so assigning IDYES later changes the reply to the
    // second click.
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& call) {
        boxes.push_back(call);
        return answer;
    });
    TPrzelRgRdFrm form(nullptr);
    form.findChild<vcl::TRxSpinEdit*>(QStringLiteral("Val"))->setValue(1.5);
    const std::size_t steps = drawing.UndoStepCount();
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("PrzeliczTB")), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u) << "a selection asks";
    EXPECT_EQ(drawing.getElement(a)->Getmzatryb()->get(2)->text, "11.50");
    EXPECT_EQ(drawing.getElement(a)->Getmzatryb()->get(3)->text, "x");
    EXPECT_EQ(drawing.getElement(b)->Getmzatryb()->get(2)->text, "21.50") << "No: every element";
    EXPECT_EQ(drawing.getElement(c)->Getmzatryb(), nullptr);
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    answer = win::IDYES;
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("PrzeliczTB")), Qt::LeftButton);
    // The second shift starts from the first one's result: 11.50 + 1.5 gives 13.00, while b stays
    // at 21.50.
    EXPECT_EQ(drawing.getElement(a)->Getmzatryb()->get(2)->text, "13.00");
    EXPECT_EQ(drawing.getElement(b)->Getmzatryb()->get(2)->text, "21.50") << "Yes: the selection only";
    // Undo takes back the second shift alone, so a returns to 11.50 and not to 10.00.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(drawing.getElement(a)->Getmzatryb()->get(2)->text, "11.50");
    vcl::SetDecimalSeparator(saved);
}

}  // namespace
