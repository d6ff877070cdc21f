#include "menu_test_support.h"

namespace menutest {

std::vector<std::string>& ModuleLog() {
    static std::vector<std::string> log;
    return log;
}

Boxes::Boxes() {
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
        calls.push_back(c);
        return answer;
    });
}
Boxes::~Boxes() { win::SetMessageBoxAnswerer({}); }

std::vector<std::string> Boxes::Texts() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.text);
    return out;
}

}  // namespace menutest

// The test modules report here (found by name in the process).
extern "C" __attribute__((visibility("default"))) void MenuTestLog(const char* what) {
    menutest::ModuleLog().push_back(what);
}
