#pragma once
// The class library's HTML viewer over a text browser: pages loaded from a string, link clicks
// handed to the owner first (fragment links scroll when the owner leaves them).
#include <QTextBrowser>
#include <functional>
#include <string>

namespace vcl {

class THTMLViewer : public QTextBrowser {
public:
    explicit THTMLViewer(QWidget* parent = nullptr);

    void LoadFromString(const std::string& html, const std::string& base = {});
    const std::string& DocumentSource() const { return source_; }
    // Clicks a link as the user would.
    void ClickLink(const std::string& target);

    // Answers true when it handled the target.
    std::function<bool(const std::string& target)> OnHotSpotClick;
    // A mouse button pressed at a point of the viewport (after the viewer took the press).
    std::function<void(Qt::MouseButton button, const QPoint& at)> OnMouseDown;

    // The position in DocumentSource() of the table cell under a point of the viewport (just past
    // the cell's opening tag); -1 when the point is in no cell.
    int FindSourcePos(const QPoint& at) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::string source_;
};

}  // namespace vcl
