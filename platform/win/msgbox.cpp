/*
 * Answers message box and file dialog requests, either through an installed answerer function or
 * with real Qt dialogs. A request tries the set answerer, then the unanswered one, and only then
 * looks for a QApplication. Without widgets a box prints to stderr and yields its default button,
 * while a file dialog yields no path. MessageBox and ErrorBox both go through ShowBox, which tells
 * the observer first, whoever answers afterwards.
 */
#include "msgbox.h"

#include "file_types.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>
#include <vector>
#include <utility>

namespace win {

namespace {

// Built on first use, so a setter called during another file's static initialisation finds it
// constructed; the other slots work the same way.
MessageBoxAnswerer& BoxAnswerer() {
    static MessageBoxAnswerer answerer;
    return answerer;
}

FileDialogAnswerer& DialogAnswerer() {
    static FileDialogAnswerer answerer;
    return answerer;
}

// The fallback slot, consulted only while the main one is empty.
MessageBoxAnswerer& UnansweredBox() {
    static MessageBoxAnswerer answerer;
    return answerer;
}

FileDialogAnswerer& UnansweredDialog() {
    static FileDialogAnswerer answerer;
    return answerer;
}

// A copy, so that an answerer may replace itself while it answers.
MessageBoxAnswerer BoxAnswererNow() { return BoxAnswerer() ? BoxAnswerer() : UnansweredBox(); }
// Copied for the same reason as the box answerer; the result is empty when both slots are, which
// callers test before calling it.
FileDialogAnswerer DialogAnswererNow() { return DialogAnswerer() ? DialogAnswerer() : UnansweredDialog(); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// False both with no application object and with a plain QCoreApplication, since the cast of
// either gives null.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Ties a Qt button to the id callers get back; ShowBox reads it in both directions.
struct BoxButton {
    QMessageBox::StandardButton qt;
    int id;
};

// Buttons of a style, in the order the box shows them.
std::vector<BoxButton> ButtonsOf(unsigned style) {
    // The low four bits choose the button set; a value not listed here gets OK alone.
    switch (style & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned style) {
    // The next four bits choose the icon, independently of the buttons.
    switch (style & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Bits 8 to 11 hold the default button's zero-based position. With MB_YESNO, 0x100 gives 1, the No
// button; 0x200 gives 2, which is past the end of two buttons, so the first is used.
size_t DefaultIndex(unsigned style, size_t count) {
    const size_t i = (style >> 8) & 0xF;
    return i < count ? i : 0;
}

}  // namespace

// What closing the box without a button means: Cancel wins over No, so a Yes/No/Cancel style gives
// IDCANCEL, Yes/No gives IDNO, and a lone OK gives IDOK.
int EscapeAnswer(unsigned style) {
    const std::vector<BoxButton> buttons = ButtonsOf(style);
    for (const BoxButton& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    for (const BoxButton& b : buttons)
        if (b.id == IDNO) return IDNO;
    return IDOK;
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) { BoxAnswerer() = std::move(answerer); }
void SetFileDialogAnswerer(FileDialogAnswerer answerer) { DialogAnswerer() = std::move(answerer); }
void SetUnansweredBoxAnswerer(MessageBoxAnswerer answerer) { UnansweredBox() = std::move(answerer); }
void SetUnansweredFileDialogAnswerer(FileDialogAnswerer answerer) { UnansweredDialog() = std::move(answerer); }

namespace {

MessageBoxObserver& Observer() {
    static MessageBoxObserver observer;
    return observer;
}

int ShowBox(const MessageBoxCall& call) {
    if (Observer()) Observer()(call);
    const std::string& text = call.text;
    const std::string& caption = call.caption;
    const unsigned style = call.style;
    if (const MessageBoxAnswerer answerer = BoxAnswererNow()) return answerer(call);

    const std::vector<BoxButton> buttons = ButtonsOf(style);
    const size_t def = DefaultIndex(style, buttons.size());
    if (!HaveWidgets()) {
        // No window system: the message goes to the error stream and the default button answers.
        std::fprintf(stderr, "%s: %s%s%s\n", caption.c_str(), text.c_str(), call.detail.empty() ? "" : "\n",
                     call.detail.c_str());
        return buttons[def].id;
    }

    QMessageBox box(IconOf(style), Q(caption), Q(text), QMessageBox::NoButton, QApplication::activeWindow());
    // Keeps markup characters in the message, such as "<b>", visible as typed.
    box.setTextFormat(Qt::PlainText);
    if (!call.detail.empty()) box.setInformativeText(Q(call.detail));
    for (const BoxButton& b : buttons) box.addButton(b.qt);
    box.setDefaultButton(buttons[def].qt);
    const int result = box.exec();
    // exec returns the value of the standard button used, mapped back here to its id; a result
    // matching none counts as an escape.
    for (const BoxButton& b : buttons)
        if (b.qt == result) return b.id;
    return EscapeAnswer(style);
}

// The detail without the names of the file (a path, its file name) the message gives: leading
// ones ("name: "), and the path quoted inside ("File `path' does not ..."). Ends trimmed.
std::string WithoutFileName(std::string detail, const std::string& file) {
    // With no file there is nothing to strip, and the detail comes back untrimmed too.
    if (file.empty()) return detail;
    const size_t slash = file.find_last_of('/');
    // For "/a/b.txt" these are the path and "b.txt"; without a slash the second is empty and gets
    // skipped.
    const std::string names[] = {file, slash == std::string::npos ? std::string() : file.substr(slash + 1)};
    // Prefixes may be stacked in either order, so passes repeat until one removes nothing: "b.txt:
    // /a/b.txt: no access" loses "b.txt: " in the first pass and the path in the second, leaving
    // "no access".
    for (bool again = true; again;) {
        again = false;
        for (const std::string& n : names)
            if (!n.empty() && detail.rfind(n + ": ", 0) == 0) {
                detail.erase(0, n.size() + 2);
                again = true;
            }
    }
    // Each pair is an opening and a closing quote. Only the full path is looked for here, not the
    // bare file name.
    for (const char* quotes : {"`'", "''", "\"\""}) {
        const std::string quoted = quotes[0] + file + quotes[1];
        for (size_t at; (at = detail.find(quoted)) != std::string::npos;) {
            // With the space after it, so the words around it stay one space apart.
            const size_t end = at + quoted.size();
            // "File `/a/b.txt' does not exist" becomes "File does not exist".
            detail.erase(at, end < detail.size() && detail[end] == ' ' ? quoted.size() + 1 : quoted.size());
        }
    }
    // A detail of nothing but whitespace has no first character to keep and becomes empty.
    const size_t first = detail.find_first_not_of(" \t\r\n");
    const size_t last = detail.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : detail.substr(first, last - first + 1);
}

}  // namespace

void SetMessageBoxObserver(MessageBoxObserver observer) { Observer() = std::move(observer); }

int MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    return ShowBox(MessageBoxCall{text, caption, style, {}});
}

// The answer is dropped, as OK is the only button.
void ErrorBox(const std::string& what, const std::string& detail, const std::string& file, const std::string& caption) {
    ShowBox(MessageBoxCall{what, caption, MB_OK | MB_ICONERROR, WithoutFileName(detail, file)});
}

// Nothing is returned on cancel or without widgets. An answerer's result is passed on unchanged,
// and chosenFilter is then left to the answerer.
std::optional<std::string> ShowFileDialog(const FileDialogCall& call) {
    if (const FileDialogAnswerer answerer = DialogAnswererNow()) return answerer(call);
    if (!HaveWidgets()) return std::nullopt;

    QFileDialog dlg(QApplication::activeWindow(), Q(call.title), Q(call.directory), Q(call.filter));
    // The dialog does not take ownership of the provider, which must outlive it.
    dlg.setIconProvider(&FileTypes());
    switch (call.kind) {
    case FileDialogKind::Open:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::Save:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The Qt option is the negative of the call's flag, hence the inversion.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !call.confirmOverwrite);
        break;
    case FileDialogKind::Folder:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!call.defaultExt.empty()) dlg.setDefaultSuffix(Q(call.defaultExt));
    if (!call.proposedName.empty()) dlg.selectFile(Q(call.proposedName));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    // Filter numbers start at 1: the second filter gives 2, and one not found gives -1 + 1 = 0.
    // Written only once a file has been accepted.
    if (call.chosenFilter) *call.chosenFilter = static_cast<int>(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1;
    return files.first().toStdString();
}

// Cancel, no widgets and an empty answer all give an empty vector. Answerers have a single
// signature, so several paths arrive as one text, one per line.
std::vector<std::string> ShowOpenFilesDialog(const FileDialogCall& call) {
    std::vector<std::string> paths;
    if (const FileDialogAnswerer answerer = DialogAnswererNow()) {
        // The caller's call is const, so the kind is set on a copy.
        FileDialogCall open = call;
        open.kind = FileDialogKind::Open;
        const std::optional<std::string> joined = answerer(open);
        if (!joined) return paths;
        size_t start = 0;
        // Empty lines are skipped: "a\nb\n" gives "a" and "b", and the last turn, with start equal
        // to the size, adds nothing. Moving start past end guarantees the loop finishes.
        while (start <= joined->size()) {
            size_t end = joined->find('\n', start);
            if (end == std::string::npos) end = joined->size();
            if (end > start) paths.push_back(joined->substr(start, end - start));
            start = end + 1;
        }
        return paths;
    }
    if (!HaveWidgets()) return paths;

    // Of the call, only the title, directory and filter are used from here on.
    QFileDialog dlg(QApplication::activeWindow(), Q(call.title), Q(call.directory), Q(call.filter));
    dlg.setIconProvider(&FileTypes());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    if (dlg.exec() != QDialog::Accepted) return paths;
    for (const QString& f : dlg.selectedFiles()) paths.push_back(f.toStdString());
    return paths;
}

}  // namespace win
