#pragma once
// The parcel settlement window; the plug-in's detach deletes it.
// First home: the window exists and shows; its controls come with its own work.
#include "plugin_window.h"

class TRozliczKwDFrm : public TPluginWindow {
public:
    explicit TRozliczKwDFrm(QWidget* owner) : TPluginWindow(owner, "RozliczKwDFrm", "Rozlicz kontury w działkach") {}
};
