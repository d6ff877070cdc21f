#pragma once
// State of the session library inside the process.
#include <filesystem>
#include <string>

class TOracleSession;
namespace doa {
struct DatabaseSettings;
}

namespace zqsm {

TOracleSession* HostSession();  // null before start
// The suite's own settings, $XDG_CONFIG_HOME/zrn/zrn.ini: the office's database settings
// ([Database]) for every program of the suite.
std::filesystem::path SuiteIniFile();
void SetLastError(const std::string& text);
void RollbackOwnTransaction();  // at stop
void CopyText(const std::string& text, char* out, int size);
// What the connection watch last knew; start and stop set it without reporting. A start gives
// the settings a lost connection is opened on again.
void SetConnectionState(bool connected, const doa::DatabaseSettings* settings = nullptr);

}  // namespace zqsm
