/*
 * Installs answerers for message boxes and file dialogs, and swaps the program's INI file and
 * decimal separator. The answerers keep references to the caller's containers, which must outlive
 * them.
 */
#include "helper_answers.h"

#include "vcl/form_storage.h"
#include "vcl/vcl.h"

namespace vqtest {

void RecordMessageBoxes(std::vector<win::MessageBoxCall>& boxes, const int* answer) {
    win::SetMessageBoxAnswerer([&boxes, answer](const win::MessageBoxCall& call) {
        boxes.push_back(call);
        return answer ? *answer : win::IDOK;
    });
}

void AnswerFileDialogs(std::vector<win::FileDialogCall>& calls, std::deque<std::optional<std::string>>& answers) {
    win::SetFileDialogAnswerer([&calls, &answers](const win::FileDialogCall& call) -> std::optional<std::string> {
        calls.push_back(call);
        // A nullopt entry cancels one dialog on purpose: with {"a.tif", nullopt, "b.tif"} the
        // second is cancelled and the third gets b.tif.
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

std::string RecordedBoxes::Texts() const {
    std::string all;
    for (const auto& c : calls) all += c.caption + ": " + c.text + "\n";
    return all;
}

void ProgramIniSwap::Use(const std::filesystem::path& ini, bool pointSeparator) {
    before_ = vcl::ProgramIniFile();
    vcl::SetProgramIniFile(ini);
    separatorSet_ = pointSeparator;
    if (pointSeparator) {
        separator_ = vcl::DecimalSeparator();
        vcl::SetDecimalSeparator('.');
    }
}

// Call it after Use, since before_ is an empty path until then. The separator is put back just
// when Use changed it.
void ProgramIniSwap::Restore() {
    if (separatorSet_) vcl::SetDecimalSeparator(separator_);
    vcl::SetProgramIniFile(before_);
}

}  // namespace vqtest
