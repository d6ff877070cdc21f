/*
 * Turns picked texts, symbols and lines into attributes of one map object. AcceptElement filters
 * each pick by state; the first accepted one goes to ObjectPicked, later ones to ElementPicked,
 * and both collect positions in highlighted. Reset asks for confirmation, lets Convert fill
 * working_ from that list, writes a clone carrying the set over the object and then deletes the
 * elements used up. Restart has to run first, since it installs the first callback and empties the
 * state. Only positions are held between events, so each step fetches its elements from the
 * drawing again.
 */
#include "tools/attributes/etyk2obiekt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "tools/core/tool_descriptions.h"
#include "vqshared/host_binding.h"
#include "tools/attributes/label_match.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "win/msgbox.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {

// Registration happens while this constant is initialised at program start; the value itself is
// not read here.
[[maybe_unused]] const bool kTMBToolEt2Ob = RegisterTool<TMBToolEt2Ob>("TMBToolEt2Ob");

constexpr char kName[] = "etyk2obiekt";

bool IsCellKind(int k) { return k == MBK_CELL || k == MBK_SYMBOL || k == MBK_PUNKT; }
bool IsListLineKind(int k) {
    return k == MBK_LINE || k == MBK_LINESTRING || k == MBK_SHAPE || k == MBK_CMPLX_CHAIN || k == MBK_CMPLX_SHAPE;
}
bool IsObjectLineKind(int k) { return IsListLineKind(k) || k == MBK_CURVE || k == MBK_LINEJEZ; }

// The angle of two directions that differ the least going either way round.
double Separation(double a, double b) {
    // Normalised angles of 0.1 and 6.2 give d = 6.1, though the directions are close; taking 2π -
    // 6.1, about 0.18, goes round the other way.
    const double d = std::fabs(dpmNormujKat(a) - dpmNormujKat(b));
    return std::min(d, 2 * std::numbers::pi - d);
}

}  // namespace

// The identifier is stored as a floating-point number. The negated comparison also rejects NaN,
// and the upper bound is 2^32, because converting a value outside the 32-bit range would be
// undefined. So 17.9 gives 17, while 0.5 gives 0.
std::uint32_t ParentIdOf(const TMBElement& text) {
    const TMBRegisterRecord* r = text.GetRegisterRecord();
    if (!r || !(r->parentId >= 1.0) || r->parentId >= 4294967296.0) return 0;
    return static_cast<std::uint32_t>(r->parentId);  // whole part
}

void TChildIndex::Rebuild(TMBFile* drawing) {
    index_.clear();
    std::unique_ptr<TVQScanner> scanner(NewVirtScanner(true, false));
    if (!scanner || !drawing) return;
    scanner->SetFile(drawing);
    scanner->SetAllObjectTypes(true);
    // Every kind goes off before texts go on; in the other order the texts would be switched off
    // too.
    SetScanTypes(scanner.get(), false);
    scanner->SetType(MBK_TEXT, true);
    scanner->Scan();
    for (const TVQScanHit& hit : scanner->Found())
        if (const TMBElement* t = drawing->getElement(hit.position))
            if (const std::uint32_t parent = ParentIdOf(*t)) index_.emplace_back(parent, hit.position);
    std::stable_sort(index_.begin(), index_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<filefposTYP> TChildIndex::ChildrenOf(std::uint32_t objectId) const {
    std::vector<filefposTYP> out;
    // The binary search relies on the order Rebuild leaves. With parents 5, 9, 9 in the index,
    // identifier 9 yields two positions and 7 yields none, as the search stops at the first 9 and
    // the loop ends at once.
    auto it = std::lower_bound(index_.begin(), index_.end(), objectId,
                               [](const auto& e, std::uint32_t id) { return e.first < id; });
    for (; it != index_.end() && it->first == objectId; ++it) out.push_back(it->second);
    return out;
}

bool AddTextPlacement(const TMBElement& copy, const TMBElement& element, TVQAtrybValue& value) {
    constexpr std::uint8_t kJust = TVQAtrybXYElement::kJustNone;
    if (const auto* cell = dynamic_cast<const TMBCellElement*>(&element)) {
        value.AddPlacementAt(cell->Origin(), cell->angle, kJust);
        return true;
    }
    const auto* text = dynamic_cast<const TMBTextElement*>(&element);
    if (!text) {
        if (!IsCellKind(element.Gettype())) return false;
        value.AddPlacementAt(element.Origin(), 0.0, kJust);
        return true;
    }
    const auto* line = dynamic_cast<const TMBLineElement*>(&copy);
    if (!line || !labels::IsContourType(copy.Getobiekt_typid())) {
        value.AddPlacementAt(text->origin, text->angle, kJust);
        return true;
    }
    DPoint2d at;
    const double along = line->AlignElementOnLine(at, text->snapPoint(7), true, 0.0, 2);
    roundDPoint2d(at);
    // The line gives two opposite readings. For along = 0.1 and a text at 3.2, a1 is 3.1 away from
    // the text and a2, about 3.24, only 0.04, so a2 is taken.
    const double a1 = dpmNormujKat(along), a2 = dpmNormujKat(a1 - std::numbers::pi);
    // A height written the other way round keeps its own reading direction.
    const double chosen = Separation(a1, text->angle) > Separation(a2, text->angle) ? a2 : a1;
    value.AddPlacementAt(at, round4mnoz(chosen, 10000, 0.0001), kJust);
    return true;
}

TMBToolEt2Ob::TMBToolEt2Ob(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolEt2Ob", form);
}

TMBToolEt2Ob::~TMBToolEt2Ob() = default;

int TMBToolEt2Ob::MatchKeyIn(const std::string& keyin) { return keyin.rfind(kName, 0) == 0 ? 0 : 1; }

int TMBToolEt2Ob::Restart() {
    OnElementAccepted = [this] { ObjectPicked(); };
    OnDataPoint = nullptr;
    OnReset = nullptr;
    SetCursor(crLocate);
    // Has to come before highlighted and object_ are cleared, as it takes from them what to draw.
    DrawHighlighted(0);
    glFlushFinish();
    locateActive = true;
    locateOwnOnly = 1;
    highlighted.clear();
    object_ = 0;
    state_ = TState::Object;
    SetPrompt("Wskaż obiekt do przypięcia atrybutów");
    return 0;
}

// Without check anything passes. The object must have an attribute text type in the resource
// library, so no object can be picked while rscLib is null.
bool TMBToolEt2Ob::AcceptElement(TMBElement* el, int, int, bool check) {
    if (!check) return true;
    if (!el) return false;
    const int k = el->Gettype();
    if (state_ == TState::Object)
        return (IsCellKind(k) || IsObjectLineKind(k)) && rscLib && rscLib->IsAttributeTextType(el->Getobiekt_typid());
    return IsCellKind(k) || k == MBK_TEXT || IsListLineKind(k);
}

void TMBToolEt2Ob::Add(filefposTYP pos) {
    if (pos == 0 || pos == object_) return;
    if (std::find(highlighted.begin(), highlighted.end(), pos) != highlighted.end()) return;
    highlighted.push_back(pos);
}

void TMBToolEt2Ob::ObjectPicked() {
    TMBFile* f = GetF();
    const filefposTYP pos = f ? GetLocate(f).GetFpos() : 0;
    const TMBElement* el = pos ? f->getElement(pos) : nullptr;
    if (!el) return;
    object_ = pos;
    working_.Clear();
    highlighted.clear();
    // Starting from the attributes the object already has matters, because Reset assigns working_
    // to it as the complete set.
    if (el->Hasmzatryb()) working_.Assign(*el->Getmzatryb());
    children_.Rebuild(f);
    for (const filefposTYP child : children_.ChildrenOf(el->obiekt_id.id)) Add(child);
    DrawHighlighted(2);
    glFlushFinish();
    if (!highlighted.empty() &&
        WarningYesNoBox("Dla wskazanego obiektu znaleziono atrybuty powiązane zależnością rodzic - dziecko "
                        "(zależność stworzona w Vekta dla MStation).\nCzy chcesz je dołączyć do wskazywanych "
                        "opisów atrybutów ?",
                        caption) != win::IDYES) {
        // The base version redraws the list alone; the override would also redraw the object
        // without its highlight, though it stays picked. The list must still be full at this
        // point.
        TMBVqTool::DrawHighlighted(0);
        highlighted.clear();
    }
    AskElements();
}

// Also called after each pick, so that the highlight, prompt and callback are set up again for the
// next one.
void TMBToolEt2Ob::AskElements() {
    state_ = TState::Elements;
    SetPrompt("Wskaż element który ma zostać atrybutem");
    DrawHighlighted(2);
    OnElementAccepted = [this] { ElementPicked(); };
}

void TMBToolEt2Ob::ElementPicked() {
    if (TMBFile* f = GetF()) Add(GetLocate(f).GetFpos());
    AskElements();
}

void TMBToolEt2Ob::DrawHighlighted(int mode) {
    TMBFile* f = GetF();
    if (const TMBElement* el = f && object_ ? f->getElement(object_) : nullptr) {
        std::unique_ptr<TMBElement> shown(el->Clone());
        if (mode == 2) {
            shown->color = 12;
            shown->weight = 2;
        }
        shown->Draw2Buff(VQadGlobal().GetFACTIVEVIEW(), mode == 2 ? 0 : mode);
    }
    TMBVqTool::DrawHighlighted(mode);
    glFlushFinish();
}

void TMBToolEt2Ob::Redraw(TVFrm*, int status) {
    if (status == 0 && object_) DrawHighlighted(2);
}

void TMBToolEt2Ob::ToolKeyDown(TVFrm*, std::uint16_t& key, TShiftState shift) {
    if (key != 'Z' || (shift & ssCtrl)) return;
    if (!highlighted.empty()) {
        if (TMBFile* f = GetF())
            if (const TMBElement* el = f->getElement(highlighted.back())) el->Draw2Buff(view, 1);
        highlighted.pop_back();
        TMBVqTool::DrawHighlighted(2);
    }
    glFlushFinish();
}

bool TMBToolEt2Ob::SignatureMode() const {
    const vcl::TToolbarButton97* zu = ToolsWindow() ? ToolsWindow()->Button(QStringLiteral("et2obZUDTB")) : nullptr;
    return zu && zu->Down();
}

void TMBToolEt2Ob::Reset() {
    TMBFile* f = GetF();
    if (!f || !object_ || highlighted.empty() || WarningYesNoBox("Czy zatwierdzasz przypisanie ?", caption) != win::IDYES) {
        CallRestart();
        return;
    }
    const TMBElement* picked = f->getElement(object_);
    std::unique_ptr<TMBElement> copy(picked ? picked->Clone() : nullptr);
    std::vector<TMBElement*> elements;
    for (const std::uint32_t pos : highlighted)
        if (TMBElement* el = f->getElement(pos)) elements.push_back(el);
    if (copy && Convert(*copy, elements)) {
        copy->Assignmzatryb(&working_);
        if (f->updateElement(object_, copy.get(), false, nullptr) != 0) {
            // A nonzero result means the drawing now owns the copy. Deleting the labels waits for
            // that, so a refused update leaves them in the drawing, and those in kept_ stay in any
            // case.
            TMBElement* stored = copy.release();
            for (const TMBElement* el : elements)
                if (std::find(kept_.begin(), kept_.end(), el->GetFpos()) == kept_.end())
                    f->delElement(el->GetFpos(), true, view);
            stored->Draw2Buff(view, 0);
        }
        // Emptied before the restart, whose DrawHighlighted would otherwise go through positions
        // just deleted.
        highlighted.clear();
    }
    CallRestart();
}

// Three routes fill working_. A line without a description goes through the label parser; one that
// has it only gains placements, the texts' wording being left unread; any other object is left to
// the host interface.
bool TMBToolEt2Ob::Convert(TMBElement& copy, const std::vector<TMBElement*>& elements) {
    kept_.clear();
    const std::uint16_t type = copy.Getobiekt_typid();
    // 1 for utility lines, 2 for contours, 0 for objects that have no such value.
    std::uint16_t description = 0;
    if (IsObjectLineKind(copy.Gettype())) {
        if (rscLib && rscLib->IsUtilityLineType(type)) description = 1;
        else if (labels::IsContourType(type)) description = 2;
    }
    if (description && !working_.Find(description))
        return labels::ConvertLineLabels(&working_, &copy, object_, nullptr, SignatureMode(), SignatureMode(),
                                         elements);
    if (description) {
        TVQAtrybValue& value = *working_.Find(description);
        for (const TMBElement* el : elements)
            if (!AddTextPlacement(copy, *el, value)) kept_.push_back(el->GetFpos());  // a line gives nothing
        return true;
    }
    TVQadInterface* host = vqi ? vqi : BindVQadInterface();
    std::vector<TMBElement*> used;
    std::string message = "Brak interfejsu programu";
    if (host && host->TextToAttributes(working_, elements, type, used, message)) return true;
    ErrorBoxCaption(message, "Obiektowanie");
    return false;
}
