#pragma once
// The height shift window: attributes 2 and 3 of the chosen objects recalculated.
// First home: the window exists and shows; its controls come with its own work.
#include <QPointer>

#include "plugin_window.h"

class TPrzelRgRdFrm : public TPluginWindow {
public:
    explicit TPrzelRgRdFrm(QWidget* owner) : TPluginWindow(owner, "PrzelRgRdFrm", "Przelicz rzędne") {}
};

extern QPointer<TPrzelRgRdFrm> PrzelRgRdFrm;  // null while the window does not exist
