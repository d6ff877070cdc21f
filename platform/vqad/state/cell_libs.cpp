/*
 * Maps a cell name and library drawing to a position and, on lookup, checks the element found
 * there again, so that a stale entry is passed over instead of giving a wrong cell.
 */
#include "vqad/state/cell_libs.h"

#include <algorithm>

#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"

void TVQCellLibVector::add(const std::string& name, TMBFile* library, filefposTYP position) {
  for (Entry& e : entries_)
    if (e.library == library && e.name == name) {
      e.position = position;
      return;
    }
  entries_.push_back({name, library, position});
}

namespace {

TMBCellElement* LibraryCell(TMBFile* f, filefposTYP pos, const std::string& name) {
  auto* c = dynamic_cast<TMBCellElement*>(f ? f->getElement(pos) : nullptr);
  return (c && !c->IsDeleted() && c->Gettype() == MBK_LIBCELL && c->name == name) ? c : nullptr;
}

}  // namespace

TMBCellElement* TVQCellLibVector::getCellInLibraryFile(const std::string& name, const void*,
                                                      TMBFile* library) const {
  bool listed = false;
  for (const Entry& e : entries_) {
    if (library && e.library != library) continue;
    listed = true;
    if (e.name != name) continue;
    if (TMBCellElement* c = LibraryCell(e.library, e.position, name)) return c;
  }
  // A library with at least one entry counts as fully listed, so a name missing from its entries
  // gives null at once; only an unlisted library is searched position by position.
  if (!library || listed) return nullptr;
  for (filefposTYP p = 1; p < library->ElementCount(); ++p)
    if (TMBCellElement* c = LibraryCell(library, p, name)) return c;
  return nullptr;
}

void TVQCellLibVector::removeLibrary(const TMBFile* library) {
  std::erase_if(entries_, [library](const Entry& e) { return e.library == library; });
}
