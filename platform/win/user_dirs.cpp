/*
 * Reads the environment afresh on each call, so a variable changed meanwhile takes effect at once.
 */
#include "user_dirs.h"

#include <cstdlib>

namespace win {

std::filesystem::path UserDir(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && *v) return v;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / fallback;
}

}  // namespace win
