// The host's ".vqd" drawing file: loading, then what a loaded drawing is used for (stroking
// every element, deleting one, saving).
#include <string>

#include "fuzz_support.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "drawing.vqd");
    TMBFile drawing;
    std::string error;
    if (!drawing.LoadVqd(path, &error)) return 0;
    filefposTYP live = 0;
    for (filefposTYP pos = 1; pos < drawing.ElementCount(); ++pos) {
        TMBElement* e = drawing.getElement(pos);
        if (!e) continue;
        DPoint2dVector pts;
        e->Stroke2Points(pts, 0.5);
        if (!live && !e->IsDeleted()) live = pos;
    }
    if (live) drawing.delElement(live);
    if (!drawing.SaveVqd(vqfuzz::OutputFolder() + "/saved.vqd", &error)) return 0;
    return 0;
}
