// Seed design files named for the export (any file a user may point the export at): the export
// checks the seed and creates a part from it.
#include "vqdgn/export/dgn_export.h"
#include "vqad/exports/vqad_formats.h"
#include "vqdgn/plugin/format_ust.h"
#include "fuzz_support.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "win/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
        return true;
    }();
    (void)quiet;
    const std::string seed = vqfuzz::InputFile(data, size, "seed.rdl");
    TMBFile drawing;
    auto* line = new TMBLineElement(MBK_LINESTRING);
    line->add(DPoint2d(10, 10));
    line->add(DPoint2d(20, 30));
    line->Refresh();
    drawing.addElement(line, nullptr, false);
    vqdgn::TVQadFormatUST handler;
    TVQadSaveDgnExParams params;
    params.SeedFile = seed;
    params.AutoOrigin = 0;
    TVQadSaveRequest request;
    request.Params = &params;
    handler.Export(seed + ".out.dgn", &drawing, 0, &request);
    std::remove((seed + ".out.dgn").c_str());
    return 0;
}
