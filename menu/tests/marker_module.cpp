// A module whose loading alone leaves a trace: its constructor appends its own file to the file
// named by MENUTEST_MARKER, one line each time it is loaded.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void Mark() {
    const char* marker = std::getenv("MENUTEST_MARKER");
    Dl_info info{};
    if (!marker || !dladdr(reinterpret_cast<void*>(&Mark), &info) || !info.dli_fname) return;
    if (FILE* f = std::fopen(marker, "a")) {
        std::fprintf(f, "%s\n", info.dli_fname);
        std::fclose(f);
    }
}

}  // namespace
