#pragma once
// Qt keeps every type registration for the life of the process, pointing at the type's interface
// where the module that first used the type keeps it. A module that leaves the process takes those
// interfaces with it, and the next registration of the same name (the module loaded again) reads
// them. Its registrations are withdrawn before it is closed, and made again when it stays.
#include <vector>

namespace QtPrivate {
class QMetaTypeInterface;
}

namespace win {

using QtTypeInterfaces = std::vector<const QtPrivate::QMetaTypeInterface*>;

// Withdraws the registrations whose interface lies in the module; returns them in the order of
// their ids.
QtTypeInterfaces WithdrawQtTypes(void* module);
// Registers them again, in that order, so that they get the ids they had.
void RegisterQtTypesAgain(const QtTypeInterfaces& types);

}  // namespace win
