/*
 * Checks the reading and writing of text files and the search for zeros in large ones. TextReader
 * hands out a file in pieces of limited length, decoded to UTF-8, while ReadWholeFile takes it at
 * once under a size cap. The encoding helpers are tested on their own as well, and
 * FirstNonZeroByte and ZeroTailStart on files with holes. WriteTextLines covers the other
 * direction, replacing a file whole. Each test that touches the disk works in its own temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "testing/test_support.h"
#include "vcl/text_file.h"

namespace {

// Collects pieces until ReadLine returns false. An empty line is still a piece, so the end of the
// file is told by the return value and not by an empty string.
std::vector<std::string> ReadAll(const std::filesystem::path& p, size_t maxChars, bool keepLineEnd = false) {
    vcl::TextReader r(p);
    EXPECT_TRUE(r.IsOpen());
    std::vector<std::string> lines;
    std::string line;
    while (r.ReadLine(line, maxChars, keepLineEnd)) {
        lines.push_back(line);
        if (lines.size() > 100000) break;  // a reader that never ends
    }
    return lines;
}

using Lines = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string bytes;
    size_t maxChars;
    bool keepLineEnd;
    Lines expected;
};

TEST(TextReader, ReadsPiecesAsFgetsInTextMode) {
    // In the row "abcd\r\nx" with a limit of 4, the text fills the first piece, the line end alone
    // gives an empty second one, and x comes third. In "abc\r\nd\n" with the same limit \r\n
    // counts as one, so "abc\n" just fits.
    const ReadCase cases[] = {
        {"lf", "a\nbc\n", 100, false, {"a", "bc"}},
        {"crlf", "a\r\nbc\r\n", 100, false, {"a", "bc"}},
        {"last line without end", "a\r\nbc", 100, false, {"a", "bc"}},
        {"empty lines", "\r\n\n\r\n", 100, false, {"", "", ""}},
        {"keep line end", "a\r\nbc", 100, true, {"a\n", "bc"}},
        {"lone cr is text", "a\rb\n", 100, false, {"a\rb"}},
        // A piece holds at most maxChars bytes, the line end counting as one.
        {"long line in pieces", "abcdefg\n", 3, false, {"abc", "def", "g"}},
        {"line end fills the piece", "abc\r\nd\n", 4, true, {"abc\n", "d\n"}},
        {"line end in next piece", "abcd\r\nx", 4, false, {"abcd", "", "x"}},
        {"one byte pieces", "ab\n", 1, false, {"a", "b", ""}},
        {"empty file", "", 10, false, {}},
    };
    vqtest::TempDir dir;
    for (const auto& c : cases) {
        vqtest::WriteFile(dir / "f.txt", c.bytes);
        EXPECT_EQ(ReadAll(dir / "f.txt", c.maxChars, c.keepLineEnd), c.expected) << c.name;
    }
}

TEST(TextReader, DecodesWindows1250AndKeepsUtf8) {
    vqtest::TempDir dir;
    // "Łódź" in Windows-1250, then the same in UTF-8, then a line with the euro sign and NBSP.
    vqtest::WriteFile(dir / "f.txt", "\xA3\xF3" "d\x9F\r\n" "Łódź\r\n" "\x80\xA0!\r\n");
    // The file mixes both encodings, so the choice cannot be made once for the whole file. The
    // first line's bytes are not valid UTF-8 and are read as Windows-1250; the second line's are
    // valid and stay.
    EXPECT_EQ(ReadAll(dir / "f.txt", 255), (Lines{"Łódź", "Łódź", "€\u00A0!"}));
}

TEST(TextReader, NeverCutsAUtf8Character) {
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "f.txt", "aąb\n");  // 'ą' is two bytes
    // With a limit of 2, the letter a and half of ą would fit, so the piece ends after a instead;
    // ą then fills a piece of its own.
    EXPECT_EQ(ReadAll(dir / "f.txt", 2), (Lines{"a", "ą", "b"}));
    // A piece too short for one character still moves on.
    EXPECT_EQ(ReadAll(dir / "f.txt", 1).size(), 5u);
}

TEST(TextReader, BinaryFileEndsWithoutHanging) {
    vqtest::TempDir dir;
    std::string bytes;
    // The factor is odd, so each run of 256 steps gives every byte value once, zero, \r and \n
    // among them. The largest product, about 1.58 billion, still fits an int.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
    vqtest::WriteFile(dir / "f.bin", bytes);
    size_t total = 0;
    vcl::TextReader r(dir / "f.bin");
    std::string line;
    int pieces = 0;
    // Line ends are kept, so even a blank line gives a piece that is not empty and each call moves
    // forward. The limit on pieces, five times the number of bytes, stops a reader that does not.
    while (r.ReadLine(line, 255, true) && pieces < 1000000) {
        EXPECT_FALSE(line.empty());
        total += line.size();
        ++pieces;
    }
    EXPECT_GT(pieces, 0);
    EXPECT_LT(pieces, 1000000);
    // Only a lower bound, because the length may change both ways: \r\n shrinks to one byte and
    // decoding to UTF-8 can lengthen the rest.
    EXPECT_GE(total, bytes.size() / 2);
}

TEST(TextReader, RewindStartsOverAndMissingFileDoesNotOpen) {
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "f.txt", "one\ntwo\n");
    vcl::TextReader r(dir / "f.txt");
    std::string line;
    ASSERT_TRUE(r.ReadLine(line, 100));
    ASSERT_TRUE(r.ReadLine(line, 100));
    EXPECT_FALSE(r.ReadLine(line, 100));
    // Comes after a read that failed at the end of the file, so the rewind must also clear that
    // state.
    r.Rewind();
    ASSERT_TRUE(r.ReadLine(line, 100));
    EXPECT_EQ(line, "one");

    vcl::TextReader missing(dir / "none.txt");
    EXPECT_FALSE(missing.IsOpen());
    // Reading from a reader that never opened fails quietly, as at the end of a file.
    EXPECT_FALSE(missing.ReadLine(line, 100));
    EXPECT_FALSE(vcl::TextReader().Open(dir.path()));
}

// Pipes block and devices never end: only regular files open, and a whole-file read is capped.
TEST(TextReader, OnlyRegularFilesAndWholeReadsCapped) {
    vqtest::TempDir dir;
    const std::filesystem::path fifo = dir / "pipe.txt";
    // The pipe has no writer, so an ordinary blocking open for reading would hang the test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Old content, to show that a failed read empties the string and does not leave it looking
    // like a result.
    std::string text = "left";
    for (const std::filesystem::path& p : {fifo, std::filesystem::path("/dev/zero"), dir.path()}) {
        EXPECT_FALSE(vcl::TextReader().Open(p)) << p;
        EXPECT_FALSE(vcl::ReadWholeFile(p, 1000, text)) << p;
        EXPECT_TRUE(text.empty());
    }
    const std::string bytes(200000, 'x');
    vqtest::WriteFile(dir / "f.txt", bytes);
    ASSERT_TRUE(vcl::ReadWholeFile(dir / "f.txt", bytes.size(), text));
    EXPECT_EQ(text, bytes);
    // The cap is inclusive: 200000 bytes pass with a limit of 200000 and fail with 199999. A file
    // over the cap gives no text at all, not its beginning.
    EXPECT_FALSE(vcl::ReadWholeFile(dir / "f.txt", bytes.size() - 1, text));
    EXPECT_TRUE(text.empty());
    vqtest::WriteFile(dir / "empty.txt", "");
    // An empty file is a success, told from a failure only by the return value.
    EXPECT_TRUE(vcl::ReadWholeFile(dir / "empty.txt", 10, text));
}

// The first byte that is not zero and where the zeros that end a file begin, in files of data,
// of holes (sparse) and of data after a hole; a 4 GiB hole is passed over unread.
TEST(FirstNonZeroByte, FindsDataPastZerosAndHoles) {
    vqtest::TempDir dir;
    const std::filesystem::path p = dir / "f.bin";
    const std::int64_t kGiB = std::int64_t{1} << 30;
    // The x is at offset 70000 with ten zeros after it. A search from 70000 includes that byte,
    // one from 70001 finds nothing and gives -1, and the zero tail begins at 70001.
    vqtest::WriteFile(p, std::string(70000, '\0') + "x" + std::string(10, '\0'));
    EXPECT_EQ(vcl::FirstNonZeroByte(p, 0), 70000);
    EXPECT_EQ(vcl::FirstNonZeroByte(p, 70000), 70000);
    EXPECT_EQ(vcl::FirstNonZeroByte(p, 70001), -1);
    EXPECT_EQ(vcl::FirstNonZeroByte(p, 1 << 20), -1) << "past the end";
    // A file that cannot be read gives back the starting offset, so a caller does not take it for
    // zeros; ZeroTailStart answers -1 for the same file.
    EXPECT_EQ(vcl::FirstNonZeroByte(dir / "missing", 5), 5) << "unreadable: not known to be zeros";
    EXPECT_EQ(vcl::ZeroTailStart(p), 70001);
    EXPECT_EQ(vcl::ZeroTailStart(dir / "missing"), -1);
    vqtest::WriteFile(p, std::string(100, '\0'));
    // A file of zeros alone is tail from its first byte; one that does not end in zeros has its
    // tail at its size, 3 for "abc".
    EXPECT_EQ(vcl::ZeroTailStart(p), 0);
    vqtest::WriteFile(p, "abc");
    EXPECT_EQ(vcl::ZeroTailStart(p), 3);
    vqtest::WriteSparseFile(p, "ab", 4 * kGiB);
    EXPECT_EQ(vcl::FirstNonZeroByte(p, 1), 1);
    // The time limit holds only if the hole is skipped, not read through.
    EXPECT_LT(vqtest::SecondsTaken([&] { EXPECT_EQ(vcl::FirstNonZeroByte(p, 2), -1); }), 1.0);
    EXPECT_LT(vqtest::SecondsTaken([&] { EXPECT_EQ(vcl::ZeroTailStart(p), 2); }), 1.0);
    // data after a hole of a GiB
    std::filesystem::resize_file(p, kGiB);
    {
        std::ofstream out(p, std::ios::binary | std::ios::app);
        out << std::string(5, '\0') << "y";
    }
    // The file was cut to 1 GiB, then five zeros and a y were added, which puts the y at offset 1
    // GiB + 5. It is also the last byte, so the tail start below equals the file's size.
    EXPECT_LT(vqtest::SecondsTaken([&] { EXPECT_EQ(vcl::FirstNonZeroByte(p, 2), kGiB + 5); }), 1.0);
    EXPECT_EQ(vcl::ZeroTailStart(p), kGiB + 6);
}

TEST(Windows1250, EncodesAndDecodesTheWholeCodePage) {
    std::string all;
    // Windows-1250 leaves a few of these bytes undefined, such as 0x81, and they have to survive
    // the round trip too.
    for (int b = 0x20; b <= 0xFF; ++b) all += static_cast<char>(b);
    const std::string utf8 = vcl::DecodeText(all);
    EXPECT_TRUE(vcl::IsValidUtf8(utf8));
    EXPECT_EQ(vcl::EncodeWindows1250(utf8), all);
    EXPECT_EQ(vcl::DecodeText("\xA5\xB9\xCA\xEA\x8C\x9C\x8F\x9F\xAF\xBF"), "ĄąĘęŚśŹźŻż");
    // A character the code page lacks becomes one question mark, not one for each of its three
    // UTF-8 bytes.
    EXPECT_EQ(vcl::EncodeWindows1250("Zażółć 漢 ok"), "Za\xBF\xF3\xB3\xE6 ? ok");
    EXPECT_EQ(vcl::EncodeWindows1250("a\xFF" "b"), "a?b");  // bytes that are no UTF-8
}

TEST(Utf8, RejectsMalformedSequences) {
    EXPECT_TRUE(vcl::IsValidUtf8("zwykły tekst €𝄞"));
    // In order: an overlong form of zero, two sequences cut short, a surrogate, a value past
    // U+10FFFF, a continuation byte on its own, and a byte UTF-8 does not use.
    const char* bad[] = {"\xC0\x80", "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xFF"};
    for (const char* b : bad) EXPECT_FALSE(vcl::IsValidUtf8(b)) << b;
}

TEST(WriteTextLines, WritesCrLfAndReplacesTheFile) {
    vqtest::TempDir dir;
    const auto p = dir / "out.txt";
    vqtest::WriteFile(p, "old contents");
    // Set by hand so that the check below can tell whether the new file takes over the old one's
    // mode.
    chmod(p.c_str(), 0640);
    ASSERT_TRUE(vcl::WriteTextLines(p, {"pierwsza", "druga ąę"}, true));
    EXPECT_EQ(vqtest::ReadFile(p), "pierwsza\r\ndruga ąę\r\n");
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // The last argument decides on a line end after the final line. With no lines the file is
    // empty even when it is true, as there is no line to end.
    ASSERT_TRUE(vcl::WriteTextLines(p, {"a", "b"}, false));
    EXPECT_EQ(vqtest::ReadFile(p), "a\r\nb");
    ASSERT_TRUE(vcl::WriteTextLines(p, {}, true));
    EXPECT_EQ(vqtest::ReadFile(p), "");
    // Nothing left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteTextLines, FilesTakeTheUsualMode) {
    vqtest::ExpectUsualFileModes("a.txt", [](const std::filesystem::path& p) {
        EXPECT_TRUE(vcl::WriteTextLines(p, {"a"}, true));
    });
}

TEST(WriteTextLines, FailureLeavesNoFile) {
    vqtest::TempDir dir;
    // The missing folder is not created, and nothing temporary stays in the folder above it.
    EXPECT_FALSE(vcl::WriteTextLines(dir / "no_such_folder" / "x.txt", {"a"}, true));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
