/*
 * Logs each beep type in one process-wide list before deciding whether to sound it, so the list
 * fills even without a running QApplication.
 */
#include "beep.h"

#include <QApplication>

namespace win {

namespace {
std::vector<unsigned>& Log() {
    static std::vector<unsigned> log;
    return log;
}
}  // namespace

void MessageBeep(unsigned type) {
    Log().push_back(type);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && qEnvironmentVariable("QT_QPA_PLATFORM") != "offscreen")
        QApplication::beep();
}

const std::vector<unsigned>& Beeps() { return Log(); }
void ClearBeeps() { Log().clear(); }

}  // namespace win
