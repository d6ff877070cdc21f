// The design-file import driver.
#pragma once

#include <cstdint>
#include <string>

class TMBFile;

namespace vqdgn {

enum : int {
  kDgnRead = 0,         // read (also when single elements failed)
  kDgnReadDamaged = 1,  // read up to a place the file cannot be read past; what was read stays
  kDgnNotOpened = 2,
};

// Whether the import reads a file as a cell library: its name holds ".cel" (anywhere, this case).
bool IsCellLibraryName(const std::string& fileName);

// Fills the drawing from a design file or cell library (IsCellLibraryName). A damaged file
// is told in a box: how many drawing elements were read and the byte offset where reading
// stopped; the drawing is marked with the file and what was not read (DamagedSource).
int DgnImport(TMBFile* drawing, const std::string& fileName);

// The mark a damaged file's import leaves on its drawing: the file, the byte reading stopped at,
// the file's size and the drawing elements read. Empty file when the drawing carries none.
struct DamagedSource {
  std::string file;
  std::int64_t stop = 0, size = 0, elements = 0;
};
DamagedSource DamagedSourceOf(const TMBFile& drawing);
void MarkDamagedSource(TMBFile& drawing, const DamagedSource& mark);

// True when nothing readable is left at the offset: the end of the file, the end-of-design
// marker (FF FF) or zero padding.
bool ReadToTheEnd(const std::string& fileName, std::int64_t offset);

}  // namespace vqdgn
