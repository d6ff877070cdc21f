/*
 * Keeps an item's tag as a 64-bit integer in the QAction's data.
 */
#include "module_host.h"

#include <QAction>
#include <QVariant>

namespace zrnmenu {

qint64 ModuleHost::Tag(const QAction* a) { return a ? a->data().toLongLong() : 0; }
void ModuleHost::SetTag(QAction* a, qint64 tag) { a->setData(QVariant::fromValue<qlonglong>(tag)); }

}  // namespace zrnmenu
