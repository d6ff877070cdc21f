#pragma once
// The labels-to-attributes window: loose labels beside lines become their attributes.
// First home: the window exists and shows; its controls come with its own work.
#include <QPointer>

#include "plugin_window.h"

class TEtyk2AtrybFrm : public TPluginWindow {
public:
    explicit TEtyk2AtrybFrm(QWidget* owner) : TPluginWindow(owner, "Etyk2AtrybFrm", "Etykiety -> atrybuty") {}
};

extern QPointer<TEtyk2AtrybFrm> Etyk2AtrybFrm;  // null while the window does not exist
