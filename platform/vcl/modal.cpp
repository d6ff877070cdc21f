/*
 * Shows a dialog through Qt's modal loop or, with a script installed, lets the script act on the
 * visible form and returns when it is done. FillEditor and ClickButton are the script's means of
 * doing so; they report a control they cannot use by returning false.
 */
#include "modal.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace vcl {

namespace {

ModalScript& Script() {
    static ModalScript script;
    return script;
}

}  // namespace

ModalScript SetModalScript(ModalScript script) {
    // Handed back so the caller can reinstall it; nested scopes thus unwind in reverse order.
    ModalScript previous = std::move(Script());
    Script() = std::move(script);
    return previous;
}

int ShowModal(QDialog& form) {
    if (!Script()) return form.exec();
    // The script may install another one for a nested form: run a copy.
    const ModalScript script = Script();
    // Clears the result of an earlier showing of the same form.
    form.setResult(0);
    form.show();
    script(form);
    // A form the script has accepted or rejected is already hidden and keeps its result.
    if (form.isVisible()) form.done(2);
    return form.result();
}

bool FillEditor(QWidget& form, const QString& name, const QString& text) {
    QWidget* w = form.findChild<QWidget*>(name);
    if (!w || !w->isEnabled()) return false;
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
            return true;
        }
        // The exact match goes first: with items "Total sum" and "Total", the text "Total" must
        // not pick the longer one.
        int index = combo->findText(text);
        if (index < 0) index = combo->findText(text, Qt::MatchStartsWith);
        if (index < 0) return false;
        combo->setCurrentIndex(index);
        return true;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        w->setFocus();
        if (QLineEdit* line = spin->findChild<QLineEdit*>()) line->setText(text);
        // Commits the text as the value now, without waiting for Enter or a loss of focus.
        spin->interpretText();
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        w->setFocus();
        line->selectAll();
        line->insert(text);  // typed: marks the edit modified, as the user's typing does
        return true;
    }
    return false;
}

bool ClickButton(QWidget& form, const QString& name) {
    auto* b = form.findChild<QAbstractButton*>(name);
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

}  // namespace vcl
