#pragma once
// The clean-up tools window: repairs of the whole drawing before publishing.
// First home: the window exists and shows; its controls come with its own work.
#include <QWidget>

class TvqselNarzFrm : public QWidget {
    Q_OBJECT
public:
    explicit TvqselNarzFrm(QWidget* owner);
    ~TvqselNarzFrm() override;
};

extern TvqselNarzFrm* vqselNarzFrm;  // null while the window does not exist
