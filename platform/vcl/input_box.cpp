/*
 * Asks for a line of text and turns shortcut and number texts into values. InputQuery takes its
 * answer from an installed answerer or from a Qt dialog, and both end in one optional, so Cancel
 * is handled in one place. TextToShortCut strips modifier words from the front and leaves the rest
 * to KeyCode, whose 0 for an unknown name discards the modifiers too.
 */
#include "input_box.h"

#include <QApplication>
#include <QInputDialog>
#include <algorithm>
#include <cctype>
#include <utility>

#include "vcl.h"

namespace vcl {

namespace {

// Built on first use, so an answerer can be installed during static initialisation. An empty one
// selects the dialog.
InputBoxAnswerer& Answerer() {
    static InputBoxAnswerer a;
    return a;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Key names the conversion knows besides single characters.
struct KeyName {
    const char* name;
    std::uint16_t vk;
};
constexpr KeyName kKeys[] = {
    {"BKSP", 0x08}, {"TAB", 0x09},   {"ENTER", 0x0D}, {"ESC", 0x1B},  {"SPACE", 0x20}, {"PGUP", 0x21},
    {"PGDN", 0x22}, {"END", 0x23},   {"HOME", 0x24},  {"LEFT", 0x25}, {"UP", 0x26},    {"RIGHT", 0x27},
    {"DOWN", 0x28}, {"INS", 0x2D},   {"DEL", 0x2E},
};

// Expects an upper-case, trimmed name, since the table is compared exactly. Letters and digits are
// their own key codes: K gives 0x4B.
std::uint16_t KeyCode(const std::string& name) {
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (std::isalnum(c)) return c;
        return 0;
    }
    for (const KeyName& k : kKeys)
        if (name == k.name) return k.vk;
    if (name.size() >= 2 && name[0] == 'F') {
        const int n = StrToIntDef(name.substr(1), 0);
        // F1 is 0x70 and the rest follow in order, so F6 gives 0x75.
        if (n >= 1 && n <= 24) return static_cast<std::uint16_t>(0x70 + n - 1);
    }
    return 0;
}

}  // namespace

void SetInputBoxAnswerer(InputBoxAnswerer answerer) { Answerer() = std::move(answerer); }

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    std::optional<std::string> answer;
    if (Answerer()) {
        answer = Answerer()({caption, prompt, value});
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(caption),
                                                   QString::fromStdString(prompt), QLineEdit::Normal,
                                                   QString::fromStdString(value), &ok);
        // The flag tells a confirmed empty text, which counts as an answer, from Cancel.
        if (ok) answer = text.toStdString();
    }
    if (!answer) return false;
    value = *answer;
    return true;
}

std::uint16_t TextToShortCut(const std::string& text) {
    std::string rest = Upper(Trim(text));
    std::uint16_t mods = 0;
    for (;;) {
        const size_t plus = rest.find('+');
        // A plus sign at the very end separates nothing, so "Ctrl+" reaches KeyCode whole and
        // gives 0.
        if (plus == std::string::npos || plus + 1 >= rest.size()) break;
        const std::string word = Trim(rest.substr(0, plus));
        if (word == "SHIFT") mods |= scShift;
        else if (word == "CTRL") mods |= scCtrl;
        else if (word == "ALT") mods |= scAlt;
        else break;
        rest = Trim(rest.substr(plus + 1));
    }
    const std::uint16_t key = KeyCode(rest);
    // The modifier bits lie above the key codes, so they combine without overlap: "Shift+Ctrl+K"
    // gives 0x2000 | 0x4000 | 0x4B = 0x604B.
    return key ? static_cast<std::uint16_t>(key | mods) : 0;
}

int StrToIntDef(const std::string& s, int def) {
    int v = 0;
    return TryStrToInt(s, v) ? v : def;
}

}  // namespace vcl
