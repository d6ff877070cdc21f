#pragma once
// A date typed as "dd.MM.yyyy" (four-digit years) or chosen from a calendar opened by the edit's
// button; the calendar window carries the edit's dialog title.
#include <QLineEdit>
#include <QPointer>

class QDialog;

class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    TDateEdit(QWidget* parent, const QString& name, const QString& dialogTitle);

    QString DialogTitle() const { return dialogTitle_; }
    // Shows the calendar on the edit's date (today when it holds none); a chosen day fills the edit.
    QDialog* OpenCalendar();

    static const QString kFormat;

private:
    QString dialogTitle_;
    QPointer<QDialog> calendar_;
};
