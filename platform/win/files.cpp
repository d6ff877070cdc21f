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

// A listed entry that is a file: the type the listing gave, without a call to the system unless
// the entry is a link (then what it points to).
bool IsFile(const std::filesystem::directory_entry& e) {
    std::error_code ec;
    const bool exists = e.exists(ec);
    return !ec && exists && !e.is_directory(ec) && !ec;
}

// Case-folded form of a file name; names that are not UTF-8 fold their ASCII letters only.
std::string Folded(const std::string& name) {
    // Plain ASCII folds to its lower case letters.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out = name;
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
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
        if (Folded(name) != wanted || !IsFile(*it)) continue;
        if (!best || name < *best) best = name;
    }
    if (!best) return std::nullopt;
    return path.has_parent_path() ? path.parent_path() / *best : std::filesystem::path(*best);
}

bool FileExistsNoCase(const std::filesystem::path& path) { return FindFileNoCase(path).has_value(); }

FolderIndex::FolderIndex(const std::filesystem::path& folder) : folder_(folder) {
    std::error_code ec;
    const std::filesystem::path listed = folder.empty() ? std::filesystem::path(".") : folder;
    for (std::filesystem::directory_iterator it(listed, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsFile(*it)) continue;
        const std::string name = it->path().filename().string();
        exact_.insert(name);
        // The least name of a folded group, so the answer does not depend on listing order.
        auto [pos, added] = folded_.emplace(Folded(name), name);
        if (!added && name < pos->second) pos->second = name;
    }
}

std::optional<std::filesystem::path> FolderIndex::Find(const std::string& fileName) const {
    if (fileName.empty()) return std::nullopt;
    std::string name = fileName;
    if (!exact_.count(name)) {
        const auto it = folded_.find(Folded(fileName));
        if (it == folded_.end()) return std::nullopt;
        name = it->second;
    }
    return folder_.empty() ? std::filesystem::path(name) : folder_ / name;
}

}  // namespace win
