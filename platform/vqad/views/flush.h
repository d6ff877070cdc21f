// Flushing what was drawn: the whole picture, the dynamic layer, immediate drawing.
#pragma once

extern "C" {
// Every open view finishes its drawing.
void glFlushFinish();
// The active view shows its dynamic (rubber-band) layer.
void glDynFlushFinish();
// With finish set, the active view shows what was drawn immediately in that draw mode.
void VQadImmedFinish(bool finish, int drawMode);
}
