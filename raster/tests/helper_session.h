#pragma once
// The session library started on the program's settings, as the program does alone; the library
// may stay resident after a stop, so each start is its own.
#include "win/module.h"

namespace vqtest {

class ProgramSession {
    using StartFn = int (*)(const char* iniFile);
    using StopFn = void (*)();

public:
    ProgramSession() : module_(win::LoadLibrary("zqsm.dll")) {
        if (const auto start = module_ ? reinterpret_cast<StartFn>(win::GetProcAddress(module_, "zqsm_Start")) : nullptr)
            start(nullptr);
    }
    ~ProgramSession() {
        if (!module_) return;
        if (const auto stop = reinterpret_cast<StopFn>(win::GetProcAddress(module_, "zqsm_Stop"))) stop();
        win::FreeLibrary(module_);
    }
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

private:
    win::HMODULE module_;
};

}  // namespace vqtest
