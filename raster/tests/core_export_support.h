#pragma once
// Fixtures of the export tests: small rasters made in memory, an answerer that records message
// boxes, and file helpers (lines of a written text file, the names in a folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfl/gfl.h"
#include "raster/core/gflimg.h"
#include "win/msgbox.h"
#include "raster/core/report_messages.h"
#include "testing/test_support.h"

namespace exporttest {

namespace fs = std::filesystem;

// Ink pattern of the 1-bit fixtures: a frame, a diagonal two pixels thick (one that nearest
// resampling keeps connected) and a few blocks.
inline bool Ink(int x, int y, int w, int h) {
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return true;
    if (x - y == 0 || x - y == 1 || (x / 7 + y / 5) % 4 == 0) return true;
    return false;
}

// A bitmap held bottom row first, as the raster record holds its levels; pixel (x, y) counts y
// from the image's top.
inline gfl::BitmapPtr Picture(gfl::BitmapType type, int w, int h) {
    gfl::BitmapPtr b(gfl::AllocBitmap(type, w, h));
    b->Origin = gfl::kOriginBottomLeft;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            gfl::GflColor c;
            if (type == gfl::BitmapType::Binary) {
                const uint16_t v = Ink(x, y, w, h) ? 0 : 255;
                c = {v, v, v, 0};
            } else {
                c = {static_cast<uint16_t>((x * 7 + y * 3) % 256), static_cast<uint16_t>((x * y) % 256),
                     static_cast<uint16_t>((255 - x * 5) & 255), 0};
            }
            gfl::SetColorAt(b.get(), x, h - 1 - y, c);
        }
    }
    return b;
}

inline gfl::GflColor PixelFromTop(const gfl::GflBitmap& b, int x, int y) {
    gfl::GflColor c;
    gfl::GetColorAt(&b, x, b.Origin == gfl::kOriginBottomLeft ? b.Height - 1 - y : y, &c);
    return c;
}

// True when both bitmaps show the same image (whatever their row order).
inline bool SameImage(const gfl::GflBitmap& a, const gfl::GflBitmap& b) {
    if (a.Width != b.Width || a.Height != b.Height) return false;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x) {
            const gfl::GflColor p = PixelFromTop(a, x, y), q = PixelFromTop(b, x, y);
            if (p.Red != q.Red || p.Green != q.Green || p.Blue != q.Blue) return false;
        }
    return true;
}

// A raster record holding the bitmap in level 0, as loaded from path (with the GeoTIFF tags of
// the file there now, if any).
inline std::unique_ptr<GFLIMG> Raster(gfl::BitmapPtr bitmap, const std::string& path, const GEOREF_& georef = {}) {
    auto r = std::make_unique<GFLIMG>();
    const bool mono = bitmap->Type == gfl::BitmapType::Binary;
    r->Path = path;
    r->FileTags = ReadFileGeoTags(path);
    r->Name = fs::path(path).filename().string();
    r->FileInfo.Width = bitmap->Width;
    r->FileInfo.Height = bitmap->Height;
    r->FileInfo.BitsPerComponent = mono ? 1 : 8;
    r->FileInfo.ComponentsPerPixel = mono ? 1 : 3;
    r->FileInfo.FormatIndex = gfl::GetFormatIndexByName("tiff");
    r->FileInfo.FormatName = "tiff";
    r->PixelWidth = bitmap->Width;
    r->PixelHeight = bitmap->Height;
    r->Georef = georef;
    r->Modified = 1;
    r->Bitmaps.resize(1);
    r->Bitmaps[0] = std::move(bitmap);
    return r;
}

inline gfl::BitmapPtr Load(const fs::path& path) {
    gfl::GflBitmap* b = nullptr;
    gfl::GflLoadParams p;
    gfl::GetDefaultLoadParams(&p);
    if (gfl::LoadBitmap(path.string(), &b, p) != gfl::kNoError) return nullptr;
    return gfl::BitmapPtr(b);
}

// Records every message box and answers it.
class BoxRecorder {
public:
    explicit BoxRecorder(int answer = win::IDOK) : answer_(answer) {
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& call) {
            calls.push_back(call);
            return answer_;
        });
    }
    ~BoxRecorder() { win::SetMessageBoxAnswerer({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
    void Answer(int answer) { answer_ = answer; }

    std::vector<win::MessageBoxCall> calls;

private:
    int answer_;
};

// Lines of a text file the export wrote (CR LF between lines), and whether it ends with one.
inline std::vector<std::string> Lines(const fs::path& p, bool* endsWithLineEnd = nullptr) {
    const std::string text = vqtest::ReadFile(p);
    if (endsWithLineEnd) *endsWithLineEnd = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline std::set<std::string> FileNames(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

inline bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace exporttest
