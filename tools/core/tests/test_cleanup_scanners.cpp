// The host's scanners as the tools obtain them: one shared static scanner, reset on request, and
// caller-owned local scanners.
#include <gtest/gtest.h>

#include <memory>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "tools/core/scanners.h"
#include "vqad/state/global.h"

// Passing 1 gives the shared scanner back in its default state, while 0 gives it back as the last
// user left it. Filters set by one tool therefore reach the next unless it asks for a reset.
TEST(CleanupScanners, StaticScannerIsSharedAndResetOnRequest) {
    TVQStaticScanner* s = NewStaticScanner(1);
    ASSERT_NE(s, nullptr);
    s->SetAllTypes(false);
    s->SetType(17, true);
    s->SetObjectType(1001, true);
    TVQStaticScanner* kept = NewStaticScanner(0);
    EXPECT_EQ(kept, s);
    EXPECT_FALSE(kept->GetType(3));
    EXPECT_TRUE(kept->GetType(17));
    // The test never sets this flag directly: it is on after the type calls above and off after
    // the reset.
    EXPECT_TRUE(kept->GetOptionFlag(1));
    TVQStaticScanner* reset = NewStaticScanner(1);
    EXPECT_EQ(reset, s);
    EXPECT_TRUE(reset->GetType(3));
    EXPECT_FALSE(reset->GetOptionFlag(1));
}

TEST(CleanupScanners, LocalScannersAreNewAndFindTheDrawingsElements) {
    TMBFile drawing;
    VQadGlobal().SetF(&drawing);
    TMBLineElement line(3);
    line.add(DPoint2d{0, 0});
    line.add(DPoint2d{1, 1});
    ASSERT_NE(drawing.addElement(&line, nullptr, true), 0u);
    // The caller owns a local scanner, hence the unique_ptr.
    std::unique_ptr<TVQLokalnyScanner> a(NewLokalnyScanner());
    std::unique_ptr<TVQLokalnyScanner> b(NewLokalnyScanner());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());
    a->SetFile(&drawing);
    EXPECT_EQ(a->Run(true), 1);
    // The global must not keep the address of a local drawing.
    VQadGlobal().SetF(nullptr);
}
