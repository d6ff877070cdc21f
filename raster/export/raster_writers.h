#pragma once
// Writing rasters to files: the rule every writer of the export follows for an existing target,
// and the two raster writers. Lines go to the message list (null: one box each).
#include <cstdint>
#include <string>

#include "export_record.h"
#include "gfl/gfl.h"
#include "raster/core/gflimg.h"
#include "raster/core/pixel_world.h"
#include "raster/core/report_messages.h"

enum class TargetDecision {
    Write,    // write (the target is replaced when it exists)
    Keep,     // leave the existing target alone: no failure, no line
    BadMode,  // a write mode outside 0..2: nothing written, an "E " line added
};

// Existing-target rule: mode 0 writes, 1 asks "<prefix><path> istnieje, czy nadpisać?" (OK and
// Cancel, caption "VAduravo") and writes on OK, 2 keeps an existing file; a missing target is
// written in every valid mode.
TargetDecision ExistingTargetRule(const std::string& path, int writeMode, const std::string& questionPrefix,
                                  MessageList* messages);

// True for an existing file without any write permission bit: the writers never replace one
// (permission bits, not access(): the owner of the process may be allowed anything).
bool IsReadOnlyFile(const std::string& path);


constexpr int kExportFailed = -100;

// "za mało miejsca na dysku (w folderze F wolne N MB, raster bez kompresji ma M MB)" when the
// folder's disk has less room than bytes (at least 1 MB), else "".
std::string NoSpaceText(const std::string& folder, std::uintmax_t bytes);

// The bitmap of the whole raster: level 0 as held, or for a tiled colour raster one assembled
// from its tiles into slot (the assembly reports its own failure: null). Null for a raster
// without pixels.
const gfl::GflBitmap* WholeRasterBitmap(GFLIMG& raster, gfl::BitmapPtr& slot, MessageList* messages);

// A catalogue raster whole, with options (the record's own save options): 0 when written or kept
// by the rule, -100 on failure. A monochrome raster (or any raster whose level 0 is held) is
// written from the bitmap it holds; a tiled colour raster from one bitmap assembled from its
// tiles and freed at once. On success the raster remembers the written path and name and is no
// longer modified. An existing target is replaced only when the new file is complete. A TIFF
// carries the raster's GeoTIFF tags and resolution (RasterTiffGeoTags).
// written (optional) tells whether a file was written.
[[nodiscard]] int WriteRasterFile(EKSP_& record, const gfl::GflSaveParams* options, const std::string& targetPath,
                    MessageList* messages, GFLIMG& raster, bool* written = nullptr);

// A bitmap cut by the caller, written as it is (its rows carry their own order); 0 or -100. A
// TIFF carries the part's place when georef is given, and no GeoTIFF tags otherwise.
[[nodiscard]] int WriteRasterPartFile(EKSP_& record, const gfl::GflSaveParams* options, const std::string& targetPath,
                        MessageList* messages, const gfl::GflBitmap* bitmap, bool* written = nullptr,
                        const GEOREF_* georef = nullptr);
