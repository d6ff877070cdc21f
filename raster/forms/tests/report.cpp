// Report window: which lists offer the window, what the pane gathers, its menu.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "win/msgbox.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/tests/helper_answers.h"
#include "testing/test_support.h"
#include "vcl/form_storage.h"

namespace {

// Drives a T_raportVQrast through ShowReport and its own widgets, then checks whether the window
// shows, what the memRap pane holds and which message boxes came up. ShowReport takes a question,
// the lines, a clear flag and a level: a non-empty list lands in the pane, while its first letters
// and the level decide whether the window is offered. Callbacks stand in for the message box and
// the file dialog, so tests that use them install them first and drop them in TearDown. The
// constant here is the line expected after each appended list.
const QString kClosing =
    QStringLiteral("-------------------------------- koniec operacji --------------------------------");

class ReportWindow : public ::testing::Test {
protected:
    // The callback reads `answer` at the moment of the call, so a test can switch from Cancel to
    // OK between two reports.
    void SetUp() override {
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
    }
    // The callbacks refer to fixture members or to locals of a test body, so they must not outlive
    // the test. Clearing them here also comes before the members are destroyed.
    void TearDown() override {
        win::SetMessageBoxAnswerer({});
        win::SetFileDialogAnswerer({});
    }

    // Splitting an empty string would give one empty line, so an empty pane is turned into an
    // empty list. Blank lines inside the text are kept.
    QStringList PaneLines() const {
        const QString text = pane()->toPlainText();
        return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
    }
    QPlainTextEdit* pane() const { return window.findChild<QPlainTextEdit*>(QStringLiteral("memRap")); }
    QAction* action(const char* name) const { return window.findChild<QAction*>(QString::fromLatin1(name)); }

    T_raportVQrast window;
    std::vector<win::MessageBoxCall> boxes;
    int answer = win::IDOK;
};

TEST_F(ReportWindow, FormAndMenuAsTheUserSeesThem) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Raport"));
    ASSERT_NE(pane(), nullptr);
    EXPECT_TRUE(pane()->isReadOnly());
    ASSERT_NE(action("Czy1"), nullptr);
    ASSERT_NE(action("Zapiszdopliku1"), nullptr);
    EXPECT_EQ(action("Czy1")->text(), QStringLiteral("Czyść"));
    EXPECT_EQ(action("Zapiszdopliku1")->text(), QStringLiteral("Zapisz do pliku"));
    EXPECT_TRUE(action("N1")->isSeparator());
    EXPECT_FALSE(window.isVisible());
}

// Offered after a run, the window stands beside the window the user works in, not over it,
// and is left with its own button or Esc.
TEST_F(ReportWindow, OpensBesideTheActiveWindowAndIsClosedByButtonOrEsc) {
    QWidget converter;
    converter.setWindowTitle(QStringLiteral("Konwerter"));
    const QRect room = converter.screen()->availableGeometry();
    // A third of the screen leaves space for the report: on a 1920 pixel wide area the converter
    // is 640 wide.
    converter.setGeometry(room.left() + 20, room.top() + 40, room.width() / 3, room.height() / 2);
    converter.show();
    converter.activateWindow();
    // The report is expected beside the active window, so the converter has to be active before
    // ShowReport runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&converter));

    window.ShowReport("", {"E brak pliku"}, false, 0);
    ASSERT_TRUE(window.isVisible());
    // Wait for exposure before comparing frames, as the frame geometry may not be settled earlier.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.frameGeometry().intersects(converter.frameGeometry()));
    EXPECT_NE(window.pos(), QPoint(0, 0));
    QPushButton* close = window.findChild<QPushButton*>(QStringLiteral("btZamknij"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Zamknij"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());

    // Shown again where the user left it; Esc closes it as the title bar does.
    const QPoint left = window.pos();
    window.ShowReport("", {"E brak pliku"}, false, 0);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), left);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// The program's next run: a report window never shown keeps no placement of its own, so the next
// one opens beside the converter again; one the user moved opens where it was left.
TEST(ReportWindowPlacement, KeptFromRunToRunOnlyOnceTheUserSawIt) {
    vqtest::TempDir dir;
    vqtest::ProgramIniSwap ini;
    ini.Use(dir / "pixora.ini", false);
    QWidget converter;
    const QRect room = converter.screen()->availableGeometry();
    converter.setGeometry(room.left() + 30, room.top() + 30, room.width() / 3, room.height() / 2);
    converter.show();
    converter.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&converter));
    // Each call acts as one program run: the window is built, restored, used and destroyed. A
    // position can reach the next call only from outside the window object.
    const auto run = [](const std::function<void(T_raportVQrast&)>& act) {
        T_raportVQrast window;
        window.fStorage_raport->RestoreFormPlacement();  // as its transformation window does
        act(window);
    };

    // This window is restored and destroyed without being shown. Had it stored a placement, the
    // next run would not open beside the converter.
    run([](T_raportVQrast&) {});  // a run without a report
    QPoint left;
    // A failed ASSERT inside this lambda leaves the lambda only; the runs after it still execute.
    run([&](T_raportVQrast& window) {
        window.ShowReport("", {"E brak pliku"}, false, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_FALSE(window.frameGeometry().intersects(converter.frameGeometry()));
        window.move(room.left() + room.width() / 2, room.top() + room.height() / 2);
        // Read back from the window, so the next run is compared with the position actually
        // reported.
        left = window.pos();
        QTest::mouseClick(window.btZamknij, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    });
    run([&](T_raportVQrast& window) {
        window.ShowReport("", {"E brak pliku"}, false, 0);
        ASSERT_TRUE(window.isVisible());
        EXPECT_EQ(window.pos(), left);
    });
    ini.Restore();
}

// One list with the answer expected at each level; `offered` is indexed by the level itself.
struct LevelCase {
    const char* name;
    MessageList list;
    bool offered[4];  // levels 0..3
};

class ReportLevels : public ::testing::TestWithParam<LevelCase> {
protected:
    void TearDown() override { win::SetMessageBoxAnswerer({}); }
};

// For the "warnings" list, level 0 keeps the window hidden and levels 1 to 3 show it. Levels 4 and
// -1 lie outside the range and never show it.
TEST_P(ReportLevels, OffersTheWindowByLevelAndAlwaysAppends) {
    const LevelCase& c = GetParam();
    for (int level : {0, 1, 2, 3, 4, -1}) {
        SCOPED_TRACE(level);
        // A new window for each level keeps lines of the previous pass out of the pane.
        T_raportVQrast window;
        int asked = 0;
        win::SetMessageBoxAnswerer([&](const win::MessageBoxCall&) { return ++asked, win::IDOK; });
        window.ShowReport("", c.list, false, level);
        // The range checks come first, so `offered` is never read outside its four entries.
        const bool expected = level >= 0 && level <= 3 && c.offered[level];
        EXPECT_EQ(window.isVisible(), expected);
        EXPECT_EQ(asked, 0);  // no question, no box
        // The lines land in the pane whatever the level.
        QStringList want;
        for (const std::string& line : c.list) want << QString::fromStdString(line);
        want << kClosing;
        EXPECT_EQ(window.findChild<QPlainTextEdit*>(QStringLiteral("memRap"))->toPlainText(),
                  want.join(QLatin1Char('\n')));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Severities, ReportLevels,
    ::testing::Values(LevelCase{"errors", {"E Nie udało się", "I ok"}, {true, true, true, true}},
                      LevelCase{"lowerCaseError", {"e mała litera"}, {true, true, true, true}},
                      LevelCase{"warnings", {"W Nie znaleziono pliku: a.geo"}, {false, true, true, true}},
                      LevelCase{"infoOnly", {"I Przypuszczalnie masz za mało pamięci"}, {false, false, true, true}},
                      LevelCase{"noSeverity", {"Zwykła linia", "", "X inna"}, {false, false, false, true}},
                      LevelCase{"polishFirstLetter", {"Ę nie jest E"}, {false, false, false, true}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// An empty list stops everything, even the clear flag: the old lines stay although the second call
// passes true.
TEST_F(ReportWindow, EmptyListChangesNothing) {
    window.ShowReport("Czy chcesz je zobaczyć?", {"E stara"}, false, 7);  // appended, not offered
    const QString before = pane()->toPlainText();
    window.ShowReport("Czy chcesz je zobaczyć?", {}, true, 3);
    EXPECT_EQ(pane()->toPlainText(), before);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReportWindow, QuestionIsAskedOnceWithOkCancelWarning) {
    const std::string question = "Wystąpiły błędy lub ostrzeżenia w czasie zapisu rastrów, czy chcesz je zobaczyć?";
    answer = win::IDCANCEL;
    window.ShowReport(question, {"E pierwszy", "W drugi"}, false, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(boxes[0].caption, "VAduravo");
    // 0x31 is 0x30, the warning icon, plus 0x01, the OK and Cancel buttons.
    EXPECT_EQ(boxes[0].style, 0x31u);
    EXPECT_FALSE(window.isVisible());  // Cancel: hidden, but the lines stay
    EXPECT_EQ(PaneLines(), (QStringList{"E pierwszy", "W drugi", kClosing}));

    answer = win::IDOK;
    window.ShowReport(question, {"E trzeci"}, false, 0);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(window.isVisible());

    // Not offered: no question either.
    window.ShowReport(question, {"I tylko informacja"}, false, 0);
    EXPECT_EQ(boxes.size(), 2u);
}

// Level 9 is outside 0 to 3, so lines are appended without opening the window. Two reports give
// four pane lines, two of them closing lines.
TEST_F(ReportWindow, PaneGathersHistoryUntilCleared) {
    window.ShowReport("", {"E jeden"}, false, 9);
    window.ShowReport("", {"W dwa"}, false, 9);
    EXPECT_EQ(PaneLines(), (QStringList{"E jeden", kClosing, "W dwa", kClosing}));

    // Clearing happens before the append, so only the new line and its closing line remain.
    window.ShowReport("", {"I trzy"}, true, 9);  // clear flag
    EXPECT_EQ(PaneLines(), (QStringList{"I trzy", kClosing}));

    action("Czy1")->trigger();  // "Czyść"
    EXPECT_TRUE(pane()->toPlainText().isEmpty());
}

TEST_F(ReportWindow, SaveToFileWritesThePaneWithCrLf) {
    vqtest::TempDir dir;
    const std::filesystem::path target = dir / "raport.txt";
    // Old content shows that saving replaces the file instead of adding to it.
    vqtest::WriteFile(target, "stara treść\n");
    std::vector<win::FileDialogCall> dialogs;
    std::optional<std::string> chosen = target.string();
    win::SetFileDialogAnswerer([&](const win::FileDialogCall& call) {
        dialogs.push_back(call);
        return chosen;
    });

    window.ShowReport("", {"E Błąd zapisu: żółw.tif", "W uwaga"}, false, 9);
    action("Zapiszdopliku1")->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, win::FileDialogKind::Save);
    // Every pane line ends with CR LF, the last one included: three lines, three line ends.
    EXPECT_EQ(vqtest::ReadFile(target),
              "E Błąd zapisu: żółw.tif\r\nW uwaga\r\n" + kClosing.toStdString() + "\r\n");

    // Cancelling the dialog writes nothing.
    chosen.reset();
    // The pane now differs from the file, so a write after a cancelled dialog would be noticed.
    window.ShowReport("", {"I nowa"}, false, 9);
    action("Zapiszdopliku1")->trigger();
    EXPECT_EQ(vqtest::ReadFile(target),
              "E Błąd zapisu: żółw.tif\r\nW uwaga\r\n" + kClosing.toStdString() + "\r\n");

    // An empty pane gives an empty file.
    chosen = (dir / "pusty.txt").string();
    action("Czy1")->trigger();
    action("Zapiszdopliku1")->trigger();
    // No lines means no bytes, not a lone line end.
    EXPECT_EQ(vqtest::ReadFile(dir / "pusty.txt"), "");
    EXPECT_TRUE(boxes.empty());
}

// The folder "brak" does not exist, so the file cannot be created. One box naming the file is
// expected, and the save must not create the folder.
TEST_F(ReportWindow, SaveFailureIsReported) {
    vqtest::TempDir dir;
    win::SetFileDialogAnswerer([&](const win::FileDialogCall&) {
        return std::optional<std::string>((dir / "brak" / "raport.txt").string());
    });
    window.ShowReport("", {"E x"}, false, 9);
    action("Zapiszdopliku1")->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("raport.txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "brak"));
}

}  // namespace
