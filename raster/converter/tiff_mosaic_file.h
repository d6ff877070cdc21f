#pragma once
// A libtiff file of the TIFF mosaic: the source or a piece. It keeps libtiff's last error text
// and closes itself; a small piece can be built in memory and reach its file in one write.
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Client name under which the file's last error text hangs on the TIFF.
inline constexpr const char* kMosaicErrorClient = "pixora-last-error";

class MosaicTiffFile {
public:
    // The file at path opened by libtiff in mode.
    MosaicTiffFile(const std::string& path, const char* mode);
    // A new file at path (created now) whose TIFF is written into memory, the bytes of memory
    // reused (their room kept from piece to piece), and written to the file when it closes.
    MosaicTiffFile(const std::string& path, const char* mode, std::vector<uint8_t>& memory);
    ~MosaicTiffFile();
    MosaicTiffFile(const MosaicTiffFile&) = delete;
    MosaicTiffFile& operator=(const MosaicTiffFile&) = delete;

    TIFF* get() const { return tif_; }
    const std::string& LastError() const { return *error_; }
    // Writes what is pending and closes; false when the data did not reach the file.
    bool Close();

    struct Memory;  // the bytes written and where libtiff is in them

private:
    bool Finish();

    std::unique_ptr<std::string> error_;
    std::unique_ptr<Memory> memory_;
    TIFF* tif_ = nullptr;
};
