#pragma once
// The object list window: the drawing's objects by type, sortable, with jumps and marks.
// First home: the window exists and shows; its controls come with its own work.
#include <QPointer>

#include "plugin_window.h"

class TListaObiektowFrm : public TPluginWindow {
public:
    explicit TListaObiektowFrm(QWidget* owner) : TPluginWindow(owner, "ListaObiektowFrm", "Lista obiektów") {}
};

extern QPointer<TListaObiektowFrm> ListaObiektowFrm;  // null while the window does not exist
