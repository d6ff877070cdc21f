#pragma once
// Running alone, the program loads the session library at start (as it loads the coordinate
// library) and opens the database of its settings; inside a host, the host has done both.
#include "module.h"

class PixoraSessionModule {
public:
    PixoraSessionModule();
    ~PixoraSessionModule();
    PixoraSessionModule(const PixoraSessionModule&) = delete;
    PixoraSessionModule& operator=(const PixoraSessionModule&) = delete;

private:
    win::HMODULE module_ = nullptr;
};
