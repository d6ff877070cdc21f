// The information report read by python3's html.parser, and its measures against GEOS.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/core/format_coord.h"
#include "tools/information/info_report.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "command_output.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/information/point_list.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Checks nesting and prints the rows as "caption\tvalue" lines; exits 1 on a fault.
const char* const kChecker = R"PY(
import sys
from html.parser import HTMLParser
VOID = {'br', 'img', 'col', 'meta'}
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.anchors, self.rows, self.cell, self.errors = [], set(), [], None, []
    def handle_starttag(self, tag, attrs):
        if tag == 'a':
            for k, v in attrs:
                if k == 'name': self.anchors.add(v)
        if tag in ('th', 'td'): self.cell = ''
        if tag == 'tr': self.rows.append([])
        if tag not in VOID: self.stack.append(tag)
    def handle_endtag(self, tag):
        if tag in VOID: return
        if not self.stack or self.stack[-1] != tag:
            self.errors.append('close %s over %s' % (tag, self.stack[-1:] or None))
            return
        self.stack.pop()
        if tag in ('th', 'td') and self.rows:
            self.rows[-1].append(self.cell.strip()); self.cell = None
    def handle_data(self, d):
        if self.cell is not None: self.cell += d
p = P()
p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()
if p.stack: p.errors.append('left open: %s' % p.stack)
if 'g' not in p.anchors: p.errors.append('no anchor g')
if p.errors:
    print('\n'.join(p.errors)); sys.exit(1)
for r in p.rows:
    print('\t'.join(r))
)PY";

// Passes a report through the checker script, so that a test compares decoded cell text instead of
// markup.
class InfoPeer : public PluginTest {
protected:
    // Both files are written anew on each call, in the test's folder. The streams are temporaries,
    // closed at the end of their statements, so the script and page are complete before python
    // starts. With status 0 the result holds the rows; with status 1 it holds the faults found,
    // which is why callers print it on failure.
    std::string Parse(const std::string& html, int& status) {
        const auto script = dir / "check.py";
        const auto page = dir / "page.htm";
        std::ofstream(script) << kChecker;
        std::ofstream(page, std::ios::binary) << html;
        return RunCommand("python3 " + script.string() + " " + page.string(), status);
    }
};

TEST_F(InfoPeer, ReportsParseAndCarryTheirRows) {
    TMBLineElement l(MBK_SHAPE);
    // The first point is repeated at the end, which closes the shape: a triangle with sides 30, 40
    // and 50.
    for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{30, 0}, DPoint2d{30, 40}, DPoint2d{0, 0}}) l.add(p);
    l.obiekt_typid = 1060;
    l.hdr6 = 0x08 | 0x02;
    // The value contains "<" on purpose. Left unescaped, "<b" would be read as the start of a tag,
    // and the cell text would not come back as "a<b".
    l.Createmzatryb()->Add(60001, "a<b");
    // Four bytes, two of them special in HTML. In a detailed report they appear as hexadecimal,
    // '<' as 3C, '&' as 26, the blank as 20 and 'x' as 78, after the attribute number 07 and the
    // length in brackets.
    const std::uint8_t block[] = {'<', '&', 0x20, 'x'};
    l.AppendAttrib(7, block, sizeof block);
    TMBTextElement t;
    t.text = "a<b>&\"c\"";
    t.just = 1;
    // The casts give both pointers one type, which the braced list needs to be iterated. With the
    // two detail levels this makes four reports.
    for (const TMBElement* el : {static_cast<const TMBElement*>(&l), static_cast<const TMBElement*>(&t)}) {
        for (bool detailed : {false, true}) {
            TInfoReportInput in;
            in.el = el;
            in.detailed = detailed;
            int status = -1;
            const std::string rows = Parse(BuildInfoReport(in).html, status);
            // An assertion that ends the test, because on a fault rows holds error messages and
            // the searches below would only add noise.
            ASSERT_EQ(status, 0) << rows;
            EXPECT_NE(rows.find("Typ graficzny:\t"), std::string::npos) << rows;
            if (el == &t) {
                // The checker joins the cells of a row with a tab and strips the blanks around
                // them, hence "\t" between caption and value. The text is expected decoded, with
                // its own characters and not their entities.
                EXPECT_NE(rows.find("Tekst:\ta<b>&\"c\""), std::string::npos) << rows;
            }
            if (el == &l) {
                EXPECT_NE(rows.find("Atrybut 60001:\ta<b"), std::string::npos) << rows;
                EXPECT_NE(rows.find("Element budynku przeznaczony do:\tMapy ewidencyjej"), std::string::npos);
                EXPECT_NE(rows.find("Stan obiektu:\tarchiwalny"), std::string::npos) << rows;
                if (detailed) {
                    EXPECT_NE(rows.find("07[4] :\t3C 26 20 78"), std::string::npos) << rows;
                }
            }
        }
    }
}

// Uses GEOS as an independent measure of the same coordinates. Its reentrant functions take the
// context handle on each call, so the fixture keeps one handle and one reader for the length of a
// test.
class InfoGeosPeer : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        h = GEOS_init_r();
        reader = GEOSWKTReader_create_r(h);
    }
    void TearDown() override {
        // The reader was created in the context, so it is destroyed while the handle is still
        // valid.
        GEOSWKTReader_destroy_r(h, reader);
        GEOS_finish_r(h);
        PluginTest::TearDown();
    }
    // Returns the area, or else the length, which for a polygon is its perimeter. The parsed
    // geometry belongs to the caller and is freed here before returning.
    double Measure(const std::string& wkt, bool area) {
        GEOSGeometry* g = GEOSWKTReader_read_r(h, reader, wkt.c_str());
        double v = 0;
        if (area)
            GEOSArea_r(h, g, &v);
        else
            GEOSLength_r(h, g, &v);
        GEOSGeom_destroy_r(h, g);
        return v;
    }
    static bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
    GEOSContextHandle_t h = nullptr;
    GEOSWKTReader* reader = nullptr;
};

TEST_F(InfoGeosPeer, PerimeterLengthAreaAndFence) {
    // The last point repeats the first, as WKT requires of a polygon ring. The shoelace sum is
    // 4850.125 + 8635 = 13485.125, so the area is 6742.5625 m2, or about 0.6743 ha.
    const std::vector<DPoint2d> ring{{0, 0}, {120.5, 0}, {120.5, 40.25}, {10, 75}, {0, 0}};
    std::string coords;
    // to_string writes six decimals, enough to give these coordinates exactly. The comma goes
    // before each pair but the first: "0.000000 0.000000,120.500000 0.000000" and so on.
    for (const DPoint2d& p : ring) coords += (coords.empty() ? "" : ",") + std::to_string(p.x) + " " + std::to_string(p.y);
    TMBLineElement closed(MBK_SHAPE), open(MBK_LINESTRING);
    for (const DPoint2d& p : ring) closed.add(p);
    // Stops one short of the end, so the open line gets four points and lacks the closing side.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) open.add(ring[i]);
    TInfoReportInput in;
    in.el = &closed;
    const std::string c = BuildInfoReport(in).html;
    const double area = Measure("POLYGON((" + coords + "))", true);
    EXPECT_TRUE(Has(c, "Obwód:</th><td> " + FormatCoord(Measure("POLYGON((" + coords + "))", false)) + " ")) << c;
    EXPECT_TRUE(Has(c, "Powierzchnia:</th><td> " + FormatArea(area) + " ha, " + FormatNumber(area) + " m2")) << c;
    in.el = &open;
    // Cuts at the last comma, which drops the repeated closing pair, so GEOS measures the same
    // four points that the open element has.
    std::string openCoords = coords.substr(0, coords.rfind(','));
    const std::string o = BuildInfoReport(in).html;
    EXPECT_TRUE(Has(o, "Długość:</th><td> " + FormatCoord(Measure("LINESTRING(" + openCoords + ")", false)) + " "))
        << o;

    // The fence is given without the repeated point, yet the perimeter expected below is that of
    // the closed ring: the summary has to count the side back to the start.
    drawing.SetFence(DPoint2dVector(ring.begin(), ring.end() - 1));
    const TFenceSummary s = FenceSummary(&drawing);
    // Checked before indexing. There are three lines, and the two measured ones are compared.
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0], "Obwód płotu:\t" + FormatCoord(Measure("POLYGON((" + coords + "))", false)));
    EXPECT_EQ(s.lines[1], "Powierzchnia:\t" + FormatArea(area) + " ha, " + FormatNumber(area) + " m2");
}

}  // namespace
