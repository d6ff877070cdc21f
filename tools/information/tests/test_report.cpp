// The object information report: exact text of a bare element, the two modes, point lines, escaping
// of data texts and the formatters.
#include <gtest/gtest.h>

#include "tools/core/format_coord.h"
#include "vqshared/host_binding.h"
#include "tools/information/info_report.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "numerix/numerix.h"
#include "tools/tests/plugin_fixture.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// The helpers build elements in memory and compare the returned HTML, so no drawing file has to
// hold them. Row repeats the markup of a table row, and a change to that markup in the report has
// to be made here too.
class InfoReportTest : public PluginTest {
protected:
    // Neither argument is escaped: a caller passes the text as it must stand in the HTML, such as
    // a&lt;b. The value sits between two blanks inside its cell, so a text with its own trailing
    // blank ends in two.
    static std::string Row(const std::string& c, const std::string& v) {
        return "<tr bgcolor=\"lightyellow\"><th bgcolor=\"silver\">" + c + "</th><td> " + v + " </td></tr>";
    }
    static bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
    // Nothing closes the figure here; a shape is closed only when the caller repeats the first
    // point at the end.
    static TMBLineElement Line(std::uint8_t kind, std::initializer_list<DPoint2d> pts) {
        TMBLineElement l(kind);
        for (const auto& p : pts) l.add(p);
        return l;
    }
    // The input only points at the element, which must outlive the call; the HTML is returned by
    // value and stays valid afterwards.
    static std::string Report(const TMBElement& el, bool detailed = false) {
        TInfoReportInput in;
        in.el = &el;
        in.detailed = detailed;
        return BuildInfoReport(in).html;
    }
};

TEST_F(InfoReportTest, BareOpenLineExactly) {
    // The sides measure 5 (3 by 4) and 6 (from y 4 to y 10), which gives the 11 in the length row
    // below.
    TMBLineElement l = Line(MBK_LINESTRING, {{0, 0}, {3, 4}, {3, 10}});
    l.color = 3;
    l.weight = 1;
    // The table head is used twice: this element has no object data, so the first table is closed
    // at once and the second holds the graphic rows.
    const std::string table = "<table bgcolor=\"gray\" cellPadding=2 cellSpacing=1 width=100% align=center>"
                              "<colgroup><col align=right width=150><col></colgroup>";
    const std::string link = "<A HREF=\"SZCZ\">Przełącz na informacje szczegółowe</A>";
    const std::string expected =
        "<head> <meta http-equiv=\"content-type\" content=\"text/html; charset=Windows-1250\"> </head>"
        "<A NAME=\"g\"></A>" + link + table + "</table><br>" + table +
        Row("Typ graficzny:", "ŁAMANA [4]") + Row("Kolor :", "3") + Row("Grubość :", "1") +
        Row("Zamknięty:", "Nie") + Row("Styl linii:", VQadGlobal().StylID2Nazwa(0)) +
        Row("Długość:", FormatCoord(11)) + "</table>" + link +
        "<br><A HREF=\"#g\">Do góry</A><br><br>";
    TInfoReportInput in;
    in.el = &l;
    // The whole text is compared, so the order of the rows and the link both before and after the
    // tables are fixed by this test.
    const TInfoReport r = BuildInfoReport(in);
    EXPECT_EQ(r.html, expected);
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_EQ(r.points[2].label, "3");
    EXPECT_TRUE(r.points[1].withDistance);
}

TEST_F(InfoReportTest, ModesAndIdentity) {
    TMBLineElement l = Line(MBK_SHAPE, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    l.Setobiekt_typid(77, 0, 51);
    // The direct assignment comes after the call above, so 1072 is the type that the name row must
    // show.
    l.obiekt_typid = 1072;
    l.crc = 9;
    l.Setmbgrupa(5, 2);
    // Both reports come from the same unchanged element, so a caption found in only one of them
    // depends on the mode alone.
    const std::string basic = Report(l);
    const std::string detailed = Report(l, true);
    for (const char* caption : {"Id. obiektu:", "Crc obiektu:", "Grupa obiektów:", "Il. segmentów:"}) {
        EXPECT_FALSE(Has(basic, caption)) << caption;
        EXPECT_TRUE(Has(detailed, caption)) << caption;
    }
    // In detailed mode the link turns round and leads back to the basic report.
    EXPECT_TRUE(Has(detailed, "PODST\">Przełącz na informacje podstawowe"));
    EXPECT_TRUE(Has(basic, Row("Nazwa obiektu:", "<FONT COLOR=\"blue\">[1072] " + rscLib->GetObjectTypeName(1072) +
                                                    "</FONT>")));
    // The bold texts close.
    EXPECT_TRUE(Has(basic, Row("Element budynku przeznaczony do:",
                               "<FONT COLOR=\"red\"><B>Mapy zasadniczej</B></FONT>")));
    // Four sides of 100 make a perimeter of 400 and an area of 10000. FormatArea takes square
    // metres and returns the figure for hectares, while FormatNumber prints the square metres
    // themselves.
    EXPECT_TRUE(Has(basic, Row("Obwód:", FormatCoord(400))));
    EXPECT_TRUE(Has(basic, Row("Powierzchnia:", FormatArea(10000) + " ha, " + FormatNumber(10000) + " m2")));
}

TEST_F(InfoReportTest, StateRows) {
    // The flags are bits that add up: 0x07 sets three of them and gives three texts in a row, each
    // with its own trailing blank. 0x0A is 0x08 with 0x02, yet only the archive text appears, so
    // that state hides the other one.
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x0A, "<FONT COLOR=\"red\">archiwalny </FONT>"},
        {0x10, "tła "},
        {0x07, "skasowany zmodyfikowany nowo powstały "},
        {0x04, "nowo powstały "},
    };
    for (const auto& [flags, text] : cases) {
        TMBLineElement l = Line(MBK_LINE, {{0, 0}, {1, 0}});
        l.hdr6 = flags;
        EXPECT_TRUE(Has(Report(l), Row("Stan obiektu: ", text))) << int(flags);
    }
    // With hdr6 left as constructed, the row is missing altogether rather than shown empty.
    TMBLineElement none = Line(MBK_LINE, {{0, 0}, {1, 0}});
    EXPECT_FALSE(Has(Report(none), "Stan obiektu"));
}

TEST_F(InfoReportTest, RingsOfHolesAndHachurePairs) {
    // All rings lie one after another in a single point list, and each repeats its first point to
    // mark its end.
    TMBLineElement l = Line(MBK_SHAPE, {{0, 0}, {10, 0}, {10, 10}, {0, 0},     // outer
                                        {1, 1}, {2, 1}, {2, 2}, {1, 1},        // hole 1
                                        {5, 5}, {6, 5}, {6, 6}, {5, 5}});      // hole 2
    l.flags2 |= mbhdr::FL2_HOLES;
    TInfoReportInput in;
    in.el = &l;
    const auto pts = BuildInfoReport(in).points;
    ASSERT_EQ(pts.size(), 12u);
    // Rings count from 1 and have four points each here: indexes 0 to 3 give ring 1, index 4 gives
    // 2 and index 11 gives 3.
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(pts[i].ring, 1 + static_cast<int>(i / 4)) << i;
    EXPECT_TRUE(Has(BuildInfoReport(in).html, Row("Zamknięty:", "Tak, z dziurami.")));

    TMBLineJezElement jez;
    // The points work in pairs, 0 with 1 and 2 with 3. Only the second of a pair carries a
    // distance, so none is given for the jump from point 1 to point 2.
    for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{0, 1}, DPoint2d{1, 0}, DPoint2d{1, 1}}) jez.add(p);
    in.el = &jez;
    const auto jp = BuildInfoReport(in).points;
    ASSERT_EQ(jp.size(), 4u);
    EXPECT_FALSE(jp[0].withDistance);
    EXPECT_TRUE(jp[1].withDistance);
    EXPECT_FALSE(jp[2].withDistance);
    EXPECT_TRUE(jp[3].withDistance);
}

TEST_F(InfoReportTest, TextsAreEscaped) {
    TMBTextElement t;
    t.text = "a<b & \"c\"";
    t.just = 2;
    TInfoReportInput in;
    in.el = &t;
    const TInfoReport r = BuildInfoReport(in);
    EXPECT_TRUE(Has(r.html, Row("Tekst:", "a&lt;b &amp; &quot;c&quot;")));
    EXPECT_FALSE(Has(r.html, "Snapowanie:"));
    ASSERT_EQ(r.points.size(), 1u);
    // The point label keeps the raw text; escaping belongs to the HTML only.
    EXPECT_EQ(r.points[0].label, t.text);

    // The value is 7: bit 0 is set and the mode 3 stands in the bits above it, which is what the
    // mode row shows.
    t.leader = 1 | (3 << 1);
    t.odnosnik = {10, 20};
    // The input still points at t, so this second report sees the leader fields set after the
    // first one.
    const TInfoReport led = BuildInfoReport(in);
    EXPECT_TRUE(Has(led.html, Row("Tryb odn.:", "3")));
    // Coordinates are written with y before x, so the point {10, 20} reads as 20, then 10.
    EXPECT_TRUE(Has(led.html, Row("Punkt odn.:", FormatCoord(20) + "," + FormatCoord(10))));
    ASSERT_EQ(led.points.size(), 2u);
    // The second point has a label of blanks, as many as the text has bytes, here 9.
    EXPECT_EQ(led.points[1].label, std::string(t.text.size(), ' '));
}

TEST_F(InfoReportTest, AttributesAndBinaryBlocks) {
    TMBLineElement l = Line(MBK_LINE, {{0, 0}, {1, 0}});
    l.Createmzatryb()->Add(60000, "x<y");
    // The four bytes are shown in several readings: as hex, as characters with a dot for the
    // unprintable ones, as low-byte-first 16-bit words 0141 and 00FF, as one 32-bit number
    // 0x00FF0141 = 16712001, and as the words in decimal, 321 and 255. The caption holds the
    // block's tag in hex and its size in bytes.
    const std::uint8_t block[] = {'A', 0x01, 0xFF, 0x00};
    l.AppendAttrib(0x1A, block, sizeof block);
    const std::string basic = Report(l);
    const std::string detailed = Report(l, true);
    EXPECT_TRUE(Has(basic, "Atrybuty opisowe"));
    EXPECT_TRUE(Has(basic, "<th bgcolor=\"silver\">Atrybut 60000:</th>"));
    // The stored text contains a bare less-than sign, which must not reach the HTML unescaped.
    EXPECT_FALSE(Has(basic, "x<y"));
    EXPECT_TRUE(Has(detailed, " (na) "));
    EXPECT_FALSE(Has(basic, "Atrybuty binarne"));
    EXPECT_TRUE(Has(detailed, Row("1A[4] :", "41 01 FF 00 <BR>A...<BR>0141 00FF <BR>16712001<BR>321,255")));
}

TEST(InfoFormatters, Tables) {
    const std::pair<std::uint8_t, const char*> names[] = {
        {50, "PUNKT"}, {35, "SYMBOL"}, {2, "SYMBOL"}, {3, "ODCINEK"}, {4, "ŁAMANA"}, {11, "KRZYWA"},
        {6, "WIELOBOK"}, {15, "ELIPSA"}, {16, "ŁUK"}, {51, "JEŻ"}, {17, "TEKST"}, {54, "RAMKA SEKCYJNA"},
        {55, "POLE TEKSTOWE"}, {12, "INNY"}, {14, "INNY"}, {0, "INNY"}};
    for (const auto& [type, name] : names) EXPECT_EQ(GraphicTypeName(type), name) << int(type);
    // Indexes 5 to 7 have no scale of their own and give 500, the same as index 0.
    const unsigned scales[8] = {500, 1000, 2000, 5000, 10000, 500, 500, 500};
    for (std::uint8_t i = 0; i < 8; ++i) {
        MBElementStru el;
        el.SetScaleIndex(i);
        EXPECT_EQ(GetSymbologyScale(el), scales[i]) << int(i);
    }
    EXPECT_TRUE(IsBuildingElementType(2500));
    EXPECT_FALSE(IsBuildingElementType(1061));
    EXPECT_EQ(FormatPoint2d({10, 20}), FormatCoord(20) + "," + FormatCoord(10));
    // Square metres with the default mask: whole metres.
    EXPECT_EQ(FormatNumber(10000.4), "10000");
    // The number is rounded, not cut: 2.6 becomes 3, while 10000.4 above becomes 10000.
    EXPECT_EQ(FormatNumber(2.6), "3");
    EXPECT_EQ(RealToText(0.1), "0.1");
    EXPECT_EQ(RealToText(12.5), "12.5");
    // The whole part counts days from 30 December 1899, so 45000 is 15 March 2023; the fraction is
    // the part of the day, and 0.5 is noon.
    EXPECT_EQ(FormatDateTimeStamp(45000.5), "2023.03.15 12:00:00");
}

}  // namespace
