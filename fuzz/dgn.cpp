// Design files (DGN V7), as the design-file plug-in imports them into a drawing (the box of a
// damaged file answered at once).
#include "vqdgn/import/dgn_import.h"
#include "fuzz_support.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "plan.dgn");
    TMBFile drawing;
    vqdgn::DgnImport(&drawing, path);
    return 0;
}
