/*
 * Prints plain text in one font on a single printer object kept for the life of the process. The
 * set-up dialog changes that object and PrintText prints on it, so what was chosen in the dialog
 * holds for later jobs. Both first look for an installed function that stands in for them, and
 * turn to Qt when it is empty.
 */
#include "printer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

namespace win {

namespace {

PrinterSetupAnswerer& SetupAnswerer() {
    static PrinterSetupAnswerer answerer;
    return answerer;
}

PrintPort& Port() {
    static PrintPort port;
    return port;
}

}  // namespace

QPrinter& Printer() {
    static std::unique_ptr<QPrinter> printer;
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

void SetPrinterSetupAnswerer(PrinterSetupAnswerer answerer) { SetupAnswerer() = std::move(answerer); }

void SetPrintPort(PrintPort port) { Port() = std::move(port); }

bool ShowPrinterSetupDialog(QWidget* owner) {
    // A copy, so that an answerer may replace itself while it answers.
    if (const PrinterSetupAnswerer answerer = SetupAnswerer()) return answerer(Printer());
    // The dialog is a widget and needs a QApplication; with a plain core application, or none, the
    // answer is the same as a cancelled dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // Choosing the printer only: the page range is the caller's whole text.
    QPrintDialog dialog(&Printer(), owner);
    dialog.setWindowTitle(QStringLiteral("Ustawienia wydruku"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintText(const PrintJob& job) {
    if (const PrintPort port = Port()) return port(job, Printer());
    return PrintTextOn(job, Printer());
}

bool PrintTextOn(const PrintJob& job, QPrinter& printer) {
    QTextDocument doc;
    QFont font(QString::fromStdString(job.fontFamily));
    font.setStyleHint(QFont::Monospace);
    // A size of zero or less is not a valid point size, so the font then keeps Qt's default.
    if (job.fontPoints > 0) font.setPointSizeF(job.fontPoints);
    doc.setDefaultFont(font);
    doc.setPlainText(QString::fromStdString(job.text));
    printer.setDocName(QString::fromStdString(job.title));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Laid out for the printer's resolution, cut into pages of the printable area.
    doc.documentLayout()->setPaintDevice(&printer);
    const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    doc.setPageSize(page.size());
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        // begin() has already opened the first page, so a new one is asked for only from the
        // second on.
        if (i > 0 && !printer.newPage()) return false;
        painter.save();
        // Page i is the strip of the document that starts at i page heights: with a height of
        // 1000, page i = 2 takes y 2000 to 3000, moved up by 2000 to land at the top of the sheet.
        painter.translate(0, -page.height() * i);
        doc.drawContents(&painter, page.translated(0, page.height() * i));
        painter.restore();
    }
    return painter.end();
}

}  // namespace win
