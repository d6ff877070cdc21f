// Profile files: case-blind sections and keys, first duplicate, kept lines, safe replacement.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "win/profile.h"
#include "testing/test_support.h"

namespace {

// Exercises reading and writing of INI-style profile files on real files in a temporary folder.
// Reads go through this helper, whose default "def" tells a missing key from one stored empty, and
// whose size of 500 stands for the caller's buffer. Writes are checked by comparing the file's
// whole bytes or by reading the key back. Refused cases check two things together: the read gives
// the default, and the write fails and leaves what was there.
std::string Get(const std::filesystem::path& f, const char* section, const char* key, std::size_t size = 500) {
    return win::GetPrivateProfileString(section, key, "def", size, f);
}

TEST(PrivateProfile, ReadsAsTheWindowsFunctionsDo) {
    vqtest::TempDir dir;
    const auto f = dir / "a.ini";
    // CRLF and LF endings are mixed on purpose, and SECTION comes twice in different case, so that
    // a lookup has to go on past the first section of that name.
    vqtest::WriteFile(f, "key0=outside\r\n[Other]\nk=other\n[SECTION]\r\n  Key = first value \r\nkey=second\n"
                         "no equals sign\n[section]\nkey=third\nlater=4\n");
    struct Case {
        const char* section;
        const char* key;
        const char* want;
    } cases[] = {
        {"section", "KEY", "first value"},  // either case, blanks around trimmed, first duplicate
        {"Section", "later", "4"},          // a key of the second section of that name
        {"other", "K", "other"},
        {"section", "key0", "def"},         // lines before any section belong to none
        {"missing", "key", "def"},
        {"section", "missing", "def"},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(f, c.section, c.key), c.want) << c.section << "/" << c.key;
    EXPECT_EQ(Get(dir / "none.ini", "section", "key"), "def");
}

TEST(PrivateProfile, ValuesAreCutToTheBuffer) {
    vqtest::TempDir dir;
    const auto f = dir / "a.ini";
    ASSERT_TRUE(win::WritePrivateProfileString("s", "long", std::string(600, 'x'), f));
    // One of the 500 bytes is kept for the terminating zero, which leaves 499.
    EXPECT_EQ(Get(f, "s", "long").size(), 499u);
    ASSERT_TRUE(win::WritePrivateProfileString("s", "pl", "ąę", f));  // 4 bytes
    // Size 4 leaves room for 3 bytes. The first letter takes 2, and the third byte would be half
    // of the second letter, so it is dropped.
    EXPECT_EQ(Get(f, "s", "pl", 4), "ą") << "never half a character";
    // A value of 1 MiB must still leave the file readable, and the key written before it as well.
    ASSERT_TRUE(win::WritePrivateProfileString("s", "big", std::string(1 << 20, 'y'), f));
    EXPECT_EQ(Get(f, "s", "big").size(), 499u);
    EXPECT_EQ(Get(f, "s", "long").size(), 499u);
}

TEST(PrivateProfile, WritesReplaceAddAndKeepOtherLines) {
    vqtest::TempDir dir;
    const auto f = dir / "a.ini";
    ASSERT_TRUE(win::WritePrivateProfileString("S", "a", "1", f));  // made on the first write
    EXPECT_EQ(vqtest::ReadFile(f), "[S]\r\na=1\r\n");
    vqtest::WriteFile(f, "; comment\n[S]\na=1\nA=dup\n\n[T]\nx=y\n\xff\xfe binary\n");
    ASSERT_TRUE(win::WritePrivateProfileString("s", "A", "2", f));
    // The new key goes after the last filled line of its section, before the blank line that
    // separates it from [T].
    ASSERT_TRUE(win::WritePrivateProfileString("s", "b", "3", f));
    ASSERT_TRUE(win::WritePrivateProfileString("U", "c", "", f));
    // A write turns the LF endings of the whole file into CRLF, yet keeps the comment, the
    // duplicate key and the bytes that are not valid UTF-8.
    EXPECT_EQ(vqtest::ReadFile(f),
              "; comment\r\n[S]\r\nA=2\r\nA=dup\r\nb=3\r\n\r\n[T]\r\nx=y\r\n\xff\xfe binary\r\n[U]\r\nc=\r\n");
    EXPECT_EQ(Get(f, "U", "c"), "");
    // Written as it stands, this value would put a second [T] ahead of the real one, and x would
    // then read as z.
    EXPECT_FALSE(win::WritePrivateProfileString("S", "a", "x\r\n[T]\r\nx=z", f)) << "a value makes no lines";
    EXPECT_EQ(Get(f, "T", "x"), "y");
}

TEST(PrivateProfile, AnUnreadableFileIsNeverReplaced) {
    vqtest::TempDir dir;
    const auto folder = dir / "folder.ini";  // no file to read, whoever runs the test
    std::filesystem::create_directory(folder);
    EXPECT_EQ(Get(folder, "S", "a"), "def");
    EXPECT_FALSE(win::WritePrivateProfileString("S", "a", "2", folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    if (geteuid() != 0) {  // root reads every file
        const auto f = dir / "a.ini";
        vqtest::WriteFile(f, "[S]\na=1\nkeep=me\n");
        // Mode 0200 allows writing but not reading, so the refusal has to come from the failed
        // read. Without it the write would lose keep=me.
        ASSERT_EQ(chmod(f.c_str(), 0200), 0);
        EXPECT_EQ(Get(f, "S", "a"), "def");
        EXPECT_FALSE(win::WritePrivateProfileString("S", "a", "2", f));
        chmod(f.c_str(), 0600);
        EXPECT_EQ(vqtest::ReadFile(f), "[S]\na=1\nkeep=me\n");
    }
}

// A file far larger than any profile (sparse) reads as unreadable at once: the default comes back
// and the file is never replaced.
TEST(PrivateProfile, AnAbsurdlyLargeFileIsRefusedAtOnce) {
    vqtest::TempDir dir;
    const auto f = dir / "big.ini";
    // The sizes are 4 GiB and one byte over 8 MiB. The file begins with a valid a=1, so getting
    // "def" shows that size decides, not content.
    for (const std::uintmax_t size : {std::uintmax_t{4} << 30, (std::uintmax_t{8} << 20) + 1}) {
        vqtest::WriteSparseFile(f, "[S]\na=1\n", size);
        const double seconds = vqtest::SecondsTaken([&] {
            EXPECT_EQ(Get(f, "S", "a"), "def");
            EXPECT_FALSE(win::WritePrivateProfileString("S", "a", "2", f));
        });
        EXPECT_LT(seconds, 1.0) << size;
        EXPECT_EQ(std::filesystem::file_size(f), size);
    }
}

TEST(PrivateProfile, FilesTakeTheUsualMode) {
    vqtest::ExpectUsualFileModes("a.ini", [](const std::filesystem::path& f) {
        EXPECT_TRUE(win::WritePrivateProfileString("S", "a", "1", f));
    });
}

}  // namespace
