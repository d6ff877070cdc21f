#pragma once
// The height shift window: attributes 2 and 3 of the selected objects, or of all, shifted by one
// value and formatted for each object type, as one undo step.
#include <QPointer>
#include <memory>

#include "tools/core/plugin_window.h"

namespace vcl {
class FormStorage;
class TRxSpinEdit;
}  // namespace vcl

class TPrzelRgRdFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TPrzelRgRdFrm(QWidget* owner);
    ~TPrzelRgRdFrm() override;
    void PrzeliczTBClick();

private:
    vcl::TRxSpinEdit* val_ = nullptr;
    std::unique_ptr<vcl::FormStorage> fs_;
};

extern QPointer<TPrzelRgRdFrm> PrzelRgRdFrm;  // null while the window does not exist
