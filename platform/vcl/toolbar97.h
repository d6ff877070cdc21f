#pragma once
// Dockable tool bars as the class library's Toolbar97 pack offers them, over Qt: a dock, bars and
// tool windows that are docked in a dock or float (remembering the last dock), and flat buttons
// with a caption, a group index and a Down state.
#include <QFrame>
#include <QIcon>
#include <QToolButton>
#include <functional>
#include <map>

namespace vcl {

class FlowLayout;
class TDock97;

// A bar or tool window, made as a child of its form (neither docked nor floating) until it is
// docked or floated. Visible/Hide follow the form's own visibility rules (isVisibleTo).
class TCustomToolWindow97 : public QFrame {
    Q_OBJECT
public:
    TCustomToolWindow97(QWidget* form, const QString& name, const QString& caption);

    const QString& Caption() const { return caption_; }
    // The dock it sits in, or null while it floats.
    TDock97* DockedTo() const { return dockedTo_; }
    // The dock it sat in last (null when it never was docked).
    TDock97* LastDock() const { return lastDock_; }
    bool Docked() const { return dockedTo_ != nullptr; }
    // Docks into dock, or floats over the form when dock is null (hidden until shown).
    void SetDockedTo(TDock97* dock);
    // The client area where controls go (buttons of a bar, a list of a tool window).
    QWidget* Client() { return this; }
    // Lets the controls wrap into rows when the dock is narrower than one row of them (a bar docked
    // at a side); they keep their order.
    void SetWrapping();

protected:
    // A bar's hint is a placement code for the host, never shown: a control without a hint of its
    // own shows none rather than its bar's.
    bool event(QEvent* e) override;

private:
    QWidget* form_;
    QString caption_;
    TDock97* dockedTo_ = nullptr;
    TDock97* lastDock_ = nullptr;
};

class TToolbar97 : public TCustomToolWindow97 {
    Q_OBJECT
public:
    using TCustomToolWindow97::TCustomToolWindow97;
};

class TToolWindow97 : public TCustomToolWindow97 {
    Q_OBJECT
public:
    using TCustomToolWindow97::TCustomToolWindow97;
};

// Holds docked bars side by side, in as many rows as the width needs.
class TDock97 : public QWidget {
    Q_OBJECT
public:
    TDock97(QWidget* parent, const QString& name);
    void Insert(TCustomToolWindow97* bar);

private:
    FlowLayout* layout_;
};

// Images by index, shared by the buttons that switch between them (a mode shown by its image).
using TImageList97 = std::map<int, QIcon>;

// A flat button: caption (its text), image, group index (non-zero: it keeps a Down state),
// OnClick, and the class library's free Tag and its image-list index (kept by the form storage).
// A button with an image shows it, with the caption beside it when it has one.
class TToolbarButton97 : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int tag READ Tag WRITE SetTag)
    Q_PROPERTY(int imageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QIcon image READ Image WRITE SetImage)
public:
    TToolbarButton97(TCustomToolWindow97* bar, const QString& name, const QString& caption, int groupIndex = 0);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int GroupIndex() const { return groupIndex_; }
    bool Down() const { return isChecked(); }
    void SetDown(bool down) { setChecked(down); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    bool Flat() const { return autoRaise(); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    int ImageIndex() const { return imageIndex_; }
    // With an image list, the image follows the index when the list has one for it.
    void SetImageIndex(int index);
    const QIcon& Image() const { return image_; }
    void SetImage(const QIcon& image);
    // Not owned; it outlives the button. The image follows the current index at once.
    void SetImageList(const TImageList97* images);

    // Runs on a mouse click (after the Down toggle) and when code presses the button.
    std::function<void(TToolbarButton97*)> OnClick;

private:
    QString caption_;
    int groupIndex_;
    int tag_ = 0;
    int imageIndex_ = -1;
    QIcon image_;
    const TImageList97* images_ = nullptr;
    void ShowCaptionAndImage();
};

}  // namespace vcl
