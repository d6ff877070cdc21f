// Bar buttons with images: caption and image shown together, image lists, SVG icons sharp at any scale;
// bars that wrap their buttons into rows in a narrow dock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <vector>

#include "vcl/svg_icon.h"
#include "testing/test_support.h"
#include "vcl/toolbar97.h"

namespace {

// A vertical 2 px line at x = 12 of a 24 x 24 square.
constexpr char kLine[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><line x1="12" y1="2" x2="12" y2="22" )"
    R"(stroke="#000" stroke-width="2"/></svg>)";

// The QFile closes when it goes out of scope and writes out its buffer, so the text is on disk by
// the time the caller uses the path.
QString WriteFile(const vqtest::TempDir& dir, const char* name, const char* text) {
    const QString path = QString::fromStdString((dir / name).string());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

TEST(Toolbar97Images, CaptionShowsBesideTheImageAndAloneWithout) {
    QWidget form;
    vcl::TToolbar97 bar(&form, QStringLiteral("bar"), QStringLiteral("Bar"));
    vcl::TToolbarButton97 lettered(&bar, QStringLiteral("a"), QStringLiteral("Q"), 1);
    // An empty caption, so that the same image leads to a different style on each button.
    vcl::TToolbarButton97 plain(&bar, QStringLiteral("b"), QString());
    EXPECT_EQ(lettered.toolButtonStyle(), Qt::ToolButtonTextOnly);
    vqtest::TempDir dir;
    const QIcon icon = vcl::SvgIcon(WriteFile(dir, "line.svg", kLine));
    ASSERT_FALSE(icon.isNull());
    lettered.SetImage(icon);
    plain.SetImage(icon);
    EXPECT_EQ(lettered.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(lettered.text(), QStringLiteral("Q"));
    EXPECT_EQ(plain.toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(plain.property("image").value<QIcon>().isNull());
}

TEST(Toolbar97Images, ImageFollowsTheIndexWhereTheListHasOne) {
    QWidget form;
    vcl::TToolbar97 bar(&form, QStringLiteral("bar"), QStringLiteral("Bar"));
    vcl::TToolbarButton97 b(&bar, QStringLiteral("b"), QString());
    vqtest::TempDir dir;
    const QIcon line = vcl::SvgIcon(WriteFile(dir, "line.svg", kLine));
    const QIcon dot = vcl::SvgIcon(WriteFile(
        dir, "dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="4"/></svg>)"));
    // The keys have gaps, so an image index is looked up as a key and not as a position: 50 finds
    // the dot although the list has two entries.
    const vcl::TImageList97 list{{48, line}, {50, dot}};
    b.SetImageIndex(50);
    EXPECT_TRUE(b.Image().isNull());  // no list yet
    b.SetImageList(&list);
    // Copies of a QIcon share one cacheKey, so equal keys prove it is the same icon without
    // comparing pixels.
    EXPECT_EQ(b.Image().cacheKey(), dot.cacheKey());
    b.SetImageIndex(48);
    EXPECT_EQ(b.Image().cacheKey(), line.cacheKey());
    b.SetImageIndex(7);  // not in the list: the image stays, the index is kept
    EXPECT_EQ(b.Image().cacheKey(), line.cacheKey());
    EXPECT_EQ(b.ImageIndex(), 7);
}

TEST(Toolbar97Images, SvgIconIsSharpAtEachScaleAndNullForABadFile) {
    vqtest::TempDir dir;
    const QIcon icon = vcl::SvgIcon(WriteFile(dir, "line.svg", kLine));
    for (const qreal scale : {1.0, 2.0}) {
        const QImage image = icon.pixmap(QSize(24, 24), scale).toImage().convertToFormat(QImage::Format_ARGB32);
        // The pixels read below rely on this size, 24 x 24 at scale 1 and 48 x 48 at scale 2, so a
        // mismatch ends the test.
        ASSERT_EQ(image.size(), QSize(24, 24) * scale);
        // The middle row is far from the ends of the line, which runs from y = 2 to y = 22.
        const int y = image.height() / 2;
        // The line is 2 wide around x = 12, so it covers pixels 11 and 12 at scale 1, and 22 to 25
        // at scale 2. Its edges fall on whole pixels, so alpha must be exactly 0 or 255; a small
        // picture enlarged would show values between them.
        const int left = int(11 * scale), right = int(13 * scale);  // the line covers [left, right)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(qAlpha(image.pixel(x, y)), x >= left && x < right ? 255 : 0) << "x " << x << " scale " << scale;
    }
    EXPECT_TRUE(vcl::SvgIcon(WriteFile(dir, "bad.svg", "not an image")).isNull());
    EXPECT_TRUE(vcl::SvgIcon(QString::fromStdString((dir / "missing.svg").string())).isNull());
}

// A bar of many captioned buttons that wraps, and a small one beside it, in the dock of a form.
TEST(Toolbar97Wrapping, AWrappingBarKeepsItsButtonsInOrderWithinTheDocksWidth) {
    QWidget form;
    vcl::TDock97 dock(&form, QStringLiteral("dock"));
    vcl::TToolbar97 wide(&form, QStringLiteral("wide"), QStringLiteral("Wide"));
    wide.SetWrapping();
    // Kept in the order of creation, against which the positions are checked below.
    std::vector<vcl::TToolbarButton97*> buttons;
    for (int i = 0; i < 17; ++i)
        buttons.push_back(new vcl::TToolbarButton97(&wide, QStringLiteral("b%1").arg(i), QStringLiteral("Przycisk %1").arg(i)));
    wide.SetDockedTo(&dock);
    vcl::TToolbar97 small(&form, QStringLiteral("small"), QStringLiteral("Small"));
    new vcl::TToolbarButton97(&small, QStringLiteral("q"), QStringLiteral("Q"), 1);
    small.SetDockedTo(&dock);
    int widest = 0, row = 0;
    for (const auto* b : buttons) {
        widest = std::max(widest, b->sizeHint().width());
        row += b->sizeHint().width();
    }
    EXPECT_LE(form.minimumSizeHint().width(), widest + 2) << "one button is the least width";
    EXPECT_LT(form.sizeHint().width(), row) << "a side dock is not asked to take the whole row";
    form.show();
    // The first width has room for the widest button but not for all of them, so rows are needed.
    // The second is 100 px more than all the buttons side by side, so one row must do.
    for (const int width : {widest + 60, row + 100}) {
        SCOPED_TRACE(width);
        form.resize(width, 400);
        // Qt posts layout requests as events, and handling one can post another, so a few rounds
        // run before positions are read.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const QRect inside = form.rect();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Positions are mapped to the form, the one frame in which both bars can be compared
            // with its edges.
            const QRect r(buttons[i]->mapTo(&form, QPoint(0, 0)), buttons[i]->size());
            EXPECT_TRUE(inside.contains(r)) << i;
            if (i == 0) continue;
            const QPoint prev = buttons[i - 1]->mapTo(&form, QPoint(0, 0));
            // Reading order: each button is lower than the one before it, or at the same height
            // and further right.
            EXPECT_TRUE(r.y() > prev.y() || (r.y() == prev.y() && r.x() > prev.x())) << "order " << i;
        }
        // The check above lets y only stay or grow from button to button, so equal heights of the
        // first and last mean a single row.
        const bool oneRow = buttons.front()->y() == buttons.back()->y();
        EXPECT_EQ(oneRow, width > row) << "rows only where the width needs them";
        EXPECT_TRUE(inside.contains(QRect(small.mapTo(&form, QPoint(0, 0)), small.size())));
    }
}

}  // namespace
