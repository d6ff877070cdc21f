// The history page and its debug copy read by python3's html.parser: tags nest, one row per
// version with the fixture's texts, one highlighted row, record numbers 1..n.
#include "history_fixture.h"

namespace {

using histtest::HistoryDb;

// Prints "lit <row>" for each highlighted row, "recno <value>" for each cell and "row <text>" for
// each cell's text (white space runs as one space); exits 1, saying where, when the tags do not nest.
const char* const kChecker = R"PY(
import sys
from html.parser import HTMLParser
VOID = {'br', 'img', 'col', 'meta'}
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.out, self.rows, self.cell = [], [], 0, None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'tr':
            self.rows += 1
            if a.get('class') == 'highlight': self.out.append('lit %d' % self.rows)
        if tag == 'td':
            self.out.append('recno %s' % a.get('recno'))
            self.cell = ''
        if tag not in VOID: self.stack.append(tag)
    def handle_endtag(self, tag):
        if tag in VOID: return
        top = self.stack.pop() if self.stack else None
        if top != tag:
            sys.exit('%s closed over %s' % (tag, top))
        if tag == 'td':
            self.out.append('row ' + ' '.join(self.cell.split())); self.cell = None
    def handle_data(self, d):
        if self.cell is not None: self.cell += d
p = P()
p.feed(open(sys.argv[1], encoding=sys.argv[2]).read()); p.close()
if p.stack: sys.exit('left open: %s' % p.stack)
print('\n'.join(p.out))
)PY";

class HistoryPeer : public HistoryDb {
protected:
    std::string Parse(const std::string& file, const char* encoding) {
        const auto script = dir / "check.py";
        std::ofstream(script) << kChecker;
        int status = -1;
        const std::string out =
            dbtest::RunCommand("python3 " + script.string() + " " + file + " " + encoding + " 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
};

TEST_P(HistoryPeer, PageAndDebugCopyCarryTheVersions) {
    Add({{7, "stara", "2001-02-03", "20200501120000", 11, 3},
         {7, "bieżąca a<b & \"c\"", "2022 Łódź", "", 13, 1},
         {7, "środkowa", "2010", "20220102000000", 12, 2}});
    Pick(7);
    const std::string rows =
        "recno 1\nrow Podstawa:bieżąca a<b & \"c\" Powstanie:2022 Łódź\n"
        "recno 2\nrow Wykreślenie:2022-01-02 00:00:00 Podstawa:środkowa Powstanie:2010\n"
        "recno 3\nrow Wykreślenie:2020-05-01 12:00:00 Podstawa:stara Powstanie:2001-02-03\n";
    struct Case {
        const char* name;
        int click;  // row chosen before reading; 0 none
        int lit;
    };
    for (const Case c : {Case{"first page", 0, 1}, Case{"third row chosen", 3, 3}}) {
        if (c.click) W()->ChooseRowAt(static_cast<int>(Source().find("RECNO=" + std::to_string(c.click))));
        const auto page = dir / "page.html";
        std::ofstream(page, std::ios::binary) << Source();
        // The highlight line comes right after its row opens: before that row's record number.
        std::string want;
        std::istringstream in(rows);
        for (std::string line; std::getline(in, line);) {
            if (line == "recno " + std::to_string(c.lit)) want += "lit " + std::to_string(c.lit) + "\n";
            want += line + "\n";
        }
        EXPECT_EQ(Parse(page.string(), "utf-8"), want) << c.name;
        EXPECT_EQ(Parse(HistoryCopy(), "cp1250"), want) << c.name;
    }
}

VQ_BOTH_BACKENDS(HistoryPeer);

}  // namespace
