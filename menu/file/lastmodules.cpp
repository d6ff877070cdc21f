/*
 * Turns the text of the last-modules file into a list in file order, duplicates included. Each
 * line is trimmed and then tried as a number; whatever is not wholly one is kept as a file name.
 */
#include "lastmodules.h"

#include <charconv>

namespace zrnmenu {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0'; }

}  // namespace

std::vector<LastModule> ReadLastModules(std::string_view bytes) {
    std::vector<LastModule> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        if (line.empty()) continue;
        int id = -1;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
        LastModule m;
        // "12" becomes built-in 12, while "12.dll" stops at the dot, and "+5" or a number too
        // large for int fails to parse, so all three are kept as file names.
        if (ec == std::errc() && ptr == line.data() + line.size() && id != -1) {
            m.builtIn = true;
            m.id = id;
        } else {
            m.file = std::string(line);
        }
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace zrnmenu

extern "C" std::size_t ZrnMenuReadLastModulesBytes(const std::uint8_t* data, std::size_t size) {
    if (!data) return 0;
    return zrnmenu::ReadLastModules(std::string_view(reinterpret_cast<const char*>(data), size)).size();
}
