// A profile file as the profile functions read and rewrite it (the last command file).
#include <cstdlib>

#include "fuzz_support.h"
#include "win/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "ostatnia_komenda.ini");
    win::GetPrivateProfileString("ostatnia_komenda", "1069", "", 500, path);
    win::GetPrivateProfileString("OSTATNIA_KOMENDA", "1072.15", "def", 500, path);
    win::WritePrivateProfileString("ostatnia_komenda", "1069", "ccplace text on", path);
    win::WritePrivateProfileString("nowa", "5.-3", "", path);
    win::GetPrivateProfileString("nowa", "5.-3", "", 500, path);
    return 0;
}
