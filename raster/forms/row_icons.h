#pragma once
// The converter list's row images, drawn in code: 0 a green tick (done), 1 a red cross (failed),
// 2 a yellow question mark (not processed yet).
#include <QIcon>
#include <QList>

constexpr int kRowIconSize = 16;
constexpr int kRowIconCount = 3;

// The three icons in their index order.
QList<QIcon> MakeRowIcons();
