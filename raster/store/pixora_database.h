#pragma once
// Running alone, the program loads the session library at start (as it loads the coordinate
// library) and opens the database of its settings; inside a host, the host has done both.
#include <functional>
#include <string>

#include "win/module.h"

class PixoraSessionModule {
public:
    PixoraSessionModule();
    ~PixoraSessionModule();
    PixoraSessionModule(const PixoraSessionModule&) = delete;
    PixoraSessionModule& operator=(const PixoraSessionModule&) = delete;

    // Running alone, the session library's watch tells this of a lost connection (false) and of
    // one opened again (true); inside a host the host's notice does.
    void WatchConnection(std::function<void(bool connected)> changed);
    // The database the start opened and where its settings came from; "" when none was.
    const std::string& Opened() const { return opened_; }

private:
    static void Changed(void* self, int connected);

    win::HMODULE module_ = nullptr;
    std::function<void(bool)> changed_;
    std::string opened_;
};
