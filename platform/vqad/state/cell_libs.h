// The host's list of library cells: cells of attached cell libraries by name, each with the library
// drawing and the position that holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMBFile;
class TMBCellElement;
using filefposTYP = std::uint32_t;

class TVQCellLibVector {
 public:
  struct Entry {
    std::string name;
    TMBFile* library = nullptr;
    filefposTYP position = 0;
  };

  void add(const std::string& name, TMBFile* library, filefposTYP position);
  void add(const Entry& entry) { add(entry.name, entry.library, entry.position); }
  // The library cell of that name (exact), in the given library drawing or, with none, in any; a
  // library drawing whose cells were never listed is searched for kind-1 cells. Null when none.
  TMBCellElement* getCellInLibraryFile(const std::string& name, const void* = nullptr,
                                       TMBFile* library = nullptr) const;
  // Forgets the cells of a library drawing that goes away.
  void removeLibrary(const TMBFile* library);
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// A cell of an opened cell library: its name, the library drawing and the cell's position there.
using TMBCellInLibraryFile = TVQCellLibVector::Entry;
