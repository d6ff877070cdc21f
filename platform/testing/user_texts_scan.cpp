// The texts a user reads, as each module's sources give them: boxes, captions, hints, prompts,
// menus, message lines and the exception texts the boxes show after "ERROR:". None is English.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "english_words.h"

namespace fs = std::filesystem;

namespace {

struct Literal {
    int line;
    std::string text;
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A key, a file or a property name rather than words: no space, and a sign words do not have.
bool IsName(const std::string& text) {
    return text.find_first_of(" \n") == std::string::npos && text.find_first_of("-_./:") != std::string::npos;
}

// Calls, constructs and variables whose text a user reads (any case); "throw" for the exceptions
// the boxes show.
bool HandsTextToAUser(std::string name) {
    static constexpr std::string_view kParts[] = {
        "message", "box",    "report", "caption", "hint",   "prompt", "title",     "tooltip", "text",
        "label",   "button", "action", "menu",    "addtab", "status", "exception", "error",   "warning",
        "info",    "ask",    "throw",  "progress"};
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view part : kParts)
        if (name.find(part) != std::string::npos) return true;
    return false;
}

// The string literals of the statements (text between ';', '{' and '}') that hand text to a user;
// comments skipped, adjacent literals joined.
std::vector<Literal> UserLiterals(const std::string& s) {
    std::vector<Literal> out;
    std::vector<Literal> statement;
    bool handsText = false;
    bool joinNext = false;
    int line = 1;
    std::string word;
    const auto endStatement = [&] {
        if (handsText)
            for (Literal& l : statement)
                if (!IsName(l.text)) out.push_back(std::move(l));
        statement.clear();
        handsText = false;
        joinNext = false;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\n') ++line;
        // Preprocessor lines ("#include") hold no text for a user.
        const bool lineStart = i == 0 || s[i - 1] == '\n';
        if (s.compare(i, 2, "//") == 0 || (lineStart && c == '#')) {
            while (i < s.size() && s[i] != '\n') ++i;
            --i;
            continue;
        }
        if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = s.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? s.size() : end + 2;
            for (std::size_t j = i; j < stop; ++j) line += s[j] == '\n';
            i = stop - 1;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            for (; j < s.size() && s[j] != c && s[j] != '\n'; ++j) {
                if (s[j] == '\\' && j + 1 < s.size()) {
                    ++j;
                    text += s[j] == 'n' ? '\n' : s[j];
                } else {
                    text += s[j];
                }
            }
            if (c == '"') {
                if (joinNext && !statement.empty()) statement.back().text += text;
                else statement.push_back({line, text});
                joinNext = true;
            }
            i = j;
            continue;
        }
        if (IsWordChar(c)) {
            word += c;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) && word != "throw") continue;  // the word's next sign
        if (!word.empty()) {
            // A call, a braced construct, an assignment or an addition; not a comparison.
            const bool takes = c == '(' || c == '{' || (c == '=' && s[i + 1] != '=') || (c == '+' && s[i + 1] == '=');
            if (word == "throw" || (takes && HandsTextToAUser(word))) handsText = true;
            word.clear();
        }
        if (!std::isspace(static_cast<unsigned char>(c))) joinNext = false;
        if (c == ';' || c == '{' || c == '}') {
            // A call's braced argument does not end it.
            if (c == '{' && handsText) continue;
            endStatement();
        }
    }
    endStatement();
    return out;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Module {
    const char* name;
    std::vector<const char*> folders;  // under the source tree; their tests are left out
};

TEST(UserTexts, NoModuleShowsEnglish) {
    const Module modules[] = {
        {"host", {"platform/vqad/host", "platform/vqad/intf"}},
        {"menu loader and sheet search", {"menu"}},
        {"raster program", {"raster"}},
        {"design-file plug-in", {"vqdgn/plugin", "vqdgn/import", "vqdgn/export", "vqdgn/linkages"}},
        {"layers", {"layers"}},
    };
    for (const Module& m : modules) {
        SCOPED_TRACE(m.name);
        std::size_t scanned = 0;
        std::string english;
        for (const char* folder : m.folders) {
            const fs::path root = fs::path(VQ_SOURCE_DIR) / folder;
            ASSERT_TRUE(fs::is_directory(root)) << root;
            for (const auto& entry : fs::recursive_directory_iterator(root)) {
                const fs::path& p = entry.path();
                const std::string rel = p.lexically_relative(VQ_SOURCE_DIR).generic_string();
                if (rel.find("/tests/") != std::string::npos || rel.find("/seed/") != std::string::npos) continue;
                if (p.extension() != ".cpp" && p.extension() != ".h") continue;
                for (const Literal& l : UserLiterals(ReadFile(p))) {
                    ++scanned;
                    if (const std::string w = vqtest::EnglishWord(l.text); !w.empty())
                        english += rel + ":" + std::to_string(l.line) + ": \"" + l.text + "\" (" + w + ")\n";
                }
            }
        }
        EXPECT_EQ(english, "");
        EXPECT_GT(scanned, 20u) << "texts found";
    }
}

// The scan itself: which literals count as read by a user.
TEST(UserTexts, LiteralsOfBoxesCaptionsAndThrowsAreTheOnesRead) {
    const struct {
        const char* source;
        std::vector<std::string> read;
    } cases[] = {
        {"MessageError(\"Nie można\", \"Błąd\");", {"Nie można", "Błąd"}},
        {"ErrorBox(\"a \"\n  \"b\");", {"a b"}},
        {"throw vcl::Exception(\"Cannot create file \" + path);", {"Cannot create file "}},
        {"button->setToolTip(QStringLiteral(\"Zapisz\"));", {"Zapisz"}},
        {"kItems[] = {{\"x\", MessageInfo}};", {}},
        {"q.SQL = \"SELECT A FROM B\"; f(\"plain\");", {}},
        {"// MessageError(\"in a comment\");\n/* throw \"too\"; */ x = \"kept out\";", {}},
        {"ReportMessages({\"E Błąd\", \"I Uwaga\"}, list);", {"E Błąd", "I Uwaga"}},
        {"message = \"Brak \" + name; if (text == \"Refresh\") Run();", {"Brak "}},
        {"ErrorBox(\"pixora-last-error\", QStringLiteral(\"plik.wsp\"));", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<std::string> read;
        for (const Literal& l : UserLiterals(c.source)) read.push_back(l.text);
        EXPECT_EQ(read, c.read);
    }
}

TEST(UserTexts, EnglishWordsButNotPolishOrNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cannot create file", "cannot"},
        {"'x' is not a valid floating point value", "is"},
        {"Nie można otworzyć pliku \"a.wsp\"", ""},
        {"Nastąpił wyjątek przy zapisie, ERROR: ", ""},  // a token in capitals
        {"Format GDAL: TIFF, DGN", ""},
        {"Wybierz plik (*.tif) i naciśnij OK", ""},
        {"an error of the file", "an"},
        {"Open the FILE", "open"},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(vqtest::EnglishWord(text), word) << text;
}

}  // namespace
