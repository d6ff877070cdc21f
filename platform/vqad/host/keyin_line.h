// The key-in line: Enter sends the text, the arrow keys walk the history of sent texts.
#pragma once

#include <QLineEdit>
#include <QStringList>

namespace vqad::host {

class KeyInLine : public QLineEdit {
  Q_OBJECT
 public:
  explicit KeyInLine(QWidget* parent = nullptr);
  const QStringList& History() const { return history_; }

 signals:
  void keyedIn(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QStringList history_;
  int at_ = 0;  // history_.size(): the line being typed
  QString typed_;
};

}  // namespace vqad::host
