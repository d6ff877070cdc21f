/*
 * Places shared cell definitions in a drawing and shows survey points as a position with a number.
 * A cell adds its own origin, rotation and scales; Placement turns them into one transformation,
 * through which drawing, stroking and the range see the parts. Without a definition, or with one
 * that has no parts, the cell acts as its bare origin. Setting a definition does not renew the
 * range, so a Refresh has to follow.
 */
#include "vqad/model/mb_cell.h"

#include <cmath>
#include <typeinfo>

#include "vqad/model/mb_element_util.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/vqatryb.h"

using mbutil::AssignSame;

bool TMBCellElement::Assign(const TMBElement& src) { return AssignSame(*this, src); }
bool TMBPunktElement::Assign(const TMBElement& src) { return AssignSame(*this, src); }

void TMBCellElement::InitClear() {
  TMBElement::InitClear();
  origin = {};
  name.clear();
  SetAngle(0.0);
  scaleX = scaleY = 1.0;
  partCount = 0;
  parts.clear();
  def_.reset();
}

void TMBCellElement::SetAngle(double a) {
  angle = a;
  if (a == 0.0) {
    cosA = 1.0;
    sinA = 0.0;
  } else {
    cosA = std::cos(a);
    sinA = std::sin(a);
  }
}

// Shares the library cell's definition rather than copying it. A null pointer changes nothing; a
// library cell without a definition clears this one's.
void TMBCellElement::Setcelldef(const TMBCellElement* lib) {
  if (!lib) return;
  def_ = lib->def_;
  if (!lib->name.empty()) name = lib->name;
  else if (def_) name = def_->name;
}

void TMBCellElement::SetDefinition(std::shared_ptr<const TMBCellDef> def) {
  def_ = std::move(def);
  if (def_ && name.empty()) name = def_->name;
}

// With scale 2, a quarter turn and origin (10, 20), the part point (1, 0) lands at (10, 22).
TMBTransform TMBCellElement::Placement() const {
  // scale, rotate, then move to the origin
  return {scaleX * cosA, -scaleY * sinA, origin.x, scaleX * sinA, scaleY * cosA, origin.y};
}

bool TMBCellElement::Refresh(void*, int) {
  UpdateRange();
  return true;
}

void TMBCellElement::DrawTo(vqad::ViewBuffer& buf, int mode) const {
  if (!def_ || def_->parts.empty()) {
    vqad::DrawRecord r = Record(vqad::DrawKind::Points, mode);
    r.points = {DPoint3d(origin)};
    r.text = name;
    buf.Append(vqad::LayerOfMode(mode), std::move(r));
    return;
  }
  const TMBTransform t = Placement();
  for (const auto& part : def_->parts) {
    // The definition is shared with other cells and must stay in cell coordinates, so a copy is
    // moved.
    std::unique_ptr<TMBElement> c(part->Clone());
    c->Transform(t);
    c->Refresh();
    // The draw record is filled from the copy: position, colour and weight become the cell's, the
    // style stays the part's.
    c->fpos = fpos;
    c->color = color;
    c->weight = weight;
    c->DrawTo(buf, mode);
  }
}

int TMBCellElement::Stroke2Points(DPoint2dVector& pts, double tol, bool, void*, void*, bool) const {
  pts.clear();
  if (!def_ || def_->parts.empty()) {
    pts.push_back(origin);
    return 0;
  }
  const TMBTransform t = Placement();
  for (const auto& part : def_->parts) {
    DPoint2dVector pp;
    // A part that cannot be stroked is left out; the points of the rest follow one another without
    // a separator.
    if (part->Stroke2Points(pp, tol) != 0) continue;
    for (const auto& p : pp) pts.push_back(t.apply(p));
  }
  return pts.empty() ? 1 : 0;
}

void TMBCellElement::Transform(const TMBTransform& t) {
  origin = t.apply(origin);
  SetAngle(angle + t.rotation());
  scaleX *= t.scaleX();
  scaleY *= t.scaleY();
  TransformAttributes(t);
}

void TMBCellElement::CrcGeometry(std::vector<DPoint2d>& pts) const { pts = {origin}; }

MBRange TMBCellElement::ComputeRange() const {
  if (!def_ || def_->parts.empty()) return MBRange(origin);
  DPoint2dVector pts;
  Stroke2Points(pts);
  MBRange r = MBRange::Of(pts.data(), pts.size());
  r.RangeUnion(origin);
  return r;
}

// An explicit position list wins over positions counted on from the cell; a cell at position 0
// without a list gives none.
std::vector<filefposTYP> cellGetKomponenty(const TMBCellElement& cell) {
  if (!cell.parts.empty()) return cell.parts;
  std::vector<filefposTYP> out;
  for (filefposTYP i = 1; cell.fpos && i < cell.partCount; ++i) out.push_back(cell.fpos + i);
  return out;
}

// ---- survey point

void TMBPunktElement::DrawTo(vqad::ViewBuffer& buf, int mode) const {
  vqad::DrawRecord r = Record(vqad::DrawKind::Points, mode);
  r.points = {DPoint3d(origin)};
  r.text = NumerWyswietlany();
  buf.Append(vqad::LayerOfMode(mode), std::move(r));
}

void TMBPunktElement::Transform(const TMBTransform& t) {
  origin = t.apply(origin);
  TransformAttributes(t);
}

std::string TMBPunktElement::NumerWyswietlany(const TPunktDisplayParams& params) const {
  std::string n;
  if (const TVQAtrybValue* v = mzatryb ? mzatryb->get(103) : nullptr) n = v->text;
  // Number 17 with mark '2' reads 217; a zero mark adds nothing.
  if (params.withMark && mark) n.insert(n.begin(), mark);
  return n;
}
