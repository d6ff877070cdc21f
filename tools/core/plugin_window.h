#pragma once
// A window of the plug-in: a top-level window (beside its owner) with the name the form storage
// and the tests find it by.
#include <QWidget>

class QAbstractButton;

class TPluginWindow : public QWidget {
    Q_OBJECT
public:
    TPluginWindow(QWidget* owner, const char* name, const char* title);

    // Shows the window application-modal until ok (1) or cancel (2) is clicked, then hides it.
    int ShowModalUntil(QAbstractButton* ok, QAbstractButton* cancel);
};
