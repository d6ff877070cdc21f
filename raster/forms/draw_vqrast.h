#pragma once
// An empty form: its presence tells the catalogue that the host view may be refreshed.
#include <QWidget>

class T_drawVQrast : public QWidget {
    Q_OBJECT
public:
    explicit T_drawVQrast(QWidget* owner = nullptr);
};
