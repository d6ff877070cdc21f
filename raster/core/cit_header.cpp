// Intergraph raster header: the 4 x 4 transformation matrix at offset 56 of the first 512 bytes,
// in design-file units with the origin shifted by 2^31.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>

#include "georef_readers.h"
#include "georef_readers_util.h"

using namespace georef_io;

namespace {

// Takes sixteen doubles from a fixed place in a raster file's header, accepts them only if the sum
// of their magnitudes is plausible, and turns them into an axis-parallel map rectangle.
// ReadCitHeader runs both steps, reading then conversion; GeorefFromCitMatrix serves a caller that
// already holds the matrix. Failures become negative codes, and exceptions are reported rather
// than passed on.
constexpr size_t kCitHeaderSize = 512;
constexpr size_t kCitMatrixOffset = 56;
constexpr double kCitMinSum = 0.001;
constexpr double kCitMaxSum = 1e12;

// Builds the value from the highest byte down, so the result does not depend on the host's byte
// order. Six zero bytes followed by F0 3F give 1.0. Eight bytes must be readable at p.
double LittleEndianDouble(const unsigned char* p) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

}  // namespace

namespace georef_io {

// Returns -4 when the file cannot be opened and -8 when the sum is out of bounds; matrix is
// written only on success. A maxSum of zero or less switches the upper limit off. A file that ends
// before the matrix leaves all zeros, whose sum of 0 gives -8.
int ReadCitMatrix(const std::string& path, double matrix[16], double maxSum) {
    unsigned char header[kCitHeaderSize] = {};
    {
        if (!IsRegularFile(path)) return -4;
        std::ifstream f(path, std::ios::binary);
        if (!f) return -4;
        // A short file is read as far as it goes; the rest of the block stays zero.
        f.read(reinterpret_cast<char*>(header), kCitHeaderSize);
    }
    double m[16];
    double sum = 0.0;
    for (int i = 0; i < 16; ++i) {
        m[i] = LittleEndianDouble(header + kCitMatrixOffset + 8 * i);
        sum += std::fabs(m[i]);
    }
    // A NaN anywhere makes the sum NaN, which fails both comparisons.
    if (!(sum > kCitMinSum) || (maxSum > 0.0 && !(sum < maxSum))) return -8;
    std::copy(m, m + 16, matrix);
    return 0;
}

GEOREF_ CitMatrixGeoref(const double m[16], int pixW, int pixH, double gox, double goy, double k) {
    const double d = Divisor(k);
    const auto x = [&](double c, double r) { return goy + (kTwoTo31 + m[3] + c * m[0] + r * m[1]) / d; };
    const auto y = [&](double c, double r) { return gox + (kTwoTo31 + m[7] - c * m[4] - r * m[5]) / d; };
    // Two opposite corners suffice for the rectangle, and min and max order them whatever the
    // signs of the matrix terms. With m[0] = 2, m[1] = 0 and pixW = 100 the width is 200 / d,
    // since the 2^31 shift cancels out.
    const double x0 = x(0, 0), x1 = x(pixW, pixH), y0 = y(0, 0), y1 = y(pixW, pixH);
    GEOREF_ g;
    g.X = std::min(x0, x1);
    g.Y = std::min(y0, y1);
    g.Width = std::max(x0, x1) - g.X;
    g.Height = std::max(y0, y1) - g.Y;
    RequireSaneGeoref(g);
    return g;
}

}  // namespace georef_io

int GeorefFromCitMatrix(const double matrix[16], int pixW, int pixH, GEOREF_& result, MessageList* messages,
                        const DesignFileParams& dp) {
    try {
        // The assignment happens only after the computation returns, so an exception leaves result
        // as it was.
        result = CitMatrixGeoref(matrix, pixW, pixH, dp.GOX, dp.GOY, dp.MU * dp.SU);
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy obliczaniu georeferencji z nagłówka rastra CIT, ERROR: ", e, messages);
        return -6;
    }
}

int ReadCitHeader(double matrix[16], const std::string& path, const gfl::GflFileInfo& info, GEOREF_& result,
                  MessageList* messages, const DesignFileParams& dp) {
    try {
        const int code = ReadCitMatrix(path, matrix, kCitMaxSum);
        if (code == -4) {
            ReportMessages({"E Nie można otworzyć pliku CIT: " + path}, messages);
            return -4;
        }
        // The implausible-matrix code goes back without a message; only the failure to open is
        // reported above.
        if (code != 0) return code;
        GeorefFromCitMatrix(matrix, info.Width, info.Height, result, messages, dp);
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy czytaniu macierzy transformacji nagłówka rastra CIT: "
                            + path + ", ERROR: ",
                        e,
                        messages);
        return -4;
    }
}
