/*
 * Turns a shortcut word into a Qt key sequence: the low byte picks the key, then the modifier
 * flags are added to it.
 */
#include "shortcut.h"

#include "input_box.h"

namespace vcl {

namespace {

struct KeyOfCode {
    std::uint16_t vk;
    int key;
};
constexpr KeyOfCode kKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return}, {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete},
};

int KeyOf(int vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
    // F1 to F24 are consecutive in both codings: 0x74 gives Key_F1 + 4, which is F5.
    if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
    for (const KeyOfCode& k : kKeys)
        if (k.vk == vk) return k.key;
    return 0;
}

}  // namespace

QKeySequence ShortCutToKeySequence(std::uint16_t shortCut) {
    int key = KeyOf(shortCut & 0xFF);
    // Checked before the modifiers, so that an unknown key gives no sequence of modifiers alone.
    if (!key) return {};
    if (shortCut & scShift) key |= Qt::SHIFT;
    if (shortCut & scCtrl) key |= Qt::CTRL;
    if (shortCut & scAlt) key |= Qt::ALT;
    return QKeySequence(key);
}

}  // namespace vcl
