#pragma once
// Cursor pixel window: the pixel of the selected raster under the host's cursor and its colour.
#include <QWidget>
#include <functional>

class QLabel;
class QStatusBar;

class T_ijShowVQrast : public QWidget {
    Q_OBJECT
public:
    explicit T_ijShowVQrast(QWidget* owner = nullptr);

    // Panel i of the status bar (0 "i,j=", 1 and 2 the pixel, 3 the raster, 4 the colour text).
    QLabel* Panel(int i) const { return panels_[i]; }

    QStatusBar* statBar = nullptr;
    QLabel* pnKolor = nullptr;
    std::function<void()> onClose;  // the window's close query (closing is allowed)

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* panels_[5] = {};
};
