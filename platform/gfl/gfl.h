#pragma once
// Image library: reading, holding, cutting and writing raster bitmaps.
// Backed by GDAL (most formats), libtiff (TIFF) and our own Intergraph raster reader ("ingr").
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gfl {

// Result codes of the library's operations; GetErrorString gives their texts, with their cause.
enum Error : int {
    kNoError = 0,
    kFileOpen = 1,
    kFileRead = 2,
    kFileCreate = 3,
    kFileWrite = 4,
    kNoMemory = 5,
    kUnknownFormat = 6,
    kBadBitmap = 7,
    kBadFormatIndex = 10,
    kBadParameters = 50,
    kUnknownError = 255,
};

// Why an operation failed beyond its code; the library keeps the failure of each thread's last
// operation (LastFailure) and says it in Polish in one place (FailureText).
enum class Cause : uint8_t {
    None,            // the code says all that is known
    System,          // the system refused a call: `system` holds its errno
    ReadOnlyTarget,  // the file to be written over is read-only
    NotAFile,        // a pipe, a device or another thing that is not a plain file
    Empty,           // the file is empty
    NotTiff,         // a TIFF was asked for (by the format or the file's name) and the file is none
    Truncated,       // the file ends before what its header places in it
    DamagedHeader,   // the header or its directory cannot be read
    ShortData,       // the strips or tiles are too short for the image the header declares
    TooWide,         // `value` pixels across, more than `limit`
    TooHigh,         // `value` rows, more than `limit`
    Compression,     // `value` is a compression this library does not decode
    DamagedData,     // the image data cannot be decoded
};

struct Failure {
    int code = kNoError;
    Cause cause = Cause::None;
    int system = 0;  // errno of Cause::System
    int64_t value = 0, limit = 0;
};

// The failure of this thread's last operation on a file (Crop, Resize, the flips and Negative
// forget it too); code kNoError when it did not fail.
Failure LastFailure();
// The failure in Polish: its cause when known ("plik jest ucięty", the system's error for a
// create or a write), else the text of its code.
std::string FailureText(const Failure& failure);
// Polish text of a code: FailureText of this thread's last failure when it has this code, else
// the code's own text; asked right after the failed call. Valid until the thread's next call.
const char* GetErrorString(int code);

// Pixel layouts a bitmap can have. Palette images arrive as RGB.
enum class BitmapType : uint16_t {
    Binary = 1,  // 1 bit per pixel, 8 pixels a byte, first pixel in the most significant bit;
                 // a set bit is background, a clear bit ink, whatever the file's photometric
    Grey = 2,    // 8 bits per pixel
    RGB = 16,    // 3 bytes per pixel, R G B
    RGBA = 32,   // 4 bytes per pixel, R G B A
};

// Row order of Data: top row first, or bottom row first.
// Largest single allocation a reader lets libtiff make for one file (a scanline, strip or tile
// buffer); a few hostile bytes must not ask for gigabytes.
constexpr int64_t kMaxTiffAllocation = int64_t{256} << 20;

constexpr uint16_t kOriginTopLeft = 0;
constexpr uint16_t kOriginBottomLeft = 16;

struct GflColor {
    uint16_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
};

struct GflRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

uint64_t NextBitmapGeneration();  // for GflBitmap::Generation

// One bitmap. Data holds Height rows of BytesPerLine bytes (rows padded to LinePadding bytes);
// with Origin kOriginBottomLeft, row 0 of Data is the image's bottom row.
// Owned through FreeBitmap or BitmapPtr; never copied by value.
struct GflBitmap {
    BitmapType Type = BitmapType::RGB;
    uint16_t Origin = kOriginTopLeft;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BytesPerLine = 0;
    int16_t LinePadding = 1;
    uint16_t BitsPerComponent = 8;
    uint16_t ComponentsPerPixel = 3;
    uint16_t BytesPerPixel = 3;  // 0 for Binary
    uint8_t* Data = nullptr;     // owned by the bitmap
    // One number for each bitmap made and for each new Data it takes over, never given twice, so
    // that a bitmap made where a freed one was is not taken for it.
    uint64_t Generation = NextBitmapGeneration();

    GflBitmap() = default;
    GflBitmap(const GflBitmap&) = delete;
    GflBitmap& operator=(const GflBitmap&) = delete;
    ~GflBitmap();

    uint8_t* Row(int32_t y) { return Data + static_cast<size_t>(y) * BytesPerLine; }
    const uint8_t* Row(int32_t y) const { return Data + static_cast<size_t>(y) * BytesPerLine; }
    size_t DataSize() const { return static_cast<size_t>(BytesPerLine) * static_cast<size_t>(Height); }
};

struct BitmapDeleter {
    void operator()(GflBitmap* b) const;
};
using BitmapPtr = std::unique_ptr<GflBitmap, BitmapDeleter>;

enum class ColorModel : uint16_t { RGB = 0, Grey = 1, Binary = 2, RGBA = 3, Palette = 4 };

struct GflFileInfo {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FormatIndex = -1;
    std::string FormatName;    // lower case: "tiff", "jpeg", "png", "ingr", ...
    std::string Description;
    int32_t Xdpi = 0;          // dots per inch, 0 when the file gives none
    int32_t Ydpi = 0;
    uint16_t BitsPerComponent = 0;
    uint16_t ComponentsPerPixel = 0;
    gfl::ColorModel ColorModel = gfl::ColorModel::RGB;
    int32_t NumberOfImages = 0;
    uint16_t Compression = 0;  // a TiffCompression code of a TIFF (0 for others and unlisted schemes)
    bool OneIsWhite = false;   // a 1-bit TIFF stored MinIsBlack (a set bit is white)
};

struct GflLoadParams {
    uint16_t Origin = kOriginTopLeft;
    int32_t FormatIndex = -1;   // -1: any format
    gfl::ColorModel ColorModel = gfl::ColorModel::RGB;
    int32_t ImageWanted = 1;    // 1-based image number of a multi-image file
};

// TIFF compression codes of the save parameters.
enum class TiffCompression : int32_t {
    None = 0,
    PackBits = 1,
    LZW = 2,
    FaxG3 = 7,
    FaxG3_2D = 8,
    FaxG4 = 9,
};

struct GflSaveParams {
    int32_t FormatIndex = -1;
    TiffCompression Compression = TiffCompression::None;
    int32_t Quality = 75;             // JPEG 0..100
    bool Progressive = false;         // JPEG
    bool OptimizeHuffman = false;     // JPEG
    int32_t CompressionLevel = 6;     // PNG 1..9
    bool Interlaced = false;          // GIF
    bool Ascii = false;               // PNM
    int32_t ChannelOrder = 0;         // RAW: 0 interleaved, 1 sequential, 2 separate
    int32_t ChannelType = 1;          // RAW: 0 grey, 1 RGB, 2 BGR, 3 RGBA, 4 ABGR, 5 CMY, 6 CMYK
    bool OneIsWhite = false;          // 1-bit TIFF: MinIsBlack, set bits stored as they are
};

// Start-up and shut-down; 0 = ready. Every other operation works only between them.
int LibraryInit();
void LibraryExit();

// Format list: indices 0 .. GetNumberOfFormat() - 1.
int GetNumberOfFormat();
std::string GetFormatNameByIndex(int index);         // lower case, "" for a bad index
std::string GetFormatDescriptionByIndex(int index);
std::string GetFormatDefaultExtensionByIndex(int index);  // without the dot, lower case
// The world file of a format's own ("jgw" for JPEG), read before the TFW any raster may have;
// without the dot, lower case, "" when it has none.
std::string GetFormatWorldFileExtensionByIndex(int index);
int GetFormatIndexByName(const std::string& name);    // case-insensitive; -1 when unknown
// The format a file's extension names (any letter case); -1 when none does.
int GetFormatIndexByExtension(const std::string& path);
bool FormatIsReadable(int index);
bool FormatIsWritable(int index);

// File information of a file; formatIndex -1 tries every format.
int GetFileInformation(const std::string& path, int formatIndex, GflFileInfo* info);
void FreeFileInformation(GflFileInfo* info);

void GetDefaultLoadParams(GflLoadParams* params);
void GetDefaultSaveParams(GflSaveParams* params);

// Loads the file into a new bitmap of the file's size. On failure *bitmap stays null and the
// code tells why; a bitmap that does not fit in memory gives kNoMemory.
int LoadBitmap(const std::string& path, GflBitmap** bitmap, const GflLoadParams& params,
               GflFileInfo* info = nullptr);

void FreeBitmap(GflBitmap* bitmap);

// Reads a TIFF's pixels straight through libtiff, strip by strip or tile by tile, into a new
// bitmap with the given origin (what LoadBitmap does for TIFF files, without a size limit).
// kNoMemory when the bitmap does not fit in memory.
int LoadTiffBitmap(const std::string& path, GflBitmap** bitmap, uint16_t origin);

// A bitmap cut into a grid of pieces: columns pieceWidth pixels wide and rows pieceHeight Data
// rows high, the last column and row taking what is left; pieces are kept column by column
// (piece (c, r) at c * down + r).
struct PieceGrid {
    int32_t pieceWidth = 0, pieceHeight = 0;
    int32_t across = 0, down = 0;
};

// Reads a TIFF's first image straight into the pieces of a grid over the bitmap LoadTiffBitmap
// would make (no whole bitmap on the way); each piece is padded to `padding` bytes with every
// padding byte set, as AllocBitmap leaves it. 1-bit pieces need a width a multiple of 8.
// A set `stop` ends the read early with kFileRead (the pieces are then of no use).
int LoadTiffPieces(const std::string& path, uint16_t origin, int32_t pieceWidth, int32_t pieceHeight, int padding,
                   std::vector<BitmapPtr>* pieces, PieceGrid* grid = nullptr, const std::atomic<bool>* stop = nullptr);

// Pixels of a TIFF's first image at chosen rows and columns of the bitmap LoadTiffBitmap would make
// with this origin (Data rows and columns, each strictly ascending): a new bitmap of columns x rows
// whose pixel (j, i) is that bitmap's pixel (columns[j], rows[i]). Only the strips holding those
// rows are decoded; a file with its own overviews (reduced images after the first, as GDAL writes
// them) gives the pixels of the overview nearest those samples instead, each pixel's centre scaled
// into it. Without them the overviews GDAL keeps beside the file (path + ".ovr", else + ".OVR", as
// `gdaladdo -ro` writes them) are taken the same way, when they are of the image's kind and size;
// others, and those that do not read, are passed over. kUnknownFormat for an image this read does
// not take (tiles or separate planes without an overview, 1 bit, a single huge strip, layouts only
// libtiff's RGBA reader knows): read it whole.
int LoadTiffSamples(const std::string& path, uint16_t origin, const std::vector<int32_t>& rows,
                    const std::vector<int32_t>& columns, int padding, GflBitmap** bitmap);

// Threads the TIFF reader and writer use for strips and tiles (the result is the same for any
// number); 0 sets the machine's cores, at most 8.
void SetWorkerThreads(int threads);
int WorkerThreads();

// Whether the pixels of bitmaps of 2 MB and more ask for transparent huge pages (off by default:
// they are kept to small pages); it applies to bitmaps made after the call.
void SetHugePages(bool on);
bool HugePages();

// Whether pixel memory of this many bytes can be had at all (at most the machine's physical memory, the
// rule every bitmap allocation here follows).
bool FitsInMemory(double bytes);

// New bitmap, rows padded to `padding` bytes, filled with `background` (white when null).
GflBitmap* AllocBitmap(BitmapType type, int32_t width, int32_t height, int padding = 4,
                       const GflColor* background = nullptr);
// The same without the fill, for a caller that writes every pixel: only the padding is set.
GflBitmap* AllocBitmapForCopy(BitmapType type, int32_t width, int32_t height, int padding = 4);
GflBitmap* CloneBitmap(const GflBitmap* src);

// Copies the rectangle of src to dst at (x, y); both must be of one type. Parts outside either
// bitmap are skipped. Rectangles and positions count Data rows, as in GetColorAt.
int BitBlt(const GflBitmap* src, const GflRect& rect, GflBitmap* dst, int32_t x, int32_t y);
int Crop(GflBitmap* bitmap, const GflRect& rect);

enum class ResizeMethod : int { Quick = 0, Bilinear = 1 };
// Resized copy into *dst, or in place when dst is null.
int Resize(GflBitmap* src, GflBitmap** dst, int32_t width, int32_t height, ResizeMethod method);

int FlipHorizontal(GflBitmap* bitmap);  // mirror left-right
int FlipVertical(GflBitmap* bitmap);    // flip top-bottom
int Negative(GflBitmap* bitmap);

// Pixel (x, y) addresses column x of Data row y.
int GetColorAt(const GflBitmap* bitmap, int32_t x, int32_t y, GflColor* color);
int SetColorAt(GflBitmap* bitmap, int32_t x, int32_t y, const GflColor& color);

// GeoTIFF tags and resolution of a TIFF; an empty array or text is a tag the file lacks.
struct GflTiffGeoTags {
    std::vector<double> PixelScale;        // ModelPixelScaleTag (33550)
    std::vector<double> TiePoints;         // ModelTiepointTag (33922)
    std::vector<double> Transformation;    // ModelTransformationTag (34264)
    std::vector<double> IntergraphMatrix;  // IntergraphMatrixTag (33920)
    std::vector<uint16_t> KeyDirectory;    // GeoKeyDirectoryTag (34735)
    std::vector<double> DoubleParams;      // GeoDoubleParamsTag (34736)
    std::string AsciiParams;               // GeoAsciiParamsTag (34737): the citations
    float XResolution = 0.0f, YResolution = 0.0f;  // 0: no resolution tags
    uint16_t ResolutionUnit = 0;

    bool HasPlace() const { return !TiePoints.empty() || !Transformation.empty() || !IntergraphMatrix.empty(); }
};

// The GeoTIFF tags and resolution of a TIFF's first image, with its size when asked.
int ReadTiffGeoTags(const std::string& path, GflTiffGeoTags* tags, int32_t* width = nullptr,
                    int32_t* height = nullptr);

// A TIFF is written with geoTags when they are given; without them a TIFF written over a TIFF of
// the same size keeps that file's GeoTIFF tags and resolution. Other formats take no tags.
[[nodiscard]] int SaveBitmap(const std::string& path, const GflBitmap* bitmap, const GflSaveParams& params,
               const GflTiffGeoTags* geoTags = nullptr);

// Rows y0 .. y0 + rows - 1 of an image (0 = top) into band, stride bytes a row, as a bitmap of the
// image's type holds them; called from several threads at once for different rows. False fails
// the write.
using TiffRowFiller = std::function<bool(int32_t y0, int32_t rows, uint8_t* band, size_t stride)>;
// SaveBitmap of a TIFF (TIFF's save parameters) whose rows come from `fill`: no whole bitmap is
// needed, and the file is the one SaveBitmap writes for a bitmap of the same pixels.
[[nodiscard]] int SaveTiffRows(const std::string& path, BitmapType type, int32_t width, int32_t height, const GflSaveParams& params,
                 const TiffRowFiller& fill, const GflTiffGeoTags* geoTags = nullptr);

// Painting. Rows and columns as in GetColorAt.
int FillRect(GflBitmap* bitmap, const GflRect& rect, const GflColor& color);
int DrawLine(GflBitmap* bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int width,
             const GflColor& color);
int DrawPoint(GflBitmap* bitmap, int32_t x, int32_t y, int width, const GflColor& color);

}  // namespace gfl
