/*
 * Checks how calibration points are read from text files, shown as fixed-width lines and copied
 * between a check box list and a plain list. Many tests go through Read, which writes the given
 * bytes to a scratch file and parses them into box_ or list_, with complaints collected in
 * messages_. Expected messages are mostly compared as whole strings, numbers of the bad lines
 * included, so rewording one in the reader breaks tests here. Point numbers run on from test to
 * test, so checks compare with a number taken beforehand and not with a fixed one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "raster/core/calib_points.h"
#include "testing/test_support.h"
#include "vcl/vcl.h"

namespace {

// Runs with '.' as the decimal separator and restores the user's afterwards.
class CalibPoints : public ::testing::Test {
protected:
    // The separator outlives a single test, so it is saved before being changed; otherwise the
    // user's own setting would be lost.
    void SetUp() override {
        saved_ = vcl::DecimalSeparator();
        vcl::SetDecimalSeparator('.');
    }
    // gtest calls this even after a failed ASSERT has ended the test body, so a comma set by one
    // test cannot leak into the next.
    void TearDown() override { vcl::SetDecimalSeparator(saved_); }

    // Reads bytes written to a points file into a box (or a list).
    int Read(const std::string& bytes, bool intoBox = true) {
        // Clears the messages but neither box_ nor list_, so a test that counts points over
        // several reads must clear the container itself.
        vqtest::WriteFile(path_, bytes);
        messages_.clear();
        return ReadCalibPointsFile(path_, &messages_, intoBox ? &box_ : nullptr, intoBox ? nullptr : &list_);
    }

    // Must stay above path_: members are initialised in the order of declaration, and path_ is
    // built from dir_.
    vqtest::TempDir dir_;
    std::filesystem::path path_ = dir_ / "scan.TXT";
    MessageList messages_;
    CalibPointBox box_;
    CalibPointList list_;
    char saved_ = '.';
};

TEST_F(CalibPoints, ReadsOnePointWithTabsOrBlanks) {
    // The second line has leading, trailing and mixed blanks and tabs, and neither has a line end,
    // so a last line without one must still be read.
    for (const char* line : {"P1\t100.000\t200.000\t550.500\t740.250", "  P1 100.000   200.000 \t 550.500 740.250  "}) {
        box_.clear();
        // This call uses up a number itself, so the point read next gets before + 1.
        const int before = NextCalibPointNumber();
        ASSERT_EQ(Read(line), 0) << line;
        EXPECT_TRUE(messages_.empty());
        ASSERT_EQ(box_.size(), 1u);
        const PKT_& p = *box_[0].Point;
        EXPECT_EQ(p.Nr, before + 1);
        EXPECT_EQ(p.Name, "P1");
        EXPECT_EQ(p.Xp, 100.0);
        EXPECT_EQ(p.Yp, 200.0);
        EXPECT_EQ(p.Xw, 550.5);
        EXPECT_EQ(p.Yw, 740.25);
        EXPECT_EQ(p.Vx, 0.0);
        EXPECT_FALSE(p.HasResiduals);
        EXPECT_TRUE(box_[0].Checked);
        EXPECT_EQ(box_[0].Text, FormatCalibPointLine(p));
    }
}

TEST_F(CalibPoints, ReadsIntoAListWhenNoBox) {
    ASSERT_EQ(Read("A 1 2 3 4\r\nB 5 6 7 8\r\n", false), 0);
    ASSERT_EQ(list_.size(), 2u);
    // State "1" is the list's counterpart of Checked in the box: points read from a file start out
    // selected in both.
    EXPECT_EQ(list_[0].State, "1");
    EXPECT_EQ(list_[1].Point->Name, "B");
    EXPECT_EQ(list_[1].Point->Yw, 8.0);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(CalibPoints, BadLinesAreReportedAndSkipped) {
    const int before = NextCalibPointNumber();
    // Lines count from 1 and the empty one counts too. B has four columns, C six and the empty
    // line none, so all three fail on the column count; D has five and fails only when "abc" is
    // converted.
    ASSERT_EQ(Read("A 1 2 3 4\n"
                   "B 1 2 3\n"
                   "C 1 2 3 4 5\n"
                   "\n"
                   "D abc 2 3 4\n"
                   "E 1 2 3 4\n"),
              0);
    EXPECT_EQ(messages_,
              (MessageList{"E Niewłaściwa ilość kolumn w linii: 2", "E Niewłaściwa ilość kolumn w linii: 3",
                           "E Niewłaściwa ilość kolumn w linii: 4", "E Wystąpiły problemy z konwersją dla linii: 5"}));
    ASSERT_EQ(box_.size(), 2u);
    // A takes before + 1. The lines with a wrong column count take no number, D takes before + 2
    // and then fails, which leaves before + 3 for E.
    EXPECT_EQ(box_[0].Point->Nr, before + 1);
    // The line that failed to convert used up a number.
    EXPECT_EQ(box_[1].Point->Nr, before + 3);
    EXPECT_EQ(box_[1].Point->Name, "E");
}

// A line longer than the reader takes is judged by its first piece and reported once; the rest
// of it is passed over, however long (a 4 MB line gave thousands of messages).
TEST_F(CalibPoints, LongLineReportedOnceAndPassedOver) {
    for (size_t length : {size_t{1500}, size_t{4} << 20}) {
        std::string longLine(length, 'x');
        // Gives the first piece two columns, a wrong count. The blanks from 2000 on would make
        // later pieces look like lines of their own if the reader judged them.
        longLine[10] = ' ';
        for (size_t i = 2000; i < length; i += 50) longLine[i] = ' ';
        box_.clear();
        ASSERT_EQ(Read(longLine + "\r\nQ 1 2 3 4\n"), 0) << length;
        EXPECT_EQ(messages_, (MessageList{"E Niewłaściwa ilość kolumn w linii: 1"})) << length;
        // Q being read shows that skipping stops at the long line's own line end and does not
        // swallow the line after it.
        ASSERT_EQ(box_.size(), 1u);
        EXPECT_EQ(box_[0].Point->Name, "Q");
    }
    // A long last line without a line end, and a line of exactly the piece's length.
    ASSERT_EQ(Read("A 1 2 3 4\n" + std::string(3000, 'y')), 0);
    EXPECT_EQ(messages_, (MessageList{"E Niewłaściwa ilość kolumn w linii: 2"}));
    // Here the piece is full just before the line end. That line end must still close this line;
    // if the reader skipped on to the next one, B would be lost.
    ASSERT_EQ(Read(std::string(998, 'z') + "\nB 1 2 3 4\n"), 0);
    EXPECT_EQ(messages_, (MessageList{"E Niewłaściwa ilość kolumn w linii: 1"}));
    EXPECT_EQ(box_.back().Point->Name, "B");
}

TEST_F(CalibPoints, OldFileWithWindows1250NameAndCommaSeparator) {
    vcl::SetDecimalSeparator(',');
    // The bytes A3, F3 and 9F are Ł, ó and ź in Windows-1250. The literal is split before "d"
    // because d is a hex digit and would otherwise be taken into the escape \xF3.
    ASSERT_EQ(Read("\xA3\xF3"
                   "d\x9F 100,5\t200,25\t-3,125\t4\r\n"),
              0);
    EXPECT_TRUE(messages_.empty());
    ASSERT_EQ(box_.size(), 1u);
    const PKT_& p = *box_[0].Point;
    EXPECT_EQ(p.Name, "Łódź");
    EXPECT_EQ(p.Xp, 100.5);
    EXPECT_EQ(p.Yp, 200.25);
    EXPECT_EQ(p.Xw, -3.125);
    EXPECT_EQ(p.Yw, 4.0);
    // 22 counts bytes: Łódź takes 7 in UTF-8, then come 8 blanks and the 7 of "100,500". The
    // padding goes by characters, so the number ends at the same column as after a plain ASCII
    // name.
    EXPECT_EQ(box_[0].Text.substr(0, 22), "Łódź        100,500");
    // With a comma in use, a point is no separator.
    ASSERT_EQ(Read("X 1.5 2 3 4"), 0);
    EXPECT_EQ(messages_, MessageList{"E Wystąpiły problemy z konwersją dla linii: 1"});
}

TEST_F(CalibPoints, BinaryFileGivesLinesNotACrash) {
    std::string bytes;
    // 37 is odd, so i * 37 runs through all 256 byte values, 16 times over in 4096 steps, zero
    // bytes and line ends among them.
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 37) & 0xFF);
    EXPECT_EQ(Read(bytes), 0);
    EXPECT_TRUE(box_.empty());
    EXPECT_FALSE(messages_.empty());
    EXPECT_EQ(vqtest::ReadFile(path_), bytes);
}

TEST_F(CalibPoints, UnreadableFileIsAFailure) {
    const std::filesystem::path missing = dir_ / "missing.TXT";
    MessageList messages;
    EXPECT_EQ(ReadCalibPointsFile(missing, &messages, &box_, nullptr), -4);
    EXPECT_EQ(messages, MessageList{"E Nie udało się otworzyć pliku ze współrzędnymi punktów do kalibracji rastra: " +
                                    missing.string()});
    // A folder opens as no points file either.
    messages.clear();
    EXPECT_EQ(ReadCalibPointsFile(dir_.path(), &messages, &box_, nullptr), -4);
    EXPECT_EQ(messages.size(), 1u);
    // A pipe would block the reader and /dev/zero never end: neither opens.
    const std::filesystem::path fifo = dir_ / "pipe.TXT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& p : {fifo, std::filesystem::path("/dev/zero")}) {
        messages.clear();
        EXPECT_EQ(ReadCalibPointsFile(p, &messages, &box_, nullptr), -4);
        EXPECT_EQ(messages, MessageList{"E Nie udało się otworzyć pliku ze współrzędnymi punktów do kalibracji "
                                        "rastra: " + p.string()});
    }
    // Nowhere to put the points.
    vqtest::WriteFile(path_, "A 1 2 3 4\n");
    messages.clear();
    // The file itself is good; having no destination at all gives the same code as a file that
    // does not open.
    EXPECT_EQ(ReadCalibPointsFile(path_, &messages, nullptr, nullptr), -4);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(box_.empty());
}

// A points file far larger than any (sparse: nothing past the first line is on disk) is refused
// at once with its name, before a line of it is read.
TEST_F(CalibPoints, AbsurdlyLargeFileIsRefusedAtOnce) {
    // 4 GB is 2^32, which would shrink to 0 if the size passed through 32 bits; the second size is
    // one byte over the 16 MB limit and pins down the boundary.
    for (const std::uintmax_t size : {std::uintmax_t{4} << 30, (std::uintmax_t{16} << 20) + 1}) {
        vqtest::WriteSparseFile(path_, "A 1 2 3 4\n", size);
        for (const bool intoBox : {true, false}) {
            MessageList messages;
            const double seconds = vqtest::SecondsTaken([&] {
                EXPECT_EQ(ReadCalibPointsFile(path_, &messages, intoBox ? &box_ : nullptr,
                                              intoBox ? nullptr : &list_),
                          -4);
            });
            EXPECT_LT(seconds, 1.0) << size;
            EXPECT_EQ(messages, MessageList{"E Plik ze współrzędnymi punktów do kalibracji rastra jest za duży "
                                            "(ponad 16 MB): " + path_.string()});
        }
        EXPECT_TRUE(box_.empty());
        EXPECT_TRUE(list_.empty());
    }
}

TEST_F(CalibPoints, SplittingLines) {
    struct Case {
        const char* line;
        int columns;
    };
    // A run of blanks and tabs is one gap, and gaps at either end add no column, so " a \t\t b  c
    // " has three.
    const Case cases[] = {{"", 0}, {"  \t ", 0}, {"a", 1}, {"a b", 2}, {" a \t\t b  c ", 3}, {"P1 1 2 3 4", 5}};
    for (const Case& c : cases) EXPECT_EQ(CountColumns(c.line), c.columns) << c.line;

    PKT_ p(7);
    // The order of parsing shows here: the fields are taken from the right, so 4 and 3 are stored
    // before "x" fails, and the name, which comes last, is still the "7" given by the constructor.
    // A caller must not use the point after -1.
    EXPECT_EQ(ParsePointLine("N 1 x 3 4", p), -1);
    EXPECT_EQ(p.Yw, 4.0);  // fields taken before the failure stay
    EXPECT_EQ(p.Xw, 3.0);
    EXPECT_EQ(p.Name, "7");
    EXPECT_EQ(ParsePointLine("1 2 3 4", p), -1);
    EXPECT_EQ(ParsePointLine("N 1 2 3 4", p), 0);
    EXPECT_EQ(p.Name, "N");
    EXPECT_EQ(p.Xp, 1.0);
}

TEST_F(CalibPoints, FormatFixed) {
    struct Case {
        double value;
        int decimals, width;
        const char* overflow;
        const char* text;
    };
    // A text longer than the width gives way to the overflow text, which is not padded. For a
    // negative value a minus replaces its first character: -1234.5 would be "-1234.500", nine
    // characters for a width of seven, so "999.999" becomes "-99.999", and "0" becomes a bare "-".
    const Case cases[] = {
        {1.5, 3, 8, "0", "   1.500"},
        {2.0005, 3, 5, "0", "2.001"},  // exactly the width; halves away from zero
        {999999999.999, 3, 13, "0", "999999999.999"},
        {1e9, 3, 13, "0", "0"},  // too long: the overflow text alone
        {-1e9, 3, 13, "0", "-"},
        {1234.5, 3, 7, "999.999", "999.999"},
        {-1234.5, 3, 7, "999.999", "-99.999"},
        {1234.5, 3, 7, "", "1234.500"},  // no overflow text: left as it is
        {-2.5, 0, 3, "", " -3"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width, c.overflow), c.text) << c.value;
}

TEST_F(CalibPoints, DisplayLine) {
    PKT_ p(12);
    SetCalibPoint(p, 12, "P1", 100, 200, 550.5, 740.25, 0, 0, false);
    EXPECT_EQ(FormatCalibPointLine(p), "P1          100.000       200.000       550.500       740.250   ");
    SetCalibPoint(p, 12, "LONGNAME", 1e10, -5, 0, 0, 3, -4, true);
    // 1e10 with three decimals needs 15 characters, over the 13 of its column, so a lone "0"
    // stands there and the rest of the line moves 12 places left. The last number is the length of
    // the residual: 3 and -4 give 5.
    EXPECT_EQ(FormatCalibPointLine(p), "LONGN 0        -5.000         0.000         0.000      3.000  -4.000   5.000");
    SetCalibPoint(p, 12, "Źdźbło", 0, 0, 0, 0, 1234.5, -1234.5, true);
    // The name is cut to five characters and a blank follows. "Źdźbł" is eight bytes in UTF-8,
    // hence nine with the blank; cutting by bytes would split a letter.
    EXPECT_EQ(FormatCalibPointLine(p).substr(0, 9), "Źdźbł ");
    // Three texts of seven characters and two blanks make 23. The length of the residual, about
    // 1745.8, overflows as its two parts do.
    EXPECT_EQ(FormatCalibPointLine(p).substr(FormatCalibPointLine(p).size() - 23), "999.999 -99.999 999.999");
    p.Name.clear();
    EXPECT_EQ(FormatCalibPointLine(p).substr(0, 6), "12    ");
}

TEST_F(CalibPoints, SetCalibPointNamesByNumber) {
    PKT_ p;
    // A name of blanks alone counts as no name and is replaced by the number, while " A" below
    // keeps its leading blank.
    SetCalibPoint(p, 42, "  ", 1, 2, 3, 4, 5, 6, true);
    EXPECT_EQ(p.Name, "42");
    EXPECT_EQ(p.Nr, 42);
    EXPECT_EQ(p.Vy, 6.0);
    EXPECT_TRUE(p.HasResiduals);
    SetCalibPoint(p, 42, " A", 1, 2, 3, 4, 5, 6, true);
    EXPECT_EQ(p.Name, " A");
    const PKT_ fresh(5);
    EXPECT_EQ(fresh.Name, "5");
    // The largest finite double, so a fresh point differs from one read from a file, whose Vx is
    // 0.
    EXPECT_EQ(fresh.Vx, 1.7976931348623157e308);
}

TEST_F(CalibPoints, CopyBetweenContainers) {
    CalibPointList list;
    // The "x" stands for any unknown state: only "1" gives a checked item, and on the way back the
    // unchecked item is written as "0".
    for (const char* state : {"1", "0", "x"}) {
        auto p = std::make_unique<PKT_>(NextCalibPointNumber());
        p->Xp = 10;
        list.push_back(CalibPointEntry{state, std::move(p)});
    }
    CalibPointBox box;
    // An item already in the target shows that filling replaces the contents: three items are
    // expected afterwards, not four.
    box.push_back(CalibPointBoxItem{"old", true, std::make_unique<PKT_>(99)});
    FillCalibPointBox(&list, &box);
    ASSERT_EQ(box.size(), 3u);
    EXPECT_TRUE(box[0].Checked);
    EXPECT_FALSE(box[1].Checked);
    EXPECT_FALSE(box[2].Checked);
    EXPECT_EQ(box[1].Point->Nr, list[1].Point->Nr);
    EXPECT_EQ(box[1].Text, FormatCalibPointLine(*list[1].Point));
    list[0].Point->Xp = -1;  // the copies are independent
    EXPECT_EQ(box[0].Point->Xp, 10.0);

    CalibPointList back;
    back.push_back(CalibPointEntry{"1", std::make_unique<PKT_>(1)});
    CopyCalibPointBox(&box, &back);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].State, "1");
    EXPECT_EQ(back[1].State, "0");
    EXPECT_EQ(back[2].State, "0");
    EXPECT_NE(back[0].Point.get(), box[0].Point.get());

    // Empty or absent sources change nothing.
    CalibPointList empty;
    FillCalibPointBox(&empty, &box);
    FillCalibPointBox(nullptr, &box);
    EXPECT_EQ(box.size(), 3u);
    // An empty source leaves the target as it was and does not empty it, so copying cannot be used
    // to clear a container.
    CalibPointBox emptyBox;
    CopyCalibPointBox(&emptyBox, &back);
    EXPECT_EQ(back.size(), 3u);

    FreeCalibPointBox(&box);
    FreeCalibPointList(&back);
    EXPECT_TRUE(box.empty());
    EXPECT_TRUE(back.empty());
}

TEST_F(CalibPoints, CounterIsSharedAndNeverReset) {
    // Expects no counter yet, so any test run before this one has to free what it creates.
    // NextCalibPointNumber works without a counter too, as the earlier tests show.
    EXPECT_EQ(CalibPointCounter(), nullptr);
    CreateCalibPointCounter();  // first engine
    CreateCalibPointCounter();  // second engine
    int* counter = CalibPointCounter();
    ASSERT_NE(counter, nullptr);
    const int n = NextCalibPointNumber();
    EXPECT_EQ(*counter, n);
    FreeCalibPointCounter();
    ASSERT_EQ(CalibPointCounter(), counter);  // the second engine still uses it
    // Raising the number through the pointer counts as taking one: the host gets n + 1 and the
    // next call n + 2. The last free removes the counter but not the numbering, which goes on at n
    // + 3.
    ++*counter;                               // a host numbers a point
    EXPECT_EQ(NextCalibPointNumber(), n + 2);
    FreeCalibPointCounter();
    EXPECT_EQ(CalibPointCounter(), nullptr);
    EXPECT_EQ(NextCalibPointNumber(), n + 3);
}

}  // namespace
