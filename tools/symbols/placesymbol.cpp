/*
 * Places a new symbol or survey point, and carries the steps that the modify tool shares with it.
 * Restart builds the preview element from the active object type and installs the handlers; Show
 * takes the located line in the ways that need one. Cursor moves go through UpdatePreview, which
 * computes origin and angle, and a click goes through PlaceAt, which adds the element and starts
 * the follow-up its type asks for: numbering, attributes, a dragged label or an elevation. The
 * ready and firstGiven flags decide whether a click places, and a finished placement restarts the
 * tool.
 */
#include "tools/symbols/placesymbol.h"

#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "tools/text/ask_text.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_point_queries.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/hostnotice.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kTMBPlaceSymbol = RegisterTool<TMBPlaceSymbol>("TMBPlaceSymbol");

bool IsElevationType(std::uint16_t type) { return objtype::IsSpotHeight(type); }

// vqi is used only when vi is null; with neither set, nothing is sent.
void BroadcastPointDefaults() {
    const THostNotice notice(kNoticePointDefaults, 0);
    if (vi) vi->BroadcastNotice(kHostNoticeBroadcast, notice);
    else if (vqi) vqi->BroadcastNotice(kHostNoticeBroadcast, notice);
}

}  // namespace

// Returned by reference, so a value entered in PlaceAt becomes the next proposal for as long as
// the process runs.
std::string& LastSymbolElevation() {
    static std::string value = "0.00";
    return value;
}

TMBPlaceSymbol::TMBPlaceSymbol(TToolsWindow* form) {
    DescribeTool(*this, "TMBPlaceSymbol", form ? form : ToolsWindow());
    flagByte = 1;
    modeWord = 20;
    if (TToolsWindow* w = form ? form : ToolsWindow()) {
        // The bar's defaults when nothing is chosen yet: free placing, held within a line's ends.
        auto button = [w](const char* n) { return w->Button(QString::fromLatin1(n)); };
        bool chosen = false;
        for (const char* n : {"symbProsty", "symbNa", "symbRzutuj"})
            if (auto* b = button(n); b && b->Down()) chosen = true;
        // Runs only when none of the three ways is pressed, so a choice already made on the bar
        // survives the creation of a new tool.
        if (!chosen)
            for (const char* n : {"symbProsty", "symbNaLock"})
                if (auto* b = button(n)) b->SetDown(true);
    }
    TMBPlaceSymbol::CleanUp();
}

TMBPlaceSymbol::~TMBPlaceSymbol() { delete element; }

TVFrm* TMBPlaceSymbol::View() const { return view ? view : VQadGlobal().GetFACTIVEVIEW(); }

SymbolButtons TMBPlaceSymbol::Buttons() const {
    if (!ToolsWindow()) return {};
    SymbolButtons b;
    b.prosty = toolopt::Down("symbProsty");
    b.na = toolopt::Down("symbNa");
    b.rzutuj = toolopt::Down("symbRzutuj");
    b.lock = toolopt::Down("symbNaLock");
    b.twoPt = toolopt::Down("symb2pt");
    b.rot180 = toolopt::Down("symbRot180");
    return b;
}

// The three way buttons exclude each other, so pressing one releases the rest. Rzut leaves symb2pt
// as it was, and None changes no button.
void TMBPlaceSymbol::ApplyWay(SymbolKeyIn::Way way) {
    auto only = [](const char* down) {
        for (const char* n : {"symbProsty", "symbNa", "symbRzutuj"}) toolopt::SetDown(n, std::string(n) == down);
    };
    switch (way) {
        case SymbolKeyIn::Origin: only("symbProsty"); toolopt::SetDown("symb2pt", false); break;
        case SymbolKeyIn::On: only("symbNa"); toolopt::SetDown("symb2pt", false); break;
        case SymbolKeyIn::TwoPt: only("symbProsty"); toolopt::SetDown("symb2pt", true); break;
        case SymbolKeyIn::Rzut: only("symbRzutuj"); break;
        case SymbolKeyIn::None: break;
    }
    // Setting buttons from code is followed by a call to the bar's click handler, also for None.
    if (ToolsWindow()) ToolsWindow()->symbProstyClick(nullptr);
}

// A key-in that is taken sets removeNorth either way, so one without that option switches it off
// again.
int TMBPlaceSymbol::MatchKeyIn(const std::string& keyin) {
    const SymbolKeyIn k = ParsePlaceSymbolKeyIn(keyin);
    if (!k.taken) return 1;
    if (k.caption) caption = k.caption;
    ApplyWay(k.way);
    removeNorth = k.removeNorth;
    return 0;
}

std::string TMBPlaceSymbol::GetName() { return SymbolToolName(name, Buttons()); }

int TMBPlaceSymbol::Start() { return CallRestart(); }

// Also called at the end of the constructor. element is nulled after the delete because the
// destructor and Restart delete it again.
void TMBPlaceSymbol::CleanUp() {
    TMBVqTool::CleanUp();
    delete element;
    element = nullptr;
    draggingLabel_ = false;
}

bool TMBPlaceSymbol::CanPlace() const { return ready && element; }

// Elements that are not cells are left unchanged.
void TMBPlaceSymbol::SetRotation(TMBElement* el, double a) const {
    if (auto* c = dynamic_cast<TMBCellElement*>(el)) c->SetAngle(a);
}

// A number set in the point defaults wins; otherwise the drawing's point index supplies the next
// one for the point's dokId, or for 0 when there is no point. Without either source the result is
// empty.
std::string TMBPlaceSymbol::PointNumber(TMBFile* f, const TMBElement* point) {
    std::string number = vqObiekty ? vqObiekty->GetPointDefaults().number : std::string();
    if (number.empty() && f) number = std::to_string(f->PunktIndeks().NextNumer(point ? point->dokId : 0));
    return number;
}

// Prepares the next placement: the bar is read first, then a fresh preview element is built, since
// the active object type may have changed since the last one.
int TMBPlaceSymbol::Restart() {
    TMBFile* f = GetF();
    line = nullptr;
    segment = -1;
    draggingLabel_ = false;
    ShowOptionWindows();
    // The project way belongs to the modify tool.
    if (toolopt::Down("symbRzutuj")) ApplyWay(SymbolKeyIn::Origin);
    toolopt::Hide("symbRzutuj");
    // Must come after the project way has been replaced above, as it reads the buttons. Without a
    // tools window the tool places freely.
    locateActive = ToolsWindow() && !toolopt::Down("symbProsty");
    if (f) GetLocate(f).restart(view);
    // Free placing is ready at once; the ways that use a line wait until Show takes one.
    ready = !locateActive;
    firstGiven = false;
    if (locateActive) {
        SetCursor(crLocate);
        SetLineLocateTypes(f, false, false);
    } else {
        SetCursor(crPoint);
    }
    delete element;
    element = nullptr;
    const std::uint16_t type = f ? f->Active().objectType : 0;
    if (IsPointObjectType(type)) {
        auto* point = new TMBPunktElement();
        element = point;
        if (f) f->updateElementAktywnaWarstwa(point, 1);
        if (vqObiekty) vqObiekty->AddElementWithAttributes(1, 1, point, 1, 1, 1);
        TVQAtrybValue* number = point->Createmzatryb()->SetText(attrid::kPointNumber, PointNumber(f, point));
        // Leaves the number exactly one placement, which UpdatePreview moves along as placement 0.
        number->ClearPlacements(true);
        number->AddPlacementAt(point->origin, 0.0, TVQAtrybXYElement::kJustNone);
    } else {
        auto* cell = new TMBCellElement(MBK_SYMBOL);
        element = cell;
        if (f) {
            f->updateElementAktywnaWarstwa(cell, 1);
            cell->name = f->Active().cell;
        }
    }
    // Set on every restart because the label step in PlaceAt replaces both handlers.
    OnDataPoint = [this](DPoint3d* p) { PlaceAt(p); };
    OnDynamics = [this](DPoint3d* p, int mode) { UpdatePreview(p, mode); };
    SetTMouse(true, true, false);
    return 0;
}

// Takes the located element as the placement line, together with the segment that was hit. When
// the locator holds nothing, the state stays as it was.
void TMBPlaceSymbol::Show() {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    if (TMBElement* el = loc.GetElement()) {
        line = el;
        segment = loc.segment;
        ready = line != nullptr;
        // The line is held: data points place from now on.
        locateActive = false;
        SetCursor(crPoint);
    }
}

// While a label is being dragged, the reset gives up only the label: the symbol is already in the
// drawing and the tool goes on with the next one. Otherwise the tool is left for the default
// command.
void TMBPlaceSymbol::Reset() {
    if (draggingLabel_) {
        draggingLabel_ = false;
        CallRestart();
        return;
    }
    StartDefaultCommand();
}

// Returns the angle and also updates the origin member, so callers read origin after the call.
double TMBPlaceSymbol::ComputePlacement(const DPoint2d& p) {
    SymbolPlacementInput in;
    in.buttons = Buttons();
    in.firstGiven = firstGiven;
    in.line = line;
    in.segment = segment;
    return ComputeSymbolPlacement(origin, in, p);
}

// Brings the preview to the placement computed for p and draws it in the given mode. PlaceAt
// relies on it too, to fix origin and angle at the clicked point.
void TMBPlaceSymbol::UpdatePreview(DPoint3d* p, int mode) {
    if (!p || !CanPlace()) return;
    angle = ComputePlacement(p->xy());
    auto* cell = static_cast<TMBCellElement*>(element);
    cell->origin = origin;
    if (element->Gettype() == MBK_PUNKT) {
        TVQAtrybValue* number = element->Hasmzatryb() ? element->Getmzatryb()->get(attrid::kPointNumber) : nullptr;
        if (vqObiekty) vqObiekty->AddElementWithAttributes(1, 1, element, 1, 1, 1);
        const std::string defaults = vqObiekty ? vqObiekty->GetPointDefaults().number : std::string();
        // A default number changed while the tool runs shows up in the preview at the next cursor
        // move.
        if (number && !defaults.empty()) number->text = defaults;
        if (TVQAtrybXYElement* first = number ? number->GetPlacement(0) : nullptr) first->point = origin;
    }
    SetRotation(element, angle);
    element->Refresh(nullptr, 0);
    element->Draw2Buff(View(), mode);
}

// Adds the element at the clicked point and then runs what its type needs. The branches end in one
// of two ways: a label to drag keeps the tool waiting, and everything else reaches the restart at
// the end.
void TMBPlaceSymbol::PlaceAt(DPoint3d* p) {
    TMBFile* f = GetF();
    if (!f || !p) return;
    UpdatePreview(p, 0);
    if (!CanPlace()) return;
    const bool twoPt = toolopt::Down("symb2pt");
    // The first of two points only fixes the position; the next click supplies the rotation and
    // carries on below.
    if (twoPt && !firstGiven) {
        element->Draw2Buff(View(), 1);
        firstGiven = true;
        SetPrompt("Wskaż obrót");
        return;
    }
    if (firstGiven && !twoPt) return;
    const std::uint16_t type = f->Active().objectType;
    if (removeNorth && type == objtype::kNorthArrow) {
        static const std::uint16_t kNorth[] = {objtype::kNorthArrow, 0};
        // Runs before the new arrow is added, so the new one is not affected.
        CzyscVeduzor(kNorth, f);
    }
    placedPos = 0;
    const bool isPoint = element->Gettype() == MBK_PUNKT;
    std::vector<TMBElement*> existing;
    if (isPoint) {
        // The number is worked out again at the moment of placing, since the defaults or the index
        // may have changed since Restart.
        element->Createmzatryb()->SetText(attrid::kPointNumber, PointNumber(f, element));
        ZnajdzPunktyWPunkcie(&existing, origin, true, f);
    }
    const filefposTYP linePos = line ? line->GetFpos() : 0;
    if (type == objtype::kRotatedSymbol && CtrlHeld()) {
        // With Ctrl held, a second element with angle 0 and its own object type is added besides
        // the rotated one. The drawing takes the copy over only if addElement succeeds; otherwise
        // the unique_ptr frees it.
        std::unique_ptr<TMBElement> copy(element->Clone());
        SetRotation(copy.get(), 0.0);
        if (vqObiekty) vqObiekty->AssignObjectType(objtype::kUnrotatedCopy, 0, copy.get());
        if (f->addElement(copy.get(), nullptr, false)) copy.release()->Draw2Buff(View(), 0);
    }
    bool added = false;
    if (existing.empty()) {
        added = AddElementAskAttributes(element, f, placedPos, 1, linePos, isPoint, name);
    } else {
        // A point already stands here, so no second one is added. Its position is taken over and
        // added is set, which lets linked lines still follow it.
        placedPos = existing.front()->GetFpos();
        added = true;
        element->Draw2Buff(View(), 1);
    }
    TMBElement* placed = f->getElement(placedPos);
    if (added && placed && placed->Gettype() == MBK_PUNKT) {
        // The default number moves on only when a new point was really added. An empty default
        // stays empty, so PointNumber keeps asking the drawing's index.
        if (vqObiekty && existing.empty()) {
            std::string& number = vqObiekty->GetPointDefaults().number;
            if (std::string next; !number.empty() && NextPointNumber(number, next)) {
                number = next;
                BroadcastPointDefaults();
            }
        }
        if (linePos) FollowLinkedLines(linePos, placedPos);
        const auto& d = vqObiekty ? vqObiekty->GetPointDefaults() : TVQadObiekty::PointDefaults{};
        // The attribute tool opens only for a new point whose default stabilisation or origin is
        // 0, and not when attributes are asked for anyway.
        if ((d.stabilisation == 0 || d.origin == 0) && !AskAttributesChecked() && existing.empty())
            StartAttributeTool(f, View(), f->getElement(placedPos), name);
    } else if (added && placed && !AskAttributesChecked()) {
        const std::uint16_t placedType = placed->Getobiekt_typid();
        const RscFeature* params = rscLib ? rscLib->GetLabelParams(placedType, 17) : nullptr;
        const std::string text = rscLib ? rscLib->GetDictionaryText(placedType) : std::string();
        // A label is offered only when the type has both label parameters and a dictionary text.
        if (params && !text.empty()) {
            labelText = text;
            label = TMBTextElement();
            label.text = text;
            if (params->textHeight > 0) label.height = params->textHeight;
            // A missing width falls back to the height: textHeight 3 with textWidth 0 gives a
            // label 3 high and 3 wide. A justification outside 0 to 14 leaves the label's default.
            label.width = params->textWidth > 0 ? params->textWidth : label.height;
            if (params->justification >= 0 && params->justification <= 14) label.just = std::uint8_t(params->justification);
            draggingLabel_ = true;
            OnDataPoint = [this](DPoint3d* q) { PlaceLabel(q); };
            OnDynamics = [this](DPoint3d* q, int mode) { TrackLabel(q, mode); };
            // Leaves without restarting, because a restart would put the placing handlers back
            // before the label is set down.
            return;
        }
        if (IsElevationType(placedType)) {
            std::string& elevation = LastSymbolElevation();
            const int decimals = type == objtype::kSpotHeightPoint || type == objtype::kSpotHeight ? 2 : 1;
            if (PickNumber(type, elevation, decimals, 0, "Wpisz rzędną punktu")) {
                // The change is made on a clone. It is released from the unique_ptr only after a
                // successful update, and the same element is then handed on for its description.
                std::unique_ptr<TMBElement> copy(placed->Clone());
                copy->Createmzatryb()->SetText(2, elevation);
                if (f->updateElement(placedPos, copy.get(), false, View())) {
                    TMBElement* updated = copy.release();
                    toolopt::SetDown("opisProsty", true);
                    if (ToolsWindow()) {
                        if (auto* b = ToolsWindow()->Button(QStringLiteral("opisProsty"))) SelectInGroup(b, false);
                        ToolsWindow()->opisProstyClick(nullptr);
                    }
                    StartAttributeDescription(updated, 2, elevation, name, View(), f);
                }
            }
        }
    }
    // The attribute or description step may have made another tool active; the restart is only for
    // the case where this one still is.
    if (VQadGlobal().ActiveTool() == this) CallRestart();
}

void TMBPlaceSymbol::TrackLabel(DPoint3d* p, int mode) {
    if (!p) return;
    label.origin = p->xy();
    label.Refresh();
    label.Draw2Buff(View(), mode);
}

// Ends the label step started in PlaceAt. The text is stored as attribute 17 of the placed
// element, with a placement at p, rather than as a text element of its own. If the placed element
// can't be found, only the restart happens.
void TMBPlaceSymbol::PlaceLabel(DPoint3d* p) {
    TMBFile* f = GetF();
    if (!f || !p) return;
    TrackLabel(p, 0);
    draggingLabel_ = false;
    if (const TMBElement* placed = f->getElement(placedPos)) {
        std::unique_ptr<TMBElement> copy(placed->Clone());
        TVQAtrybValue* v = copy->Createmzatryb()->SetText(17, labelText);
        v->AddPlacementAt(p->xy(), 0.0, TVQAtrybXYElement::kJustNone);
        f->updateNarzedzieElement(placedPos, copy.get(), true, View());
    }
    CallRestart();
}

// Makes the lines that share the symbol's segment pass through the symbol. Nothing happens unless
// linePos holds a line element and symbolPos an element.
void TMBPlaceSymbol::FollowLinkedLines(filefposTYP linePos, filefposTYP symbolPos) {
    TMBFile* f = GetF();
    const auto* placementLine = f ? dynamic_cast<const TMBLineElement*>(f->getElement(linePos)) : nullptr;
    const TMBElement* symbol = f ? f->getElement(symbolPos) : nullptr;
    if (!placementLine || !symbol) return;
    const DPoint2d at = symbol->Origin();
    // The segment the symbol stands on (it may have slid off the located one).
    int seg = -1;
    placementLine->odlOdeMnieMin(at, nullptr, &seg);
    // Falls back on the segment located at the pick when the distance search finds none.
    if (seg < 0) seg = segment;
    const DPoint2dVector& pts = placementLine->Points();
    // A segment needs both its end points: with 4 points, segments 0 to 2 pass and 3 is refused.
    if (seg < 0 || static_cast<std::size_t>(seg) + 1 >= pts.size()) return;
    // Copied by value, so the end points stay as they were while the lines are being changed
    // below.
    const DPoint2d p = pts[static_cast<std::size_t>(seg)], q = pts[static_cast<std::size_t>(seg) + 1];
    // A copy of the drawing's locator, so the types, filter and acceptor set here don't disturb
    // the active tool's search.
    TLocate loc = GetLocate(f);
    loc.resetfposy();
    loc.setAllTypesSearch(false);
    loc.setTypesSearch({MBK_LINESTRING, MBK_LINE, MBK_SHAPE});
    // A control point pulls only contour lines along; other symbols put no limit on the object
    // type.
    if (symbol->Getobiekt_typid() == objtype::kControlPoint) loc.filter.SetObjectTypeList({objtype::kContour});
    loc.acceptor = nullptr;
    loc.findElement(DPoint3d(at.x, at.y, 0), View());
    TModPMBElementVec linked;
    // Matching uses the segment's ends and the symbol's position. The collected lines get their
    // point at the symbol, and are drawn and then written back.
    linked.AddMatchingHits(loc, 2, &p, &q, &at);
    DPoint3d moved(at.x, at.y, 0);
    linked.MovePointAll(moved, false);
    linked.DrawWorking(View(), 0, true);
    linked.WriteBack(View(), true, true);
}
