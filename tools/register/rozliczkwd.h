#pragma once
// The parcel settlement window: land-use contours settled in parcels.
// First home: the window exists and shows; its controls come with its own work.
#include <QWidget>

class TRozliczKwDFrm : public QWidget {
    Q_OBJECT
public:
    explicit TRozliczKwDFrm(QWidget* owner);
    ~TRozliczKwDFrm() override;
};
