#pragma once
// The clean-up tools window: repairs of the whole drawing before publishing.
// First home: the window exists and shows; its controls come with its own work.
#include <QPointer>

#include "plugin_window.h"

class TvqselNarzFrm : public TPluginWindow {
public:
    explicit TvqselNarzFrm(QWidget* owner) : TPluginWindow(owner, "vqselNarzFrm", "Narzędzia") {}
};

extern QPointer<TvqselNarzFrm> vqselNarzFrm;  // null while the window does not exist
