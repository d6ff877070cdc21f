/*
 * Hands a file-name prompt to the platform's file dialog after rewriting the filter pairs in Qt's
 * syntax. The incoming fileName serves as the proposed name.
 */
#include "prompt_file.h"

#include <vector>

#include "win/msgbox.h"

namespace vcl {

namespace {
// Runs one step past the end to store the last piece. Empty pieces are kept, so descriptions and
// patterns stay paired.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}
}  // namespace

std::string FilterToQt(const std::string& filter) {
    if (filter.empty()) return {};
    const std::vector<std::string> parts = Split(filter, '|');
    std::string out;
    // A last piece without a partner is dropped, such as the empty one after a trailing bar.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        // As a wildcard, *.* asks for a dot in the name, while * also matches names without one.
        if (patterns == "*.*") patterns = "*";
        if (!out.empty()) out += ";;";
        out += parts[i] + " (" + patterns + ")";
    }
    return out;
}

bool PromptForFileName(std::string& fileName, const std::string& filter, const std::string& defaultExt,
                       const std::string& title, const std::string& initialDir, bool saveDialog) {
    win::FileDialogCall call;
    call.kind = saveDialog ? win::FileDialogKind::Save : win::FileDialogKind::Open;
    call.title = title;
    call.directory = initialDir;
    call.filter = FilterToQt(filter);
    call.defaultExt = defaultExt;
    call.proposedName = fileName;
    const std::optional<std::string> chosen = win::ShowFileDialog(call);
    if (!chosen) return false;
    fileName = *chosen;
    return true;
}

}  // namespace vcl
