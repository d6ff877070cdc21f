// The host's interface library: progress with cancel, status texts, settings file and folders,
// tool forms, commands and modules, the notice bus (message 0x7000 with THostNotice) and the
// queries of the raster program. Callers that bind the host by name reach the two objects through
// NewTVQadInterface and NewTVQadIntf and call them through these abstract classes only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numerix/dpoint.h"
#include "vqad/vqmodel/hostnotice.h"

class QIcon;
class QWidget;
class TMBElement;
class TOGlPaint;
class TVFrm;
class TVQAtryb;
struct OperatLink;

// Receives the host notices; registered sinks get every broadcast notice in registration order.
using THostNoticeSink = std::function<void(const THostNotice&)>;

class TVQadInterface {
 public:
  virtual ~TVQadInterface() = default;

  // The compatibility byte: 0 = not compatible.
  virtual std::uint8_t IsCompatible() const = 0;

  // --- status line and captions ---
  virtual void ShowStatusText(const std::string& text) = 0;
  virtual void ShowActiveLayerText(const std::string& text) = 0;
  virtual void SetMainCaption(const std::string& text) = 0;
  virtual std::string GetActiveLayerText() const = 0;
  virtual std::string GetMainCaption() const = 0;

  // --- progress (one for the process; TVQadIntf reaches the same) ---
  // cancel: the user may cancel; position: not used.
  virtual void StartProgress(int min, int max, bool cancel, int position) = 0;
  // True when the user cancelled.
  virtual bool SetProgress(int position) = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void EndProgress(const std::string& finalText) = 0;
  // Back to the start position; a cancel stays.
  virtual void ResetProgress(int reserved) = 0;
  virtual bool IsProgressCancelled() = 0;
  // The user's cancel button (ignored while cancelling is not allowed).
  virtual void CancelProgress() = 0;
  // Tests: the n-th SetProgress of each later progress reports a cancel (n <= 0: never).
  virtual void ScriptCancelAt(int n) = 0;

  // --- settings file and folders ---
  // $VQAD_INI, else $XDG_CONFIG_HOME/vqad/vqad.ini: the file of every form storage.
  virtual void GetIniFileName(std::string& out) = 0;
  // $VQAD_WORKDIR, else $XDG_DATA_HOME/vqad/work (made when missing).
  virtual std::string GetWorkDirectory() = 0;

  // --- windows ---
  // The active view's tool starter (its KeyIn starts a tool by name).
  virtual TOGlPaint* GetToolStarter() = 0;
  // The host takes a form whose tool bars it docks and shows, and gives it back.
  virtual void RegisterToolForm(int reserved, QWidget* form) = 0;
  virtual void UnregisterToolForm(int reserved, QWidget* form) = 0;
  virtual void AttachForm(QWidget* form) = 0;
  virtual bool IsToolFormRegistered(const QWidget* form) const = 0;

  // --- commands and modules ---
  // A host command line ("Refresh", "Select", a key-in): 0 taken.
  virtual int RunCommand(const std::string& text) = 0;
  // Loads a module by its Windows name ("zqgen.dll"): 0 loaded (or already there); 1 not found,
  // or a plug-in whose VQadPluginAttach answered 0 (it is unloaded again).
  virtual int LoadModule(const std::string& fileName) = 0;
  // Runs a named action of a module's window ("VQad", "SaveTB"): 0 ran; 1 unknown (nothing done).
  virtual int RunModuleAction(const std::string& module, const std::string& action) = 0;
  virtual void RegisterModuleAction(const std::string& module, const std::string& action,
                                    std::function<void()> fn) = 0;
  virtual void UnregisterModuleAction(const std::string& module, const std::string& action) = 0;

  // --- notices ---
  // target 0xffff: every sink in registration order, synchronously; else the sink of that id.
  virtual void BroadcastNotice(int target, const THostNotice& notice) = 0;
  // An id (never 0) for the sink.
  virtual int RegisterNoticeSink(THostNoticeSink sink) = 0;
  virtual void UnregisterNoticeSink(int id) = 0;

  // --- queries of the raster program ---
  // Range of the active view: x1, y1, x2, y2; false without a view.
  virtual bool GetViewRange(double out[4]) = 0;
  // Range of the active drawing's fence; false without a fence.
  virtual bool GetFenceRange(double out[4]) = 0;
  // The fence's vertices (closed); false without a fence.
  virtual bool GetFencePolygon(DPoint2dVector& pts, int& count) = 0;
  // The rectangle (closed, five points) around the section frames of the active drawing; false
  // when it holds none.
  virtual bool GetSectionFramePolygon(DPoint2dVector& pts, int& count) = 0;
  // Shows a range in a view (null: the active one).
  virtual void ShowRange(const MBRange& range, TVFrm* view, int reserved1, int redraw, int reserved2) = 0;

  // --- main window, views and images (window_port.h) ---
  // The main window's position and size (headless: 0, 0, 1024, 768).
  virtual void GetMainWindowRect(int& left, int& top, int& width, int& height) = 0;
  // Gives the keyboard focus to the active view's window; false without an active view.
  virtual bool FocusActiveView() = 0;
  // The host's image list: the image of an index (null when none).
  virtual QIcon GetImage(int index) = 0;

  // --- domain work (exports/vqad_labels.h, exports/vqad_domain_work.h) ---
  // Callers may rely on: a failure changes nothing; what succeeds is written without an undo
  // mark, so the caller's MarkUndo makes it one step.
  // mode 1: the listed elements of the active drawing take the colour black (as copies in place).
  virtual bool ProcessElementList(const std::vector<std::uint32_t>& positions, int mode) = 0;
  // The labels of a line into attributes (set null: the line's own): 0 done, else the
  // grammar's code (4504, 4507, 5000) with the message and the labels at fault in problems.
  virtual int ConvertLabelToAttributes(TVQAtryb* set, TMBElement* line, const std::vector<TMBElement*>& labels,
                                       bool sigBegin, bool sigEnd, std::vector<TMBElement*>& problems,
                                       std::string& message, int reserved) = 0;
  // The texts among elements into the set for an object type; used: the texts taken.
  virtual bool TextToAttributes(TVQAtryb& set, const std::vector<TMBElement*>& elements, int objectType,
                                std::vector<TMBElement*>& used, std::string& message) = 0;
  // Positions of the active drawing's elements that bear the document; their number.
  virtual int ChooseOperatDocuments(std::vector<std::uint32_t>& positions, const OperatLink& doc) = 0;
};

class TVQadIntf {
 public:
  virtual ~TVQadIntf() = default;
  virtual void BroadcastNotice(int target, const THostNotice& notice) = 0;
  virtual int RegisterNoticeSink(THostNoticeSink sink) = 0;
  virtual void UnregisterNoticeSink(int id) = 0;
  // 2: the linked-elements list is not shown. 0 at first.
  virtual char GetListMode() = 0;
  virtual void SetListMode(char mode) = 0;
  // normal: a plain message (false: a warning).
  virtual void ShowStatusMessage(const std::string& text, bool normal = true) = 0;
  // The same progress as TVQadInterface's.
  virtual void StartProgress(int min, int max, bool smooth, bool cancel) = 0;
  virtual bool SetProgress(int position) = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void EndProgress(const std::string& finalText) = 0;
  virtual void SetCancelEnabled(bool on) = 0;
};

namespace vqad::intf {

// What the window host shows of the interface: tool forms as docks and the progress dialog.
// Empty ports: nothing is shown (the headless host).
struct HostPorts {
  std::function<void(QWidget* form)> toolFormRegistered;
  std::function<void(QWidget* form)> toolFormUnregistered;
  std::function<void(int min, int max, bool cancel)> progressStarted;
  std::function<void(int position)> progressMoved;  // may pump events (the cancel button)
  std::function<void(const std::string& text)> progressText;
  std::function<void()> progressEnded;
};
HostPorts& Ports();
bool ProgressActive();
// Why the last LoadModule failed: the file and the loader's reason ("" after a success).
std::string LastModuleError();
// Modules LoadModule loaded and keeps, in loading order.
std::vector<std::string> LoadedModules();
// Detaches (VQadPluginDetach) and unloads every module LoadModule loaded, the last first.
void UnloadModules();

}  // namespace vqad::intf

extern "C" {
// The two objects (one each for the process) and the interface version 65544.
TVQadInterface* NewTVQadInterface();
TVQadIntf* NewTVQadIntf();
int _TVQadInterfaceWersja();
const char* _ModuleProductVersion();
}
