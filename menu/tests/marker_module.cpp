// A module whose loading alone leaves a trace: its constructor appends its own file (resolved) to
// the file named by MENUTEST_MARKER, one line each time it is loaded.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void Mark() {
    const char* marker = std::getenv("MENUTEST_MARKER");
    Dl_info info{};
    if (!marker || !dladdr(reinterpret_cast<void*>(&Mark), &info) || !info.dli_fname) return;
    // A module loaded through its descriptor carries that name: the file it stands for is written.
    char real[4096];
    const char* file = realpath(info.dli_fname, real) ? real : info.dli_fname;
    if (FILE* f = std::fopen(marker, "a")) {
        std::fprintf(f, "%s\n", file);
        std::fclose(f);
    }
}

}  // namespace
