#pragma once
// The height shift window: attributes 2 and 3 of the chosen objects recalculated.
// First home: the window exists and shows; its controls come with its own work.
#include <QWidget>

class TPrzelRgRdFrm : public QWidget {
    Q_OBJECT
public:
    explicit TPrzelRgRdFrm(QWidget* owner);
    ~TPrzelRgRdFrm() override;
};

extern TPrzelRgRdFrm* PrzelRgRdFrm;  // null while the window does not exist
