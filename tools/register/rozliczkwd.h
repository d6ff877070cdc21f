#pragma once
// The parcel settlement window: precinct and options, the parcels run and the buildings run; the
// plug-in's detach deletes it.
#include "tools/core/plugin_window.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
struct THostNotice;
struct TSettlementOptions;

class TRozliczKwDFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TRozliczKwDFrm(QWidget* owner);
    ~TRozliczKwDFrm() override;

    // The run: the sender decides parcels (WykDTB) or buildings (WykBTB).
    void WykDTBClick(QObject* sender);
    void FormShow();
    void WndProc(const THostNotice& notice);
    TSettlementOptions Options() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QCheckBox* Check(const char* name, const char* caption, bool checked);

    QCheckBox *gusD_, *gusB_, *jrD_, *jrB_, *poprawka_, *doAra_, *areaD_, *kluz_, *dzF_;
    QComboBox* obreb_;
    QDoubleSpinBox* poprawkaCE_;
    QRadioButton* areaTryb_[3];
    QAbstractButton *wykD_, *wykB_;
    int noticeSink_ = -1;
};
