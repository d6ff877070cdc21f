#pragma once
// Icons drawn from SVG files (resources or paths), rendered at the size and device-pixel ratio
// asked for, so they stay sharp at any scale.
#include <QIcon>
#include <QString>
#include <span>

class QWidget;

namespace vcl {
class TToolbarButton97;
}

namespace vcl {

// The icon of an SVG file; a null icon when the file is missing or not a valid SVG.
QIcon SvgIcon(const QString& path);
// The icon of folder/image.svg.
QIcon SvgIcon(const QString& folder, const char* image);

// A button's image: the button's component name and the SVG file's name without ".svg".
struct TButtonImage {
    const char* button;
    const char* image;
};

// Gives every button of the table found under root (TToolbarButton97) the image folder/image.svg.
// Names the window does not have are left out.
void SetButtonImages(QWidget* root, std::span<const TButtonImage> images, const QString& folder);

// An image of an image list: its index and the SVG file's name without ".svg".
struct TIndexedImage {
    int index;
    const char* image;
};

// Gives the button (when not null) an image list of folder/image.svg files, owned by the button.
void SetButtonImageList(TToolbarButton97* button, std::span<const TIndexedImage> images, const QString& folder);

}  // namespace vcl
