/*
 * Passes each flush request to the view's buffer as a mark naming the kind of drawing that ended;
 * a missing view or one without a buffer is skipped.
 */
#include "vqad/views/flush.h"

#include "vqad/model/view_buffer.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace {

void FlushView(TVFrm* v, vqad::FlushMark mark) {
  if (v && v->Buffer()) v->Buffer()->Flush(mark);
}

}  // namespace

extern "C" {

void glFlushFinish() {
  for (int i = 0; i < 8; ++i) FlushView(VQadGlobal().FindView(i), vqad::FlushMark::Finish);
}

void glDynFlushFinish() { FlushView(VQadGlobal().GetFACTIVEVIEW(), vqad::FlushMark::DynFinish); }

void VQadImmedFinish(bool finish, int) {
  if (finish) FlushView(VQadGlobal().GetFACTIVEVIEW(), vqad::FlushMark::ImmedFinish);
}
}
