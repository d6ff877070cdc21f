#pragma once
// Message boxes and file dialogs answered by the test, and the program's INI file moved into the
// test's folder.
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "win/msgbox.h"

namespace vqtest {

// Message boxes recorded into `boxes` and answered with *answer (read at each box; IDOK without
// one) until the answerer is cleared.
void RecordMessageBoxes(std::vector<win::MessageBoxCall>& boxes, const int* answer = nullptr);

// File dialogs recorded into `calls` and answered from the front of `answers`; cancelled once
// it runs dry. Lasts until the answerer is cleared.
void AnswerFileDialogs(std::vector<win::FileDialogCall>& calls, std::deque<std::optional<std::string>>& answers);

// Message boxes shown while the object lives, all answered IDOK.
struct RecordedBoxes {
    std::vector<win::MessageBoxCall> calls;
    int answer = win::IDOK;

    RecordedBoxes() { RecordMessageBoxes(calls, &answer); }
    ~RecordedBoxes() { win::SetMessageBoxAnswerer({}); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    // "caption: text" of every box, one a line.
    std::string Texts() const;
};

// The program's INI file swapped for a test's one (with '.' as the decimal separator if asked);
// Restore puts back what was there before.
class ProgramIniSwap {
public:
    void Use(const std::filesystem::path& ini, bool pointSeparator);
    void Restore();

private:
    std::filesystem::path before_;
    char separator_ = '.';
    bool separatorSet_ = false;
};

}  // namespace vqtest
