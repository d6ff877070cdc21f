#pragma once
// The labels-to-attributes window: loose labels beside lines become their attributes.
// First home: the window exists and shows; its controls come with its own work.
#include <QWidget>

class TEtyk2AtrybFrm : public QWidget {
    Q_OBJECT
public:
    explicit TEtyk2AtrybFrm(QWidget* owner);
    ~TEtyk2AtrybFrm() override;
};

extern TEtyk2AtrybFrm* Etyk2AtrybFrm;  // null while the window does not exist
