/*
 * Ties the error window to the host application. Attaching docks the form, gives it the function
 * that shows a finding and subscribes to host notices; detaching undoes the docking and the
 * subscription. Two file-level variables remember what has been registered, which makes repeated
 * attaching harmless.
 */
#include "host_port.h"

#include "findings.h"
#include "globbledy_frm.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/hostnotice.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/intf/vqadintf_bound.h"

namespace auditor {

namespace {
int g_sink = 0;
bool g_docked = false;
}  // namespace

DPoint2d FromUors(const DPoint3d& uors) {
  const TMBFile* f = VQadGlobal().GetF();
  return f ? f->FromUors(uors) : DPoint2d(uors.x, uors.y);
}

void ShowInDrawing(const TFinding& finding) {
  TVQadGlobal& g = VQadGlobal();
  TMBFile* f = g.GetF();
  TVFrm* view = g.GetFACTIVEVIEW();
  if (f && !finding.positions.empty()) {
    f->setSelect(0, filefposTYP{0}, false, view);
    // Positions for which the drawing returns no element are skipped.
    for (std::uint32_t pos : finding.positions)
      if (f->getElement(pos)) f->setSelect(1, pos, false, view);
  }
  if (view && finding.hasPlace) {
    MBRange r;
    view->GetWidoczny(r);
    // Both edges move by the same amount, so the zoom stays: a range of 0 to 100 with the place at
    // 80 gives dx = 30 and becomes 30 to 130.
    const double dx = finding.place.x - (r.xlow + r.xhigh) / 2;
    const double dy = finding.place.y - (r.ylow + r.yhigh) / 2;
    r.xlow += dx;
    r.xhigh += dx;
    r.ylow += dy;
    r.yhigh += dy;
    view->SetWidoczny(r);
  }
  g.RedrawViews();
}

bool AttachToHost() {
  TVQadInterface* host = LoadedVQadInterface();
  if (!host) return false;
  TGlobBledyFrm* form = GlobBledyFrm();
  form->goTo = ShowInDrawing;
  if (!g_docked) {
    host->RegisterToolForm(0, form);
    g_docked = true;
  }
  if (!g_sink)
    g_sink = host->RegisterNoticeSink([](const THostNotice& n) {
      if (n.code == kNoticeDrawingCloses) Findings().Clear();
    });
  return true;
}

void DetachFromHost() {
  TVQadInterface* host = LoadedVQadInterface();
  if (host && g_sink) host->UnregisterNoticeSink(g_sink);
  if (host && g_docked) host->UnregisterToolForm(0, GlobBledyFrm());
  // Reset even without a host, so a later attach registers afresh.
  g_sink = 0;
  g_docked = false;
}

}  // namespace auditor
