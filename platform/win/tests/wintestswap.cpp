// The two libraries of the folder-swap test: the one the check lets through, and the refused one
// (WINTESTSWAP_REFUSED), whose loading alone leaves a mark in the file WINTEST_SWAP_MARK names.
#include <cstdio>
#include <cstdlib>

#define WINTESTSWAP_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef WINTESTSWAP_REFUSED
namespace {
__attribute__((constructor)) void Ran() {
    if (const char* mark = std::getenv("WINTEST_SWAP_MARK"))
        if (FILE* f = std::fopen(mark, "a")) {
            std::fputs("refused library ran\n", f);
            std::fclose(f);
        }
}
}  // namespace
WINTESTSWAP_EXPORT int wintestswap_Allowed() { return 0; }
#else
WINTESTSWAP_EXPORT int wintestswap_Allowed() { return 1; }
#endif
