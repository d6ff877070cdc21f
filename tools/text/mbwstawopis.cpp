/*
 * Places texts in the drawing: freely, on or along a line, with a second point for the rotation,
 * or on a leader. A key-in or a caller supplies the text, otherwise Restart prompts for it.
 * UpdateMode then reads the toolbar and installs the callbacks that decide what the next click
 * does, so the tool works as a small state machine: an optional line pick, an optional first
 * point, then the placing point. One element member is reused for the preview and for the stored
 * text, and has to be stripped after each placement. SetAttribute ties the text to an object's
 * attribute and works on a clone of that object.
 */
#include "tools/text/mbwstawopis.h"

#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "tools/text/ask_text.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_point_queries.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "vqad/model/mb_line.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/tools/mzatrfeat.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/core/tools_window.h"

namespace {
// The constant exists for its initialiser, which registers the class under its name while static
// objects are being built.
[[maybe_unused]] const bool kTMBWstawOpis = RegisterTool<TMBWstawOpis>("TMBWstawOpis");

constexpr const char* kPlacementButtons[] = {"opisProsty", "opisNa", "opisWzdluz", "opis2pt", "opisUlam"};

bool IsNumberType(std::uint16_t type) { return objtype::IsNumberText(type); }

// Line-like objects an address number (1069) may be placed on.
bool TakesAddressNumber(std::uint16_t type) {
    static constexpr std::uint16_t kTypes[] = {1094, 1062, 1064, 1066, 1065, 1093, 1097, 1095, 1090,
                                               1063, 1091, 1906, 1009, 2500, 1908, 1072, 1060};
    for (const std::uint16_t t : kTypes)
        if (t == type) return true;
    return false;
}

void TakeActiveTextParams(TMBTextElement& el, const TMBFile& f) {
    el.height = f.Active().textHeight;
    el.width = f.Active().textWidth;
    el.font = f.Active().font;
    el.just = f.Active().just;
}

}  // namespace

TMBWstawOpis::TMBWstawOpis(TToolsWindow* form) {
    DescribeTool(*this, "TMBWstawOpis", form ? form : ToolsWindow());
    modeWord = 26;
    if (TToolsWindow* w = form ? form : ToolsWindow()) {
        // The bar's defaults when nothing is chosen yet: plain placing, held within a line's ends.
        auto button = [w](const char* n) { return w->Button(QString::fromLatin1(n)); };
        bool chosen = false;
        for (const char* n : {"opisProsty", "opisNa", "opisWzdluz", "opis2pt", "opisUlam", "odnAuto", "odnLeft", "odnRight"})
            if (auto* b = button(n); b && b->Down()) chosen = true;
        if (!chosen)
            for (const char* n : {"opisProsty", "opisNaLock"})
                if (auto* b = button(n)) b->SetDown(true);
    }
    // Inside a constructor a virtual call would not reach a derived override; the qualified name
    // makes that plain.
    TMBWstawOpis::CleanUp();
}

// Only the clone in target belongs to the tool; owner and describedLine are borrowed and must not
// be deleted here.
TMBWstawOpis::~TMBWstawOpis() { delete target; }

void TMBWstawOpis::PressTextButton(const char* button) {
    if (!ToolsWindow()) return;
    vcl::TToolbarButton97* b = ToolsWindow()->Button(QString::fromLatin1(button));
    if (!b) return;
    SelectInGroup(b, false);
    // A reference side makes the text a leader text: no one-point way stays down.
    if (std::string(button).rfind("odn", 0) == 0)
        for (const char* n : kPlacementButtons) toolopt::SetDown(n, false);
    ToolsWindow()->opisProstyClick(nullptr);
}

// The toolbar is read afresh on each call, so a button changed between two mouse moves already
// counts for the next preview. Without the tools window the defaults are returned.
TextButtons TMBWstawOpis::Buttons() const {
    if (!ToolsWindow()) return {};
    TextButtons b;
    b.prosty = toolopt::Down("opisProsty");
    b.na = toolopt::Down("opisNa");
    b.wzdluz = toolopt::Down("opisWzdluz");
    b.twoPt = toolopt::Down("opis2pt");
    b.lock = toolopt::Down("opisNaLock");
    b.rot180 = toolopt::Down("OpisRot180TB");
    b.mode = ToolsWindow()->GetTextPlacementMode();
    b.referenceSide = ToolsWindow()->GetReferenceSide();
    return b;
}

// Text "12" with extra "a" gives "12|a"; an empty extra adds no bar.
std::string TMBWstawOpis::JoinedText() const { return extraText.empty() ? text : text + "|" + extraText; }

// Returns 1 for a key-in that is not this tool's, leaving its state untouched, and 0 once the
// key-in is taken.
int TMBWstawOpis::MatchKeyIn(const std::string& keyin) {
    if (keyin.rfind("ccplace text", 0) != 0) return 1;
    textGiven = 0;
    numberMode = 0;
    lineOffset = 0.0;
    const TextKeyIn k = ParseTextKeyIn(keyin);
    if (k.way) {
        PressTextButton(k.way->button);
        caption = k.way->caption;
    }
    noDialog = k.noDialog ? 1 : 0;
    // The start that follows resets the tool: what the key-in gave waits for it.
    pendingText_ = k.setText;
    pendingTextValue_ = k.text;
    pendingAddress_ = k.address;
    if (k.setText) text = k.text;
    if (k.address) {
        numberMode = 1;
        lineOffset = 0.25;
    }
    return 0;
}

int TMBWstawOpis::Start() { return CallRestart(); }

int TMBWstawOpis::Restart() {
    TMBFile* f = GetF();
    if (f) TakeActiveTextParams(element, *f);
    noDialog = 0;
    describedLine = nullptr;
    // This resets the tool through ResetAll, which clears text, numberMode and lineOffset. The
    // pending values of a key-in can therefore only be put back after it.
    UpdateMode(true);
    // A key-in's text and number mode hold for the placement it starts, not for the next ones.
    const bool handedOver = pendingText_;
    if (pendingText_) text = pendingTextValue_;
    if (pendingAddress_) {
        numberMode = 1;
        lineOffset = 0.25;
    }
    pendingText_ = pendingAddress_ = false;
    const std::uint16_t type = f ? f->Active().objectType : 0;
    // handedOver was read before the pending flag was cleared, so a text from the key-in
    // suppresses the prompt even if it is empty.
    if (!noDialog && !textGiven && !handedOver) {
        if (!AskTextForObjectType(caption, text, type, numberText, type == objtype::kParcelNumber)) {
            // A cancelled prompt gives up the placement: the default command takes over and 1 is
            // returned.
            StartDefaultCommand();
            return 1;
        }
    }
    // The constructor sets modeWord to 26, which is 16 + 8 + 2, so bit 0x10 is on unless it is
    // changed later.
    if (modeWord & 0x10) element.text = JoinedText();
    if (IsNumberType(type)) {
        lineOffset = 0.25;
        numberMode = 1;
    }
    return 0;
}

std::string TMBWstawOpis::GetName() { return TextToolName(name, Buttons()); }

void TMBWstawOpis::CleanUp() {
    TMBVqTool::CleanUp();
    // keepOnCleanUp spares the state for one clean-up only; it is cleared right after, so the next
    // one resets everything.
    if (!keepOnCleanUp) ResetAll();
    keepOnCleanUp = 0;
}

bool TMBWstawOpis::AcceptElement(TMBElement* el, int, int, bool check) {
    if (!check || !el) return true;
    TMBFile* f = GetF();
    const std::uint16_t active = f ? f->Active().objectType : 0;
    // The filter concerns only line-like elements while a number type is active. With the address
    // number active a line of type 1060 passes and one of type 1006 is refused; the other number
    // texts accept parcels only.
    if (!IsNumberType(active) || !IsLineLikeKind(el->Gettype())) return true;
    return active == objtype::kBuildingAddress ? TakesAddressNumber(el->Getobiekt_typid()) : el->Getobiekt_typid() == objtype::kParcel;
}

void TMBWstawOpis::ResetAll() {
    OnDataPoint = nullptr;
    OnDynamics = nullptr;
    OnElementAccepted = nullptr;
    OnReset = nullptr;
    describedLine = nullptr;
    pickedText = nullptr;
    // attrValue and placement can point into this clone, so they are cleared in the same pass.
    // Setting target to null keeps a second reset or the destructor from deleting it twice.
    delete target;
    target = nullptr;
    owner = nullptr;
    lineOffset = 0.0;
    numberMode = 0;
    attrValue = nullptr;
    placement = nullptr;
    placementIndex = -1;
    anchors = {};
    text.clear();
    extraText.clear();
    // The element is reused for the next text and must not carry over the identity, type or
    // attributes of the last one.
    element.ClearIdentity();
    element.obiekt_typid = 0;
    element.Deletemzatryb();
    element.text.clear();
}

void TMBWstawOpis::SetAttribute(TMBElement* newOwner, TMBElement* line, int index, std::uint16_t attributeId) {
    // A further call with the same owner keeps the clone, and with it whatever was already changed
    // there.
    if (newOwner != owner) {
        delete target;
        target = newOwner ? newOwner->Clone() : nullptr;
        owner = newOwner;
    }
    if (!target) return;
    TVQAtryb* set = target->Getmzatryb();
    // The value is looked up in the clone, not in the owner; a missing attribute is added to the
    // clone with the tool's current text.
    attrValue = set ? set->get(attributeId) : nullptr;
    if (!attrValue) attrValue = target->Createmzatryb()->Add(attributeId, text);
    placementIndex = index;
    // A negative index stands for a placement that does not exist yet, so the justification then
    // comes from the resource description instead.
    placement = index >= 0 ? attrValue->GetPlacement(static_cast<unsigned>(index)) : nullptr;
    if (TMBFile* f = GetF()) {
        if (placement && placement->GetJustification() != kJustNone) {
            f->Active().just = placement->GetJustification();
        } else if (!placement && rscLib) {
            const RscFeature* d = rscLib->GetDescriptionFeature(owner->Getobiekt_typid(), attributeId);
            // Valid codes are 6 x column + row with rows 0 to 2: 14 % 6 is 2 and passes, 9 % 6 is
            // 3 and is ignored.
            if (d && d->justification >= 0 && d->justification <= 14 && d->justification % 6 <= 2)
                f->Active().just = static_cast<std::uint8_t>(d->justification);
        }
    }
    element.obiekt_id = owner->obiekt_id;
    element.fpos = 0;
    // An explicit line wins; otherwise the owner serves as the line if it is a line or curve. With
    // neither, on and along placing will ask for a line.
    describedLine = line ? line : IsLineOrCurveKind(owner->Gettype()) ? owner : nullptr;
    const bool number = attributeId >= attrid::kNumberFirst && attributeId <= attrid::kNumberLast;
    numberMode = number ? 1 : 0;
    lineOffset = number ? 0.25 : 0.0;
    textGiven = 1;
}

void TMBWstawOpis::SetTextAt(const DPoint2d* point, const std::string& t, int side, const std::string& extra) {
    static constexpr const char* kSides[] = {"odnAuto", "odnLeft", "odnRight"};
    // Sides 0 to 2 press a reference button and so make a leader text; other values keep the
    // buttons as they are.
    if (side >= 0 && side <= 2) PressTextButton(kSides[side]);
    else if (ToolsWindow()) ToolsWindow()->opisProstyClick(nullptr);
    text = t;
    extraText = extra;
    element.text = JoinedText();
    textGiven = 1;
    // The callbacks have to be installed before the point is replayed, since OnDataPoint decides
    // whether it places the text or only sets the first point.
    UpdateMode(false);
    if (point && OnDataPoint) {
        DPoint3d p{point->x, point->y, 0};
        OnDataPoint(&p);
    }
}

void TMBWstawOpis::SetText(const std::string& t) {
    text = t;
    extraText.clear();
    element.text = t;
    textGiven = 1;
    UpdateMode(false);
}

TMBElement* TMBWstawOpis::GetTargetElement() const {
    if (target) return target;
    return attrValue ? describedLine : nullptr;
}

void TMBWstawOpis::StartPick() {
    // ResetAll leaves locateActive alone, so the value UpdateMode has just computed still holds
    // for the test below.
    ResetAll();
    toolopt::Show("opis2pt");
    ShowOptionWindows();
    if (locateActive) {
        SetCursor(crLocate);
        if (TMBFile* f = GetF()) GetLocate(f).restart(view);
    }
    SetTMouse(true, true, false);
}

void TMBWstawOpis::UpdateMode(bool start) {
    const TextButtons b = Buttons();
    const bool onOrAlong = b.mode == 0 && (b.na || b.wzdluz);
    // A line is searched for only when placing on or along without a leader and no line is known
    // yet; a line given by SetAttribute skips the search.
    locateActive = onOrAlong && !describedLine;
    const bool keepLine = onOrAlong && describedLine;
    if (start) {
        StartPick();
    } else {
        // Outside a start the text and a held line survive; only the step back of a two-point
        // placement is dropped.
        OnReset = nullptr;
        ShowOptionWindows();
    }
    TMBFile* f = GetF();
    if (locateActive) {
        SetLineLocateTypes(f, true, true);
        OnElementAccepted = [this] { OnLinePicked(); };
        OnDynamics = nullptr;
        if (!start) {
            SetCursor(crLocate);
            if (f) GetLocate(f).restart(nullptr);
        }
    } else {
        SetCursor(crPoint);
        OnDynamics = [this](DPoint3d* p, int mode) { DrawAtCursor(p, mode); };
        if (!keepLine) describedLine = nullptr;
    }
    // These cases need a single placing point. The others, such as two-point rotation or a leader
    // mode other than 1, take a first point and then wait for a second.
    if (b.prosty || locateActive || b.mode == 1 || (!start && keepLine))
        OnDataPoint = [this](DPoint3d* p) { OnPlacePoint(p); };
    else
        OnDataPoint = [this](DPoint3d* p) { OnFirstPoint(p); };
    if (locateActive)
        SetPrompt("Wskaż obiekt liniowy");
    else if (b.mode != 0)
        SetPrompt("Wskaż punkt odnośnika");
    else
        SetPrompt("Wskaż punkt wstawienia tekstu");
    if (start) SetTMouse(true, true, false);
}

void TMBWstawOpis::OnLinePicked() {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    TMBElement* el = loc.GetElement();
    if (!el) return;
    describedLine = el;
    // The line is held: further data points place the text.
    locateActive = false;
    SetCursor(crPoint);
    SetPrompt("Wskaż punkt wstawienia tekstu");
    OnDynamics = [this](DPoint3d* p, int mode) { DrawAtCursor(p, mode); };
    OnDataPoint = [this](DPoint3d* p) { OnPlacePoint(p); };
    const TextButtons b = Buttons();
    // The angle taken at the picked point is kept in lineAngle and handed to every later
    // ComputePlacement.
    if (b.wzdluz)
        if (const auto* line = dynamic_cast<const TMBLineElement*>(el))
            lineAngle = line->AlignElementOnLine(anchors.anchor, loc.hitPoint.xy(), b.lock, 0.0, 0);
}

void TMBWstawOpis::OnFirstPoint(DPoint3d* p) {
    // Runs the first stage at the clicked point itself, so that the second stage does not start
    // from the last mouse move.
    DrawAtCursor(p, -1);
    OnDataPoint = [this](DPoint3d* q) { OnPlacePoint(q); };
    OnDynamics = [this](DPoint3d* q, int mode) { DrawSecondStage(q, mode); };
    // A reset now returns to the first point instead of leaving the placement; the text is kept
    // because UpdateMode(false) does not call ResetAll.
    OnReset = [this] { OnStepBack(); };
    const TextButtons b = Buttons();
    if (b.mode == 0 && b.twoPt) SetPrompt("Wskaż obrót");
    else if (b.mode != 0) SetPrompt("Wskaż drugi punkt odnośnika");
    else if (b.na || b.wzdluz) SetPrompt("Wskaż segment obiektu liniowego");
}

void TMBWstawOpis::OnPlacePoint(DPoint3d* p) {
    // Draw mode 0 is what makes the second stage write to the drawing; one-point placements come
    // straight here without a first stage click.
    DrawSecondStage(p, 0);
    FinishPlacement();
}

void TMBWstawOpis::OnStepBack() { UpdateMode(false); }

double TMBWstawOpis::ComputePlacement(const DPoint2d& cursor, bool second) {
    TextPlacementInput in;
    in.buttons = Buttons();
    in.numberMode = numberMode != 0;
    in.lineOffset = lineOffset;
    in.lineAngle = lineAngle;
    TMBFile* f = GetF();
    in.activeJust = f ? f->Active().just : element.just;
    // Code 8 is column 1, row 2 (centre, bottom) and 7 is column 1, row 1 (the middle). numberMode
    // is tested first and so wins over a contour type.
    in.line = describedLine;
    // Numbers stand centred on their point, contour heights on their line.
    if (numberMode) in.fixedJust = 8;
    else if (IsContourType(element.obiekt_typid)) in.fixedJust = 7;
    return ComputeTextPlacement(element, anchors, in, cursor, second);
}

void TMBWstawOpis::DrawAtCursor(DPoint3d* p, int drawMode) {
    if (!p) return;
    TMBFile* f = GetF();
    // Type and size are settled before ComputePlacement, which works on this element. An attribute
    // text takes the size of its attribute's feature, a free text without a type the active
    // settings.
    if (const TMBElement* t = GetTargetElement()) {
        element.obiekt_typid = t->Getobiekt_typid();
        MZAtrFeat feat;
        if (attrValue && GetMZAtrFeat(element.obiekt_typid, attrValue->id, feat)) {
            element.height = feat.height;
            element.width = feat.width;
        }
    } else if (modeWord & 0x10) {
        if (element.obiekt_typid == 0) {
            if (f) TakeActiveTextParams(element, *f);
        } else if (vqObiekty) {
            vqObiekty->AssignObjectType(element.obiekt_typid, 0, &element);
        }
    }
    ComputePlacement(p->xy(), false);
    // The extra part is shown only with a leader: "12|a" there, plain "12" otherwise.
    if (modeWord & 0x10) element.text = Buttons().mode != 0 ? JoinedText() : text;
    element.Refresh();
    element.Draw2Buff(view ? view : VQadGlobal().GetFACTIVEVIEW(), drawMode);
}

void TMBWstawOpis::DrawSecondStage(DPoint3d* p, int drawMode) {
    if (!p) return;
    ComputePlacement(p->xy(), true);
    element.Refresh();
    TVFrm* v = view ? view : VQadGlobal().GetFACTIVEVIEW();
    if (drawMode == 0) {
        // Nothing is drawn for good when the text was refused or not added, as PlaceDescription
        // then returns 0.
        if (PlaceDescription()) element.Draw2Buff(v, 0);
    } else {
        element.Draw2Buff(v, drawMode);
    }
}

filefposTYP TMBWstawOpis::PlaceDescription() {
    TMBFile* f = GetF();
    if (!f) return 0;
    const std::uint16_t type = f->Active().objectType;
    // The number is attached before the element is added, so that it is stored together with the
    // text.
    if (IsNumberType(type) && !numberText.empty()) element.Createmzatryb()->SetText(attrid::kNumberText, numberText);
    filefposTYP pos = 0;
    // AcceptText is asked first; if it refuses, the drawing is not touched.
    if (!AcceptText(&element) || !AddElementAskAttributes(&element, f, pos, 1, 0, false, name)) return 0;
    std::uint32_t group = 0;
    // A building number joins the group of the building outline its origin lies in. A building
    // without a group first gets a new one, so both end up sharing it; other texts are given group
    // 0.
    if (type == objtype::kBuildingNumber)
        if (TMBElement* building = ZnajdzShapeWPunkcie(objtype::kBuildingOutline, element.origin, f)) {
            group = building->Getmbgrupa();
            if (!group) {
                group = f->Grupy().Newmbgrupa();
                f->updateMBgrupa({building->GetFpos()}, group);
            }
        }
    f->updateMBgrupa({pos}, group);
    // Strips the stored text's attributes and identity from the shared element, so that the next
    // placement starts as a new one.
    element.Deletemzatryb();
    element.ClearIdentity();
    return pos;
}

// The acceptance step of PlaceDescription; here every text passes.
bool TMBWstawOpis::AcceptText(TMBTextElement*) { return true; }

void TMBWstawOpis::RefreshMode() {
    if (ToolsWindow()) {
        placementMode = ToolsWindow()->GetTextPlacementMode();
        referenceSide = ToolsWindow()->GetReferenceSide();
    }
    UpdateMode(false);
}

void TMBWstawOpis::FinishPlacement() {
    // Starts the next placement only while this tool is still the active one, so a tool that took
    // over in the meantime is left alone.
    if (VQadGlobal().ActiveTool() == this) CallRestart();
}
