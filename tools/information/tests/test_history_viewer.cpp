// The viewer's source position of the table cell under a point: cells in document order, nested
// tables and header cells included; points in no cell give -1.
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "vcl/htmlviewer.h"

namespace {

TEST(HistoryViewer, SourcePositionOfTheCellUnderAPoint) {
    const std::string source =
        "<p>before</p><table border=1><tr><th>h1</th><td>a1</td></tr>"
        "<tr><td>b1<table><tr><td>inner</td></tr></table></td><TD\n class=\"x\"\n>b2</TD></tr></table>"
        "<p>after</p>";
    vcl::THTMLViewer v;
    v.resize(500, 400);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.LoadFromString(source);
    struct Case {
        const char* text;  // shown text under the point
        bool inCell;
    };
    for (const Case c : {Case{"h1", true}, Case{"a1", true}, Case{"b1", true}, Case{"inner", true}, Case{"b2", true},
                         Case{"before", false}, Case{"after", false}}) {
        const QTextCursor found = v.document()->find(QString::fromLatin1(c.text));
        ASSERT_FALSE(found.isNull()) << c.text;
        QTextCursor at(v.document());
        at.setPosition(found.selectionStart() + 1);
        const int pos = v.FindSourcePos(v.cursorRect(at).center());
        if (!c.inCell) {
            EXPECT_EQ(pos, -1) << c.text;
            continue;
        }
        ASSERT_GE(pos, 0) << c.text;
        EXPECT_EQ(source.substr(static_cast<std::size_t>(pos), std::strlen(c.text)), c.text);
    }
    // The press reaches the owner with its point.
    QPoint pressed(-1, -1);
    v.OnMouseDown = [&](Qt::MouseButton b, const QPoint& p) {
        if (b == Qt::LeftButton) pressed = p;
    };
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(12, 7));
    EXPECT_EQ(pressed, QPoint(12, 7));
}

}  // namespace
