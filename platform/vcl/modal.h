#pragma once
// Modal showing of a form with a seam for tests: a script installed by a test plays the user
// (fills editors by their objectName, presses buttons) instead of the event loop, so nothing
// blocks. A form still open when the script returns is closed as cancelled.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace vcl {

using ModalScript = std::function<void(QDialog& form)>;

// Runs the form modally (exec) or, with a script installed, shows it, runs the script and hides
// it. Returns the form's result (QDialog::done's value; 2 when the script left it open).
int ShowModal(QDialog& form);

// The script for every following ShowModal; an empty one restores exec. Returns the previous.
ModalScript SetModalScript(ModalScript script);

// Installs a script for a scope.
class ScopedModalScript {
public:
    explicit ScopedModalScript(ModalScript script) : previous_(SetModalScript(std::move(script))) {}
    ~ScopedModalScript() { SetModalScript(std::move(previous_)); }
    ScopedModalScript(const ScopedModalScript&) = delete;
    ScopedModalScript& operator=(const ScopedModalScript&) = delete;

private:
    ModalScript previous_;
};

// What a script does, as a user would. Each finds the control by objectName among the form's
// descendants; false when there is none of a fitting kind (or it is disabled).
// Types a text into a line edit (masked or number edits too), a spin box or an editable combo;
// a drop-down list combo chooses the item whose text is the text, or that begins with it.
bool FillEditor(QWidget& form, const QString& name, const QString& text);
// Clicks a button (push, tool or check button).
bool ClickButton(QWidget& form, const QString& name);

}  // namespace vcl
