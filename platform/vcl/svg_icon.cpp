/*
 * Makes icons that are drawn from SVG each time a size is asked for, and hands them to toolbar
 * buttons singly or as an image list. A QIcon owns an engine, and the engine shares its parsed
 * renderer with its clones. Pixmap requests end in scaledPixmap, which draws through paint.
 */
#include "svg_icon.h"

#include "toolbar97.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <memory>

namespace vcl {

namespace {

class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(std::shared_ptr<QSvgRenderer> renderer) : renderer_(std::move(renderer)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        // Multiplied into the painter's own opacity, so that a caller drawing at 0.5 gets 0.2 and
        // not 0.4.
        if (mode == QIcon::Disabled) painter->setOpacity(painter->opacity() * 0.4);
        renderer_->render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in device pixels already (the logical size times scale).
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (size.isEmpty()) return {};
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        {
            // The block ends the painter before the pixmap is changed and returned.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            paint(&p, QRect(QPoint(0, 0), size), mode, state);
        }
        // Set after the drawing, which counts in device pixels: 32 by 32 at scale 2 is filled
        // whole and then counts as 16 by 16.
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(renderer_); }
    QString key() const override { return QStringLiteral("vcl-svg"); }

private:
    std::shared_ptr<QSvgRenderer> renderer_;
};

// An image list that lives as long as its button.
class ImageListOwner : public QObject {
public:
    using QObject::QObject;
    TImageList97 images;
};

}  // namespace

QIcon SvgIcon(const QString& path) {
    auto renderer = std::make_shared<QSvgRenderer>(path);
    // Without this check a bad file would give an icon that is not null but draws nothing.
    if (!renderer->isValid()) return {};
    return QIcon(new SvgIconEngine(std::move(renderer)));
}

QIcon SvgIcon(const QString& folder, const char* image) {
    return SvgIcon(folder + QLatin1Char('/') + QString::fromLatin1(image) + QStringLiteral(".svg"));
}

void SetButtonImages(QWidget* root, std::span<const TButtonImage> images, const QString& folder) {
    for (const TButtonImage& i : images)
        for (auto* b : root->findChildren<TToolbarButton97*>(QString::fromLatin1(i.button)))
            b->SetImage(SvgIcon(folder, i.image));
}

void SetButtonImageList(TToolbarButton97* button, std::span<const TIndexedImage> images, const QString& folder) {
    if (!button) return;
    // A child of the button, so Qt deletes it with the button; the button is given a pointer to
    // the list inside it.
    auto* owner = new ImageListOwner(button);
    for (const TIndexedImage& i : images) owner->images[i.index] = SvgIcon(folder, i.image);
    button->SetImageList(&owner->images);
}

}  // namespace vcl
