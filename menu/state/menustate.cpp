/*
 * Keeps the start flag and three paths in variables that one call fills together, hands the paths
 * out by reference, and reads the command line afresh on each request.
 */
#include "menustate.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zrnmenu {
namespace {
bool g_started = false;
std::string g_mainIni, g_formsIni, g_helpPath;
}

bool MenuStarted() { return g_started; }

void SetMenuStarted(std::string mainIni, std::string formsIni, std::string helpPath) {
    g_mainIni = std::move(mainIni);
    g_formsIni = std::move(formsIni);
    g_helpPath = std::move(helpPath);
    g_started = true;
}

const std::string& HelpPath() { return g_helpPath; }
const std::string& FormsIniPath() { return g_formsIni; }
const std::string& MainIniPath() { return g_mainIni; }

std::string CommandLine() {
    std::string line;
    if (const char* over = std::getenv("VQ_COMMAND_LINE")) {
        line = over;
    } else {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        line = ss.str();
        // The kernel ends each argument with a zero byte, so "vqad\0a.ini\0" becomes "vqad a.ini "
        // with a blank at the end.
        for (char& c : line)
            if (c == '\0') c = ' ';
    }
    return line;
}

std::string UpperCommandLine() {
    std::string line = CommandLine();
    // toupper is undefined for negative values, which a plain char above 127 may be.
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return line;
}

}  // namespace zrnmenu
