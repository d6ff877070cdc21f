#pragma once
// The conversion window: rules that turn imported elements into map objects.
// First home: the window exists and shows; its controls come with its own work.
#include <QPointer>

#include "plugin_window.h"

class TObiektowanieFrm : public TPluginWindow {
public:
    explicit TObiektowanieFrm(QWidget* owner) : TPluginWindow(owner, "ObiektowanieFrm", "Obiektowanie") {}
};

extern QPointer<TObiektowanieFrm> ObiektowanieFrm;  // null while the window does not exist
