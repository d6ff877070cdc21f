// Helpers the tool folders share: the dictionary's feature laid over an element, and the pick
// holder that takes its callback back from the host's context.
#include "tools/core/dictionary_feature.h"
#include "vqad/driver.h"
#include "tools/tests/fixture_parts.h"
#include "vqad/model/mb_line.h"
#include "tools/core/pick_holder.h"
#include "tools/tests/plugin_fixture.h"
#include "vqad/tools/picks.h"

namespace {

TEST(DictionaryFeature, SetFieldsReplaceTheElementsOthersStay) {
    TypeTableDictionary d;
    RscFeature all;
    all.color = 7;
    all.weight = 3;
    all.style = 2;
    all.level = 40;
    RscFeature colourOnly;
    colourOnly.color = 250;
    d.features = {{1030, all}, {2418, colourOnly}};
    TRscAbstract* saved = rscLib;
    rscLib = &d;
    // {object type, applied, colour, weight, style, level}; the element starts 1, 1, 1, 1.
    const struct {
        std::uint16_t type;
        bool applied;
        int color, weight, style, level;
    } cases[] = {
        {1030, true, 7, 3, 2, 40},
        {2418, true, 250, 1, 1, 1},
        {9999, false, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        TMBLineElement e(MBK_LINESTRING);
        e.color = e.weight = 1;
        e.style = e.level = 1;
        e.hdr3 |= mbhdr::SEL_OWN_SYMB;
        EXPECT_EQ(ApplyDictionaryFeature(e, c.type), c.applied) << c.type;
        EXPECT_EQ(e.color, c.color) << c.type;
        EXPECT_EQ(e.weight, c.weight) << c.type;
        EXPECT_EQ(e.style, c.style) << c.type;
        EXPECT_EQ(e.level, c.level) << c.type;
        EXPECT_EQ((e.hdr3 & mbhdr::SEL_OWN_SYMB) != 0, !c.applied) << "dictionary symbology is not the element's own";
    }
    rscLib = nullptr;
    TMBLineElement e(MBK_LINESTRING);
    EXPECT_FALSE(ApplyDictionaryFeature(e, 1030)) << "no dictionary";
    rscLib = saved;
}

using PickHolder = PluginTest;

TEST_F(PickHolder, ClicksReachTheOwnerUntilStoppedOrDestroyed) {
    VQadGlobal().View(0);
    int clicks = 0;
    const auto count = [&clicks](TVQadPickContext*) {
        ++clicks;
        return false;  // the pick goes on
    };
    {
        TPickHolder holder;
        TVQadPickContext* ctx = TPickHolder::NewContext();
        ASSERT_NE(ctx, nullptr);
        ctx->optionFlag = 1;  // every click offered
        ASSERT_TRUE(holder.Run(ctx, count));
        vqad::driver::dataPoint(1, 1);
        vqad::driver::dataPoint(2, 2);
        EXPECT_EQ(clicks, 2);
        EXPECT_TRUE(holder.Picking());
        holder.Stop();
        vqad::driver::dataPoint(3, 3);
        EXPECT_EQ(clicks, 2) << "a stopped pick ends on the next click";
        EXPECT_FALSE(ctx->IsRunning());
    }
    // The holder goes while its pick runs: the host's context keeps running without it.
    {
        TPickHolder holder;
        TVQadPickContext* ctx = TPickHolder::NewContext();
        ASSERT_NE(ctx, nullptr);
        ctx->optionFlag = 1;
        ASSERT_TRUE(holder.Run(ctx, count));
    }
    vqad::driver::dataPoint(4, 4);
    EXPECT_EQ(clicks, 2);
    vqad::driver::reset();
    VQadGlobal().CloseView(0);
}

}  // namespace
