// The buttons of the tools window, its bars and the digitising window: each shows an image or a
// caption, never a command's name, drawn (not blank) at scale 1 and 2; the tools window's buttons
// show images but for those whose caption is their face; every icon of the set renders at 16, 24
// and 32 px.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QImage>
#include <QPainter>
#include <set>

#include "button_pixels.h"
#include "tools/digitising/digitalfrm.h"
#include "testing/english_words.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/svg_icon.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqshared/vqadaction.h"

namespace {

using ButtonImages = PluginTest;
using vcl::TToolbarButton97;

QString OutputDir() {
    const QString dir = QDir::current().filePath(QStringLiteral("test-output/button_images"));
    QDir().mkpath(dir);
    return dir;
}

std::vector<QWidget*> Windows() { return {vqtmainFrm, DigitalFrm}; }

// Shows the window with every bar and button, buttons up, so each can be seen.
void ShowEverything(QWidget* window) {
    for (auto* bar : window->findChildren<vcl::TCustomToolWindow97*>()) bar->show();
    for (auto* b : window->findChildren<TToolbarButton97*>()) {
        b->show();
        b->SetDown(false);
    }
    window->show();
    window->adjustSize();
}

QImage Render(QWidget* window, qreal scale) {
    QImage image((QSizeF(window->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(window->palette().color(QPalette::Window));
    QPainter painter(&image);
    window->render(&painter);
    return image;
}

int DrawnPixels(const QImage& image, const TToolbarButton97* b, const QWidget* window, qreal scale) {
    return vqtest::DrawnPixels(image, QRect(b->mapTo(window, QPoint(0, 0)) * scale, b->size() * scale), scale);
}

int OpaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 64;
    return n;
}

QImage IconImage(const QIcon& icon, int size, qreal scale = 1) {
    return icon.pixmap(QSize(size, size), scale).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Buttons of the tools window whose caption is their face: a value shown, or the short name the
// window's design gives them. Every other button shows an image.
bool CaptionIsItsFace(const QString& name) {
    static const QStringList kFaces = {"pomiarOdlTB", "pomiarOdlSumaTB", "PrzekladanieTB", "E2ATB", "et2obTB", "NarzTB",
                                       "WstawHashDzTB", "WstawWLDzTB",   "WstawKUDzTB",    "et2obZUDTB"};
    return kFaces.contains(name);
}

// The command names a user keys in: the tool starts of the tools window and the host's tools.
std::set<QString> KeyIns() {
    std::set<QString> names;
    for (const TMBToolAction* a : vqtmainFrm->findChildren<TMBToolAction*>())
        if (!a->GetToolName().empty()) names.insert(QString::fromStdString(a->GetToolName()));
    for (TMBTool* t : VQadGlobal().RegisteredTools()) names.insert(QString::fromStdString(t->GetName()).toLower());
    return names;
}

TEST_F(ButtonImages, EveryButtonHasAnImageOrACaption) {
    ASSERT_NE(DigitalFrm, nullptr);
    const std::set<QString> keyIns = KeyIns();
    ASSERT_TRUE(keyIns.count(QStringLiteral("measure area")));
    int commandButtons = 0;
    for (QWidget* window : Windows()) {
        const auto buttons = window->findChildren<TToolbarButton97*>();
        EXPECT_GT(buttons.size(), 30);
        for (const TToolbarButton97* b : buttons) {
            const std::string name = window->objectName().toStdString() + ": " + b->objectName().toStdString();
            EXPECT_TRUE(!b->Image().isNull() || !b->Caption().isEmpty()) << name << " is blank";
            // A user reads Polish on the buttons, never a command's name.
            EXPECT_FALSE(keyIns.count(b->Caption().toLower())) << name << " shows " << b->Caption().toStdString();
            EXPECT_EQ(vqtest::EnglishWord(b->Caption().toStdString()), "") << name;
            if (window != vqtmainFrm) continue;
            EXPECT_TRUE(!b->Image().isNull() || CaptionIsItsFace(b->objectName())) << name << " has no image";
            if (b->parentWidget()->toolTip() != QLatin1String("#DockL")) continue;
            // A command bar's button shows its image and a hint says what it starts (the
            // registry-area menu's too).
            ++commandButtons;
            EXPECT_FALSE(b->Image().isNull()) << name;
            EXPECT_FALSE(b->toolTip().isEmpty()) << name;
            EXPECT_EQ(vqtest::EnglishWord(b->toolTip().toStdString()), "") << name;
            EXPECT_FALSE(keyIns.count(b->toolTip().toLower())) << name << " hints " << b->toolTip().toStdString();
        }
    }
    EXPECT_EQ(commandButtons, 29);
}

TEST_F(ButtonImages, NoButtonIsBlankAtScaleOneAndTwo) {
    ASSERT_NE(DigitalFrm, nullptr);
    const QString out = OutputDir();
    for (QWidget* window : Windows()) {
        ShowEverything(window);
        for (const qreal scale : {1.0, 2.0}) {
            const QImage image = Render(window, scale);
            const QString file = QStringLiteral("%1/%2_x%3.png").arg(out, window->objectName()).arg(int(scale));
            EXPECT_TRUE(image.save(file)) << file.toStdString();
            for (const TToolbarButton97* b : window->findChildren<TToolbarButton97*>()) {
                ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
                EXPECT_GE(DrawnPixels(image, b, window, scale), 3 * scale * scale)
                    << window->objectName().toStdString() << ": " << b->objectName().toStdString()
                    << " is blank at scale " << scale;
            }
        }
        window->hide();
    }
}

TEST_F(ButtonImages, EveryIconRendersAtEachSizeAndScale) {
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
    ASSERT_GT(files.size(), 100);
    const int columns = 16;
    QImage sheet(columns * 36, ((files.size() + columns - 1) / columns) * 36, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < files.size(); ++i) {
        const QString path = QStringLiteral(":/icons/") + files[i];
        const QIcon icon = vcl::SvgIcon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();  // a valid SVG
        for (const int size : {16, 24, 32})
            for (const qreal scale : {1.0, 2.0}) {
                const QImage image = IconImage(icon, size, scale);
                EXPECT_EQ(image.size(), QSize(size, size) * scale) << path.toStdString();
                // At least a twentieth of the square is drawn, and not all of it.
                const int opaque = OpaquePixels(image);
                EXPECT_GT(opaque, image.width() * image.height() / 20) << path.toStdString() << " at " << size;
                EXPECT_LT(opaque, image.width() * image.height()) << path.toStdString() << " at " << size;
            }
        painter.drawImage(QPoint((i % columns) * 36 + 2, (i / columns) * 36 + 2), IconImage(icon, 32));
    }
    painter.end();
    EXPECT_TRUE(sheet.save(OutputDir() + QStringLiteral("/icons.png")));
}

TEST_F(ButtonImages, FenceCutModeButtonShowsTheChosenModesImage) {
    auto* mode = vqtmainFrm->Button(QStringLiteral("WytnijPlotemModeTB"));
    const QList<QAction*> items = vqtmainFrm->Menu("FenceCutModePP")->actions();
    ASSERT_EQ(items.size(), 8);
    for (QAction* item : items) {
        ASSERT_FALSE(item->icon().isNull()) << item->objectName().toStdString();
        vqtmainFrm->Rozcinanie1Click(item);
        EXPECT_EQ(IconImage(mode->Image(), 24), IconImage(item->icon(), 24)) << item->objectName().toStdString();
    }
    // Each mode has an image of its own.
    for (int i = 0; i < items.size(); ++i)
        for (int j = i + 1; j < items.size(); ++j)
            EXPECT_NE(IconImage(items[i]->icon(), 24), IconImage(items[j]->icon(), 24)) << i << " " << j;
}

TEST_F(ButtonImages, BoundaryAndAreaImagesFollowTheMode) {
    ASSERT_NE(DigitalFrm, nullptr);
    const auto button = [](const char* name) {
        return DigitalFrm->findChild<TToolbarButton97*>(QString::fromLatin1(name));
    };
    const auto shown = [](const TToolbarButton97* b) { return IconImage(b->Image(), 24); };
    const auto icon = [](const char* name) {
        return IconImage(vcl::SvgIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))), 24);
    };
    struct Case {
        int item;
        const char* boundary;
        const char* area;
    };
    for (const Case c : {Case{1, "boundary-contour", "area-contour"}, Case{3, "boundary-land-use", "area-land-use"},
                         Case{2, "boundary-parcel-contour", "area-parcel"}, Case{0, "boundary-parcel", "area-parcel"}}) {
        DigitalFrm->RazemDK1Click(c.item);
        EXPECT_EQ(shown(button("GranicaTB")), icon(c.boundary)) << c.item;
        EXPECT_EQ(shown(button("PoleTB")), icon(c.area)) << c.item;
    }
}

}  // namespace
