/*
 * Each sent text joins a history that the Up and Down keys walk, while the unfinished text is set
 * aside and comes back below the newest entry.
 */
#include "keyin_line.h"

#include <QKeyEvent>

namespace vqad::host {

KeyInLine::KeyInLine(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("keyIn"));
  setPlaceholderText(QStringLiteral("Polecenie"));
}

void KeyInLine::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const QString text = this->text().trimmed();
      if (text.isEmpty()) return;
      // Just a repeat of the newest entry is skipped: a, b, a keeps three.
      if (history_.isEmpty() || history_.back() != text) history_.push_back(text);
      if (history_.size() > 100) history_.removeFirst();
      // Set after the cut, so that it lies one past the last entry.
      at_ = static_cast<int>(history_.size());
      typed_.clear();
      clear();
      emit keyedIn(text);
      return;
    }
    case Qt::Key_Up:
      if (at_ > 0) {
        if (at_ == history_.size()) typed_ = text();
        setText(history_[--at_]);
      }
      return;
    case Qt::Key_Down:
      if (at_ < history_.size()) {
        ++at_;
        setText(at_ == history_.size() ? typed_ : history_[at_]);
      }
      return;
    default:
      QLineEdit::keyPressEvent(e);
  }
}

}  // namespace vqad::host
