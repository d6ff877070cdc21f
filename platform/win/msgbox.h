#pragma once
// Modal message boxes and file dialogs. A test installs an answerer, so no test ever blocks on a
// modal window; without one the box is shown with Qt (over the active window).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace win {

// Style bits (buttons | icon | default button), as the callers pass them.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};

// Results.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

int MessageBox(const std::string& text, const std::string& caption, unsigned style);
// The answer of a box of that style closed without a button (Escape): Cancel, else No, else OK.
int EscapeAnswer(unsigned style);

struct MessageBoxCall {
    std::string text;
    std::string caption;
    unsigned style = 0;
    std::string detail;  // the system's or a library's own text, shown below the message
};
// An error box: what failed, in Polish, naming the file once; the system's or a library's own text
// goes below it as the detail, without the file's name where that text starts with it.
void ErrorBox(const std::string& what, const std::string& detail, const std::string& file = {},
              const std::string& caption = "VQad");

using MessageBoxAnswerer = std::function<int(const MessageBoxCall&)>;
// Installs an answerer for every later box (empty function: back to real boxes).
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
// What answers a box or a file dialog when no answerer is installed (empty: the real window). The
// test programs' main installs one that fails the running test, so that no test waits on a click.
void SetUnansweredBoxAnswerer(MessageBoxAnswerer answerer);
// Sees every box before it is answered or shown (the test programs check what a person reads).
using MessageBoxObserver = std::function<void(const MessageBoxCall&)>;
void SetMessageBoxObserver(MessageBoxObserver observer);

enum class FileDialogKind { Open, Save, Folder };
struct FileDialogCall {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    std::string directory;
    std::string filter;       // Qt filter text, e.g. "Rastry (*.tif *.jpg);;Wszystkie (*)"
    std::string defaultExt;   // without the dot
    std::string proposedName;
    // When set: the filter the user chose, 1 for the first (0 when an answerer does not say).
    int* chosenFilter = nullptr;
    // A save dialog asks before it names an existing file; false where the caller's write asks.
    bool confirmOverwrite = true;
};
using FileDialogAnswerer = std::function<std::optional<std::string>(const FileDialogCall&)>;
void SetFileDialogAnswerer(FileDialogAnswerer answerer);
void SetUnansweredFileDialogAnswerer(FileDialogAnswerer answerer);

// The chosen path, or nothing when the user cancelled.
std::optional<std::string> ShowFileDialog(const FileDialogCall& call);

// An open dialog that picks several files: the chosen paths in the dialog's order, none when the
// user cancelled. An answerer gets a call of kind Open and answers the paths joined by '\n'.
std::vector<std::string> ShowOpenFilesDialog(const FileDialogCall& call);

}  // namespace win
