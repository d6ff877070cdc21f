// The drawing the window works on: new, open and save through the formats registry, whether it
// changed since it was saved, and the last folder of the file dialogs (kept in the INI file).
#pragma once

#include <cstdint>
#include <string>

class TMBFile;

namespace vqad::host {

class DrawingSession {
 public:
  // The active drawing (a new empty one is made when there is none).
  TMBFile* Drawing();
  bool IsChanged();
  // Marks the current content as saved.
  void MarkSaved();

  // Each asks first when the drawing changed ("Zapisać zmiany?"); false: the person cancelled or
  // nothing happened.
  bool New();
  bool OpenAsk();
  // Opens a file in place of the active drawing (after asking); false with a message on failure,
  // the old drawing kept.
  bool Open(const std::string& name);
  // Saves under the drawing's name (asking for one when it has none).
  bool Save();
  bool SaveAs();
  // Writes through a temporary file put in place when whole (the format's own, or the host's for a
  // format that writes its file directly), as vcl::FileReplacement puts it: a link written
  // through, owner, group, mode and links kept, a file the person may not write refused. The
  // drawing then takes the name; a save in parts names them on the status line. A failure says
  // why in one box (the handler's own, for a handler that puts its files in place itself) and
  // leaves the drawing marked changed under its old name.
  bool SaveTo(const std::string& path);
  // The drawing's file name as the window shows it: "plan000.dgn ... plan003.dgn" after a save
  // that wrote it in parts, "bez nazwy" before it has one.
  std::string ShownName();
  // Before the drawing closes: false when the person cancelled (or the save failed).
  bool ConfirmClose();

  std::string LastFolder() const;
  void SetLastFolder(const std::string& folder);

 private:
  bool Replace(TMBFile* next);
  std::uint64_t savedCount_ = 0;
  const TMBFile* savedDrawing_ = nullptr;
  std::string partsShown_;  // the parts of the last save, when it wrote more than one
};

// The process's session.
DrawingSession& Session();

}  // namespace vqad::host
