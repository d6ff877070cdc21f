#pragma once
// What Qt keeps of a module after the module is unloaded. Qt keeps every type registration for the
// life of the process, pointing at the type's interface where the module that first used the type
// keeps it; its caches keep the texts they were given, and a text made from a literal points into
// the module's file. A module that leaves the process takes both with it, and the next use reads
// them (the module loaded again, a tab bar laying out its titles).
#include <QString>

#include <vector>

namespace QtPrivate {
class QMetaTypeInterface;
}

namespace win {

using QtTypeInterfaces = std::vector<const QtPrivate::QMetaTypeInterface*>;

// Withdraws the registrations whose interface lies in the module (before it is closed); returns
// them in the order of their ids.
QtTypeInterfaces WithdrawQtTypes(void* module);
// Registers them again, in that order, so that they get the ids they had (the module stayed).
void RegisterQtTypesAgain(const QtTypeInterfaces& types);

// A copy of the text with characters of its own, for what outlives the module the text came from.
QString OwnedText(const QString& text);

}  // namespace win
