// Georeference extraction, one raster at a time: GEO or TFW from the raster's header, GEO from an
// Intergraph CIT header, GEO from the raster's TFW.
#include <exception>
#include <filesystem>

#include "converter_ops.h"
#include "files.h"
#include "vcl.h"

namespace {

bool ReadInfo(const std::string& path, gfl::GflFileInfo& info) {
    return gfl::GetFileInformation(path, -1, &info) == gfl::kNoError;
}

bool ReadHeader(const std::string& path, const gfl::GflFileInfo& info, const ConverterReadOptions& opt, GEOREF_& g) {
    double matrix[16] = {};
    return ConverterReadHeaderGeoref(path, info, g, matrix, opt) == 0;
}

RowImage Written(int writeResult) { return writeResult == 0 ? RowImage::Done : RowImage::Failed; }

bool HasCitExtension(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && vcl::UpperCase(vcl::Trim(name.substr(dot + 1))) == "CIT";
}

}  // namespace

RowImage ExtractHeaderGeoref(const std::string& path, int tag, const ConverterReadOptions& opt) {
    try {
        gfl::GflFileInfo info;
        if (!ReadInfo(path, info)) return RowImage::Failed;
        GEOREF_ g;
        if (!ReadHeader(path, info, opt, g)) return RowImage::Failed;
        switch (tag) {
            case kExtractGeo:
                return Written(ConverterWriteGeoFile(g, ConverterOutputName(path, "GEO")));
            case kExtractTfw:
                return Written(ConverterWriteWorldFile(g, ConverterOutputName(path, "TFW"), info));
            default:
                // Properties only: a readable raster keeps its mark.
                return RowImage::Unchanged;
        }
    } catch (const std::exception&) {
        return RowImage::Failed;
    }
}

RowImage ExtractGeoFromCit(const std::string& path, const ConverterReadOptions& opt) {
    try {
        if (!HasCitExtension(path)) return RowImage::Failed;
        gfl::GflFileInfo info;
        if (!ReadInfo(path, info)) return RowImage::Failed;
        GEOREF_ g;
        if (!ReadHeader(path, info, opt, g)) return RowImage::Failed;
        return Written(ConverterWriteGeoFile(g, ConverterOutputName(path, "GEO")));
    } catch (const std::exception&) {
        return RowImage::Failed;
    }
}

RowImage ExtractGeoFromTfw(const std::string& path, const ConverterReadOptions& opt) {
    try {
        gfl::GflFileInfo info;
        if (!ReadInfo(path, info)) return RowImage::Failed;
        const auto tfw = win::FindFileNoCase(ConverterOutputName(path, "TFW"));
        if (!tfw) return RowImage::Failed;
        GEOREF_ g;
        if (ConverterReadWorldFile(tfw->string(), g, info, opt) != 0) return RowImage::Failed;
        return Written(ConverterWriteGeoFile(g, ConverterOutputName(path, "GEO")));
    } catch (const std::exception&) {
        return RowImage::Failed;
    }
}
