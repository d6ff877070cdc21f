// What a button draws in a rendering of its window: the pixels of its middle (its menu arrow and
// frame left out) that differ from its corner, so an image or a caption counts and a blank does not.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdlib>

namespace vqtest {

// r: the button's rectangle in the image's pixels; scale: the image's pixels per widget pixel.
inline int DrawnPixels(const QImage& image, const QRect& r, qreal scale) {
    const QRect middle = r.adjusted(r.width() / 5, r.height() / 5, -r.width() / 5, -r.height() / 5);
    const QColor ground = image.pixelColor(r.topLeft() + QPoint(2, 2) * scale);
    int drawn = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) > 60)
                ++drawn;
        }
    return drawn;
}

}  // namespace vqtest
