// The point list saved as rich text, read back by unrtf: the same lines as the plain save.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "tools/information/infofrm.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "tools/information/object_info.h"
#include "command_output.h"
#include "tools/tests/plugin_fixture.h"

namespace {

// unrtf's page to lines (<br> ends one, entities decoded) beside the plain save read as cp1250.
const char* const kReader = R"PY(
import sys, re, html, json
src = open(sys.argv[1], encoding='utf-8').read()
body = src[src.index('<body>') + 6:src.rindex('</body>')].replace('\n', '')
body = re.sub(r'<br\s*/?>', '\n', body, flags=re.I)
text = html.unescape(re.sub(r'<[^>]*>', '', body))
rtf = text.split('\n')
if rtf and rtf[-1] == '': rtf.pop()
plain = open(sys.argv[2], 'rb').read().decode('cp1250').split('\r\n')
print(json.dumps({'rtf': rtf, 'plain': plain}))
)PY";

// Gives UTF-8 strings. A value that is missing or not an array yields an empty list, not an error.
std::vector<std::string> Strings(const QJsonValue& v) {
    std::vector<std::string> out;
    for (const QJsonValue& s : v.toArray()) out.push_back(s.toString().toStdString());
    return out;
}

// Keeps empty pieces, as python's split does on the plain file, so the lists can be compared item
// by item: "a\n" gives "a" and "", and an empty text gives one empty string.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

class InfoRtfPeer : public PluginTest {
protected:
    // Saves the shown point list as plain text and as rich text (filters 1 and 2).
    void SaveBoth(TvqtInfoFrm* w, const std::filesystem::path& txt, const std::filesystem::path& rtf) {
        for (const auto& [p, f] : {std::pair{txt, 1}, std::pair{rtf, 2}}) {
            // The loop's names are structured bindings, so they are copied into the lambda under
            // new names; the copies also stay valid for as long as the answerer is installed.
            win::SetFileDialogAnswerer([path = p, filter = f](const win::FileDialogCall& c) -> std::optional<std::string> {
                // The filter number is the answer that decides the format here. It is written
                // through the pointer only when the caller supplied one.
                if (c.chosenFilter) *c.chosenFilter = filter;
                return path.string();
            });
            w->Zapiszdopliku1Click();
        }
        win::SetFileDialogAnswerer({});
    }
};

TEST_F(InfoRtfPeer, UnrtfReadsTheRichSaveBackToThePlainLines) {
    TMBTextElement text;
    // Braces and the backslash are RTF's own syntax and the Polish letters lie outside ASCII, so
    // each has to be escaped in the file to come back unchanged.
    text.text = "Żółta łąka {ŹRÓDŁO} \\ ć ń ś ę";
    // 1 | (3 << 1) is 1 | 6, which makes 7: the lowest bit set and the value 3 in the bits above
    // it.
    text.leader = 1 | (3 << 1);
    text.odnosnik = {10, 20};
    TMBLineElement line(MBK_SHAPE);
    // A closed right-angled triangle with legs of 10.5 and 12.25, so the list holds fractions as
    // well as whole numbers.
    for (DPoint2d p : {DPoint2d{100, 100}, DPoint2d{110.5, 100}, DPoint2d{110.5, 112.25}, DPoint2d{100, 100}})
        line.add(p);
    struct Case {
        const TMBElement* el;
        std::string caller;
        std::string expectedInside;
    };
    const Case cases[] = {
        {&text, "", "Żółta łąka {ŹRÓDŁO} \\ ć ń ś ę"},
        {&line, "Pomiar powierzchni wskazanego poligonu — Łęczna", "Pomiar powierzchni wskazanego poligonu — Łęczna"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedInside);
        ShowObjectInfo(c.el, c.caller, 0, nullptr);
        TvqtInfoFrm* w = InfoFrm();
        ASSERT_NE(w, nullptr);
        // k numbers the files p0 and p1, so the second case cannot read what the first one left
        // behind.
        const auto txt = dir / ("p" + std::to_string(k) + ".txt");
        const auto rtf = dir / ("p" + std::to_string(k) + ".rtf");
        const auto page = dir / ("p" + std::to_string(k) + ".html");
        ++k;
        SaveBoth(w, txt, rtf);
        int status = -1;
        // The shell sends the converter's output to the page file, so the string returned is of no
        // use and only the status is looked at.
        RunCommand("unrtf --html " + rtf.string() + " > " + page.string(), status);
        ASSERT_EQ(status, 0) << "unrtf failed";
        const auto script = dir / "read.py";
        std::ofstream(script) << kReader;
        const std::string json = RunCommand("python3 " + script.string() + " " + page.string() + " " + txt.string(), status);
        ASSERT_EQ(status, 0) << json;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
        const std::vector<std::string> read = Strings(o["rtf"]), plain = Strings(o["plain"]);
        const std::vector<std::string> shown = SplitLines(w->PktM->toPlainText().toStdString());
        // First the plain file against the window, then the rich file against the plain one. When
        // only the second comparison fails, the fault lies in the rich text path, not in the list
        // itself.
        EXPECT_EQ(plain, shown);
        EXPECT_EQ(read, plain);
        // Guards against a pass on nearly empty lists, which would be equal to each other as well.
        EXPECT_GE(read.size(), 3u);
        EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const std::string& l) {
            return l.find(c.expectedInside) != std::string::npos;
        }));
    }
}

}  // namespace
