// Georeference from an Intergraph raster header (its matrix), as both programs read it.
#include "fuzz_support.h"
#include "raster/core/georef_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.cit");
    gfl::GflFileInfo info;
    info.Width = 1000;
    info.Height = 800;
    info.FormatName = "ingr";
    double matrix[16] = {};
    MessageList messages;
    GEOREF_ g;
    ReadCitHeader(matrix, path, info, g, &messages, DesignFileParams{});
    ConverterReadHeaderGeoref(path, info, g, matrix, ConverterReadOptions{});
    return 0;
}
