/*
 * Shows the suite's message boxes and asks for whole numbers. The box functions add their icon and
 * button flags and pass through ShowBox, which either wraps the box in a ModalScope or shows it
 * alone. MissingModuleBox calls the platform's error box directly because it has a second text,
 * the detail. InputInteger repeats its input box until the text converts or the person cancels.
 */
#include "vq_boxes.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "vcl/input_box.h"
#include "win/module.h"
#include "win/msgbox.h"

namespace {

// Disables the other top-level windows for its lifetime, then enables them and re-activates the
// window that was active.
class ModalScope {
public:
    ModalScope() : active_(QApplication::activeWindow()) {
        // The active window is left enabled. Windows already disabled are not recorded, so the
        // destructor does not enable them, and a nested scope undoes only its own changes.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != active_ && w->isEnabled()) {
                w->setEnabled(false);
                disabled_.emplace_back(w);
            }
    }
    ~ModalScope() {
        // The pointers turn null when a window is destroyed while the box is open, so such windows
        // are skipped here and below.
        for (const QPointer<QWidget>& w : disabled_)
            if (w) w->setEnabled(true);
        if (active_) active_->activateWindow();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QPointer<QWidget> active_;
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace

int ModalMessageBox(const std::string& text, const std::string& caption, unsigned type) {
    // Must come before the box: the window list is taken once, so a window made later stays
    // enabled. The scope ends after the answer is known.
    const ModalScope scope;
    return win::MessageBox(text, caption, type);
}

int MessageBoxText(const std::string& text, const std::string& caption, unsigned type) {
    return win::MessageBox(text, caption, type);
}

namespace {

int ShowBox(const std::string& text, const std::string& caption, unsigned type, BoxScope scope) {
    return scope == BoxScope::Modal ? ModalMessageBox(text, caption, type) : MessageBoxText(text, caption, type);
}

}  // namespace

void InfoBox(const std::string& text, const std::string& caption, BoxScope scope) {
    // No button flag is needed for a single OK, since MB_OK is 0 in the Windows API.
    ShowBox(text, caption, win::MB_ICONINFORMATION, scope);
}
void ErrorBox(const std::string& text, const std::string& caption, BoxScope scope) {
    ShowBox(text, caption, win::MB_ICONERROR, scope);
}
void WarningBox(const std::string& text, const std::string& caption, BoxScope scope) {
    ShowBox(text, caption, win::MB_ICONWARNING, scope);
}
int WarningYesNoBox(const std::string& text, const std::string& caption, BoxScope scope) {
    return ShowBox(text, caption, win::MB_ICONWARNING | win::MB_YESNO, scope);
}
int QuestionYesNoCancelBox(const std::string& text, const std::string& caption, BoxScope scope) {
    return ShowBox(text, caption, win::MB_ICONQUESTION | win::MB_YESNOCANCEL, scope);
}
void OkBox(const std::string& text, const std::string& caption, BoxScope scope) {
    ShowBox(text, caption, win::MB_OK, scope);
}
int OkCancelBox(const std::string& text, const std::string& caption, unsigned look, BoxScope scope) {
    return ShowBox(text, caption, win::MB_OKCANCEL | look, scope);
}
int YesNoBox(const std::string& text, const std::string& caption, unsigned look, BoxScope scope) {
    return ShowBox(text, caption, win::MB_YESNO | look, scope);
}
std::string MissingModuleDetail(const std::string& module, const std::string& withoutIt, const std::string& why) {
    // An empty found means no file in the searched folders; otherwise the file exists and it is
    // the load that failed, so the two cases get different texts.
    const win::ModuleLookup where = win::LookUpModule(module);
    std::string detail;
    if (where.found.empty()) {
        std::string folders;
        for (const std::string& f : where.folders) folders += (folders.empty() ? "" : ", ") + f;
        detail = "Plik modułu: " + where.file + "\nSzukano go w: " + (folders.empty() ? "(brak folderów modułów)" : folders);
    } else {
        detail = "Plik modułu: " + where.found + " - jest, lecz nie dał się załadować";
        // The loader's reason, when it was about this file.
        if (const std::string reason = why.empty() ? win::LastLoadError() : why;
            reason.find(where.file) != std::string::npos)
            detail += "\nPrzyczyna: " + reason;
    }
    // The caller's words complete a sentence, so they must be a verb phrase without a full stop;
    // empty text drops the line.
    if (!withoutIt.empty()) detail += "\nBez tego modułu nie można " + withoutIt + ".";
    return detail;
}

void MissingModuleBox(const std::string& text, const std::string& caption, const std::string& module,
                      const std::string& withoutIt, BoxScope scope, const std::string& why) {
    // Built before the box opens: with an empty why it uses the last load error, which a later
    // load could replace.
    const std::string detail = MissingModuleDetail(module, withoutIt, why);
    if (scope == BoxScope::Modal) {
        // Needs a name, as an unnamed object would enable the windows again before the box opened.
        const ModalScope modal;
        win::ErrorBox(text, detail, {}, caption);
    } else {
        win::ErrorBox(text, detail, {}, caption);
    }
}

// These three take no scope and so use the Modal default.
void InfoBoxCaption(const std::string& text, const std::string& caption) { InfoBox(text, caption); }
void ErrorBoxCaption(const std::string& text, const std::string& caption) { ErrorBox(text, caption); }
int WarningYesNoBoxCaption(const std::string& text, const std::string& caption) {
    return WarningYesNoBox(text, caption);
}

bool InputInteger(const std::string& caption, const std::string& prompt, int& value) {
    // Starts from the caller's value and lives outside the loop, so after a refusal the next box
    // is handed what was typed.
    std::string text = std::to_string(value);
    for (;;) {
        if (!vcl::InputQuery(caption, prompt, text)) return false;
        // A number converts to itself whatever the default; "0" is one, "" and "12a" are not.
        const int a = vcl::StrToIntDef(text, 0);
        // Only a failed conversion gives both defaults, 0 and then 1. "0" gives 0 twice and "1"
        // gives 1 twice, so each passes the test below.
        const int b = vcl::StrToIntDef(text, 1);
        if (a != 0 || b != 1) {
            value = a;
            return true;
        }
        ErrorBox("Nieprawidłowa liczba !", caption);
    }
}
