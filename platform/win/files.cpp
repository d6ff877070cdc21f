#include "files.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace win {

namespace {

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    const auto st = std::filesystem::status(p, ec);
    return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

// Case-folded form of a file name; names that are not UTF-8 fold their ASCII letters only.
std::string Folded(const std::string& name) {
    const QString q = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const QByteArray back = q.toUtf8();
    if (back.size() == static_cast<qsizetype>(name.size()) && std::equal(name.begin(), name.end(), back.begin()))
        return q.toCaseFolded().toStdString();
    std::string out = name;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& path) {
    if (path.filename().empty()) return std::nullopt;
    if (IsFile(path)) return path;

    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string wanted = Folded(path.filename().string());
    std::optional<std::string> best;  // the first match by name, so the answer does not depend on folder order
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Folded(name) != wanted || !IsFile(it->path())) continue;
        if (!best || name < *best) best = name;
    }
    if (!best) return std::nullopt;
    return path.has_parent_path() ? path.parent_path() / *best : std::filesystem::path(*best);
}

bool FileExistsNoCase(const std::filesystem::path& path) { return FindFileNoCase(path).has_value(); }

}  // namespace win
