// The host's interactive tool: the operations the host calls, the four handler closures a tool
// fills as its state changes, and the calls a tool makes back into the host.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "numerix/dpoint.h"
#include "vqad/state/key_state.h"

class TMBFile;
class TMBElement;
class TVFrm;
class TLocate;

// Aborts the running tool operation; the host shows the text and restarts the tool.
class VQadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
[[noreturn]] void VQadThrow(const std::string& text);

// Cursor shapes a tool asks for.
enum : int { crPoint = 1, crSelect = 2, crLocate = 3, crDelete = 4, crSelectArea = 7 };

class TMBTool {
 public:
  TMBTool();
  virtual ~TMBTool();
  TMBTool(const TMBTool&) = delete;
  TMBTool& operator=(const TMBTool&) = delete;

  // Fields the tools set.
  std::string name;          // command name the key-ins match
  std::string caption;
  std::string prompt;
  std::string afterResetName;  // tool started by StartToolAfterReset
  std::uint32_t commandId = 0;
  std::uint16_t shortcut = 0;
  std::uint8_t flagByte = 0;   // stored, not interpreted
  std::uint16_t modeWord = 0;  // stored, not interpreted
  int cursor = crPoint;
  bool locateActive = false;
  std::uint8_t locateRefFiles = 0;  // 1: the locate also searches reference drawings
  std::uint8_t locateOwnOnly = 0;   // 1: the locate searches the tool's drawing only
  std::uint8_t locateOptions[4] = {0, 0, 0, 0};  // further locate flags, stored
  TVFrm* view = nullptr;     // view the tool works in
  TMBFile* file = nullptr;   // null: the active drawing

  // Handler closures; empty ones fall back to the virtual operations.
  std::function<void(DPoint3d* p)> OnDataPoint;
  std::function<void(DPoint3d* p, int mode)> OnDynamics;
  std::function<void()> OnElementAccepted;
  std::function<void()> OnReset;

  // Operations the host calls.
  virtual int ToolClick() { return 0; }
  virtual int MatchCommandId(std::uint32_t id, const std::string& text);
  virtual int MatchKeyIn(const std::string& keyin);
  virtual void Init() {}
  virtual void ReSetTMouse() {}
  virtual int Start();
  virtual int Restart() { return 0; }
  virtual std::string GetName() { return name; }
  virtual std::string GetCaption() { return caption; }
  virtual void Redraw(TVFrm* /*view*/, int /*mode*/) {}
  virtual int KeyInText(const std::string& /*text*/) { return 0; }
  virtual void KeyInXY(DPoint3d* p, const std::string& text);
  virtual void Reset();
  virtual void Show();
  virtual void Generate(DPoint3d* p, int mode);
  virtual void DataPoint(DPoint3d* p);
  virtual void MiddleButton(DPoint3d* /*p*/) {}
  virtual void CleanUp() {}
  virtual int QueryState() { return 0; }
  virtual int QueryIdle() { return 0; }
  virtual void NullClick() {}
  // Asked for a locate candidate (check false) and again for the chosen one (check true).
  // i1: hit placement index + 1 (0 none); i2: its attribute id.
  virtual bool AcceptElement(TMBElement* /*el*/, int /*i1*/, int /*i2*/, bool /*check*/) {
    return true;
  }
  virtual void Hang() {}
  virtual void Continue() {}
  virtual int IsBusy() { return 0; }
  virtual void TMouseDown(TVFrm* /*view*/, const DPoint3d& /*p*/, TShiftState /*shift*/) {}
  virtual void TMouseUp(TVFrm* v, const DPoint3d& /*p*/, TShiftState /*shift*/) { view = v; }
  virtual void TMouseMove(TVFrm* /*view*/, const DPoint3d& /*p*/, TShiftState /*shift*/) {}
  virtual void KeyDown(TVFrm* /*sender*/, std::uint16_t& /*key*/, TShiftState /*shift*/) {}
  virtual void KeyUp(TVFrm* /*sender*/, std::uint16_t& /*key*/, TShiftState /*shift*/) {}

  // Calls a tool makes.
  int CallStart();
  int CallRestart();
  void CallReset();
  void CallDataPoint(DPoint3d* p);
  void SetCursor(int c);
  void SetPrompt(const std::string& text);
  // Raw mouse events (TMouseDown, TMouseUp, TMouseMove) delivered to the tool; all on at first.
  // Cursor dynamics go to OnDynamics / Generate whatever these say.
  void SetTMouse(bool down, bool up, bool move);
  void ClearTMouse(bool down, bool up, bool move);
  bool WantsTMouseDown() const { return tmouse_[0]; }
  bool WantsTMouseUp() const { return tmouse_[1]; }
  bool WantsTMouseMove() const { return tmouse_[2]; }
  TMBFile* GetF();
  // Starts the tool named in afterResetName; false (nothing started) when none is named or the
  // name is refused.
  bool StartToolAfterReset();
  // The host's default command; called by the temporary tool it ends that tool only.
  int StartDefaultCommand(TVFrm* v = nullptr);

 private:
  bool tmouse_[3] = {true, true, true};
};

using TVQadTool = TMBTool;

// Whether a tool object still exists.
bool IsLiveTool(const TMBTool* tool);
