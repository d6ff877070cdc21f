// Interactive picks the host runs for callers outside the tool registry: the pick context, the point
// pick, cursor tracking and the tool object. Each runs as the temporary tool over the active one;
// when it ends the active tool restarts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "numerix/dpoint.h"
#include "vqad/tools/tool.h"

class TVQLokalnyScanner;
using filefposTYP = std::uint32_t;

// Element picks by clicks. Each click runs the local scanner at the point (pickFlag 1: every element
// found, 0: the nearest) and calls the callback; a true answer ends the pick, so does a reset.
class TVQadPickContext : public TMBTool {
 public:
  TVQadPickContext();
  ~TVQadPickContext() override;

  // After each click with hits (option flag 1: after every click); true ends the pick.
  std::function<bool(TVQadPickContext*)> callback;
  // The clicked point, before callback.
  std::function<void(TVQadPickContext*, const DPoint3d&)> pointCallback;
  // When the pick ends by reset.
  std::function<void(TVQadPickContext*)> secondCallback;
  void* data = nullptr;
  int optionFlag = 0;
  std::uint8_t pickFlag = 0;
  int runFlag = 0;  // stored
  bool fromSelection = false;  // stored
  // The context's scanner; the context owns what it is given.
  TVQLokalnyScanner* scanner = nullptr;
  std::vector<filefposTYP> positions;
  DPoint3d point;

  // Starts the pick in the active view; 0 when it runs. A prompt set before it holds for this run
  // (the context's own one otherwise); the run's end clears it.
  virtual int Run();
  bool IsRunning() const { return running_; }

  int Restart() override;
  void CleanUp() override;
  void Reset() override;

 private:
  void Click(const DPoint3d& p);
  void AdoptScanner();
  TVQLokalnyScanner* owned_ = nullptr;
  bool running_ = false;
  bool endedByReset_ = false;
};

// The host's tool object. Mode 4: a rectangle by two corners (height = aspect x width when aspect is
// not 0), four corners handed to the result callback. Mode 0: element picks until reset, then the
// result callback with the positions. A true result ends the tool; the end callback runs when it ends.
class TVQadToolObject : public TMBTool {
 public:
  TVQadToolObject();
  ~TVQadToolObject() override;

  int mode = 0;
  double aspect = 0.0;
  int tag = 0;
  void* data = nullptr;
  std::function<bool(TVQadToolObject*)> onResult;
  std::function<void(TVQadToolObject*)> onEnd;
  TVQLokalnyScanner* scanner = nullptr;  // owned once given
  int pointCount = 0;
  std::vector<DPoint3d> points;
  std::vector<filefposTYP> positions;

  // Starts the tool in the active view; 0 when it runs.
  virtual int Run();
  bool IsRunning() const { return running_; }

  int Restart() override;
  void CleanUp() override;
  void Reset() override;

 private:
  void RectanglePoint(const DPoint3d& p);
  void RectangleDynamics(const DPoint3d* p, int mode);
  void Corners(const DPoint3d& a, const DPoint3d& b, std::vector<DPoint3d>& out) const;
  void PickPoint(const DPoint3d& p);
  void Finish();
  void AdoptScanner();
  TVQLokalnyScanner* owned_ = nullptr;
  bool running_ = false;
  bool haveFirst_ = false;
  bool ownPrompt_ = false;  // the caller gave no prompt: the object's own one for each step
  DPoint3d first_;
};

namespace vqad {

// The host's pick context (one; it keeps its scanner and settings between runs).
TVQadPickContext* PickContext();
// A new tool object; the previous one ends and goes away.
TVQadToolObject* CreateToolObject();
// One point by data point; a reset gives (DBL_MAX, DBL_MAX, DBL_MAX).
void PickPoint(std::function<void(const DPoint3d&)> callback, TVFrm* view = nullptr);
// Every cursor motion until replaced or stopped.
void TrackCursor(std::function<void(const DPoint3d&)> callback);
void StopTracking();

}  // namespace vqad
