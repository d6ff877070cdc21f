#pragma once
// The options window of the text fields; the plug-in's detach deletes it.
// First home: the window exists and shows; its controls come with its own work.
#include "plugin_window.h"

class TPoleTekstoweOpcjeFrm : public TPluginWindow {
public:
    explicit TPoleTekstoweOpcjeFrm(QWidget* owner) : TPluginWindow(owner, "PoleTekstoweOpcjeFrm", "Pola tekstowe") {}
};
