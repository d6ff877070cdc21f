#pragma once
// The options window of the text fields.
// First home: the window exists and shows; its controls come with its own work.
#include <QWidget>

class TPoleTekstoweOpcjeFrm : public QWidget {
    Q_OBJECT
public:
    explicit TPoleTekstoweOpcjeFrm(QWidget* owner);
    ~TPoleTekstoweOpcjeFrm() override;
};
