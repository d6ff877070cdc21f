#pragma once
// The printer the programs print on, its set-up dialog and the print port. A test installs an
// answerer for the dialog and a port that captures what would be printed, so no test blocks on
// a modal dialog or reaches a real printer.
#include <functional>
#include <string>

class QPrinter;
class QWidget;

namespace win {

// The process's printer (made on first use), as the last set-up left it.
QPrinter& Printer();

// Answers the set-up dialog in place of the user: may change the printer; true stands for OK.
using PrinterSetupAnswerer = std::function<bool(QPrinter&)>;
void SetPrinterSetupAnswerer(PrinterSetupAnswerer answerer);
// The printer set-up dialog over owner (freed when it closes); true when the user chose OK.
bool ShowPrinterSetupDialog(QWidget* owner);

// Plain text to print in one font: the job's title and its lines.
struct PrintJob {
    std::string title;
    std::string text;  // UTF-8, lines ending in "\n" or "\r\n"
    std::string fontFamily;
    double fontPoints = 8.0;
};

// Prints a job on a printer; true when every page went out.
using PrintPort = std::function<bool(const PrintJob&, QPrinter&)>;
// Installs a port for every later job (empty function: back to PrintTextOn).
void SetPrintPort(PrintPort port);
// The job on Printer() through the installed port.
bool PrintText(const PrintJob& job);
// The job laid out in pages on the printer; false when the printer cannot be opened.
bool PrintTextOn(const PrintJob& job, QPrinter& printer);

}  // namespace win
