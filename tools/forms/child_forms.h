#pragma once
// Windows the tools window creates with it; their own issues fill them in.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "digitalfrm.h"
#include "kalibrtransf.h"

namespace vcl {
class FormStorage;
class TToolWindow97;
}  // namespace vcl

// The legibility tool bar window; its tool window UczytTW is shown from the menu.
class TUczytFrm : public QWidget {
    Q_OBJECT
public:
    explicit TUczytFrm(QWidget* owner);
    vcl::TToolWindow97* UczytTW = nullptr;
};

extern TUczytFrm* UczytFrm;
