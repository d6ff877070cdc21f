/*
 * Doubles a window's font, enlarges the window by half and checks with gtest where its controls
 * end up. ExpectUsableWhenGrown drives the rest: the filters pick the outermost visible controls,
 * each one is measured in window coordinates, and the rectangles gathered on the way are then
 * compared in pairs. It needs a running QApplication, and it leaves the window shown with the
 * larger font and size.
 */
#pragma once
// A window with a grown font and size: every control stays inside it, none covers another and no
// caption is cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QtTest/QTest>
#include <string>
#include <utility>
#include <vector>

namespace vqtest {

// Controls a user reads or works; parts of composite controls and the contents of scrolled views
// belong to their control.
inline bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Climbs the parents and stops before the window itself, so the line edit inside a spin box counts
// as part of the spin box and is not reported as covering it.
inline bool InsideAnotherControl(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (IsControl(p)) return true;
    return false;
}

// The text a control shows whole: a label's or a button's caption.
inline QString ShownText(const QWidget* w) {
    // A wrapping label yields no text, which skips the size hint test: its height depends on the
    // width it is given.
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->wordWrap() ? QString() : l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return {};
}

inline std::string Describe(const QWidget* w, const QRect& r) {
    return (w->metaObject()->className() + QStringLiteral(" ") + w->objectName() + QStringLiteral(" \"") +
            ShownText(w) + QStringLiteral("\" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()))
        .toStdString();
}

inline void ExpectUsableWhenGrown(QWidget& window) {
    QFont font = window.font();
    font.setPointSizeF(font.pointSizeF() * 2);
    window.setFont(font);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A window of 400x300 becomes 600x450; the events run next so that the layouts have moved the
    // controls before they are measured.
    window.resize(window.size() * 3 / 2);
    QCoreApplication::processEvents();
    const QRect area = window.rect();
    std::vector<std::pair<const QWidget*, QRect>> controls;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // isVisibleTo leaves out controls on hidden pages, which may share a place with visible
        // ones.
        if (!w->isVisibleTo(&window) || w->isWindow() || !IsControl(w) || InsideAnotherControl(w, &window)) continue;
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(r)) << Describe(w, r) << " outside " << window.width() << "x" << window.height();
        const QString text = ShownText(w);
        if (!text.isEmpty()) {
            const QSize hint = w->sizeHint();
            EXPECT_TRUE(hint.width() <= r.width() && hint.height() <= r.height())
                << Describe(w, r) << " cut, needs " << hint.width() << "x" << hint.height();
        }
        controls.emplace_back(w, r);
    }
    // Each pair is tested once. Neighbours that only touch pass: x 0 with width 10 ends at pixel
    // 9, so a control starting at 10 does not intersect it.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i].second.intersects(controls[j].second))
                << Describe(controls[i].first, controls[i].second) << " covers "
                << Describe(controls[j].first, controls[j].second);
    // Without this a window in which no control was found would pass.
    EXPECT_FALSE(controls.empty());
}

}  // namespace vqtest
