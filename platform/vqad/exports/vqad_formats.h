// File formats of the host: handlers registered per extension, and the file object that makes,
// frees and saves drawings and keeps the temporary graphics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

class TMBFile;
class TVFrm;

// Export parameters of the design-file format (filled and read by its handler).
struct TVQadSaveDgnExParams {
  std::string SeedFile;
  double GlobalOrigin[2] = {0.0, 0.0};
  std::uint8_t AutoOrigin = 1;
  std::uint8_t UseItalicFont = 0;
  std::uint8_t Reserved1 = 1;
  std::uint8_t AttachLayerRecord = 1;
  std::int32_t MaxPartSize = 0x2000000;
  std::int32_t Reserved2 = 1000;
};

// What the host asks of a save.
struct TVQadSaveRequest {
  std::uint8_t SelectedOnly = 0;
  std::uint8_t Second = 0;
  MBRange Range;
  TVQadSaveDgnExParams* Params = nullptr;
};

// A format handler. The base reads and writes nothing.
class TVQadFormat {
 public:
  TVQadFormat() = default;
  virtual ~TVQadFormat() = default;
  TVQadFormat(const TVQadFormat&) = delete;
  TVQadFormat& operator=(const TVQadFormat&) = delete;

  // Fills the drawing from the file: 0 read, 2 not opened.
  virtual int Import(TMBFile* target, const std::string& fileName, int a = 0, int b = 0, int c = 0);
  // Writes the drawing: 0 written, 999 cancelled or not written.
  virtual int Export(const std::string& fileName, TMBFile* target, int a, TVQadSaveRequest* request);
  virtual void PassFileName(const std::string& fileName) { passedName = fileName; }
  virtual int ImportOptions() { return 0; }
  virtual bool ExportOptions(TVQadSaveRequest* /*request*/) { return false; }
  // True when Export writes its files under temporary names and puts them in place itself (so a
  // failed write leaves the old files whole): the host then hands it the name the person chose.
  virtual bool ReplacesFilesItself() const { return false; }

  TMBFile* targetDrawing = nullptr;  // set by the handler at the start of Import and Export
  std::string caption;
  std::string passedName;
  // The files the last Export put in place, set by a handler that may write other names than the
  // one it was given (a drawing split into parts); empty otherwise.
  std::vector<std::string> writtenFiles;
};

namespace vqad {

struct FormatEntry {
  std::string ext;  // with the dot, as registered
  std::string description;
  TVQadFormat* handler = nullptr;
};

// Registers a handler for an extension (".dgn"); a second registration of the extension replaces
// the first in its place. False for a null handler or an extension without a leading dot.
bool RegisterFormat(TVQadFormat* handler, const std::string& ext, const std::string& description);
bool UnregisterFormat(const std::string& ext);
// Registered formats in registration order.
std::vector<FormatEntry> Formats();
// The handler of a file name's extension (letter case ignored); null when none.
TVQadFormat* FormatForFile(const std::string& fileName);
// File-dialog filter of the formats ("description (*.ext);;..."), ours first.
std::string FormatFilter();

// Result codes of reading and writing drawing files.
enum : int { kFileOk = 0, kFileNotOpened = 2, kFileCancelled = 999 };
// Reads a file into the drawing through the handler of its extension (".vqd" is the host's own
// unless a handler took it): 0 read, 2 not opened (no handler, the handler refused, a bad file).
int OpenDrawingFile(TMBFile& drawing, const std::string& fileName);
// Writes the drawing: 0 written, 999 cancelled or not written.
[[nodiscard]] int SaveDrawingFile(TMBFile& drawing, const std::string& fileName, TVQadSaveRequest* request = nullptr);

}  // namespace vqad

// Temporary graphics of the views by group number.
class TVQadTemporaryStore {
 public:
  virtual ~TVQadTemporaryStore() = default;
  // Takes the group's graphics out of a view (null: every view); redraw flushes.
  virtual void EraseGroup(int group, TVFrm* view, int redraw) = 0;
  // Forgets the group in every view.
  virtual void ClearGroup(int group) = 0;
};

// The host's file object (VQadNewFileStatic, VQadNewFile): makes and frees drawings, saves them,
// sets the active drawing's origin and units, and keeps the temporary graphics.
class TVQadFileObject {
 public:
  virtual ~TVQadFileObject() = default;
  // A new empty drawing owned by the file object (the arguments are not used).
  virtual TMBFile* NewDrawing(double scale = 1.0, int a = 0, int b = 0, int c = 0, int d = 0) = 0;
  // Frees a drawing it made; false for any other drawing (left alone).
  virtual bool FreeDrawing(TMBFile* drawing) = 0;
  // Writes a drawing through the format of the name's extension: 0 written, 999 not written.
  virtual int SaveDrawing(TMBFile* drawing, const std::string& fileName) = 0;
  virtual TVQadTemporaryStore* TemporaryStore(int reserved = 0) = 0;
  // Global origin and working units of the active drawing: storage units per master unit =
  // uorPerSub x subPerMaster. False (nothing changed) without a drawing or for units that are not
  // positive.
  virtual bool SetOriginAndUnits(const DPoint3d& origin, double uorPerSub, double subPerMaster, int reserved = 0) = 0;
  // The active drawing's fence; 0 when there is none.
  virtual int GetFencePoints(DPoint2dVector& pts, int reserved = 0) = 0;
};

namespace vqad {
TVQadFileObject& FileObject();
}
