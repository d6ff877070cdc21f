/*
 * Turns a drawing's read or write ticks into steps of the host's progress box. Tick starts, moves
 * and ends the run, and the destructor ends one still running.
 */
#include "file_progress.h"

#include <algorithm>

#include "vqad/intf/vqadintf.h"
#include "vqad/model/mb_file.h"

namespace vqad::host {

FileProgress::FileProgress(TMBFile& drawing, std::string text) : drawing_(drawing), text_(std::move(text)) {
  vqi_ = NewTVQadInterface();
  // (a run of a module's own goes on without ours)
  if (!vqi_ || vqad::intf::ProgressActive()) return;
  drawing_.ProgressHook = [this](double position, double total, int, int) { Tick(position, total); };
}

FileProgress::~FileProgress() {
  // The hook captures this object, so it must not outlive it.
  drawing_.ProgressHook = nullptr;
  End();
}

void FileProgress::Tick(double position, double total) {
  if (!(total > 0)) return;
  // Position 250 of 500 gives step 500; further ticks within the same step stop at the next line.
  const int step = static_cast<int>(std::clamp(position / total, 0.0, 1.0) * kSteps);
  if (step == step_ || ended_) return;
  step_ = step;
  if (!running_) {
    running_ = true;
    vqi_->StartProgress(0, kSteps, false, 0);
    vqi_->SetProgressText(text_);
  }
  vqi_->SetProgress(step);
  if (step == kSteps) End();
}

void FileProgress::End() {
  if (!running_) return;
  running_ = false;
  ended_ = true;
  vqi_->EndProgress("");
}

}  // namespace vqad::host
