/*
 * Creates filled or hatched highlight shapes on the active layer, or restyles an existing shape,
 * depending on which toolbar button is down. Clicked corners and an area found around a point both
 * fill the shared outline, which Finish turns into a new element; a picked shape bypasses the
 * outline and is updated in place. All three ways take their look from the parameter record of the
 * tools window. Deletion looks for the same object type that creation uses, so both must go
 * through HighlightObjectType.
 */
#include "tools/legibility/wyroznienie.h"

#include <cmath>
#include <cstring>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_znajdz_polygon.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "tools/core/object_codes.h"
#include "tools/core/scanners.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {

[[maybe_unused]] const bool kTMBWyroznienie = RegisterTool<TMBWyroznienie>("TMBWyroznienie");

// A missing tools window or button counts as not pressed, so OnPoint then finds no mode and does
// nothing.
bool Down(const char* button) {
    if (!ToolsWindow()) return false;
    const vcl::TToolbarButton97* b = ToolsWindow()->Button(QString::fromLatin1(button));
    return b && b->Down();
}

void SetDown(const char* button) {
    if (!ToolsWindow()) return;
    SelectInGroup(ToolsWindow()->Button(QString::fromLatin1(button)), false);
}

bool IsShape(const TMBElement* el) { return el && el->Gettype() == MBK_SHAPE; }

// Relies on the codes from building to contour highlight forming one unbroken range.
bool IsRegisterHighlightType(std::uint16_t t) { return t >= objtype::kBuildingHighlight && t <= objtype::kContourHighlight; }

}  // namespace

// Parcels, contours and building outlines have a highlight type of their own; on another layer the
// highlight takes the type of the layer itself.
std::uint16_t HighlightObjectType(std::uint16_t activeType) {
    switch (activeType) {
    case objtype::kParcel: return objtype::kParcelHighlight;
    case objtype::kContour: return objtype::kContourHighlight;
    case objtype::kBuildingOutline: return objtype::kBuildingHighlight;
    default: return activeType;
    }
}

TMBWyroznienie::TMBWyroznienie(TToolsWindow* form) {
    DescribeTool(*this, "TMBWyroznienie", form);
    flagByte = 1;
}

// Returns 1 for a key-in that is not ours and 0 for one taken. "wyroznienie del" deletes the
// highlights of the layer at once and then switches to the area-by-point mode.
int TMBWyroznienie::MatchKeyIn(const std::string& keyin) {
    if (keyin.rfind("wyroznienie", 0) != 0) return 1;
    if (keyin.find(" del") != std::string::npos) {
        DeleteLayerHighlights();
        SetDown("WyroznienieAreaPktTB");
    }
    return 0;
}

int TMBWyroznienie::Restart() {
    ShowOptionWindows();
    OnDataPoint = [this](DPoint3d* p) { OnPoint(*p); };
    // Reset gets a handler only with the first outline corner, because before that there is
    // nothing to finish.
    OnReset = nullptr;
    OnDynamics = nullptr;
    locateActive = Down("WyroznienieWskObTB");
    SetCursor(locateActive ? crLocate : crPoint);
    outline.clear();
    return 0;
}

// With check set every element passes, so OnPoint tests the shape again before changing anything.
bool TMBWyroznienie::AcceptElement(TMBElement* el, int, int, bool check) { return check || IsShape(el); }

void TMBWyroznienie::OnPoint(const DPoint3d& p) {
    TMBFile* f = GetF();
    if (!f) return;
    if (Down("WyroznienieZarysTB")) {
        OnReset = [this] { Finish(); };
        OnDynamics = [this](DPoint3d* c, int mode) { DrawPreview(c, mode); };
        outline.push_back(p.xy());
        DrawPreview(nullptr, -1);
    } else if (Down("WyroznienieAreaPktTB")) {
        TVQadZnajdzPolygon finder;
        finder.plik = f;
        finder.punkt = p.xy();
        // On failure the finder's message is shown and the handlers stay, so another point can be
        // tried at once.
        if (!finder.ZnajdzPolygonByPunkt4Warstwa(f->GetAktywnaWarstwa())) {
            InfoBoxCaption(finder.Komunikat(), caption);
            return;
        }
        outline = finder.Wynik().points;
        Finish();
    } else if (Down("WyroznienieWskObTB")) {
        const filefposTYP pos = GetLocate(f).GetFpos();
        TMBElement* el = pos ? f->getElement(pos) : nullptr;
        if (IsShape(el)) {
            // The changes are made on a clone, so the stored element stays as it was until
            // updateElement replaces it; the result is then fetched again by position for drawing.
            std::unique_ptr<TMBElement> copy(el->Clone());
            el->Draw2Buff(view, 1, false, nullptr, 0);
            ApplyPresentation(copy.get());
            f->updateElement(pos, copy.get(), true, nullptr);
            if (TMBElement* stored = f->getElement(pos)) stored->Draw2Buff(view, 0, true, nullptr, 0);
            f->MarkUndo(caption);
        }
        CallRestart();
    }
}

void TMBWyroznienie::Finish() {
    // Below four points nothing is created and the outline is kept, so after a reset at three
    // corners the user can go on clicking.
    if (outline.size() < 4) return;
    CreateHighlight();
    CallRestart();
}

void TMBWyroznienie::DrawPreview(const DPoint3d* cursor, int drawMode) {
    // Works on a copy, so neither the cursor nor the closing point enters the outline. Corners
    // (0,0) and (10,0) with the cursor at (10,10) are drawn as four points ending in (0,0).
    preview = outline;
    if (cursor) preview.push_back(cursor->xy());
    if (preview.size() >= 2) {
        const DPoint2d& a = preview.front();
        const DPoint2d& b = preview.back();
        if (std::fabs(a.x - b.x) > 1e-8 || std::fabs(a.y - b.y) > 1e-8) preview.push_back(a);
    }
    if (vqObiekty)
        vqObiekty->DrawHighlight(preview.data(), static_cast<int>(preview.size()), view, drawMode, 0, 0, 0);
    glDynFlushFinish();
}

void TMBWyroznienie::ToolKeyDown(TVFrm*, std::uint16_t& key, TShiftState shift) {
    if ((shift & (ssShift | ssCtrl)) || !Down("WyroznienieZarysTB")) return;
    // Key 90 without Shift or Ctrl takes back the last corner; once none is left the tool
    // restarts, which also removes the reset and preview handlers.
    if (key != 90 || outline.empty()) return;
    outline.pop_back();
    if (!outline.empty())
        DrawPreview(nullptr, 4);
    else
        CallRestart();
}

void TMBWyroznienie::CreateHighlight() {
    TMBFile* f = GetF();
    if (!f) return;
    // Must run before the new shape is added, or the scan would find and delete that one too. It
    // sets its own undo mark when it removes something.
    if (Down("Only1WyroznienieTB")) DeleteLayerHighlights();
    TMBLineElement line(MBK_SHAPE);
    line.obiekt_typid = HighlightObjectType(f->GetAktywnaWarstwa());
    line.Assignp(outline);
    line.Adjust(nullptr, 0);
    const DPoint2d& a = line.Points().front();
    const DPoint2d& b = line.Points().back();
    // The ring must end exactly on its first point, without the tolerance of the preview. Corners
    // (0,0), (10,0), (10,10), (0,10), if still open after Adjust, get a fifth point (0,0).
    if (!IsShape(&line) || a.x != b.x || a.y != b.y) {
        line.add(outline.front());
        line.Adjust(nullptr, 0);
    }
    // The object type must be set by now, since the default symbology is looked up by it.
    ApplyPresentation(&line);
    // Marked as ours, so that deleting the highlights of a plain layer spares its other elements.
    const std::uint8_t mark = 1;
    line.AppendAttrib(kHighlightMarkId, &mark, 1);
    const filefposTYP pos = f->addElement(&line, nullptr, true);
    if (TMBElement* stored = pos ? f->getElement(pos) : nullptr) stored->Draw2Buff(view, 0, true, nullptr, 0);
    f->MarkUndo(caption);
}

void TMBWyroznienie::ApplyPresentation(TMBElement* el) {
    el->Adjust(nullptr, 0);
    if (!ToolsWindow()) return;
    if (ToolsWindow()->HighlightForm() && rscLib) rscLib->ShowHighlightForm(ToolsWindow()->HighlightForm(), 1);
    const std::uint8_t* rec = ToolsWindow()->HighlightParams().bytes;
    if (vqObiekty) {
        // Byte 20 chooses between the symbology held in the record and the default of the object
        // type.
        if (rec[20]) {
            std::int16_t weight = 0;
            // Copied bytewise because a 16-bit value inside a byte record need not be aligned.
            std::memcpy(&weight, rec + 22, sizeof weight);
            vqObiekty->SetSymbology(rec[21], weight, el);
        } else {
            vqObiekty->AssignObjectType(el->Getobiekt_typid(), 0, el);
        }
    }
    auto* line = dynamic_cast<TMBLineElement*>(el);
    // An option switched off removes the hatch or fill actively, since a picked shape may already
    // carry one.
    if (rec[6] && vqObiekty)
        vqObiekty->SetHatch(rec + 8, el);
    else if (line)
        line->DropSzraf();
    if (rec[4] && vqObiekty)
        vqObiekty->SetFill(rec[5], el);
    else if (TMBFillInfoContainer* fill = el->GetFill())
        fill->DropFill();
}

int TMBWyroznienie::DeleteLayerHighlights() {
    TMBFile* f = GetF();
    if (!f) return 0;
    const std::uint16_t type = HighlightObjectType(f->GetAktywnaWarstwa());
    std::vector<filefposTYP> doomed;
    TVQLokalnyScanner scanner;
    // Only the highlight type: a new scanner takes every type.
    scanner.SetAllObjectTypes(false);
    scanner.SetObjectTypeFilter(type, true);
    scanner.RunAll();
    for (int i = 0; i < scanner.GetFoundCount(); ++i) {
        const TMBElement* el = scanner.GetFoundElement(i);
        // Elements with a nonzero object id are spared on every layer.
        if (!el || el->obiekt_id.id != 0) continue;
        // On a plain layer the highlight type is the layer itself: only the tool's own highlights go.
        if (!IsRegisterHighlightType(type) && !el->Hasattribdata()) continue;
        if (!IsRegisterHighlightType(type) && !el->Hasattribdata()->get(kHighlightMarkId)) continue;
        doomed.push_back(scanner.GetFoundPosition(i));
    }
    // Positions are gathered first and deleted afterwards, so the scan results are not changed
    // while they are being read.
    for (filefposTYP pos : doomed) f->delElement(pos, true, view);
    glFlushFinish();
    // One undo mark covers the whole batch, and an empty result leaves none.
    if (!doomed.empty()) f->MarkUndo(caption);
    return static_cast<int>(doomed.size());
}
