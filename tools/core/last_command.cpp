/*
 * Keeps one command text per object type and variant as entries of a single profile section.
 * Writing and reading build the path and the key with the same two helpers, so what is stored for
 * a pair is found again for it.
 */
#include "tools/core/last_command.h"

#include <filesystem>

#include "vqshared/host_binding.h"
#include "win/profile.h"
#include "vqad/intf/vqadintf.h"

namespace {
constexpr const char* kSection = "ostatnia_komenda";
constexpr std::size_t kBufferSize = 500;
}  // namespace

std::string LastCommandIniPath() {
    TVQadInterface* intf = BindVQadInterface();
    if (!intf) return {};
    return (std::filesystem::path(intf->GetWorkDirectory()) / "ostatnia_komenda.ini").string();
}

std::string LastCommandKey(int objectType, std::int16_t variant) {
    std::string key = std::to_string(objectType);
    // Type 120 gives "120" with variant 0 and "120.3" with variant 3.
    if (variant != 0) key += "." + std::to_string(variant);
    return key;
}

void WriteLastCommand(int objectType, std::int16_t variant, const std::string& command) {
    const std::string path = LastCommandIniPath();
    if (path.empty()) return;
    win::WritePrivateProfileString(kSection, LastCommandKey(objectType, variant), command, path);
}

void ReadLastCommand(std::string& command, int objectType, std::int16_t variant) {
    // Cleared first, so the caller's old text does not survive when there is no host.
    command.clear();
    const std::string path = LastCommandIniPath();
    if (path.empty()) return;
    command = win::GetPrivateProfileString(kSection, LastCommandKey(objectType, variant), "", kBufferSize, path);
}
