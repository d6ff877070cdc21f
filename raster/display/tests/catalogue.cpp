// The engine as a host reaches it: through the exported toolbar form and its catalogue.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTreeWidget>

#include "display_support.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/display/main_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/transf_vqrast.h"
#include "raster/catalogue/tree_vqrast.h"
#include "raster/display/vaduravo.h"

namespace {

// Testing red alone is enough here, because the raster's ink is pure red on a cleared black
// buffer. Call it after glFinish, as it reads the buffer directly.
int Lit(const OffscreenGl& gl) {
    int n = 0;
    for (int y = 0; y < gl.Height(); ++y)
        for (int x = 0; x < gl.Width(); ++x) n += gl.Pixel(x, y)[0] != 0;
    return n;
}

TEST(DrawingThroughTheCatalogue, CheckedRowsAreDrawnUnlessTheCatalogueIsBusy) {
    OffscreenGl gl(256, 256);
    ASSERT_TRUE(gl.Ok());
    T_treeVQrast tree;
    T_mainVQrast toolbar;
    toolbar.treeVQrast = &tree;
    // The engine is given only the view, so it reaches the catalogue through this global. It
    // points at a local object and has to be cleared before the test returns.
    _mainVQrast = &toolbar;
    auto* raster = new GFLIMG;
    MakeMonoRaster(*raster, 128, 128, 1, 16, 0, 0);
    RasterRow* row = AppendRasterRow(tree.tlvRast);
    AttachRaster(row, raster);
    FakeHostView view;
    view.Apply();
    TVADuravoLib* engine = NewVADuravoLib();

    row->setCheckState(0, Qt::Unchecked);
    gl.Clear();
    engine->Draw(&view);
    glFinish();
    EXPECT_EQ(Lit(gl), 0);

    // The row is checked now, so an empty picture can only come from the busy flag.
    row->setCheckState(0, Qt::Checked);
    tree.Busy = true;
    gl.Clear();
    engine->Draw(&view);
    glFinish();
    EXPECT_EQ(Lit(gl), 0);

    tree.Busy = false;
    gl.Clear();
    engine->Draw(&view);
    glFinish();
    const int drawn = Lit(gl);
    // One raster pixel falls on one window pixel, and half of the 64 squares are ink: 32 * 16 * 16
    // = 8192, give or take one row of 128.
    EXPECT_NEAR(drawn, 128 * 128 / 2, 128);
    EXPECT_EQ(VADuravo().LastViewRange, view.Range);

    // A selected row gets its outline when the setting asks for it.
    tree.imgfVQrast->msettingVQrast->chbShowObwodka->setChecked(true);
    row->setSelected(true);
    gl.Clear();
    engine->Draw(&view);
    glFinish();
    // The ink is the same as before, so any extra lit pixels belong to the outline.
    EXPECT_GT(Lit(gl), drawn);

    WorldRange range{};
    // The result counts the rasters, and the range is the raster's own extent rather than the
    // 256-unit view.
    EXPECT_EQ(engine->GetRange(range), 1);
    EXPECT_EQ(range, (WorldRange{0, 0, 128, 128}));
    _mainVQrast = nullptr;
}

TEST(DrawingThroughTheCatalogue, RenumberingBringsHostPointsIntoTheirListForm) {
    T_treeVQrast tree;
    T_mainVQrast toolbar;
    toolbar.treeVQrast = &tree;
    _mainVQrast = &toolbar;
    TVADuravoLib* engine = NewVADuravoLib();
    CalibPointBox* points = engine->GetCalibrationPoints();
    if (!points) GTEST_SKIP() << "no transformation window without the coordinate library";
    auto p = std::make_unique<PKT_>(17);
    // The residuals, the text and the unchecked state are set to values that renumbering must
    // replace, so a call that did nothing would fail below.
    p->Vx = p->Vy = 3.0;
    p->HasResiduals = true;
    points->push_back({"1", false, std::move(p)});
    engine->RenumberCalibrationPoints();
    ASSERT_EQ(points->size(), 1u);
    const CalibPointBoxItem& item = points->front();
    EXPECT_TRUE(item.Checked);
    // The name follows the number the point was made with, 17, and not its place in the list.
    EXPECT_EQ(item.Point->Name, "17");
    EXPECT_EQ(item.Point->Vx, 0.0);
    EXPECT_FALSE(item.Point->HasResiduals);
    EXPECT_EQ(item.Text, FormatCalibPointLine(*item.Point));
    _mainVQrast = nullptr;
}

}  // namespace
