// The symbology change tool: key-in modes, the selection question, text sizes, taking the look
// over, the removal modes and one repaint for a large selection.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <utility>

#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "tools/pickers/paletakolorow.h"
#include "vcl/spin_edit.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/editing/symbology.h"
#include "tools/core/tool_options.h"
#include "vqad/state/global.h"
#include "vqad/views/recording_buffer.h"
#include "vqad/views/vfrm.h"
#include "tools/pickers/wyborgrubosci.h"

namespace drv = vqad::driver;

namespace {

// Drives the symbology tool through the real window: the helpers set the bar's controls, make
// elements with known values, and answer the selection question.
class Symbology : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The tool keeps a mode that is already down, so one left pressed by an earlier test would
        // decide the mode of the next.
        for (const char* b : {"symbSetTB", "symbUzgTB", "symbDropFillTB", "symbDropSzrafTB"}) toolopt::SetDown(b, false);
        view = VQadGlobal().View(0);
        MBRange r;
        r.xlow = r.ylow = r.zlow = -100;
        r.xhigh = r.yhigh = r.zhigh = 10000;
        // The visible range is wide enough for the lines at heights up to 599 in the large
        // selection test, so their drawing is recorded.
        view->SetWidoczny(r);
    }
    // Makes an open line of three points, closed back to its first point for MBK_SHAPE. Colour 1
    // and fill colour 9 are the starting values that the tests look for when something must have
    // stayed or been taken over.
    filefposTYP Line(double y, std::uint8_t kind = MBK_LINESTRING, bool filled = false) {
        auto* l = new TMBLineElement(kind);
        l->add(DPoint2d{0, y});
        l->add(DPoint2d{10, y});
        l->add(DPoint2d{10, y + 1});
        if (kind == MBK_SHAPE) l->add(DPoint2d{0, y});
        if (filled) l->Fill().AddFill(true, 9);
        l->color = 1;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    filefposTYP Text(double w, double h) {
        auto* t = new TMBTextElement();
        t->text = "12";
        t->width = w;
        t->height = h;
        t->Refresh();
        return drawing.addElement(t, nullptr, false);
    }
    // The box is used without a null test, so the key-in has to come first: the style and text
    // size boxes are added when the tool is built.
    static void Check(const char* name, bool on) { vqtmainFrm->findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(on); }
    static void Colour(int c) { vqtmainFrm->findChild<TPaletaKolorow*>(QStringLiteral("symbKolor"))->SetKolor(c); }
    void AnswerYes(bool yes) {
        win::SetMessageBoxAnswerer([this, yes](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return yes ? win::IDYES : win::IDNO;
        });
    }
    // Gives nullptr when the active tool is of another class, so it is used after a key-in that
    // has started this one.
    TMBToolSymb* Tool() const { return dynamic_cast<TMBToolSymb*>(drv::activeTool()); }
    TVFrm* view = nullptr;
};

TEST_F(Symbology, KeyInPressesSetOnlyWhenNoModeIsDown) {
    ASSERT_EQ(drv::keyIn("change symb"), 0);
    EXPECT_TRUE(toolopt::Down("symbSetTB"));
    EXPECT_EQ(Tool()->GetCaption(), "Zmień wygląd");
    // The buttons are set by hand because the key-in text does not press them. With the hatch mode
    // down, the key-in must leave symbSetTB up.
    toolopt::SetDown("symbSetTB", false);
    toolopt::SetDown("symbDropSzrafTB", true);
    ASSERT_EQ(drv::keyIn("change symb drop hatch"), 0);
    EXPECT_FALSE(toolopt::Down("symbSetTB"));
    toolopt::SetDown("symbDropSzrafTB", false);
    toolopt::SetDown("symbUzgTB", true);
    ASSERT_EQ(drv::keyIn("change symb uzg"), 0);
    EXPECT_EQ(Tool()->GetCaption(), "Uzgodnij wygląd");
    // One letter short of the prefix the tool answers to, so the match fails.
    EXPECT_NE(drv::keyIn("change sym"), 0);
}

TEST_F(Symbology, SelectionQuestionDecidesWhatChanges) {
    const filefposTYP picked = Line(0);
    const filefposTYP selected = Line(5);
    drawing.setSelect(1, selected);
    ASSERT_EQ(drv::keyIn("change symb"), 0);
    Check("symbKolorChB", true);
    Colour(3);
    AnswerYes(false);
    // The answer is no, so the selection is left alone and the located line takes colour 3.
    ASSERT_TRUE(drv::acceptLocate(picked, 0, {5, 0}));
    EXPECT_EQ(drawing.getElement(picked)->Getcolor(), 3);
    EXPECT_EQ(drawing.getElement(selected)->Getcolor(), 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Czy chcesz zastosować zmiany do obiektów z wyboru ?");

    Colour(4);
    AnswerYes(true);
    // The same pick with yes goes the other way: only the selected line takes colour 4, and the
    // located one keeps the 3 from before.
    ASSERT_TRUE(drv::acceptLocate(picked, 0, {5, 0}));
    EXPECT_EQ(drawing.getElement(picked)->Getcolor(), 3);
    EXPECT_EQ(drawing.getElement(selected)->Getcolor(), 4);
    // A single undo has to take the whole change back to colour 1.
    drawing.Undo();  // one step
    EXPECT_EQ(drawing.getElement(selected)->Getcolor(), 1);
}

TEST_F(Symbology, TextPercentAndWidth) {
    const filefposTYP text = Text(1.0, 2.0);
    ASSERT_EQ(drv::keyIn("change symb"), 0);
    Check("TxtPowChB", true);
    // 200 percent doubles both sizes, 1.0 by 2.0 to 2.0 by 4.0.
    toolopt::SetValue("TxtPowSE", 200);
    ASSERT_TRUE(drv::acceptLocate(text, 0, {0, 0}));
    auto* t = dynamic_cast<const TMBTextElement*>(drawing.getElement(text));
    EXPECT_DOUBLE_EQ(t->width, 2.0);
    EXPECT_DOUBLE_EQ(t->height, 4.0);
    Check("TxtWChB", true);
    toolopt::SetValue("TxtWSE", 0.7);
    // The percent box is still checked, so the height doubles again from 4.0 to 8.0, while the
    // fixed width replaces the doubled one.
    ASSERT_TRUE(drv::acceptLocate(text, 0, {0, 0}));
    // Fetched again because each write puts a new copy in the element's place, and the earlier
    // pointer is not to be used after it.
    t = dynamic_cast<const TMBTextElement*>(drawing.getElement(text));
    EXPECT_DOUBLE_EQ(t->width, 0.7);
    EXPECT_DOUBLE_EQ(t->height, 8.0);
}

TEST_F(Symbology, TakeOverFillsTheBarAndAnEmptyStyleKeepsTheStyle) {
    const filefposTYP shape = Line(0, MBK_SHAPE, true);
    // Weight and style are set on a clone, since the stored element is read-only; the drawing
    // takes the clone over with the update.
    auto* c = drawing.getElement(shape)->Clone();
    c->weight = 5;
    c->style = 2;
    drawing.updateElement(shape, c, false);
    toolopt::SetDown("symbUzgTB", true);
    ASSERT_EQ(drv::keyIn("change symb uzg"), 0);
    ASSERT_TRUE(drv::acceptLocate(shape, 0, {5, 0}));
    // Colour 1 and fill colour 9 come from the Line helper, weight 5 from the clone above.
    EXPECT_EQ(vqtmainFrm->findChild<TPaletaKolorow*>(QStringLiteral("symbKolor"))->GetKolor(), 1);
    EXPECT_EQ(vqtmainFrm->findChild<TWyborGrubosci*>(QStringLiteral("symbGrub"))->GetGrubosc(), 5);
    EXPECT_TRUE(toolopt::Down("symbFill"));
    EXPECT_EQ(vqtmainFrm->findChild<TPaletaKolorow*>(QStringLiteral("symbFillKolor"))->GetKolor(), 9);

    toolopt::SetDown("symbUzgTB", false);
    ASSERT_EQ(drv::keyIn("change symb"), 0);
    Check("symbStyleChB", true);
    // No item is current, so the combo reports -1, and the checked style box must not overwrite
    // style 2.
    vqtmainFrm->findChild<QComboBox*>(QStringLiteral("symbStyleCmB"))->setCurrentIndex(-1);
    Check("symbFillChB", true);
    vqtmainFrm->findChild<TPaletaKolorow*>(QStringLiteral("symbFillKolor"))->SetKolor(12);
    ASSERT_TRUE(drv::acceptLocate(shape, 0, {5, 0}));
    const TMBElement* after = drawing.getElement(shape);
    EXPECT_EQ(after->style, 2);
    ASSERT_NE(after->GetFill(), nullptr);
    // A count of one tells a replaced fill from one added on top of the old colour 9.
    ASSERT_EQ(after->GetFill()->fills().size(), 1u);  // the new fill replaces the old one
    EXPECT_EQ(after->GetFill()->fills().front().color, 12);
}

TEST_F(Symbology, TheLookTakenOverFromOneElementIsGivenToTheNext) {
    // Styles 0-7 by their numbers, 12 named by the dictionary, 13 named by none.
    VQadGlobal().styleName = [](int id) { return id == 8 ? std::string("kreska") : id == 12 ? "za luką" : ""; };
    // The names run without a gap from 0 to 8, so a filled list ends at 8; styles 12 and 13 lie
    // past the gap and enter it only when they are shown.
    auto* combo = vqtmainFrm->findChild<QComboBox*>(QStringLiteral("symbStyleCmB"));
    struct Case {
        std::uint16_t style;
        const char* shown;
        int pickedBefore;  // an item chosen from the list before the take-over, -1 none
    };
    // Style 3 is in the list; 5 has to win over item 8 chosen before; 12 is added by its name and
    // 13, which has none, by its number.
    const Case cases[] = {{3, "3", -1}, {5, "5", 8}, {12, "za luką", 2}, {13, "13", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const filefposTYP a = Line(0);
        const filefposTYP b = Line(20);
        auto* look = drawing.getElement(a)->Clone();
        look->color = 6;
        look->weight = 4;
        look->style = c.style;
        drawing.updateElement(a, look, false);
        // Opening the list fills it, so the item chosen next exists.
        combo->showPopup();
        combo->hidePopup();
        if (c.pickedBefore >= 0) combo->setCurrentIndex(c.pickedBefore);

        toolopt::SetDown("symbUzgTB", true);
        ASSERT_EQ(drv::keyIn("change symb uzg"), 0);
        ASSERT_TRUE(drv::acceptLocate(a, 0, {5, 0}));
        EXPECT_EQ(combo->currentText().toStdString(), c.shown);
        combo->showPopup();  // the list made anew keeps the style shown
        combo->hidePopup();
        // Refilling clears the items, including one added for a style past the gap, so this holds
        // only if the shown id was read before and put back.
        EXPECT_EQ(combo->currentText().toStdString(), c.shown);

        toolopt::SetDown("symbUzgTB", false);
        ASSERT_EQ(drv::keyIn("change symb"), 0);
        // All three boxes are checked after the take-over, so the second line gets its look purely
        // from what the controls now hold.
        for (const char* box : {"symbKolorChB", "symbGrubChB", "symbStyleChB"}) Check(box, true);
        ASSERT_TRUE(drv::acceptLocate(b, 0, {5, 20}));
        const TMBElement* after = drawing.getElement(b);
        EXPECT_EQ(after->Getcolor(), 6);
        EXPECT_EQ(after->weight, 4);
        EXPECT_EQ(after->style, c.style);
        // Unchecked again so that the boxes do not carry over into the next case.
        for (const char* box : {"symbKolorChB", "symbGrubChB", "symbStyleChB"}) Check(box, false);
    }
    // The host state is shared between tests, so the names set here are taken out at the end.
    VQadGlobal().styleName = nullptr;
}

// The colour and weight are set by hand on the bar: both pickers stand on it whole, beside the
// check boxes, and what is typed into them reaches the element.
TEST_F(Symbology, TheBarOffersTheColourAndWeightPickers) {
    auto* bar = vqtmainFrm->findChild<QWidget*>(QStringLiteral("symbTB"));
    ASSERT_NE(bar, nullptr);
    // Laid out at the size it asks for, as its dock gives it.
    bar->resize(bar->layout()->sizeHint());
    bar->layout()->setGeometry(bar->rect());
    // Only direct children count, as nested widgets lie inside their pickers by design and would
    // be reported as overlapping.
    std::vector<QWidget*> shown;
    for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(bar)) shown.push_back(w);
    // Each picker with the part that shows its value: the colour's button, the weight's bar.
    for (const auto& [name, part] : {std::pair{"symbKolor", "Button"}, std::pair{"symbGrub", "Shape"}}) {
        SCOPED_TRACE(name);
        auto* picker = bar->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->isVisibleTo(bar));
        const auto* value = picker->findChild<QWidget*>(QString::fromLatin1(part));
        ASSERT_NE(value, nullptr);
        // A picker squeezed by the layout could be visible and still cut off the part that shows
        // its value, so that part is checked against the picker and the picker against the bar.
        EXPECT_TRUE(picker->rect().contains(value->geometry()));
        EXPECT_GE(picker->width(), 60);
        EXPECT_TRUE(bar->rect().contains(picker->geometry()));
        for (QWidget* other : shown)
            if (other != picker) {
                EXPECT_FALSE(other->geometry().intersects(picker->geometry())) << other->objectName().toStdString();
            }
    }
    auto* kolor = bar->findChild<TPaletaKolorow*>(QStringLiteral("symbKolor"));
    QLineEdit* number = kolor->SpinEdit()->lineEdit();
    // Selecting the old number first makes the typed digits replace it instead of being inserted
    // beside it.
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("17"));
    EXPECT_EQ(kolor->GetKolor(), 17);
    auto* grub = bar->findChild<TWyborGrubosci*>(QStringLiteral("symbGrub"));
    // Queued before the click, so that the choice is made from the event loop once the popup is
    // open. With rows 16 high, 9 * 16 + 3 = 147 falls between 144 and 159, which is row 9.
    QTimer::singleShot(0, grub->Popup(), [grub] { grub->Popup()->Panel1MouseDown(9 * 16 + 3); });
    QTest::mouseClick(grub, Qt::LeftButton);  // the popup's row 9 taken
    EXPECT_EQ(grub->GetGrubosc(), 9);
    const filefposTYP line = Line(0);
    ASSERT_EQ(drv::keyIn("change symb"), 0);
    Check("symbKolorChB", true);
    Check("symbGrubChB", true);
    // The last step ties the controls to the drawing: values entered by mouse and keyboard, not by
    // setters, end up in the element.
    ASSERT_TRUE(drv::acceptLocate(line, 0, {5, 0}));
    EXPECT_EQ(drawing.getElement(line)->Getcolor(), 17);
    EXPECT_EQ(drawing.getElement(line)->weight, 9);
}

TEST_F(Symbology, RemovalModesPickOnlyFilledShapesButChangeSelectedLines) {
    const filefposTYP shape = Line(0, MBK_SHAPE, true);
    // An open line with a fill: the type keeps it from being picked, yet its fill can be removed
    // when it is selected.
    const filefposTYP string = Line(5, MBK_LINESTRING, true);
    toolopt::SetDown("symbDropFillTB", true);
    ASSERT_EQ(drv::keyIn("change symb drop fill"), 0);
    TMBToolSymb* tool = Tool();
    EXPECT_TRUE(tool->AcceptElement(drawing.getElement(shape), 0, 0, true));
    EXPECT_FALSE(tool->AcceptElement(drawing.getElement(string), 0, 0, true));
    // With check false the filter is off, so the same line passes.
    EXPECT_TRUE(tool->AcceptElement(drawing.getElement(string), 0, 0, false));
    drawing.setSelect(1, string);
    AnswerYes(true);
    // The pick lands on the shape, but with yes only the selected line is changed, which is why
    // the shape's fill is checked last.
    ASSERT_TRUE(drv::acceptLocate(shape, 0, {5, 0}));
    const TMBFillInfoContainer* fill = drawing.getElement(string)->GetFill();
    EXPECT_TRUE(!fill || fill->empty());
    ASSERT_NE(drawing.getElement(shape)->GetFill(), nullptr);
    EXPECT_FALSE(drawing.getElement(shape)->GetFill()->empty());  // not selected, not changed
}

TEST_F(Symbology, LargeSelectionRepaintsTheViewOnce) {
    // The two sizes lie on either side of kDrawEachLimit, so both ways of drawing are run.
    for (const std::size_t count : {std::size_t{10}, std::size_t{600}}) {
        std::vector<filefposTYP> lines;
        for (std::size_t i = 0; i < count; ++i) lines.push_back(Line(static_cast<double>(i)));
        for (const filefposTYP p : lines) drawing.setSelect(1, p);
        ASSERT_EQ(drv::keyIn("change symb"), 0);
        Check("symbGrubChB", true);
        vqtmainFrm->findChild<TWyborGrubosci*>(QStringLiteral("symbGrub"))->SetGrubosc(7);
        AnswerYes(true);
        // Cleared right before the pick, so the log holds nothing from adding or selecting the
        // lines.
        view->Recording()->ClearLog();
        const std::size_t finishes = view->Recording()->FlushCount(vqad::FlushMark::Finish);
        ASSERT_TRUE(drv::acceptLocate(lines[0], 0, {5, 0}));
        // The host's own write erases and draws each element once; the tool adds its erase only
        // for a small selection, and a large one ends with the view drawn anew.
        std::size_t erased = 0;
        // Mode 1 is what ApplySymbology passes to erase the old image; only the last line is
        // counted, as it stands for all the others.
        for (const auto& e : view->Recording()->Log())
            if (const auto* r = e.record(); r && r->position == lines.back() && r->mode == 1) ++erased;
        // For 10 lines the tool's own erase and the one of the write make two; for 600 only that
        // of the write remains.
        EXPECT_EQ(erased, count < 500 ? 2u : 1u) << count;
        const auto records = view->Recording()->RecordsOf(vqad::ViewLayer::Main, lines.back());
        const std::size_t kept = records.size();
        if (count < 500)
            EXPECT_GT(kept, 1u);  // drawn over, never repainted
        else
            EXPECT_EQ(kept, 1u);  // the repaint left the element once
        // What was erased is no longer shown: only the new weight.
        for (const vqad::DrawRecord* r : records) EXPECT_EQ(r->weight, 7) << count;
        // Small and large selections must both end in a finishing flush, whichever branch of
        // DataPoint was taken.
        EXPECT_GT(view->Recording()->FlushCount(vqad::FlushMark::Finish), finishes);
        for (const filefposTYP p : lines) EXPECT_EQ(drawing.getElement(p)->weight, 7);
        // Selection and lines are removed so that the second round works on its own 600 lines
        // alone.
        drawing.setSelect(0, filefposTYP{0});
        for (const filefposTYP p : lines) drawing.delElement(p);
    }
}

}  // namespace
