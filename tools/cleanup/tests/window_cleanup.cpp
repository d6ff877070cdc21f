// The clean-up window in the interactive host: two lines placed with the mouse merge into one, the
// status line says so, and undo brings both back.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "vqad/host/tests/window_fixture.h"

namespace vqad::host::test {

namespace {
QAbstractButton* FindButton(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name))
            if (auto* b = qobject_cast<QAbstractButton*>(w)) return b;
    return nullptr;
}

void Press(QAbstractButton* b) {
    if (b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        b->click();
    QCoreApplication::processEvents();
}
}  // namespace

TEST_F(WindowTest, TwoTouchingLinesMergeFromTheCleanupWindowAndUndoSplitsThem) {
    ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
    KeyIn("load module vqtool.dll");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    Drawing()->SetAktywnaWarstwa(1001);
    PlaceLine({100, 100}, {200, 100});
    PlaceLine({200, 100}, {300, 180});
    ASSERT_EQ(Drawing()->LiveCount(), 2u);

    QAbstractButton* narz = FindButton("NarzTB");
    ASSERT_NE(narz, nullptr);
    Press(narz);
    QAbstractButton* merge = FindButton("ScalajLinieTB");
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(merge->isVisible());
    QTest::mouseClick(merge, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(Drawing()->LiveCount(), 1u);
    QLabel* status = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("statusText")) status = qobject_cast<QLabel*>(w);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QString::fromUtf8("Scalanie linii: dołączono 1 obiekt liniowy do 1 linii."));
    for (filefposTYP p = 1; p < Drawing()->ElementCount(); ++p)
        if (const auto* l = dynamic_cast<const TMBLineElement*>(Drawing()->getElement(p)); l && !l->IsDeleted()) {
            EXPECT_EQ(l->GetnumPoints(), 3);
        }

    KeyIn("undo");
    EXPECT_EQ(Drawing()->LiveCount(), 2u);
}

}  // namespace vqad::host::test
