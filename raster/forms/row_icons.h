#pragma once
// The converter list's row images, drawn in code: 0 a green tick (done), 1 a red cross (failed),
// 2 a yellow question mark (not processed yet), 3 an amber equals sign (written without the
// change the batch makes).
#include <QIcon>
#include <QList>

constexpr int kRowIconSize = 16;
constexpr int kRowIconCount = 4;

// The icons in their index order.
QList<QIcon> MakeRowIcons();
