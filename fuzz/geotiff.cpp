// Georeference from GeoTIFF tags, as both programs read it.
#include "fuzz_support.h"
#include "raster/core/georef_readers.h"
#include "raster/core/georef_readers_util.h"

// Runs one input through two georeference readers in turn. They share the matrix and the GEOREF_,
// so the second starts from whatever the first left there; the image size is set here and not read
// from the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    gfl::GflFileInfo info;
    info.Width = 1000;
    info.Height = 800;
    info.BitsPerComponent = 1;
    info.FormatName = "tiff";
    double matrix[16] = {};
    MessageList messages;
    GEOREF_ g;
    ReadTifHeader(matrix, path, info, g, &messages, DesignFileParams{});
    ConverterReadHeaderGeoref(path, info, g, matrix, ConverterReadOptions{});
    return 0;
}
