#pragma once
// State of the session library inside the process.
#include <string>

class TOracleSession;

namespace zqsm {

TOracleSession* HostSession();  // null before start
void SetLastError(const std::string& text);
void RollbackOwnTransaction();  // at stop
void CopyText(const std::string& text, char* out, int size);
// What the connection watch last knew; start and stop set it without reporting.
void SetConnectionState(bool connected);

}  // namespace zqsm
