#pragma once
// Owner-drawn separators of the static menu: a separator whose text is not "-" is a band 16
// pixels high, filled white with a frame, its text in bold 8 points, 4 pixels from the left and 1
// below the top, in the window-text colour.
#include <QProxyStyle>

namespace zrnmenu {

class BandSeparatorStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kHeight = 16;
    static bool IsBand(const QStyleOption* option);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};

}  // namespace zrnmenu
