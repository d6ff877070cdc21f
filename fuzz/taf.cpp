// TAF companion file.
#include "fuzz_support.h"
#include "raster/core/georef_readers.h"

// One call fills the texts and the georeference together, and all outputs start fresh for each
// input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.taf");
    MessageList messages;
    TafTexts texts;
    GEOREF_ g;
    ReadTafFile(path, &messages, texts, g);
    return 0;
}
