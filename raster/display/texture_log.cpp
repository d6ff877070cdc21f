// The texture error log in the user's state folder.
#include "texture_log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string TextureLogPath() {
    std::filesystem::path dir;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) dir = state;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".local/state";
    else dir = std::filesystem::temp_directory_path();
    return (dir / "pixora" / "RastryTekstury.log").string();
}

void WriteTextureLog(const char* text) {
    const std::filesystem::path path(TextureLogPath());
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::trunc | std::ios::binary);
    if (out) out << (text ? text : "") << "\r\n";
}
