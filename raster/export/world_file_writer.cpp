#include "world_file_writer.h"

#include <algorithm>
#include <cmath>

#include "vcl/vcl.h"

namespace {

// World files take '.' whatever the user's separator is; the patterns have no other punctuation.
std::string WorldNumber(const std::string& pattern, double v) {
    std::string s = vcl::FormatFloat(pattern, v);
    std::replace(s.begin(), s.end(), vcl::DecimalSeparator(), '.');
    return s;
}

}  // namespace

bool WorldFileTermsFromCorners(const double X[4], const double Y[4], int width, int height, WorldFileTerms& t) {
    if (width <= 0 || height <= 0) return false;
    WorldFileTerms r;
    r.A = (X[2] - X[1]) / width;
    r.D = (Y[2] - Y[1]) / width;
    r.B = (X[0] - X[1]) / height;
    r.E = (Y[0] - Y[1]) / height;
    r.C = X[1] + r.A / 2 + r.B / 2;
    r.F = Y[1] + r.D / 2 + r.E / 2;
    for (double v : {r.A, r.D, r.B, r.E, r.C, r.F})
        if (!std::isfinite(v)) return false;
    t = r;
    return true;
}

std::vector<std::string> WorldFileLines(const WorldFileTerms& t) {
    // Ten decimals: a 100000-pixel side keeps its far corner within a micrometre of a map unit.
    const char* const pattern = "0.0000000000";
    return {WorldNumber(pattern, t.A), WorldNumber(pattern, t.D), WorldNumber(pattern, t.B),
            WorldNumber(pattern, t.E), WorldNumber(pattern, t.C), WorldNumber(pattern, t.F)};
}
