// Bar buttons with images: caption and image shown together, image lists, SVG icons sharp at any scale.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "svg_icon.h"
#include "test_support.h"
#include "toolbar97.h"

namespace {

// A vertical 2 px line at x = 12 of a 24 x 24 square.
constexpr char kLine[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><line x1="12" y1="2" x2="12" y2="22" )"
    R"(stroke="#000" stroke-width="2"/></svg>)";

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
    const vcl::TImageList97 list{{48, line}, {50, dot}};
    b.SetImageIndex(50);
    EXPECT_TRUE(b.Image().isNull());  // no list yet
    b.SetImageList(&list);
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
        ASSERT_EQ(image.size(), QSize(24, 24) * scale);
        const int y = image.height() / 2;
        const int left = int(11 * scale), right = int(13 * scale);  // the line covers [left, right)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(qAlpha(image.pixel(x, y)), x >= left && x < right ? 255 : 0) << "x " << x << " scale " << scale;
    }
    EXPECT_TRUE(vcl::SvgIcon(WriteFile(dir, "bad.svg", "not an image")).isNull());
    EXPECT_TRUE(vcl::SvgIcon(QString::fromStdString((dir / "missing.svg").string())).isNull());
}

}  // namespace
