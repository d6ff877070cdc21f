#pragma once
// Controls of a window found and worked as a user would (forms tests only: needs QtTest).
#include <QCheckBox>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace vqtest {

// The form's child control of that name; a test failure if there is none.
template <class T>
T* Find(const QWidget& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << "no control " << name;
    return w;
}

inline QStringList Texts(const QListWidget* l) {
    QStringList texts;
    for (int i = 0; i < l->count(); ++i) texts << l->item(i)->text();
    return texts;
}

// A click on the box's indicator, as a user would (a stretched box ignores clicks beside its text).
inline void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

}  // namespace vqtest
