#pragma once
// The conversion window: rules that turn imported elements into map objects.
// First home: the window exists and shows; its controls come with its own work.
#include <QWidget>

class TObiektowanieFrm : public QWidget {
    Q_OBJECT
public:
    explicit TObiektowanieFrm(QWidget* owner);
    ~TObiektowanieFrm() override;
};

extern TObiektowanieFrm* ObiektowanieFrm;  // null while the window does not exist
