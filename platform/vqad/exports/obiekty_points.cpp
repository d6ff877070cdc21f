// The object operations on survey points, section frames and arc marks.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

#include "vqad/driver.h"
#include "vqad/exports/obiekty_domain.h"
#include "vqad/exports/vqad_dictionary_port.h"
#include "vqad/exports/vqad_domain_work.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Notice code sent once StepPointNumber has stored a new number; its refusals return without
// sending it.
constexpr int kPointDefaultsChanged = 7;

// A whole number in decimal (an optional sign, digits only).
bool WholeNumber(const std::string& s, long& out) {
  if (s.empty()) return false;
  // strtol sets errno on overflow but never resets it, so an old error would make a good number
  // fail.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // strtol skips leading blanks, hence the separate search for spaces and tabs. The end pointer
  // must reach the end of the string, so "12a" is refused as well; out is written only on success.
  if (errno != 0 || end != s.c_str() + s.size() || s.find_first_of(" \t") != std::string::npos) return false;
  out = v;
  return true;
}

}  // namespace

TVQadObiekty::PointDefaults& TVQadObiekty::GetPointDefaults() {
  // One set of defaults serves the whole program: StepPointNumber changes the number in it and
  // AddElementWithAttributes reads it.
  static PointDefaults defaults;
  return defaults;
}

bool TVQadObiektyDomain::StepPointNumber(int step, long doc, int) {
  TMBFile* f = VQadGlobal().GetF();
  // Taken by reference, so the assignment further down changes the shared defaults.
  std::string& number = GetPointDefaults().number;
  if (!f) return false;
  const std::string text = TPointNumberIndex::Key(number);
  long n = 0;
  if (text.empty()) {
    // With no number to start from, the drawing's index proposes the next one and step is not
    // applied. A negative doc is passed on as 0.
    n = f->PunktIndeks().NextNumer(doc < 0 ? 0u : static_cast<std::uint32_t>(doc));
  } else {
    if (!WholeNumber(text, n)) return false;
    // The room left is tested before adding, because signed overflow is undefined. With step 5,
    // any n above LONG_MAX - 5 is refused and the stored number stays as it was.
    if ((step > 0 && n > LONG_MAX - step) || (step < 0 && n < LONG_MIN - step)) return false;
    n += step;
  }
  number = std::to_string(n);
  VQadGlobal().Notice(kPointDefaultsChanged, 0);
  return true;
}

int TVQadObiektyDomain::AssignObjectType(int type, int, TMBElement* el) {
  if (!el) el = BuiltElement();
  // The type is stored in 16 bits, so larger values are refused instead of being cut off; 65536
  // would otherwise be stored as 0.
  if (!el || type <= 0 || type > 0xFFFF) return 0;
  // Starts from the element's own symbology, because the dictionary overwrites only the fields the
  // type defines.
  TMBFeature f{el->Getcolor(), el->weight, el->style, el->level};
  // Without a dictionary the type is still assigned and the symbology stays. With one, an unknown
  // type is refused before the element has been changed.
  if (VQadDomainPort().feature) {
    if (!TypeFeature(type, f)) return 0;
    el->FromFeat(f);
  }
  el->obiekt_typid = static_cast<std::uint16_t>(type);
  el->Refresh();
  return 1;
}

// Writes only those defaults that are set. Unset is marked differently per field: an empty number,
// 0 for stabilisation, origin and position error, a negative feature and -9999.0 for the
// elevation, so feature 0 and elevation 0 are written.
bool TVQadObiektyDomain::AddElementWithAttributes(int, int, int, int, int, TMBElement* el) {
  if (!el) return false;
  const PointDefaults& d = GetPointDefaults();
  TVQAtryb* set = el->Createmzatryb();
  if (!TPointNumberIndex::Key(d.number).empty()) set->SetText(103, TPointNumberIndex::Key(d.number));
  if (d.stabilisation != 0) set->SetText(109, std::to_string(d.stabilisation));
  if (d.origin != 0) set->SetText(110, std::to_string(d.origin));
  if (d.positionError != 0) set->SetText(111, std::to_string(d.positionError));
  if (d.feature >= 0) set->SetText(112, std::to_string(d.feature));
  if (d.elevation != -9999.0) {
    std::ostringstream os;
    // The classic locale keeps the decimal point a point and adds no digit grouping, whatever the
    // program's global locale is.
    os.imbue(std::locale::classic());
    os << std::setprecision(15) << d.elevation;
    set->SetText(2, os.str());
  }
  return true;
}

bool TVQadObiektyDomain::UpdateLinkedElements(const TMBElement* el, std::vector<std::uint32_t>& positions) {
  positions.clear();
  if (!el || el->Getobiekt_typid() != 1896 || el->Getmbgrupa() == 0) return false;
  // The element's own file comes first, because the group number is looked up in that file's
  // groups; the current drawing serves an element without a file.
  const TMBFile* f = el->GetFile() ? el->GetFile() : VQadGlobal().GetF();
  if (!f) return false;
  positions = f->Grupy().getPositions(el->Getmbgrupa());
  return !positions.empty();
}

std::vector<TMBElement*> TVQadObiektyDomain::FindPointsByNumber(const std::string& number, const OperatLink* doc, int, int,
                                                          int, int) {
  std::vector<TMBElement*> out;
  TMBFile* f = VQadGlobal().GetF();
  std::uint32_t docId = 0;
  // A given document whose id cannot be worked out ends the search with an empty result; going on
  // would compare against docId 0.
  if (!f || TPointNumberIndex::Key(number).empty() || (doc && !vqad::DocumentIdOf(*doc, docId))) return out;
  for (filefposTYP p : pointNumbers_.Find(*f, number)) {
    TMBElement* el = f->getElement(p);
    if (!doc || el->dokId == docId) out.push_back(el);
  }
  return out;
}

void TVQadObiektyDomain::MarkFoundPoints(bool sendToCommand, bool single, int, int, const TMBElement* point) {
  if (!point) return;
  const DPoint2d p = point->Origin();
  // Sending to the command replaces marking: the point goes in as a data point, and no marker is
  // drawn nor view moved.
  if (sendToCommand) {
    vqad::driver::dataPoint(p.x, p.y);
    return;
  }
  DrawMarker(DPoint3d(p), 0.5, 3, 0, 1, 0);
  if (!single) return;
  if (TVFrm* view = VQadGlobal().GetFACTIVEVIEW()) {
    // Works on a copy of the visible range, so the view changes only when the moved range is set
    // back.
    MBRange r = view->GetWidoczny();
    r.moveCenter2xy(p);
    view->SetWidoczny(r);
  }
}

std::uint32_t TVQadObiektyDomain::AddSectionFrame(int, int, int, const TMBElement* frame) {
  TMBFile* f = VQadGlobal().GetF();
  // The result 0 stands for a refusal: no drawing, no frame, or an element of another kind.
  if (!f || !frame || frame->Gettype() != MBK_RAMKA) return 0;
  return f->addElement(const_cast<TMBElement*>(frame), nullptr, true);
}

void TVQadObiektyDomain::SetArcKind(const std::string& kind, TMBElement* el) {
  if (!el) return;
  // Setting a kind goes through Extras(), while clearing goes through GetExtras(), which may be
  // null. An element without extras is thus left alone when the kind is empty.
  if (!kind.empty())
    el->Extras().arcKind = kind;
  else if (TMBElementExtras* x = el->GetExtras())
    x->arcKind.clear();
}

std::string TVQadObiektyDomain::GetArcKind(const TMBElement* el) const {
  // Missing extras read as an empty kind, the same answer as after SetArcKind with an empty
  // string.
  const TMBElementExtras* x = el ? el->GetExtras() : nullptr;
  return x ? x->arcKind : std::string();
}
