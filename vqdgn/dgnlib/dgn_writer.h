// Writing design files through GDAL's DGN library: a new file and hand-built elements, appended
// in large blocks by an appender of ours (the bytes the library would write). Used by the layout
// self-test and the tests' fixtures; the export builds on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dgn_appender.h"
#include "dgn_file.h"

namespace vqdgn {

struct DgnSymbology {
  int level = 1;
  int color = 0;
  int weight = 0;
  int style = 0;
};

class DgnWriter {
 public:
  // A new 2-D file from GDAL's seed: global origin in master units, storage units per sub-unit,
  // sub-units per master unit. False (no file) when it cannot be made.
  bool Create(const std::string& path, double originX = 0, double originY = 0, int uorPerSub = 10,
              int subPerMaster = 1000, const char* masterName = "m", const char* subName = "mm");
  // A file from any seed with the library's creation flags (8: the whole seed copied). The origin
  // is in master units.
  bool CreateFromSeed(const std::string& path, const std::string& seed, int flags, double originX, double originY,
                      int subPerMaster, int uorPerSub, const char* masterName, const char* subName);
  bool IsOpen() const { return static_cast<bool>(file_); }
  // End of the last element written through this writer (offset + length); 0 before the first.
  long long WritePosition() const { return end_; }
  // For making elements: what is written goes through the writer only (the library's own reading
  // of this handle does not see it).
  DGNHandle handle() const { return file_.get(); }
  // Closes the file (written so far); false when a write failed on the way.
  [[nodiscard]] bool Close();
  // The errno of the write that failed since the file was made (kept after Close); 0 when none.
  int Error() const { return out_.Error(); }

  DgnElement MultiPoint(int type, const std::vector<DGNPoint>& pts, const DgnSymbology& s = {});
  DgnElement Arc(int type, double x, double y, double primary, double secondary, double rotation, double start = 0,
                 double sweep = 360, const DgnSymbology& s = {});
  DgnElement Text(const std::string& text, double x, double y, double height, double width, double rotation = 0,
                  int font = 0, int just = 2, const DgnSymbology& s = {});
  DgnElement ColourTable(const std::uint8_t (&rgb)[256][3]);
  // Headers over their components (the components get the complex flag).
  DgnElement CellHeader(const std::string& name, std::vector<DgnElement>& parts, double ox, double oy,
                        double scaleX = 1, double scaleY = 1, double rotation = 0);
  DgnElement ComplexHeader(int type, std::vector<DgnElement>& parts);

  // Appends raw linkage bytes (a whole number of words, header word included).
  bool AddLinkage(DgnElement& el, const std::uint8_t* bytes, std::size_t n);
  // Sets the complex or deleted bit in the element's raw header.
  static void SetComplex(DgnElement& el, bool on);
  static void SetDeleted(DgnElement& el, bool on);

  // Appends an element (its offset and number set as the library sets them); false when it
  // cannot be written (its length word not its size, or a failed write).
  [[nodiscard]] bool Write(DgnElement& el);
  // Writes a header and then its parts.
  [[nodiscard]] bool WriteGroup(DgnElement& header, std::vector<DgnElement>& parts);
  // Appends an element of raw bytes (a design-file element as stored) through a core element.
  [[nodiscard]] bool WriteRaw(const std::uint8_t* bytes, std::size_t n);

 private:
  void Apply(DgnElement& el, const DgnSymbology& s);
  bool Append(const unsigned char* bytes, std::size_t n);
  DgnFile file_;
  DgnAppender out_;
  long long end_ = 0;
};

}  // namespace vqdgn
