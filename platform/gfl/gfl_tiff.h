#pragma once
// What the suite's own libtiff code shares with the image library's TIFF reader.
#include <cstdint>
#include <functional>
#include <string>

typedef struct tiff TIFF;

namespace gfl {

struct GflFileInfo;
struct GflTiffGeoTags;

// GetFileInformation that hands a TIFF, still open, to `visit` (tags the caller reads from the
// same opening); a TIFF is opened once, with plain reads (no memory map).
int GetFileInformation(const std::string& path, int formatIndex, GflFileInfo* info,
                       const std::function<void(TIFF*)>& visit);

// Whether the strips or tiles of the current image can hold the rows they must decode to: every
// byte when uncompressed, a bit a row for CCITT (whose width is bounded, one sample of one bit),
// a bounded ratio for other codecs, and no more than the file holds. Checked before anything is
// allocated, so that a few bytes cannot pass for a huge image.
bool TiffDataCanHoldImage(TIFF* tif);

// The GeoTIFF tags' numbers.
namespace geotiff_tag {
constexpr uint32_t kPixelScale = 33550;
constexpr uint32_t kIntergraph = 33920;
constexpr uint32_t kTiePoints = 33922;
constexpr uint32_t kTransformation = 34264;
constexpr uint32_t kKeyDirectory = 34735;
constexpr uint32_t kDoubleParams = 34736;
constexpr uint32_t kAsciiParams = 34737;
}  // namespace geotiff_tag

// Declares the GeoTIFF tags to libtiff (model tags as arrays of doubles, the key directory as
// shorts, the ASCII parameters as text) for every TIFF opened after the call.
void DeclareGeoTiffTags();

// ReadTiffGeoTags of a TIFF being read (its current image), the GeoTIFF tags declared before it was
// opened.
int ReadTiffGeoTags(TIFF* tif, GflTiffGeoTags* tags, int32_t* width = nullptr, int32_t* height = nullptr);

// The values of an array tag of the given libtiff type and their count; false when the tag is
// missing or of another type.
bool TiffTagArray(TIFF* tif, uint32_t tag, int type, const void** data, uint32_t* count);

}  // namespace gfl
