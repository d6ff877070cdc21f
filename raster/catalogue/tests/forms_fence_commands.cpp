// The catalogue's fence and vector commands started from its menus and the raster toolbar.
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include <functional>
#include <memory>

#include "meridian/abstract_mrdn.h"
#include "raster/catalogue/coordinate_system_command.h"
#include "raster/converter/corner_affine.h"
#include "raster/catalogue/denoise_filters.h"
#include "raster/catalogue/fence_commands.h"
#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/tests/helper_shift_mrdn.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/display/main_vqrast.h"
#include "mrdn/mrdn_binding.h"
#include "raster/core/pixel_world.h"
#include "raster/forms/poziomczyszcz_vqrast.h"
#include "raster/core/raster_levels.h"
#include "raster/core/transformations.h"
#include "raster/catalogue/vector_to_raster.h"
#include "raster/catalogue/calibration_commands.h"
#include "raster/catalogue/denoise_commands.h"

namespace {

// The recording host with a fence polygon and an element tool.
class FenceHost : public vqtest::RecordingHost {
public:
    // The vertices handed out as the fence; empty means that the drawing has no fence, and
    // GetFencePolygon then returns false.
    std::vector<HostPoint> Polygon;
    ElementsResult ElementsDone;
    bool GetFencePolygon(std::vector<HostPoint>& points) override {
        points = Polygon;
        return !Polygon.empty();
    }
    // Keeps the callback instead of running a tool. The test later calls ElementsDone with the
    // elements a user would have picked, as often as it needs.
    void RunElementTool(ElementsResult onResult) override { ElementsDone = std::move(onResult); }
    // Sets the polygon and the bounding range that goes with it, so that both ways of asking for
    // the fence agree. The polygon must hold at least one vertex. Vertices from 4, 2 to 20, 10
    // give the range {4, 2, 20, 10}.
    void SetFence(std::vector<HostPoint> polygon) {
        Polygon = std::move(polygon);
        HasFence = true;
        // Starts from the first vertex and not from zeros, which would stretch the range of a
        // distant fence to the origin.
        Fence = {Polygon[0].X, Polygon[0].Y, Polygon[0].X, Polygon[0].Y};
        for (const HostPoint& p : Polygon)
            Fence = {std::min(Fence.X1, p.X), std::min(Fence.Y1, p.Y), std::max(Fence.X2, p.X), std::max(Fence.Y2, p.Y)};
    }
};

class FenceCommands : public cattest::CatalogueTest {
protected:
    // Leaves one selected 1-bit raster of 32 x 16 pixels lying on 0..32 by 0..16, so one pixel is
    // one unit and fence coordinates read directly as columns and rows. The GEO must be written
    // before the import, whose dialog takes it.
    void SetUp() override {
        CatalogueTest::SetUp();
        const std::string path = MonoTiff("plan.tif", 32, 16);
        WriteGeo(path, 0, 0, 32, 16);
        Import(path);
        ASSERT_EQ(List().topLevelItemCount(), 1);
        Select({0});
        raster = Raster(0);
        ASSERT_TRUE(raster && raster->IsMonochrome());
        // Erasing shows only on ink, so the raster starts with no background pixel at all.
        InkEverywhere();
    }
    // One file: the source dialog takes the GEO file.
    void Import(const std::string& path) {
        // Registered before the import starts, because the dialog opens inside ImportFromDisk and
        // needs its answer there.
        cattest::OnNextModal([](QWidget* modal) {
            if (auto* b = modal->findChild<QPushButton*>(QStringLiteral("btnGeoOutside"))) b->click();
        });
        ImportFromDisk({path});
    }
    void InkEverywhere() {
        // A 0 bit is ink and a 1 bit is background in these rasters, so zero bytes make the whole
        // raster ink.
        gfl::GflBitmap& b = *raster->Bitmaps[0];
        std::fill(b.Data, b.Data + b.DataSize(), uint8_t{0});
    }
    // Finds the menu action by its object name and runs it as the menu would. The name must match
    // exactly, since the found action is used at once.
    void Trigger(const char* item) { Tree().findChild<QAction*>(QString::fromLatin1(item))->trigger(); }
    // Background pixels, as (row from the bottom, column).
    std::vector<std::pair<int, int>> Background() const {
        // Filled row by row and column by column, in the same order as Box, so the two lists can
        // be compared directly. Column 10 is read from byte 1 with the mask 0x80 >> 2.
        std::vector<std::pair<int, int>> set;
        const gfl::GflBitmap& b = *raster->Bitmaps[0];
        for (int r = 0; r < b.Height; ++r)
            for (int c = 0; c < b.Width; ++c)
                if (b.Row(r)[c / 8] & (0x80 >> (c % 8))) set.push_back({r, c});
        return set;
    }
    // The upper bounds are left out: Box(2, 10, 4, 20) is rows 2 to 9 and columns 4 to 19, 128
    // pixels.
    static std::vector<std::pair<int, int>> Box(int r0, int r1, int c0, int c1) {
        std::vector<std::pair<int, int>> set;
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) set.push_back({r, c});
        return set;
    }

    FenceHost host;
    // Borrowed from the catalogue, which holds the raster; set in SetUp.
    GFLIMG* raster = nullptr;
};

TEST_F(FenceCommands, EraseAndFillInTheFenceAfterTheQuestion) {
    host.SetFence({{4, 2, 0}, {4, 10, 0}, {20, 10, 0}, {20, 2, 0}, {4, 2, 0}});
    // Refusing the question must leave the pixels as they were, which the empty background list
    // shows.
    answer_ = win::IDCANCEL;
    Trigger("pmi_WymazAktywnyRasterZOgrodzenia");
    EXPECT_TRUE(Background().empty());
    answer_ = win::IDOK;
    Trigger("pmi_WymazAktywnyRasterZOgrodzenia");
    // The fence spans x 4 to 20 and y 2 to 10, which at one pixel per unit is these columns and
    // rows.
    EXPECT_EQ(Background(), Box(2, 10, 4, 20));
    EXPECT_NE(Texts().find("W rysunku jest płot. Czy wymazać raster z płotu?"), std::string::npos);
    // Filling the same fence puts the ink back, so nothing outside it may have been erased either.
    Trigger("pmi_WypelnijAktywnyRasterWOgrodzeniu");
    EXPECT_TRUE(Background().empty());
}

TEST_F(FenceCommands, AShortFenceIsTakenAsItIs) {
    host.SetFence({{1, 1, 0}, {9, 1, 0}, {1, 5, 0}, {1, 1, 0}});  // a triangle: four vertices
    Trigger("pmi_WymazAktywnyRasterZOgrodzenia");
    // The expected area is the triangle's whole bounding range, 4 rows by 8 columns, and not the
    // half under its slanted side. The continuous erase tested below does keep to the diagonal of
    // such a triangle.
    EXPECT_EQ(Background(), Box(1, 5, 1, 9));
}

TEST_F(FenceCommands, WithoutAFenceTheUserDrawsARectangle) {
    Trigger("pmi_WypelnijAktywnyRasterWOgrodzeniu");
    // With no fence the command hands the host a rectangle tool and returns; the work happens when
    // the test calls the stored callback.
    ASSERT_TRUE(host.RectangleDone);
    gfl::GflBitmap& b = *raster->Bitmaps[0];
    // Everything becomes background before the rectangle arrives, so the filled pixels can be
    // counted: 512 less 8 x 4 leaves 480.
    std::fill(b.Data, b.Data + b.DataSize(), uint8_t{0xFF});
    EXPECT_TRUE(host.RectangleDone({{8, 0, 0}, {8, 4, 0}, {16, 4, 0}, {16, 0, 0}}));
    EXPECT_EQ(Background().size(), static_cast<size_t>(32 * 16 - 8 * 4));
}

TEST_F(FenceCommands, ContinuousEraseFollowsTheToolbarToggleAndTheFenceNotice) {
    T_mainVQrast toolbar;
    // The toolbar acts on the tree through this pointer, so it has to be set before a button is
    // clicked.
    toolbar.treeVQrast = &Tree();
    host.SetFence({{0, 0, 0}, {0, 8, 0}, {8, 0, 0}, {0, 0, 0}});
    CatalogueHostNotice(Tree(), 12);
    EXPECT_TRUE(Background().empty());  // the mode is off
    toolbar.sbWymazAktywnyRasterZOgrodzeniaSlow->click();
    EXPECT_TRUE(Tree().ContinuousErase);
    // Emptied so that the fence command looked for below can come only from the second notice.
    host.Calls.clear();
    CatalogueHostNotice(Tree(), 12);
    const auto erased = Background();
    EXPECT_GT(erased.size(), 20u);
    // The centre of the pixel is at c + 0.5, r + 0.5, so on or under the line x + y = 8 the sum c
    // + r + 1 is at most 8. That holds for 36 pixels, 8 of them with centres exactly on the line,
    // hence the looser lower bound above.
    for (const auto& [r, c] : erased) EXPECT_LE(c + (r + 1), 8) << r << "," << c;  // under the diagonal
    // After erasing, the fence tool is started again, so that the user can go on drawing fences
    // while the mode is on.
    EXPECT_NE(std::find(host.Calls.begin(), host.Calls.end(), "RunCommand place fence shape"), host.Calls.end());
    toolbar.sbWymazAktywnyRasterZOgrodzeniaSlow->click();
    EXPECT_FALSE(Tree().ContinuousErase);
}

TEST_F(FenceCommands, TurnedRastersChangeExactlyThePixelsWhoseCentresLieInTheFence) {
    const std::string colourPath = ColourTiff("photo.tif", 40, 30);
    WriteGeo(colourPath, 0, 0, 40, 30);
    Import(colourPath);
    ASSERT_EQ(List().topLevelItemCount(), 2);
    GFLIMG* colour = Raster(1);
    ASSERT_TRUE(colour && !colour->IsMonochrome());
    // Both kinds of raster go through the same angles. The 1e-9 degree cases are practically
    // upright and must choose pixels just as exactly as the plainly turned ones.
    const struct {
        double angle;
        int row;  // the catalogue row: 0 the 1-bit raster (32 x 16), 1 the colour one (40 x 30)
        FenceEdit edit;
    } cases[] = {
        {0, 0, FenceEdit::Erase},    {1e-9, 0, FenceEdit::Erase}, {10, 0, FenceEdit::Fill},
        {90, 0, FenceEdit::Erase},   {-35, 0, FenceEdit::Fill},   {0, 1, FenceEdit::Fill},
        {1e-9, 1, FenceEdit::Erase}, {10, 1, FenceEdit::Fill},    {90, 1, FenceEdit::Erase},
        {-35, 1, FenceEdit::Fill},
    };
    for (const auto& c : cases) {
        GFLIMG& r = *Raster(c.row);
        const int w = r.PixelWidth, h = r.PixelHeight;
        // The raster is placed anew for each case with its corner at 500, 700 and pixels of 0.5
        // units, whatever the earlier cases left.
        r.Georef = GEOREF_{500, 700, w * 0.5, h * 0.5, c.angle, c.angle};
        const double a = c.angle * kPi / 180.0;
        // World centre of pixel position (u, v), v from the lower edge.
        const auto world = [&](double u, double v, double& x, double& y) {
            // Scales by the pixel size, turns about the corner and then moves to it. At 90 degrees
            // the position u = 10, v = 0 comes to 500, 705.
            x = 500 + 0.5 * (u * std::cos(a) - v * std::sin(a));
            y = 700 + 0.5 * (u * std::sin(a) + v * std::cos(a));
        };
        double x = 0, y = 0;
        world(w * 0.4, h * 0.3, x, y);
        // The offsets differ on the four sides, so a mirrored or swapped axis would choose other
        // pixels and be noticed. The box is 5.42 x 3.08 units, about 67 pixels where it lies
        // wholly on the raster.
        const double box[4] = {x - 2.13, y - 1.71, x + 3.29, y + 1.37};
        // 1-bit: a pattern of both states; colour: its own pixels, assembled from the tiles.
        if (r.IsMonochrome()) {
            gfl::GflBitmap& b = *r.Bitmaps[0];
            // The bytes 11, 48, 85 and so on mix set and clear bits, so a change outside the fence
            // shows whichever way it goes.
            for (size_t i = 0; i < b.DataSize(); ++i) b.Data[i] = static_cast<uint8_t>(i * 37 + 11);
        }
        Select({c.row});
        if (!r.IsMonochrome() && c.edit == FenceEdit::Erase) {
            // The white photo goes black first, so that erasing shows.
            EditRastersInFence(Tree(), {{-1e4, -1e4, 0}, {1e4, 1e4, 0}, {1e4, -1e4, 0}, {-1e4, 1e4, 0}},
                               FenceEdit::Fill);
        }
        gfl::BitmapPtr before;
        // The state before the edit is copied, since the edit works on the raster itself. A colour
        // raster has to be assembled first, and 0 means that this succeeded.
        if (r.IsMonochrome()) {
            before.reset(gfl::CloneBitmap(r.Bitmaps[0].get()));
        } else {
            ASSERT_EQ(AssembleRasterBitmap(r, before, nullptr), 0);
        }
        EXPECT_EQ(EditRastersInFence(Tree(), {{box[0], box[1], 0}, {box[0], box[3], 0}, {box[2], box[3], 0},
                                              {box[2], box[1], 0}, {box[0], box[1], 0}},
                                     c.edit),
                  1);
        // A colour raster's level 0 goes back into its tiles: assembled again to be read.
        gfl::BitmapPtr assembled;
        if (!r.IsMonochrome()) {
            ASSERT_EQ(AssembleRasterBitmap(r, assembled, nullptr), 0);
        }
        const gfl::GflBitmap& after = r.IsMonochrome() ? *r.Bitmaps[0] : *assembled;
        int changed = 0, wrong = 0;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                // The half pixel added gives the centre, which alone decides whether the pixel
                // belongs to the fence.
                world(col + 0.5, row + 0.5, x, y);
                const bool inside = x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
                changed += inside;
                bool right = false;
                if (r.IsMonochrome()) {
                    const auto bit = [col, row](const gfl::GflBitmap& b) {
                        return (b.Row(row)[col / 8] & (0x80 >> (col % 8))) != 0;
                    };
                    // Inside, an erased pixel must have its bit set and a filled one clear;
                    // outside, the bit must be what it was before.
                    right = bit(after) == (inside ? c.edit == FenceEdit::Erase : bit(*before));
                } else {
                    gfl::GflColor now, was;
                    gfl::GetColorAt(&after, col, row, &now);
                    gfl::GetColorAt(before.get(), col, row, &was);
                    // -1 stands for a pixel outside the fence, which is compared with its old
                    // colour. Inside, erasing gives white, 255, and filling gives black, 0.
                    const int expected = inside ? (c.edit == FenceEdit::Erase ? 255 : 0) : -1;
                    right = expected < 0 ? now.Red == was.Red && now.Green == was.Green && now.Blue == was.Blue
                                         : now.Red == expected && now.Green == expected && now.Blue == expected;
                }
                // `wrong` counts each bad pixel, but just the first three of a case are printed,
                // to keep a failure readable.
                if (!right && ++wrong <= 3) ADD_FAILURE() << c.angle << " row " << c.row << ": pixel " << row << "," << col;
            }
        // Guards against a fence that misses the raster, where no pixel would be tested as inside.
        EXPECT_GT(changed, 20) << c.angle;
        EXPECT_EQ(wrong, 0) << c.angle << " raster row " << c.row;
    }
}

TEST_F(FenceCommands, VectorToRasterBurnsThePickedElements) {
    gfl::GflBitmap& b = *raster->Bitmaps[0];
    // Starts from plain background, so that the pixels missing from it afterwards are the burned
    // ones.
    std::fill(b.Data, b.Data + b.DataSize(), uint8_t{0xFF});
    Trigger("pmi_W2RAlgorytmOkregow");
    ASSERT_TRUE(host.ElementsDone);
    // The line is 28 units long at one pixel per unit. The two bounds below accept 21 to 30 ink
    // pixels, which leaves room for how its ends are rounded.
    host.ElementsDone({{{2, 8.2, 0}, {30, 8.2, 0}}});
    EXPECT_GE(Background().size(), static_cast<size_t>(32 * 16 - 30));
    EXPECT_LT(Background().size(), static_cast<size_t>(32 * 16 - 20));
    // Two selected rows: nothing is drawn.
    const std::string second = MonoTiff("second.tif", 32, 16);
    WriteGeo(second, 0, 0, 32, 16);
    Import(second);
    Select({0, 1});
    const size_t before = Background().size();
    // The callback from the first start is used again after the selection has changed, so the
    // number of selected rows is checked when the elements arrive and not just when the tool
    // starts.
    host.ElementsDone({{{2, 3.2, 0}, {30, 3.2, 0}}});
    EXPECT_EQ(Background().size(), before);
    EXPECT_NE(Texts().find("Zaznacz jeden raster do wymazania!"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(FenceCommands, CopyOfTheFencedPartIsWrittenWithItsFilesAndLoaded) {
    host.SetFence({{4, 2, 0}, {4, 10, 0}, {20, 10, 0}, {20, 2, 0}, {4, 2, 0}});
    const std::string target = (dir_.path() / "part.tif").string();
    dialogAnswers_.push_back(target);
    // Two dialogs follow each other within one command. The handler of the first registers the
    // handler of the second before pressing OK, because the part is loaded, and its dialog opened,
    // as a result of that press.
    cattest::OnNextModal([](QWidget* modal) {
        auto* imgf = qobject_cast<T_imgfVQrast*>(modal);
        if (!imgf) return;
        // TIFF is looked up by its format index and not by its row, so the order of the list does
        // not matter.
        for (int i = 0; i < imgf->LsbFormaty->count(); ++i)
            if (T_imgfVQrast::FormatOf(imgf->LsbFormaty->item(i)).Index == gfl::GetFormatIndexByName("tiff"))
                imgf->LsbFormaty->item(i)->setSelected(true);
        // The written part is loaded next; its source dialog takes the GEO file.
        cattest::OnNextModal([](QWidget* next) {
            if (auto* b = next->findChild<QPushButton*>(QStringLiteral("btnGeoOutside"))) b->click();
        });
        imgf->btOk->click();
    });
    Trigger("pmi_KopiujRastDoPlikuZFence");
    ASSERT_TRUE(cattest::fs::exists(target)) << Texts();
    EXPECT_TRUE(cattest::fs::exists(dir_.path() / "part.TFW"));
    EXPECT_TRUE(cattest::fs::exists(dir_.path() / "part.GEO"));
    ASSERT_EQ(List().topLevelItemCount(), 2);
    const GFLIMG* part = Raster(1);
    ASSERT_TRUE(part);
    // The fence runs from 4 to 20 and from 2 to 10, which gives 16 x 8 pixels with the lower left
    // corner at 4, 2.
    EXPECT_EQ(part->PixelWidth, 16);
    EXPECT_EQ(part->PixelHeight, 8);
    EXPECT_DOUBLE_EQ(part->Georef.X, 4.0);
    EXPECT_DOUBLE_EQ(part->Georef.Y, 2.0);
    EXPECT_TRUE(Background().empty());  // the source is unchanged
}

}  // namespace

namespace {

// Every command that changes a raster's pixels or its georeference marks it modified, so that
// deleting its row asks first and the store takes only a written copy.
TEST_F(FenceCommands, EveryCommandThatChangesARasterMarksItModified) {
    host.SetFence({{4, 2, 0}, {4, 10, 0}, {20, 10, 0}, {20, 2, 0}, {4, 2, 0}});
    const std::string colourPath = ColourTiff("kolor.tif", 32, 16);
    WriteGeo(colourPath, 0, 0, 32, 16);
    Import(colourPath);
    ASSERT_EQ(List().topLevelItemCount(), 2);
    GFLIMG* colour = Raster(1);
    // Selected again after the second import, because the menu commands below are meant for the
    // 1-bit raster.
    Select({0});
    // Moves the raster by a plain shift in place of a real change of system. The messages are
    // gathered but not checked, as the mark is what counts here.
    const auto moveToSystem = [&](GFLIMG& r) {
        AbstractMRDNS shift(new vqtest::ShiftMrdn(3, 2));
        MessageList lines;
        TransformRasterToSystem(*Tree().Transf(), shift, r, lines, 1, 1, kColourGeorefOnly);
    };
    // The commands run in this order on the same rasters, and nothing is restored between them.
    // Those that rely on the fence or on picked coordinates come before calibration and the change
    // of system, which move the 1-bit raster.
    const struct {
        const char* name;
        GFLIMG* raster;
        std::function<void()> run;
    } commands[] = {
        {"erase in the fence", raster, [&] { Trigger("pmi_WymazAktywnyRasterZOgrodzenia"); }},
        {"fill in the fence", raster, [&] { Trigger("pmi_WypelnijAktywnyRasterWOgrodzeniu"); }},
        {"continuous erase", raster,
         [&] {
             Tree().ContinuousErase = true;
             CatalogueHostNotice(Tree(), 12);
             // Switched off again, so that the mode does not act in the commands that follow.
             Tree().ContinuousErase = false;
         }},
        {"vector to raster", raster,
         [&] {
             Trigger("pmi_W2RAlgorytmOkregow");
             ASSERT_TRUE(host.ElementsDone);
             host.ElementsDone({{{2, 8.2, 0}, {30, 8.2, 0}}});
         }},
        {"denoise", raster,
         [&] {
             // The denoise window opens inside the command, so the press on its OK has to be
             // arranged beforehand.
             cattest::OnNextModal([](QWidget* modal) {
                 if (auto* d = qobject_cast<T_poziomCzyszczMonoVQrast*>(modal)) d->btOk->click();
             });
             pmi_CommonOdszumianie(Tree(), kDenoiseSquare3);
         }},
        {"calibration", raster,
         [&] {
             double X[4], Y[4], nX[4], nY[4];
             GeorefToCornersXY(raster->Georef, X, Y, nullptr);
             // Moving the four corners by 1 in both directions makes the fit a pure translation.
             // The result is stored in the raster, where the calibration command finds it.
             for (int i = 0; i < 4; ++i) nX[i] = X[i] + 1, nY[i] = Y[i] + 1;
             auto trf = std::make_shared<TRF_>();
             MessageList lines;
             ASSERT_EQ(FitCornerAffine(X, Y, nX, nY, lines, *trf), 0);
             raster->Calibration = trf;
             pmi_KalibrujRastryClick(Tree());
         }},
        {"coordinate system, 1-bit", raster, [&] { moveToSystem(*raster); }},
        {"coordinate system, colour georeference only", colour, [&] { moveToSystem(*colour); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // Cleared before each run, so that a mark left by an earlier command cannot pass for this
        // one's.
        c.raster->Modified = 0;
        c.run();
        EXPECT_EQ(c.raster->Modified, 1) << Texts();
    }
}

}  // namespace
