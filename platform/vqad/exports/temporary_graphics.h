// Temporary graphics of the views: records in the views' temporary layer, kept by group so that a
// group can be taken out again. Graphics drawn without a group stay pending until filed.
#pragma once

#include <map>
#include <vector>

#include "vqad/exports/vqad_formats.h"
#include "vqad/model/view_buffer.h"

class TMBElement;
class TVFrm;

namespace vqad {

class TemporaryGraphics : public TVQadTemporaryStore {
 public:
  enum class Kind { Element, Label, Other };

  // Pending graphics; a label replaces the pending label.
  void AddPending(TVFrm* view, Kind kind, std::vector<DrawRecord> records);
  // Files the pending graphics into a group.
  void FilePending(int group);
  // Replaces a group's graphics in one view.
  void ReplaceGroup(int group, TVFrm* view, std::vector<DrawRecord> records);
  // Graphics of a group in a view (tests, the interactive host).
  std::vector<DrawRecord> Group(int group, TVFrm* view) const;
  std::size_t PendingCount() const { return pending_.size(); }

  // The drawing goes: every temporary graphic, highlight, marker and label of every view goes too.
  void EndWithDrawing();

  void EraseGroup(int group, TVFrm* view, int redraw) override;
  void ClearGroup(int group) override;

  // The records an element draws in a mode.
  static std::vector<DrawRecord> RecordsOf(const TMBElement& el, int mode);

 private:
  struct Item {
    TVFrm* view = nullptr;
    Kind kind = Kind::Other;
    DrawRecord record;
  };
  // Puts a view's temporary layer back from what is kept.
  void Repaint(TVFrm* view) const;
  std::vector<TVFrm*> Views() const;
  // Drops the graphics of views that are gone.
  void Purge();

  std::vector<Item> pending_;
  std::map<int, std::vector<Item>> groups_;
};

TemporaryGraphics& Temporary();

}  // namespace vqad
