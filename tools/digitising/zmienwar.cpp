/*
 * Moves objects to the active object type by replacing them with changed copies. DataPoint handles
 * one picked object and shows a refusal in a box; Start runs ProcessElement over the selection,
 * lets refusals gather in a TFindingRun and puts their count in the undo caption. Declining the
 * selection, or having none, leads to picking through CallRestart. ProcessElement sets no undo
 * mark itself, so both callers do it afterwards.
 */
#include "tools/digitising/zmienwar.h"

#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/auditor_binding.h"
#include "tools/core/element_kinds.h"
#include "tools/core/object_codes.h"
#include "tools/core/one_of.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {
[[maybe_unused]] const bool kTMBZmienWar = RegisterTool<TMBZmienWar>("TMBZmienWar");

// Description placements of the point number (103) go to the height (2) on height symbols.
void MoveNumberPlacementsToHeight(TMBCellElement& cell) {
    TVQAtryb* set = cell.Getmzatryb();
    if (!set) return;
    TVQAtrybValue* height = set->get(2);
    TVQAtrybValue* number = set->get(attrid::kPointNumber);
    // With 0 placements on the height and 2 on the number, the height takes both over and the
    // number loses its own; a height that already has 1 keeps it and the number's are still
    // cleared. Copying has to come before clearing, or the positions would be lost.
    if (height && number && height->PlacementCount() == 0 && number->PlacementCount() > 0)
        height->CopyPlacements(number->Placements(), false);
    // A height still without a placement gets one at the symbol's origin, so that the value has a
    // position.
    if (height && height->PlacementCount() == 0) height->AddPlacementAt(cell.origin, 0, 15);
    if (height && number && height->PlacementCount() > 0) number->ClearPlacements(true);
}

std::string ActiveTypeName(TMBFile* f) {
    return rscLib && f ? rscLib->GetObjectTypeName(f->GetAktywnaWarstwa()) : std::string();
}

}  // namespace

TMBZmienWar::TMBZmienWar(TToolsWindow* form) {
    DescribeTool(*this, "TMBZmienWar", form);
    modeWord = 39;
    flagByte = 1;
}

bool TMBZmienWar::ProcessElement(filefposTYP pos, bool interactive, bool redraw) {
    TMBFile* f = GetF();
    // Without a file the type is 0 too, so the throw below also keeps f non-null for the rest.
    const std::uint16_t active = f ? f->GetAktywnaWarstwa() : 0;
    if (active == 0) VQadThrow("TMBZmienWar::ProcessElement - Wybierz aktywną warstwę !!");
    const RscLayerParams* layer = rscLib ? rscLib->GetLayerParams(active) : nullptr;
    if (!layer || !rscLib->GetFeature(active))
        VQadThrow("TMBZmienWar::ProcessElement - Brak parametrów veduzor " + std::to_string(active) + " !!");
    const TMBElement* e = f->getElement(pos);
    if (!e) return false;
    const int kind = e->Gettype();
    const char* refusal = nullptr;
    if (!layer->symbols && OneOf(kind, {35, 2, 50}))
        refusal = "Na wybranej warstwie nie może być symbol !";
    else if (!layer->lines && IsPlainLineKind(kind))
        refusal = "Na wybranej warstwie nie może być obiektu liniowego !";
    else if (!layer->texts && kind == 17)
        refusal = "Na wybranej warstwie nie może być opisu tekstowego !";
    if (refusal) {
        if (interactive)
            ErrorBox(refusal, caption);
        else
            ReportControlError(nullptr, pos, refusal, errcode::kTypeNotAllowed, 0);
        return false;
    }
    std::unique_ptr<TMBElement> n;
    // Copying just the cell part drops what belongs to the point class alone, and the dynamic_cast
    // further down then yields null.
    if (kind == MBK_PUNKT && !objtype::IsSurveyPointType(active)) {
        auto cell = std::make_unique<TMBCellElement>(static_cast<const TMBCellElement&>(*e));
        cell->Settype(MBK_SYMBOL);
        if (objtype::IsSpotHeight(active) && cell->Hasmzatryb()) MoveNumberPlacementsToHeight(*cell);
        n = std::move(cell);
    } else {
        n.reset(e->Clone());
    }
    // Applies to a point that stays a point: a mark of '2' and its two numbers are reset unless
    // the new type is kSurveyPoint.
    if (active != objtype::kSurveyPoint)
        if (auto* point = dynamic_cast<TMBPunktElement*>(n.get()); point && point->mark == '2') {
            point->mark = 0;
            point->num1 = point->num2 = 0;
        }
    n->obiekt_typid = 0;  // the host gives it the active type
    if (!f->updateNarzedzieElement(pos, n.get(), false, redraw ? view : nullptr)) return false;
    n.release();  // the drawing holds it now
    return true;
}

void TMBZmienWar::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    if (f && GetLocate(f).HasElement() && ProcessElement(GetLocate(f).GetFpos(), true, true))
        f->MarkUndo("Zmiana veduzor obiektu na '" + ActiveTypeName(f) + "'");
    CallRestart();
}

int TMBZmienWar::Start() {
    TMBFile* f = GetF();
    std::vector<filefposTYP> list;
    if (f) f->getSelect(list);
    if (!list.empty() &&
        WarningYesNoBox("Czy chcesz zmienić warstwę obiektom z wyboru na aktywną ?", "Zmiana veduzor obiektu") !=
            win::IDYES)
        list.clear();
    if (list.empty()) return CallRestart();
    // Created before the loop so that the refusals ProcessElement reports are counted in this run.
    TFindingRun run;
    // Redraw is off for the single elements; the view is redrawn once at the end.
    for (filefposTYP pos : list) ProcessElement(pos, false, false);
    glFlushFinish();
    std::string caption = "Zmiana veduzor obiektom z wyboru na '" + ActiveTypeName(f) + "'";
    if (run.Reported() > 0) caption += " (odmowy: " + FindingCountText(run.Reported()) + " na liście błędów)";
    f->MarkUndo(caption);
    if (view) view->Redraw();
    StartDefaultCommand();
    return 0;
}

int TMBZmienWar::Restart() {
    locateActive = true;
    if (TMBFile* f = GetF()) GetLocate(f).optionFlag = 1;
    SetCursor(crLocate);
    return 0;
}
