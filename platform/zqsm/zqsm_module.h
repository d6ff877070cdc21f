#pragma once
// State of the session library inside the process.
#include <string>

class TOracleSession;
namespace doa {
struct DatabaseSettings;
}

namespace zqsm {

TOracleSession* HostSession();  // null before start
void SetLastError(const std::string& text);
void RollbackOwnTransaction();  // at stop
void CopyText(const std::string& text, char* out, int size);
// What the connection watch last knew; start and stop set it without reporting. A start gives
// the settings a lost connection is opened on again.
void SetConnectionState(bool connected, const doa::DatabaseSettings* settings = nullptr);

}  // namespace zqsm
