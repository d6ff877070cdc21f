// The host's global object: tool registry and dispatch, active drawing and views, status texts
// and host settings. Declared here, below every room that uses it; a part that calls into a room
// above is written in that room (its section says where). The views reach the tools through
// TVQadToolDoor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "numerix/dpoint.h"
#include "vqad/state/cell_libs.h"
#include "vqad/state/key_state.h"
#include "vqad/state/tool_door.h"

class TMBFile;
class TMBTool;
class TVFrm;

class TVQadGlobal {
 public:
  TVQadGlobal();
  ~TVQadGlobal();
  TVQadGlobal(const TVQadGlobal&) = delete;
  TVQadGlobal& operator=(const TVQadGlobal&) = delete;

  // --- tool registry (tools/dispatch.cpp) ---
  void RegisterZewnTool(TMBTool* tool);    // appends
  void UnRegisterZewnTool(TMBTool* tool);  // removes; ends the tool when it runs
  const std::vector<TMBTool*>& RegisteredTools() const { return tools_; }
  bool IsRegistered(const TMBTool* tool) const;

  // --- starting tools, 0 taken, else refused (tools/dispatch.cpp) ---
  // "xy=N,E" key-ins, registered tools in registration order, then the host's own commands.
  int StartToolByName(const std::string& keyin, TVFrm* view = nullptr);
  // Numbered command: the first registered tool whose MatchCommandId answers 0.
  int StartCommand(std::uint32_t id, const std::string& text = {}, TVFrm* view = nullptr);
  // A host command line: "Refresh" redraws the views, "Select" is the default command, any other
  // text is a key-in.
  int RunCommand(const std::string& text);
  // Ends the temporary and the active tool and starts "select element".
  int StartDefaultCommand(TVFrm* view = nullptr);
  // The default command as asked by a tool: the temporary tool ends only itself.
  int StartDefaultCommandFor(TMBTool* caller, TVFrm* view);
  // Takes a tool: CleanUp of the current one, then Start (≠ 0: default command). A tool whose
  // name begins with "measure" runs as the temporary tool over the active one.
  int TakeTool(TMBTool* tool, TVFrm* view = nullptr);
  // Runs a tool over the active one (picks, point picks, tool objects, measurements).
  int TakeTemporaryTool(TMBTool* tool, TVFrm* view = nullptr);
  // Ends the temporary tool (CleanUp); the active tool gets CallRestart.
  void EndTemporaryTool();

  // How many tool starts there were (the default command's too): a caller tells whether a call
  // started a tool.
  std::uint64_t ToolStarts() const { return toolStarts_; }
  TMBTool* ActiveTool() const { return active_; }
  TMBTool* TemporaryTool() const { return temporary_; }
  // The tool that gets the events: the temporary one when it runs.
  TMBTool* CurrentTool() const { return temporary_ ? temporary_ : active_; }
  TMBTool* DefaultTool() const;

  // --- event delivery: every call in try, the open undo group closes afterwards (tools/dispatch.cpp) ---
  void DataPoint(const DPoint3d& p, TVFrm* view);
  void KeyInPoint(const DPoint3d& p, const std::string& text, TVFrm* view);
  void Motion(const DPoint3d& p, TVFrm* view);
  void ResetEvent(TVFrm* view);
  void Key(std::uint16_t& key, TShiftState shift, TVFrm* view);
  // Runs fn for tool with the host's error recovery: an exception becomes an error box and a
  // record, the tool gets CallRestart (default command when that throws too); then the open undo
  // group of the tool's drawing closes with the tool's caption.
  void Deliver(TMBTool* tool, const std::function<void()>& fn);
  // The data-point flow inside a delivery: locate when the tool locates, else its handlers.
  void DataPointFlow(TMBTool* tool, DPoint3d p, TVFrm* view);
  // The accept flow after a hit was placed in the drawing's locate.
  void AcceptFlow(TMBTool* tool);

  // --- drawings and views ---
  TMBFile* GetF() const { return file_; }
  // The given drawing, or the active one when none is given.
  TMBFile* FileOr(TMBFile* file) const { return file ? file : file_; }
  void SetF(TMBFile* file);
  TVFrm* GetFACTIVEVIEW() const;
  // The view set (views/view_set.cpp).
  void SetActiveView(TVFrm* view);
  // Headless views 0-7, made on first use.
  TVFrm* View(int index);
  TVFrm* FindView(int index) const;
  void CloseView(int index);
  void RedrawViews();
  // The view a call names, else the active one, else view 0 made on demand.
  TVFrm* ViewOrActive(TVFrm* view);

  // --- names, status texts, logs, settings ---
  std::string StylID2Nazwa(int id) const;
  int Nazwa2StylID(const std::string& name) const;
  // Active object type of the active drawing; 2 when the type is unknown.
  int UstawFeature(int type);
  void SBI(const std::string& text);  // status text
  void SBM(const std::string& text);  // status message
  // A drawing opened or made anew: the status line starts empty.
  void ClearStatus();
  // The database in use ("" when none), kept apart from the status line's messages.
  void ShowDatabase(const std::string& text);
  void LogFileString(const std::string& text);
  void LogFileError(const std::string& text);
  int ReadInteger(const std::string& key, int def) const;
  void WriteInteger(const std::string& key, int value);
  // The same under another section of the host's settings ("A\\B" names the group A/B).
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  void WriteInteger(const std::string& section, const std::string& key, int value);
  // "$(_main_dir_)" → $VQAD_MAIN_DIR, default $XDG_DATA_HOME/vqad/.
  std::string ResolveFileName(const std::string& name) const;
  std::string ActiveDrawingPath() const;
  std::string IniFileName() const;

  // --- cell libraries ---
  TVQCellLibVector& CellLibs() { return cellLibs_; }
  // Scale index (0-7) that chooses the default cell library.
  int GetScaleIndex() const { return scaleIndex_; }
  void SetScaleIndex(int index);
  // Default cell-library drawings, one per scale index (null when none; not owned).
  TMBFile* GetDefaultCellLibrary(int scaleIndex) const;
  void SetDefaultCellLibrary(int scaleIndex, TMBFile* library);
  TMBFile* GetCellLibrary() const { return GetDefaultCellLibrary(scaleIndex_); }
  std::string defaultCell;  // name of the default cell

  // --- modifier keys (driver, GetAsyncKeyState) ---
  void SetModifiers(bool ctrl, bool shift) { ctrl_ = ctrl; shift_ = shift; }
  bool CtrlDown() const { return ctrl_; }
  bool ShiftDown() const { return shift_; }

  // --- ports the interface library and the interactive host fill ---
  // Error box; default: platform/win message box.
  std::function<void(const std::string& text, const std::string& caption)> errorBox;
  // Status line; default: recorded only.
  std::function<void(const std::string& text)> statusSink;
  // The database in use, shown beside the status line; default: recorded only.
  std::function<void(const std::string& text)> databaseSink;
  // Host notices (code, value) to the notice bus.
  std::function<void(int code, int value)> noticeSink;
  // Object types the dictionary knows (UstawFeature); none: every positive type.
  std::function<bool(int type)> objectTypeKnown;
  // Style names beyond "0"-"7".
  std::function<std::string(int id)> styleName;
  std::function<int(const std::string& name)> styleId;
  // Called after each delivered event: closes a progress left open.
  std::function<void()> afterEvent;

  // The tools' door for the views (installed by the tool dispatcher; not owned).
  void SetToolDoor(TVQadToolDoor* door) { toolDoor_ = door; }
  TVQadToolDoor* ToolDoor() const { return toolDoor_; }

  void Notice(int code, int value);
  // An error box (caption "VQad") and a record.
  void ShowError(const std::string& text);

  // Cursor tracking: called with every motion until replaced or stopped.
  void SetTracker(std::function<void(const DPoint3d&)> tracker) { tracker_ = std::move(tracker); }
  void StopTracking() { tracker_ = nullptr; }
  bool IsTracking() const { return static_cast<bool>(tracker_); }

  // --- records for the driver's observers ---
  struct Records {
    std::vector<std::string> statusTexts;
    std::string database;
    std::vector<std::string> errors;
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> notices;
  };
  Records& records() { return records_; }

  // Forgets a tool that is going away (no virtual calls), then the default command when it ran.
  void ForgetTool(TMBTool* tool);

 private:
  void EndCurrent(TMBTool* tool);
  bool StartHostCommand(const std::string& keyin, TVFrm* view);
  // The registered tool whose name is the key-in's command words (longest such name), or none.
  TMBTool* ToolNamedBy(const std::string& keyin) const;
  int StartChosen(TMBTool* tool, TVFrm* view);
  int TakeActive(TMBTool* tool, TVFrm* view);

  std::vector<TMBTool*> tools_;
  TMBTool* active_ = nullptr;
  TMBTool* temporary_ = nullptr;
  TMBFile* file_ = nullptr;
  TVFrm* activeView_ = nullptr;
  TVQadToolDoor* toolDoor_ = nullptr;
  bool ctrl_ = false;
  bool shift_ = false;
  int deliverDepth_ = 0;
  std::uint64_t toolStarts_ = 0;
  std::function<void(const DPoint3d&)> tracker_;
  Records records_;
  TVQCellLibVector cellLibs_;
  std::array<TMBFile*, 8> cellLibraries_{};
  int scaleIndex_ = 0;
};

TVQadGlobal& VQadGlobal();
