#pragma once
// The object list window: the drawing's objects by type, sortable, with jumps and marks.
// First home: the window exists and shows; its controls come with its own work.
#include <QWidget>

class TListaObiektowFrm : public QWidget {
    Q_OBJECT
public:
    explicit TListaObiektowFrm(QWidget* owner);
    ~TListaObiektowFrm() override;
};

extern TListaObiektowFrm* ListaObiektowFrm;  // null while the window does not exist
