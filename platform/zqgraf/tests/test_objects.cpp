// The drawing library's interface objects over the engine: frames, point input, view output.
#include <gtest/gtest.h>

#include <memory>

#include "vqad/driver.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "zqgraf/abstract_zqgraf.h"

extern "C" {
// Makes the library's interface objects through its C entries and checks what they do to the
// host's drawing and view. The entries return void*, so each test casts to the interface and lets
// a unique_ptr, or a plain delete, end the object through its virtual destructor. The objects take
// no drawing as an argument: they work on the global active one, which the fixture sets. Results
// are read back from the drawing, its undo steps, the driver's records and the view's range.
void* ZQGrafNewRamka();
void* ZQGrafNewUserInput();
void* ZQGrafNewOutput();
void* ZQGrafNewElement();
}

namespace {

class ZqgrafObjects : public ::testing::Test {
protected:
    // The view and the driver's records are shared by the tests, so both are emptied before each
    // one.
    void SetUp() override {
        VQadGlobal().SetF(&drawing_);
        view_ = VQadGlobal().View(0);
        VQadGlobal().SetActiveView(view_);
        view_->Recording()->ClearAll();
        vqad::driver::clearRecords();
    }
    // The global pointer must let go of drawing_ before the fixture destroys it.
    void TearDown() override { VQadGlobal().SetF(nullptr); }
    TMBFile drawing_;
    TVFrm* view_ = nullptr;
};

TEST_F(ZqgrafObjects, FramesAreInsertedAsOneUndoStepOrShownOnly) {
    std::unique_ptr<AbstractRamka> ramka(static_cast<AbstractRamka*>(ZQGrafNewRamka()));
    ramka->Prepare();
    ramka->Reset();
    // Load 1 on a path that does not exist must do no harm, and dialog 0 keeps the test from
    // waiting for a user.
    ramka->Settings("/nonexistent/forms.ini", 1, 0);
    ramka->systemId = 6;
    const std::string longName(40, 'X');
    const std::size_t steps = drawing_.UndoStepCount();
    ASSERT_EQ(ramka->Frame(longName.c_str(), DPoint3d(6556000, 5800000), DPoint3d(8000, 5000), 10000, 0, 1), 0);
    EXPECT_EQ(drawing_.UndoStepCount(), steps + 1);
    ASSERT_EQ(drawing_.LiveCount(), 1u);
    const auto* frame = dynamic_cast<const TMBRamkaElement*>(drawing_.getElement(1));
    ASSERT_NE(frame, nullptr);
    // The 40 characters passed in are cut to the 30 a sheet name may have.
    EXPECT_EQ(frame->sheet, std::string(30, 'X'));
    EXPECT_EQ(frame->scale, 10000u);
    EXPECT_EQ(frame->csId, 6);
    EXPECT_EQ(frame->lowerLeft, DPoint2d(6556000, 5800000));
    EXPECT_EQ(frame->width, 8000);
    EXPECT_EQ(frame->height, 5000);
    EXPECT_TRUE(drawing_.Undo());
    EXPECT_EQ(drawing_.LiveCount(), 0u);

    // Shown only: nothing in the drawing.
    EXPECT_EQ(ramka->Frame("6.176.28", DPoint3d(6556000, 5800000), DPoint3d(8000, 5000), 10000, 0, 0), 0);
    EXPECT_EQ(drawing_.LiveCount(), 0u);
    // No drawing: refused.
    VQadGlobal().SetF(nullptr);
    EXPECT_NE(ramka->Frame("6.176.28", DPoint3d(0, 0), DPoint3d(1, 1), 10000, 0, 1), 0);
}

// A batch of frames is one undo step when kept, and nothing when taken back.
TEST_F(ZqgrafObjects, ABatchOfFramesIsOneUndoStepOrNone) {
    std::unique_ptr<AbstractRamka> ramka(static_cast<AbstractRamka*>(ZQGrafNewRamka()));
    ramka->systemId = 6;
    const std::size_t steps = drawing_.UndoStepCount();
    // The round that takes the batch back comes first and must leave no trace, so the same
    // starting step count serves both rounds.
    for (const bool keep : {false, true}) {
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(ramka->Frame("6.176.28", DPoint3d(6556000 + i * 8000, 5800000), DPoint3d(8000, 5000), 10000, 0, 2),
                      0);
        EXPECT_EQ(drawing_.LiveCount(), 3u);
        ramka->EndFrames(keep, "Ramki sekcji");
        // Both ways of ending must close the undo step that the batch held open.
        EXPECT_FALSE(drawing_.HasOpenUndo());
        EXPECT_EQ(drawing_.LiveCount(), keep ? 3u : 0u) << keep;
        EXPECT_EQ(drawing_.UndoStepCount(), steps + (keep ? 1 : 0)) << keep;
    }
    EXPECT_EQ(drawing_.LastUndoCaption(), "Ramki sekcji");
    ASSERT_TRUE(drawing_.Undo());
    EXPECT_EQ(drawing_.LiveCount(), 0u);
    ramka->EndFrames(false, "");  // no batch: nothing to take back
    // The kept batch was undone above, so the count is back at its start, and ending a batch that
    // was not begun must not change it.
    EXPECT_EQ(drawing_.UndoStepCount(), steps);
}

TEST_F(ZqgrafObjects, PointInputOutputAndZoom) {
    std::unique_ptr<AbstractUserInput> input(static_cast<AbstractUserInput*>(ZQGrafNewUserInput()));
    std::vector<DPoint3d> got;
    input->callbackObject = &got;
    // A lambda that captures nothing converts to the plain function pointer. The vector therefore
    // travels as the callback object and comes back as the first argument.
    input->callback = [](void* o, DPoint3d* p, int) { static_cast<std::vector<DPoint3d>*>(o)->push_back(*p); };
    input->Start(0, 0);
    vqad::driver::dataPoint(7, 8);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, 7);
    input->Start(0, 0);
    vqad::driver::reset();  // a reset is no point
    EXPECT_EQ(got.size(), 1u);

    std::unique_ptr<AbstractOutput> output(static_cast<AbstractOutput*>(ZQGrafNewOutput()));
    output->Message("Godło 6.176.28");
    EXPECT_EQ(vqad::driver::statusTexts().back(), "Godło 6.176.28");
    output->Zoom(0, 0, 100, 50, 0, 2, 0);
    // Growing 0..100 by 0..50 twofold about its centre keeps the centre at 50, 25 and makes the
    // width 200. The width is checked as a lower bound, so the view may show more than was asked.
    const MBRange& r = view_->GetWidoczny();
    EXPECT_NEAR((r.xlow + r.xhigh) / 2, 50, 1e-9);
    EXPECT_NEAR((r.ylow + r.yhigh) / 2, 25, 1e-9);
    EXPECT_GE(r.xhigh - r.xlow, 200 - 1e-9);
    output->Close();
    delete static_cast<AbstractElement*>(ZQGrafNewElement());
}

}  // namespace
