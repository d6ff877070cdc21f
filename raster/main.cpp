#include <QApplication>

#include "imgf_vqrast.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixora"));
    // Until the converter window takes over, the raster engine window is the program's window.
    T_imgfVQrast window;
    window.show();
    return app.exec();
}
