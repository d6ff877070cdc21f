// Widgets of the plug-in's windows in the interactive host, found and clicked as a person does.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QtTest/QTest>

namespace vqad::host::test {

// A widget of the plug-in's windows by its object name (the host may dock them).
template <typename T>
T* FindWidget(const char* name) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = qobject_cast<T*>(w); t && w->objectName() == QLatin1String(name)) return t;
  return nullptr;
}

// A click as a person makes it; a button on a bar the host keeps hidden is pressed directly.
inline void Press(QAbstractButton* b) {
  if (b->isVisible())
    QTest::mouseClick(b, Qt::LeftButton);
  else
    b->click();
  QCoreApplication::processEvents();
}

}  // namespace vqad::host::test
