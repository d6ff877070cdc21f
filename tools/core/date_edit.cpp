/*
 * A line edit with a calendar button: the dialog starts from the typed date and writes the chosen
 * day back in the same format, so that it can be read again.
 */
#include "tools/core/date_edit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QStyle>
#include <QVBoxLayout>

const QString TDateEdit::kFormat = QStringLiteral("dd.MM.yyyy");

TDateEdit::TDateEdit(QWidget* parent, const QString& name, const QString& dialogTitle)
    : QLineEdit(parent), dialogTitle_(dialogTitle) {
    setObjectName(name);
    QAction* open = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    open->setObjectName(name + QStringLiteral("Calendar"));
    open->setToolTip(dialogTitle);
    connect(open, &QAction::triggered, this, [this] { OpenCalendar(); });
}

QDialog* TDateEdit::OpenCalendar() {
    // The guarded pointer is null once a closed dialog has deleted itself, so this removes only
    // one still open and invalidates the pointer returned for it.
    delete calendar_;
    auto* dialog = new QDialog(this);
    calendar_ = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(objectName() + QStringLiteral("Calendar"));
    dialog->setWindowTitle(dialogTitle_);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("Calendar"));
    calendar->setFirstDayOfWeek(Qt::Monday);
    const QDate shown = QDate::fromString(text().trimmed(), kFormat);
    calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    (new QVBoxLayout(dialog))->addWidget(calendar);
    connect(calendar, &QCalendarWidget::activated, dialog, [this, dialog](QDate d) {
        setText(d.toString(kFormat));
        // setText resets the modified flag, so it is raised afterwards.
        setModified(true);
        dialog->accept();
    });
    // Returns at once; the choice arrives later through the signal.
    dialog->open();
    return dialog;
}
