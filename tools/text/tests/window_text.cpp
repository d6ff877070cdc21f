// The plug-in in the interactive host: a text typed in the picker and clicked into the view.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "numerix/numerix.h"
#include "vqad/host/tests/window_fixture.h"
#include "testing/pointer_moves.h"

namespace vqad::host::test {

namespace {

// Answers the next modal text picker: types the text and presses OK, or cancels it.
void AnswerPicker(const QString& text) {
    QTimer::singleShot(50, [text] {
        QWidget* picker = QApplication::activeModalWidget();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->objectName(), QStringLiteral("vqtSelectTextFrm"));
        if (text.isEmpty()) {
            QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("CancelTB")), Qt::LeftButton);
            return;
        }
        auto* edit = picker->findChild<QLineEdit*>(QStringLiteral("M"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("ApplyTB")), Qt::LeftButton);
    });
}

}  // namespace

TEST_F(WindowTest, TextTypedInThePickerIsPlacedAndUndone) {
    ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
    KeyIn("load module vqtool.dll");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    view->SetRange(MBRange(0, 0, view->width(), view->height()));
    Drawing()->SetAktywnaWarstwa(1928);
    AnswerPicker(QStringLiteral("Rzeka"));
    KeyIn("ccplace text origin");
    ASSERT_EQ(VQadGlobal().ActiveTool()->GetName(), "ccplace text origin");
    // The click places it; the picker asked for the next text is cancelled.
    AnswerPicker(QString());
    const QPoint at(200, 150);
    EXPECT_TRUE(vqtest::MovePointer(view, at));
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_EQ(Drawing()->LiveCount(), 1u);
    const auto* text = dynamic_cast<const TMBTextElement*>(Drawing()->getElement(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Rzeka");
    DPoint2d want = view->ToWorld(QPointF(at)).xy();
    roundDPoint2d(want);
    EXPECT_EQ(text->snapPoint(), want);
    KeyIn("undo");
    EXPECT_EQ(Drawing()->LiveCount(), 0u);
}

// The picker "ccplace text" opens says what it asks for under the tool's caption, shows no empty
// list, and the box about a missing text carries the same caption.
TEST_F(WindowTest, TextPickerSaysWhatItAsksForUnderItsCaption) {
    ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
    KeyIn("load module vqtool.dll");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    bool seen = false;
    QTimer::singleShot(50, [&] {
        QWidget* picker = QApplication::activeModalWidget();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->objectName(), QStringLiteral("vqtSelectTextFrm"));
        seen = true;
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Wstaw tekst"));
        QStringList shown;
        for (const QLabel* l : picker->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) shown << l->text();
        EXPECT_EQ(shown, QStringList{QStringLiteral("Wpisz tekst:")}) << "the drawing has no text of the type yet";
        for (const QListWidget* list : picker->findChildren<QListWidget*>())
            EXPECT_FALSE(list->isVisible() && list->count() == 0) << "an empty list shown";
        // OK with no text: the box says so under the window's caption, the picker stays.
        picker->findChild<QLineEdit*>(QStringLiteral("M"))->clear();
        QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("ApplyTB")), Qt::LeftButton);
        EXPECT_EQ(boxes, std::vector<std::string>{"Wstaw tekst: Wprowadź tekst !"});
        EXPECT_EQ(QApplication::activeModalWidget(), picker);
        QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("CancelTB")), Qt::LeftButton);
    });
    KeyIn("ccplace text");
    EXPECT_TRUE(seen);
}

}  // namespace vqad::host::test
