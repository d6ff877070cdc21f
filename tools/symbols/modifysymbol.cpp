// Moving, turning and projecting an existing symbol or survey point.
#include <cmath>
#include <memory>

#include "tools/core/format_coord.h"
#include "tools/core/tool_descriptions.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "win/msgbox.h"
#include "numerix/numerix.h"
#include "tools/symbols/placesymbol.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {
// Registration happens as a side effect of initialising this constant; nothing reads the value
// afterwards.
[[maybe_unused]] const bool kTMBModifySymbol = RegisterTool<TMBModifySymbol>("TMBModifySymbol");

constexpr const char* kProjectCaption = "Rzutowanie symbolu na obiekt liniowy";

bool IsSymbolKind(int kind) { return kind == MBK_CELL || kind == MBK_SYMBOL || kind == MBK_PUNKT; }

}  // namespace

// The base constructor runs first and describes the tool as TMBPlaceSymbol with modeWord 20, so
// the description and modeWord are set again here for the modify tool.
TMBModifySymbol::TMBModifySymbol(TToolsWindow* form) : TMBPlaceSymbol(form) {
    DescribeTool(*this, "TMBModifySymbol", form ? form : ToolsWindow());
    modeWord = 36;
}

TMBModifySymbol::~TMBModifySymbol() = default;

// Returns 0 when the key-in was taken and 1 when it was not; in the second case neither the
// caption nor the buttons are touched.
int TMBModifySymbol::MatchKeyIn(const std::string& keyin) {
    const SymbolKeyIn k = ParseModifySymbolKeyIn(keyin);
    if (!k.taken) return 1;
    if (k.caption) caption = k.caption;
    ApplyWay(k.way);
    return 0;
}

// Goes back to identifying a symbol. The old preview has to be dealt with before pickedSymbol is
// cleared, because its origin is compared with the picked symbol's. A preview still exactly on the
// picked origin skips the extra draw.
int TMBModifySymbol::Restart() {
    ShowOptionWindows();
    locateActive = true;
    ready = firstGiven = false;
    SetCursor(crLocate);
    toolopt::Show("symbRzutuj");
    if (element) {
        const auto* picked = dynamic_cast<const TMBCellElement*>(pickedSymbol);
        const auto* preview = static_cast<const TMBCellElement*>(element);
        if (!picked || picked->origin.x != preview->origin.x || picked->origin.y != preview->origin.y)
            element->Draw2Buff(View(), 1);
        delete element;
        element = nullptr;
    }
    pickedSymbol = nullptr;
    line = nullptr;
    segment = -1;
    SetTMouse(true, true, false);
    if (TMBFile* f = GetF()) {
        TLocate& loc = GetLocate(f);
        loc.restart(view);
        loc.setAllTypesSearch(false);
        loc.setTypesSearch({MBK_CELL, MBK_SYMBOL, MBK_PUNKT});
    }
    SetPrompt("Wskaż symbol");
    // OnSymbolPointGiven swaps OnDataPoint for OnPlacePoint, so the handlers are put back for each
    // new round.
    OnElementAccepted = [this] { OnElementPicked(); };
    OnDataPoint = [this](DPoint3d* p) { OnSymbolPointGiven(p); };
    OnDynamics = nullptr;
    locateRefFiles = 1;
    return 0;
}

void TMBModifySymbol::Show() { TMBTool::Show(); }

void TMBModifySymbol::DataPoint(DPoint3d* p) { TMBTool::DataPoint(p); }

// Serves both picks of the tool: a line-like element becomes the placement line and makes the tool
// ready, while a symbol or point becomes the one to modify. The element's kind alone decides
// which.
void TMBModifySymbol::OnElementPicked() {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    segment = -1;
    TMBElement* el = f->getElement(loc.GetFpos());
    if (!el) return;
    const int kind = el->Gettype();
    if (IsLineLikeKind(kind) && kind != 51) {
        line = el;
        ready = true;
        OnDynamics = [this](DPoint3d* p, int mode) { UpdatePreview(p, mode); };
        segment = loc.segment;
        // The line is held: the next data point positions the symbol.
        locateActive = false;
        SetCursor(crPoint);
    } else if (IsSymbolKind(kind)) {
        // The preview is an owned clone, whereas pickedSymbol points at the drawing's own element
        // and must not be deleted.
        delete element;
        pickedSymbol = el;
        element = el->Clone();
        // Free placing can go on at once. With symbNa or symbRzutuj down, ready stays false until
        // a line is picked, and CanPlace holds the preview back.
        ready = toolopt::Down("symbProsty") || !ToolsWindow();
        line = nullptr;
        SetPrompt(toolopt::Down("symbNa") ? "Wskaż obiekt liniowy" : "Wskaż punkt wstawienia");
        OnDynamics = nullptr;
        // The click that identified the symbol is its point given: the host delivers no data
        // point while it locates.
        DPoint3d at = loc.hitPoint;
        OnSymbolPointGiven(&at);
    }
}

// The point itself is ignored; the call only marks the step from identifying to placing. Locating
// stays on only when a line is needed and none is held: with symbNa down and line null the else
// branch runs, and with symbProsty alone the first one does.
void TMBModifySymbol::OnSymbolPointGiven(DPoint3d*) {
    OnDataPoint = [this](DPoint3d* q) { OnPlacePoint(q); };
    SetPrompt("Wskaż punkt wstawienia");
    locateRefFiles = 0;
    const SymbolButtons b = Buttons();
    if ((!b.na && !b.rzutuj) || line || !element) {
        locateActive = false;
        OnDynamics = [this](DPoint3d* q, int mode) { UpdatePreview(q, mode); };
        SetCursor(crPoint);
    } else {
        if (TMBFile* f = GetF()) {
            TLocate& loc = GetLocate(f);
            // Replaces the symbol kinds set in Restart, so that the next pick finds lines.
            loc.restart(nullptr);
            SetLineLocateTypes(f, false, false);
        }
        locateActive = true;
        SetCursor(crLocate);
        OnElementAccepted = [this] { OnElementPicked(); };
    }
}

// Not virtual: it hides the base version, and the handlers set in this class call this one.
void TMBModifySymbol::UpdatePreview(DPoint3d* p, int mode) {
    if (!p || !CanPlace() || !pickedSymbol) return;
    const SymbolButtons b = Buttons();
    const auto* picked = static_cast<const TMBCellElement*>(pickedSymbol);
    // When projecting, the cursor position plays no part: the symbol's own origin is what gets
    // projected.
    const DPoint2d at = b.rzutuj ? picked->origin : p->xy();
    angle = ComputePlacement(at);
    auto* preview = static_cast<TMBCellElement*>(element);
    // Each call starts again from the picked symbol, so shifts don't add up between cursor moves.
    // A symbol at (100, 200) with a computed origin of (103, 198) is translated by (3, -2),
    // however many previews came before.
    preview->Assign(*pickedSymbol);
    preview->origin = picked->origin;
    SetRotation(preview, angle);
    preview->Transform(TMBTransform::Translation(origin.x - picked->origin.x, origin.y - picked->origin.y));
    preview->origin = origin;
    preview->Refresh(nullptr, 0);
    preview->Draw2Buff(View(), mode);
    // The checks and the question below belong to the projecting way and to mode 0; in other modes
    // the preview is only drawn.
    if (!b.rzutuj || mode != 0) return;
    const std::string caption = kProjectCaption;
    // Without the lock, an origin that has not moved from the symbol's by more than 1e-8 is taken
    // as a projection outside the segment. The restart frees the preview and clears pickedSymbol,
    // hence the immediate return.
    if (line && !b.lock && rowneDPointXYeps(origin, picked->origin, 1e-8)) {
        InfoBox("Punkt rzutu jest poza wskazanym segmentem !", caption);
        CallRestart();
        return;
    }
    // dx is the difference in y and dy the difference in x. A symbol at (10, 20) projected to (7,
    // 16) gives dx = 4, dy = 3 and d = 5.
    const double dx = picked->origin.y - origin.y;
    const double dy = picked->origin.x - origin.x;
    const double d = std::sqrt(dx * dx + dy * dy);
    const std::string question = "Symbol oddalony jest od linii o:\n\td = " + FormatCoord(d) + " m\n\tdx = " +
                                 FormatCoord(dx) + " m\n\tdy = " + FormatCoord(dy) + " m\nCzy wykonać rzutowanie ?";
    if (WarningYesNoBox(question, caption) != win::IDYES) CallRestart();
}

// With symb2pt down, the first click only fixes the position and the second one, giving the
// rotation, writes the symbol. Otherwise a single click writes it.
void TMBModifySymbol::OnPlacePoint(DPoint3d* p) {
    TMBFile* f = GetF();
    if (!f || !p) return;
    TMBElement* before = element;
    Generate(p, 0);
    // The projection question may have restarted the tool.
    if (!element || element != before || !pickedSymbol) return;
    if (toolopt::Down("symb2pt") && !firstGiven) {
        SetPrompt("Wskaż obrót");
        element->Draw2Buff(View(), 1);
        firstGiven = true;
        return;
    }
    const auto* picked = static_cast<const TMBCellElement*>(pickedSymbol);
    const auto* preview = static_cast<const TMBCellElement*>(element);
    // A fresh clone of the drawing's symbol is written, not the preview; only the shift, origin
    // and rotation are taken over. The angle is copied together with its cosine and sine so that
    // the three agree.
    std::unique_ptr<TMBElement> moved(pickedSymbol->Clone());
    auto* cell = static_cast<TMBCellElement*>(moved.get());
    cell->Transform(TMBTransform::Translation(preview->origin.x - picked->origin.x, preview->origin.y - picked->origin.y));
    cell->origin = preview->origin;
    cell->angle = preview->angle;
    cell->cosA = preview->cosA;
    cell->sinA = preview->sinA;
    // The positions and the kind are read before the update, so nothing is read through
    // pickedSymbol or line after it.
    const filefposTYP pos = pickedSymbol->GetFpos();
    const bool point = pickedSymbol->Gettype() == MBK_PUNKT;
    const filefposTYP linePos = line ? line->GetFpos() : 0;
    // Linked lines follow only after a successful write, and only for a survey point projected
    // onto a held line.
    if (f->updateNarzedzieElement(pos, moved.get(), true, View()) && point && toolopt::Down("symbRzutuj") && linePos)
        FollowLinkedLines(linePos, pos);
    // With element already null, Restart skips its handling of an old preview.
    pickedSymbol = nullptr;
    delete element;
    element = nullptr;
    CallRestart();
}
