// Drives the host as a user would: key-ins, clicks, cursor motion, resets and keys, and what the host
// shows in answer. Tests use it now; the interactive host's window events call the same functions.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "numerix/dpoint.h"
#include "vqad/tools/tool.h"

class TVFrm;
class TMBTool;
namespace vqad {
class RecordingViewBuffer;
}
using filefposTYP = std::uint32_t;

namespace vqad::driver {

// Events. A null view is the active view (view 0 is made when there is none).
int keyIn(const std::string& text, TVFrm* view = nullptr);
int command(std::uint32_t id, TVFrm* view = nullptr);
// Modifiers (ssCtrl, ssShift) hold for this click only.
void dataPoint(double x, double y, TVFrm* view = nullptr, TShiftState mods = 0);
void motion(double x, double y, TVFrm* view = nullptr);
void reset(TVFrm* view = nullptr);
// The key after the tool saw it (0 when the tool took it).
std::uint16_t key(std::uint16_t code, TShiftState shift = 0, TVFrm* view = nullptr);
// Puts a locate result into the current tool's drawing (position, segment, hit point, attribute id,
// placement index) and runs the accept flow; false when there is no tool or no such element.
bool acceptLocate(filefposTYP pos, int segment, const DPoint3d& hit, int attrId = 0, int placement = -1);
// Modifier keys as the host reads them; win::GetAsyncKeyState answers the same.
void setModifiers(bool ctrl, bool shift);
bool isKeyDown(int virtualKey);  // win::VK_SHIFT, win::VK_CONTROL

// Observers.
TMBTool* currentTool();
TMBTool* activeTool();
TMBTool* temporaryTool();
std::string currentToolName();
std::string prompt();
int cursor();
const std::vector<std::string>& statusTexts();
const std::vector<std::string>& errors();
std::string lastError();
const std::vector<std::pair<int, int>>& notices();  // (code, value)
// What a view recorded (null view: the active one).
RecordingViewBuffer* drawLog(TVFrm* view = nullptr);
// Progress as the interface library reports it.
void recordProgress(const std::string& entry);
const std::vector<std::string>& progressLog();
// Forgets the records above (not the tools).
void clearRecords();

}  // namespace vqad::driver
