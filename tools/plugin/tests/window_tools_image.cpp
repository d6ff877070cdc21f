// The tools window in the interactive host, every bar and button of it shown, rendered to an image:
// each button draws something (an image or its caption), and a command bar's buttons show their
// images, not the names of the commands they start. The image is kept in the test's output folder.
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QScreen>
#include <QToolButton>

#include "button_pixels.h"
#include "tools/tests/window_plugin.h"

namespace vqad::host::test {

namespace {

using ToolsImageTest = PluginWindowTest;

bool OnCommandBar(const QToolButton* b) {
    return b->parentWidget() && b->parentWidget()->toolTip() == QLatin1String("#DockL");
}

}  // namespace

TEST_F(ToolsImageTest, TheToolsWindowWithEveryBarShownHasNoBlankButton) {
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("dock_vqtmainFrm"));
    ASSERT_NE(dock, nullptr);
    QWidget* form = dock->widget();
    ASSERT_NE(form, nullptr);
    // Every bar and every button, as the running tools show them, each button up.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->inherits("vcl::TCustomToolWindow97")) w->show();
    const QList<QToolButton*> buttons = form->findChildren<QToolButton*>();
    ASSERT_GT(buttons.size(), 100);
    for (QToolButton* b : buttons) {
        b->setChecked(false);
        b->show();
    }
    // Room for all of them: the window fills the screen and the dock takes its form's height.
    window->resize(window->screen()->availableGeometry().size());
    QCoreApplication::processEvents();
    window->resizeDocks({dock}, {form->heightForWidth(form->width())}, Qt::Vertical);
    QTest::qWait(100);

    const QImage image = dock->grab().toImage();
    const QString out = QStringLiteral(VQ_TEST_OUTPUT_DIR "/tools_window");
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_TRUE(image.save(out + QStringLiteral("/tools_window.png")));
    const qreal scale = image.devicePixelRatio();
    int commandButtons = 0;
    for (const QToolButton* b : buttons) {
        const std::string name = b->objectName().toStdString();
        ASSERT_TRUE(b->isVisible()) << name;
        // Whole in the dock, not cut off by its bar or the dock's edge.
        EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect()) << name;
        const QRect r(b->mapTo(dock, QPoint(0, 0)) * scale, b->size() * scale);
        ASSERT_TRUE(image.rect().contains(r)) << name;
        EXPECT_GE(vqtest::DrawnPixels(image, r, scale), 3 * scale * scale) << name << " is blank";
        if (!OnCommandBar(b)) continue;
        ++commandButtons;
        EXPECT_FALSE(b->icon().isNull()) << name;
        EXPECT_NE(b->toolButtonStyle(), Qt::ToolButtonTextOnly) << name;
        // A tool's start is named after its command ("measure_areaTB" starts "measure area"): the
        // button does not show that name.
        QString command = b->objectName();
        command.chop(2);
        EXPECT_NE(b->text(), command.replace(QLatin1Char('_'), QLatin1Char(' '))) << name;
    }
    EXPECT_EQ(commandButtons, 29);
}

}  // namespace vqad::host::test
