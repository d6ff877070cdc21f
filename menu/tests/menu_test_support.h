#pragma once
// What the menu tests share: message boxes answered and recorded, the test modules' call log.
#include <string>
#include <vector>

#include "win/msgbox.h"

namespace menutest {

std::vector<std::string>& ModuleLog();

struct Boxes {
    std::vector<win::MessageBoxCall> calls;
    int answer = win::IDOK;
    Boxes();
    ~Boxes();
    std::vector<std::string> Texts() const;
};

}  // namespace menutest
