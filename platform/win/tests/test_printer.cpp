// The printer set-up dialog and the print port: the real dialog over its owner, the answerer, a
// capturing port, and real pages printed into a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <string>

#include "win/printer.h"
#include "testing/test_support.h"
#include "testing/when_shown.h"

namespace {

// Drives the printer set-up dialog and text printing through the one shared printer that
// win::Printer() returns. Each scenario first registers what will answer, either an action on the
// real dialog or an answerer function, then calls the set-up, then prints and looks at the result.
// The order matters because the set-up call returns with the answer already given. The answerer,
// the port and the printer's settings outlive a test, so the fixture puts them back.
void WhenDialogShown(std::function<void(QPrintDialog*)> act) { vqtest::WhenShown<QPrintDialog>(std::move(act)); }

// "/Type /Page" is also the start of "/Type /Pages", the PDF page tree node, so a hit counts as a
// page unless the 12 characters there spell the longer name.
int CountPdfPages(const std::string& pdf) {
    int n = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++n;
    return n;
}

std::string Lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "   " + std::to_string(i) + "  Zażółć gęślą jaźń\r\n";
    return text;
}

class Printing : public ::testing::Test {
protected:
    // An empty function removes the answerer and the port. The file name is cleared because it
    // points into this test's temporary folder. The copy count is not reset here.
    void TearDown() override {
        win::SetPrinterSetupAnswerer({});
        win::SetPrintPort({});
        win::Printer().setOutputFileName({});
    }
    vqtest::TempDir dir;
};

TEST_F(Printing, SetupDialogOverItsOwnerAnswersOkAndCancel) {
    QWidget owner;
    owner.show();
    for (const bool ok : {true, false}) {
        QWidget* parent = nullptr;
        WhenDialogShown([&](QPrintDialog* d) {
            parent = d->parentWidget();
            ok ? d->accept() : d->reject();
        });
        EXPECT_EQ(win::ShowPrinterSetupDialog(&owner), ok);
        EXPECT_EQ(parent, &owner);
        // The dialog is gone once it answered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deferred deletes wait for an event loop, hence the flush just before. The cast is null
        // for other widgets, so a print dialog still alive fails here.
        for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QPrintDialog*>(w), nullptr);
    }
}

TEST_F(Printing, AnswererSetsThePrinterThePortPrintsOn) {
    QPrinter* seen = nullptr;
    win::SetPrinterSetupAnswerer([&](QPrinter& p) {
        seen = &p;
        p.setCopyCount(2);
        return true;
    });
    ASSERT_TRUE(win::ShowPrinterSetupDialog(nullptr));
    EXPECT_EQ(seen, &win::Printer());
    std::vector<win::PrintJob> jobs;
    int copies = 0;
    // Reading the copy count inside the port shows that the settings made in the set-up reach the
    // printer the job goes to.
    win::SetPrintPort([&](const win::PrintJob& job, QPrinter& p) {
        jobs.push_back(job);
        copies = p.copyCount();
        return true;
    });
    EXPECT_TRUE(win::PrintText({"", "a\r\nb", "Courier New", 8.25}));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].text, "a\r\nb");
    EXPECT_EQ(jobs[0].fontFamily, "Courier New");
    EXPECT_EQ(copies, 2);
    // TearDown leaves the copy count alone, so the shared printer gets it back here.
    win::Printer().setCopyCount(1);
}

TEST_F(Printing, TextGoesOutInPages) {
    struct Case {
        int lines;
        int minPages, maxPages;
    };
    // Bounds instead of exact counts keep font metrics out of the test: 400 lines on 3 to 40 pages
    // means about 133 down to 10 lines a page.
    for (const Case& c : {Case{3, 1, 1}, Case{400, 3, 40}}) {
        const auto pdf = dir / ("p" + std::to_string(c.lines) + ".pdf");
        win::SetPrinterSetupAnswerer([&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        });
        ASSERT_TRUE(win::ShowPrinterSetupDialog(nullptr));
        EXPECT_TRUE(win::PrintText({"Punkty", Lines(c.lines), "Courier New", 8.25})) << c.lines;
        const std::string bytes = vqtest::ReadFile(pdf);
        ASSERT_EQ(bytes.rfind("%PDF", 0), 0u) << c.lines;
        const int pages = CountPdfPages(bytes);
        EXPECT_GE(pages, c.minPages) << c.lines;
        EXPECT_LE(pages, c.maxPages) << c.lines;
    }
}

TEST_F(Printing, PrinterThatCannotOpenReportsFailure) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder "missing" is not created, so the output file cannot be opened. A local printer
    // keeps this failure away from the shared one.
    printer.setOutputFileName(QString::fromStdString((dir / "missing" / "p.pdf").string()));
    EXPECT_FALSE(win::PrintTextOn({"", "a", "Courier New", 8}, printer));
}

}  // namespace
