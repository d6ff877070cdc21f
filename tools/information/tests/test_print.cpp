// The information window's point list printed through the printer set-up dialog, and saved in the
// form of the chosen filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <utility>
#include <optional>

#include "tools/information/infofrm.h"
#include "vqad/model/mb_line.h"
#include "tools/information/object_info.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/sys_error.h"
#include "win/printer.h"
#include "testing/when_shown.h"

namespace {

// Has to be set up before the click that opens the dialog, because the click comes back only after
// the dialog has been answered.
void WhenDialogShown(std::function<void(QPrintDialog*)> act) { vqtest::WhenShown<QPrintDialog>(std::move(act)); }

class InfoPrintTest : public PluginTest {
protected:
    void TearDown() override {
        // These hooks outlive a test and some hold references to its locals or to the fixture, so
        // they are cleared before the fixture goes away.
        win::SetPrintPort({});
        win::SetPrinterSetupAnswerer({});
        win::SetFileDialogAnswerer({});
        PluginTest::TearDown();
    }
    TvqtInfoFrm* ShowLine() {
        TMBLineElement l(MBK_LINE);
        l.add({1, 2});
        l.add({3, 4});
        ShowObjectInfo(&l, "Działka żółta", 0, nullptr);
        TvqtInfoFrm* w = InfoFrm();
        // Brings the page with index 1 to the front; the print test then expects its button to be
        // visible.
        if (w) w->Pg->setCurrentIndex(1);
        return w;
    }
    std::vector<win::PrintJob> jobs;
    void CapturePrints(bool result = true) {
        // The job is recorded first and the result returned after, so a test can see what was sent
        // even when the printer is made to fail. The lambda keeps this, which is why TearDown has
        // to remove it.
        win::SetPrintPort([this, result](const win::PrintJob& job, QPrinter&) {
            jobs.push_back(job);
            return result;
        });
    }
};

TEST_F(InfoPrintTest, PrintButtonAsksForThePrinterOverTheWindowThenPrintsThePointList) {
    TvqtInfoFrm* w = ShowLine();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PrintPoints2FileTB->isVisibleTo(w));
    CapturePrints();
    // Cancelling comes first, then accepting, on the same window: a cancelled dialog must neither
    // print nor keep the next attempt from working.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        jobs.clear();
        // Starts as null, so the comparison with the window also fails when no dialog was shown at
        // all.
        QWidget* owner = nullptr;
        WhenDialogShown([&](QPrintDialog* d) {
            owner = d->parentWidget();
            ok ? d->accept() : d->reject();
        });
        w->PrintPoints2FileTB->click();
        EXPECT_EQ(owner, w);
        // Objects given to deleteLater live on until their event is handled. Handling those events
        // now means that a dialog still found among the top-level windows was really left behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QPrintDialog*>(t), nullptr);
        if (!ok) {
            EXPECT_TRUE(jobs.empty());
            continue;
        }
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].title, "");
        EXPECT_EQ(jobs[0].text, w->PktM->toPlainText().toStdString());
        // The list opens with the caller's text that ShowLine passed, so the printed job starts
        // with it too.
        EXPECT_EQ(jobs[0].text.rfind("Działka żółta\n", 0), 0u) << jobs[0].text;
        EXPECT_EQ(jobs[0].fontFamily, "Courier New");
        EXPECT_NEAR(jobs[0].fontPoints, 8.25, 1e-9);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(InfoPrintTest, PrinterThatFailsGivesABox) {
    TvqtInfoFrm* w = ShowLine();
    ASSERT_NE(w, nullptr);
    // Answers in place of the set-up dialog and accepts, so that the failure can come only from
    // the print port, which returns false.
    win::SetPrinterSetupAnswerer([](QPrinter&) { return true; });
    CapturePrints(false);
    w->PrintPoints2FileTBClick();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Nie można drukować: drukarka niedostępna");
}

TEST_F(InfoPrintTest, SaveFollowsTheChosenFilter) {
    TvqtInfoFrm* w = ShowLine();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* name;
        int filter;  // 0: the answerer does not say
        bool rich;
    };
    // A filter of 2 gives rich text even for "a.txt", while 1 and 3 give plain text whatever the
    // name. With no filter reported the extension decides: "d.rtf" is rich and "e.txt" is plain.
    const Case cases[] = {{"a.txt", 2, true}, {"b.rtf", 1, false}, {"c.dat", 3, false},
                          {"d.rtf", 0, true}, {"e.txt", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        win::SetFileDialogAnswerer([&](const win::FileDialogCall& call) -> std::optional<std::string> {
            EXPECT_NE(call.chosenFilter, nullptr);
            if (call.chosenFilter && c.filter) *call.chosenFilter = c.filter;
            return path.string();
        });
        w->Zapiszdopliku1Click();
        const std::string bytes = vqtest::ReadFile(path);
        EXPECT_EQ(bytes.rfind("{\\rtf1", 0) == 0, c.rich) << bytes;
        if (!c.rich) {
            // The plain form is in code page 1250 with CR LF line ends: ł is the byte B3, ż is BF
            // and ó is F3.
            EXPECT_EQ(bytes.rfind("Dzia\xb3ka \xbf\xf3\xb3ta\r\n", 0), 0u);
        }
    }
}

// A target that cannot be written: no file, and one box naming the file and why.
TEST_F(InfoPrintTest, AFailedSaveSaysWhy) {
    TvqtInfoFrm* w = ShowLine();
    ASSERT_NE(w, nullptr);
    // A folder that bears the target's name: the path exists, but no file can be written there.
    std::filesystem::create_directory(dir / "folder.txt");
    struct Case {
        std::filesystem::path target;
        std::string why;
    };
    // Here the parent folder is missing, so the message must name that folder and carry the
    // system's text for ENOENT.
    const std::filesystem::path missing = dir / "brak" / "punkty.txt";
    const Case cases[] = {
        {missing, missing.string() + ": nie można utworzyć pliku w folderze " + (dir / "brak").string() + " (" +
                      vcl::SysErrorMessage(ENOENT) + ")"},
        {dir / "folder.txt", (dir / "folder.txt").string() + ": to nie jest zwykły plik"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        // Cleared for each case, so the count of one below speaks for this save alone.
        boxes.clear();
        win::SetFileDialogAnswerer([&](const win::FileDialogCall&) -> std::optional<std::string> { return c.target.string(); });
        w->Zapiszdopliku1Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Nie zapisano listy punktów.\n" + c.why);
        EXPECT_EQ(boxes[0].caption, "Informacja");
    }
    // A failed save must not change the disk: the missing folder is not created and the one in the
    // way is not replaced.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.txt"));
}

}  // namespace
