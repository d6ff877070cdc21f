// The texture error log in the user's state folder.
#include "texture_log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Without a home: a private folder of this process under the temporary folder, never a fixed name
// there that another user could have planted.
std::filesystem::path PrivateFallback() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / "pixora-XXXXXX").string();
        return mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::path();
    }();
    return folder;
}

}  // namespace

std::string TextureLogPath() {
    std::filesystem::path dir;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) dir = state;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".local/state";
    else if (dir = PrivateFallback(); dir.empty()) return {};
    return (dir / "pixora" / "RastryTekstury.log").string();
}

void WriteTextureLog(const char* text) {
    const std::string file = TextureLogPath();
    if (file.empty()) return;
    const std::filesystem::path path(file);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::trunc | std::ios::binary);
    if (out) out << (text ? text : "") << "\r\n";
}
