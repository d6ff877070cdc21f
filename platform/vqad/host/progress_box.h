// The progress box of a long run: shown after a moment, moved a few times a second whatever the
// run's step rate (each move lets the window take its events, the cancel button among them), and
// the window and its views held still for the run: they are drawn once, when it ends.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>

class QProgressDialog;
class QWidget;

namespace vqad::host {

class ProgressBox {
 public:
  // The shortest time between two moves the box shows.
  static constexpr int kPaceMs = 200;

  explicit ProgressBox(QWidget* owner) : owner_(owner) {}
  void Start(int min, int max, bool cancel);
  void Move(int position);
  void Text(const std::string& text);
  void End();

 private:
  QWidget* owner_;
  QPointer<QProgressDialog> box_;
  std::int64_t movedAtMs_ = 0;  // the coarse clock at the last move
  bool moved_ = false;
  bool windowHeld_ = false;  // the window's paints wait for the run's end
};

}  // namespace vqad::host
