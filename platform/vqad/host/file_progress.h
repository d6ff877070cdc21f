// The progress of a long open or save: the drawing's progress hook (the file readers' and
// writers' ticks) moves the host's progress box. The run starts at the first tick, after any
// window the format shows first, and ends with the object or at the last tick.
#pragma once

#include <string>

class TMBFile;
class TVQadInterface;

namespace vqad::host {

class FileProgress {
 public:
  // Steps of the box: a million ticks move it a thousand times at most.
  static constexpr int kSteps = 1000;

  FileProgress(TMBFile& drawing, std::string text);
  ~FileProgress();
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

 private:
  void Tick(double position, double total);
  void End();

  TMBFile& drawing_;
  std::string text_;
  TVQadInterface* vqi_ = nullptr;
  bool running_ = false;
  bool ended_ = false;  // a run ended is not started again
  int step_ = -1;
};

}  // namespace vqad::host
