// The design plane's centred origin: ranges as wide as the plane, far from zero on either axis,
// fit once centred; a range wider than the plane never does.
#include <gtest/gtest.h>

#include "vqdgn/export/design_plane.h"

namespace {

TEST(DesignPlane, CentredOriginFitsWideRangesFarFromZero) {
    const struct {
        const char* name;
        MBRange range;
        bool fits;
    } cases[] = {
        {"wide, high in y", MBRange(1000000, 5600000, 5200000, 5600010), true},
        {"wide, high in x", MBRange(7400000, 1000000, 7400010, 5200000), true},
        {"wide, below zero", MBRange(-5200000, -5600010, -1000000, -5600000), true},
        {"a 2000-system sheet", MBRange(7500000, 5600000, 7502000, 5601500), true},
        {"wider than the plane", MBRange(0, 0, 4300000, 10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DPoint2d origin = vqdgn::CentredOrigin(c.range);
        EXPECT_EQ(vqdgn::FitsPlane(c.range, origin), c.fits);
    }
}

}  // namespace
