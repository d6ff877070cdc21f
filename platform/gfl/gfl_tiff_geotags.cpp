// GeoTIFF tags and resolution of TIFF files: read from a file, written into a new one. libtiff
// knows none of the GeoTIFF tags; they are declared here as arrays of doubles, the key
// directory as shorts and the ASCII parameters as text.
#include <tiffio.h>

#include <memory>
#include <mutex>

#include "gfl_private.h"
#include "gfl_tiff.h"

namespace gfl::detail {
namespace {

using namespace geotiff_tag;

// Moves GeoTIFF tags and resolution between TIFF files and GflTiffGeoTags. DeclareGeoTiffTags
// hooks Extend into libtiff, which then merges this table into each TIFF it opens, so it must run
// before the open. For reading, the overload taking a path declares, opens and passes its handle
// to the one that collects the values. For writing, TiffGeoTagsToWrite chooses the tags and
// SetTiffGeoTags sets them on the open file.
const TIFFFieldInfo kFields[] = {
    {kPixelScale, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScaleTag")},
    {kIntergraph, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("IntergraphMatrixTag")},
    {kTiePoints, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepointTag")},
    {kTransformation, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char*>("ModelTransformationTag")},
    {kKeyDirectory, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectoryTag")},
    {kDoubleParams, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoDoubleParamsTag")},
    {kAsciiParams, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GeoASCIIParamsTag")},
};

// The extender installed before ours, stored by DeclareGeoTiffTags and called by Extend.
TIFFExtendProc previousExtender = nullptr;

void Extend(TIFF* tif) {
    // A tag another extender declared first keeps that declaration.
    TIFFMergeFieldInfo(tif, kFields, sizeof kFields / sizeof kFields[0]);
    // libtiff holds a single extender, so without this call the tags declared by the earlier one
    // would be unknown in files opened from now on.
    if (previousExtender) previousExtender(tif);
}

// T must match the libtiff type passed with it, as the pointer is cast unchecked. The values are
// copied because libtiff's own array goes away with the TIFF; a missing tag leaves `out` as it
// was.
template <typename T>
bool ReadArray(TIFF* tif, uint32_t tag, TIFFDataType type, std::vector<T>* out) {
    const void* values = nullptr;
    uint32_t count = 0;
    if (!TiffTagArray(tif, tag, type, &values, &count)) return false;
    const T* v = static_cast<const T*>(values);
    out->assign(v, v + count);
    return true;
}

template <typename T>
void SetArray(TIFF* tif, uint32_t tag, const std::vector<T>& v) {
    // These fields take a 16-bit count, hence the limit of 65535 values. An empty vector writes no
    // tag.
    if (!v.empty() && v.size() <= 0xFFFF) TIFFSetField(tif, tag, static_cast<int>(v.size()), v.data());
}

}  // namespace

void SetTiffGeoTags(TIFF* tif, const GflTiffGeoTags& tags) {
    SetArray(tif, kPixelScale, tags.PixelScale);
    SetArray(tif, kTiePoints, tags.TiePoints);
    SetArray(tif, kTransformation, tags.Transformation);
    SetArray(tif, kIntergraph, tags.IntergraphMatrix);
    SetArray(tif, kKeyDirectory, tags.KeyDirectory);
    SetArray(tif, kDoubleParams, tags.DoubleParams);
    if (!tags.AsciiParams.empty()) TIFFSetField(tif, kAsciiParams, tags.AsciiParams.c_str());
    // Resolution is written only as a pair, and the unit only with it.
    if (tags.XResolution > 0.0f && tags.YResolution > 0.0f) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<double>(tags.XResolution));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<double>(tags.YResolution));
        if (tags.ResolutionUnit) TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<int>(tags.ResolutionUnit));
    }
}

bool TiffGeoTagsToWrite(const std::string& path, int32_t width, int32_t height, const GflTiffGeoTags* given,
                        GflTiffGeoTags* out) {
    // Given tags are taken as they are, even when empty, and the file at path is then not looked
    // at.
    if (given) {
        *out = *given;
        return true;
    }
    int32_t w = 0, h = 0;
    // Georeferencing is tied to the pixel grid, so tags of a file of another size are refused.
    // `out` may be filled even then: only the result says whether to use it.
    const bool read = ReadTiffGeoTags(path, out, &w, &h) == kNoError;
    ClearFailure();  // no file to take them from is no failure of the write
    return read && w == width && h == height;
}

}  // namespace gfl::detail

namespace gfl {

void DeclareGeoTiffTags() {
    // Installing twice would hand Extend back as its own predecessor, and it would then call
    // itself without end.
    static std::once_flag once;
    std::call_once(once, [] { detail::previousExtender = TIFFSetTagExtender(detail::Extend); });
}

bool TiffTagArray(TIFF* tif, uint32_t tag, int type, const void** data, uint32_t* count) {
    const TIFFField* field = TIFFFindField(tif, tag, TIFF_ANY);
    // TIFFGetField takes untyped arguments whose number and kind depend on the field's
    // declaration. Another extender may have declared the tag differently, so the declaration is
    // checked before pointers are passed.
    if (!field || TIFFFieldDataType(field) != type || !TIFFFieldPassCount(field)) return false;
    void* values = nullptr;
    if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
        if (!TIFFGetField(tif, tag, count, &values)) return false;
    } else {
        // Fields not declared with TIFF_VARIABLE2 store a 16-bit count; passing the 32-bit `count`
        // directly would set only half of it.
        uint16_t count16 = 0;
        if (!TIFFGetField(tif, tag, &count16, &values)) return false;
        *count = count16;
    }
    *data = values;
    // The array belongs to the TIFF and must not be freed or used after it is closed.
    return values != nullptr;
}

int ReadTiffGeoTags(const std::string& path, GflTiffGeoTags* tags, int32_t* width, int32_t* height) {
    using namespace detail;
    ClearFailure();
    if (!tags) return Finished(kBadParameters);
    *tags = GflTiffGeoTags{};
    if (!IsRegularFile(path)) return NotARegularFile(path);
    // Must come before the open, since a handle learns its tags while it is being opened.
    DeclareGeoTiffTags();
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(OpenTiff(path, "rm"), TIFFClose);
    if (!tif) return RecordFailure(kFileRead, TiffOpenCause(path));
    return Finished(ReadTiffGeoTags(tif.get(), tags, width, height));
}

// Missing tags are no error: their members stay empty and the result is still kNoError. Everything
// is gathered in a local first, and `tags` is replaced at the end.
int ReadTiffGeoTags(TIFF* t, GflTiffGeoTags* tags, int32_t* width, int32_t* height) {
    using namespace detail;
    if (!t || !tags) return kBadParameters;
    GflTiffGeoTags r;
    ReadArray(t, kPixelScale, TIFF_DOUBLE, &r.PixelScale);
    ReadArray(t, kTiePoints, TIFF_DOUBLE, &r.TiePoints);
    ReadArray(t, kTransformation, TIFF_DOUBLE, &r.Transformation);
    ReadArray(t, kIntergraph, TIFF_DOUBLE, &r.IntergraphMatrix);
    ReadArray(t, kKeyDirectory, TIFF_SHORT, &r.KeyDirectory);
    ReadArray(t, kDoubleParams, TIFF_DOUBLE, &r.DoubleParams);
    char* ascii = nullptr;
    const TIFFField* asciiField = TIFFFindField(t, kAsciiParams, TIFF_ANY);
    // The call below passes one pointer and no count, which suits only a text field declared that
    // way; under any other declaration the text is skipped.
    if (asciiField && TIFFFieldDataType(asciiField) == TIFF_ASCII && !TIFFFieldPassCount(asciiField) &&
        TIFFGetField(t, kAsciiParams, &ascii) && ascii)
        r.AsciiParams = ascii;
    float x = 0.0f, y = 0.0f;
    uint16_t unit = 0;
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(t, TIFFTAG_YRESOLUTION, &y) && x > 0.0f && y > 0.0f) {
        r.XResolution = x;
        r.YResolution = y;
        // Read without libtiff's default, so a file that has no unit tag is not reported as using
        // inches.
        if (TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit)) r.ResolutionUnit = unit;
    }
    uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    if (width) *width = static_cast<int32_t>(w);
    if (height) *height = static_cast<int32_t>(h);
    *tags = std::move(r);
    return kNoError;
}

}  // namespace gfl
