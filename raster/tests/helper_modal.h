#pragma once
// Answering a modal window that the code under test opens with exec().
#include <functional>

class QWidget;

namespace vqtest {

// Runs act on the next modal window that opens (polled from a timer while the caller's exec runs).
void OnNextModal(std::function<void(QWidget*)> act);

}  // namespace vqtest
