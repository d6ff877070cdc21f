// Modes given to files that replace others through a temporary.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "win/file_mode.h"
#include "testing/test_support.h"

namespace {

TEST(FileMode, NewFilesTakeTheUmaskAsItIsNow) {
    struct Case {
        mode_t umask, expected;
    };
    for (const Case c : {Case{022, 0644}, Case{002, 0664}, Case{077, 0600}, Case{0, 0666}}) {
        vqtest::ScopedUmask mask(c.umask);
        EXPECT_EQ(win::CurrentUmask(), c.umask);
        EXPECT_EQ(win::NewFileMode(), c.expected) << std::oct << "umask " << c.umask;
        EXPECT_EQ(win::ModeReplacing("/nonexistent/x"), c.expected);
    }
    // Reading the mask leaves it as it was.
    vqtest::ScopedUmask mask(027);
    win::CurrentUmask();
    EXPECT_EQ(::umask(027), 027u);
}

TEST(FileMode, AReplacedFileKeepsItsPermissions) {
    vqtest::TempDir dir;
    const auto target = dir / "a.txt";
    const auto temp = dir / ".a.txt.tmp";
    vqtest::WriteFile(target, "old");
    vqtest::WriteFile(temp, "new");
    vqtest::ScopedUmask mask(002);
    for (const mode_t old : {0640u, 0600u, 0664u, 0444u, 04755u}) {
        ASSERT_EQ(::chmod(target.c_str(), old), 0);
        ASSERT_EQ(::chmod(temp.c_str(), 0600), 0);
        EXPECT_TRUE(win::GiveModeOf(temp, target));
        EXPECT_EQ(vqtest::FileMode(temp), static_cast<int>(old & 0777)) << std::oct << old;
    }
    // A folder in the way is no file to take a mode from.
    EXPECT_EQ(win::ModeReplacing(dir.path()), 0664u);
    EXPECT_FALSE(win::GiveModeOf(dir / "missing", target));
}

}  // namespace
