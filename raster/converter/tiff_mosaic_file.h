#pragma once
// A libtiff file of the TIFF mosaic: the source or a piece. It keeps what made its last write fail
// and closes itself; a small piece can be built in memory and reach its file in one write.
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Client name under which the file's last failure hangs on the TIFF.
inline constexpr const char* kMosaicErrorClient = "pixora-last-error";

// The last failure of a mosaic file: the system's error number of the call that failed (0 when
// libtiff refused on its own), and libtiff's words, which no person is shown.
struct MosaicFileFailure {
    std::string path;
    int number = 0;
    std::string library;

    // "PATH: brak miejsca na dysku" and the like, in Polish.
    std::string Text() const;
};

// The failure hanging on a TIFF opened as a MosaicTiffFile, worded; empty for another TIFF.
std::string MosaicFailureText(TIFF* tif);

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
    std::string LastError() const { return error_->Text(); }
    // Writes what is pending and closes; false when the data did not reach the file.
    bool Close();

    struct Memory;  // the bytes written and where libtiff is in them

private:
    bool Finish();

    std::unique_ptr<MosaicFileFailure> error_;
    std::unique_ptr<Memory> memory_;
    TIFF* tif_ = nullptr;
};
