// The modify-point tool: a survey point moves with the lines resting on it, and its identity,
// number and history follow the decision on the point it lands on.
#include <memory>

#include "tools/core/aktywny_operat.h"
#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_point_queries.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/editing/modelement.h"
#include "win/msgbox.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {
[[maybe_unused]] const bool kTMBToolModPunkt = RegisterTool<TMBToolModPunkt>("TMBToolModPunkt");

// DataPoint asks this after the other listed elements are written but before the point itself is
// deleted or moved, so a refusal has only those earlier writes to take back.
constexpr const char* kOldPlaceQuestion =
    "W poprzednim miejscu zostały linie konturów i/lub działek.\nPrzeniesienie punktu spowoduje wykazanie błędu "
    "podczas analizy rysunku\nlub przerwanie historii punktu (gdy zostanie w starym miejscu dostawiony nowy "
    "punkt).\nCzy chcesz kontynuować i przenieść istniejący punkt ?";
}  // namespace

TMBToolModPunkt::TMBToolModPunkt(TToolsWindow* form) : TMBToolModElement(form) {
    DescribeTool(*this, "TMBToolModPunkt", form);
    modeWord = 39;
}

// The locate's type filter has to be set before loc.restart, and the list and pointPos start
// empty, so a data point before the next pick finds no entry to move.
int TMBToolModPunkt::Restart() {
    ClearTMouse(true, true, true);
    SetTMouse(true, true, false);
    SetCursor(crLocate);
    elements.Clear();
    toolopt::Show("modElWiele");
    toolopt::Hide("modVertRownolegleTB");
    toolopt::Show("modPunktUtworzKopieTB");
    ShowBars();
    if (TMBFile* f = GetF()) {
        TLocate& loc = GetLocate(f);
        loc.setAllTypesSearch(false);
        loc.setTypesSearch(MBK_PUNKT, true);
        loc.filter.SetType(255, true);
        loc.restart(view);
    }
    locateActive = true;
    pointPos = 0;
    return 0;
}

// pointPos is read from the locate first, then the base Show runs. An empty list afterwards puts
// pointPos back to 0; otherwise the picked point's own entry is marked fixed and the list display
// refreshed to match.
void TMBToolModPunkt::Show() {
    TMBFile* f = GetF();
    pointPos = f ? GetLocate(f).GetFpos() : 0;
    TMBToolModElement::Show();
    if (elements.Empty()) {
        pointPos = 0;
        return;
    }
    if (TModPMBElement* m = elements.FindByFpos(pointPos)) m->fixed = true;
    elements.RefreshList();
}

// Generate places the listed elements at p, WriteBack stores those still active, and the picked
// point is then handled apart, because its id, number and target record depend on what already
// lies at p.
void TMBToolModPunkt::DataPoint(DPoint3d* p) {
    TMBFile* f = GetF();
    if (!f) return;
    Generate(p, 0);
    TModPMBElement* m = elements.FindByFpos(pointPos);
    elements.DrawStored(view, 1, true);
    const TMBElement* s = m ? f->getElement(pointPos) : nullptr;
    // A point with a non-zero id is made inactive before WriteBack, which leaves its write to the
    // code below. For id 0, or when the entry is not found, m becomes null and WriteBack is the
    // only write.
    if (m && s && s->obiekt_id.id != 0) m->active = false;
    else m = nullptr;
    elements.WriteBack(view, false, false);
    if (m) {
        static const std::uint16_t kLines[] = {1001, 1030, 0};
        // The search runs at the place recorded in the drawing, not at p, and after WriteBack, so
        // lines already moved along with the point no longer count.
        if (ZnajdzLinieWPunkcie(kLines, s->Origin(), f) > 0 && WarningYesNoBox(kOldPlaceQuestion, caption) != win::IDYES) {
            // Only this data point's writes go back (an empty group would take back the step before).
            if (f->HasOpenUndo()) f->Undo();
            InfoBox("Aby przenieść punkt razem z opartymi o nie liniami, można użyć opcji 'Wiele na raz'.", caption);
            CallRestart();
            return;
        }
        // The clone keeps the point's old id, kind and attributes, which are still needed after
        // m->Assign has loaded the found point and after the record is deleted.
        const std::unique_ptr<TMBElement> stored(s->Clone());
        bool replace = false;
        filefposTYP target = 0;
        std::vector<TMBElement*> found;
        // The count picks the case. With 0 points at p the moved point is added as a record of its
        // own, with 1 it may take over that record, and with 2 or more a message is shown and it
        // is added like the first case.
        const int n = ZnajdzPunktyWPunkcie(&found, p->xy(), true, f);
        if (n >= 2) {
            InfoBox("W docelowym miejscu jest > niż 1 pikieta - nie można zastąpić nią nowego punktu !", caption);
        } else if (n == 1 && (found[0]->obiekt_id.id == 0 || found[0]->obiekt_id.kind == 50)) {
            // A single found point is taken over only if it has id 0 or kind 50. Any other one
            // leaves replace false, and the moved point is added beside it.
            target = found[0]->GetFpos();
            m->Assign(found[0], f, true);
            replace = true;
        }
        const bool copyButton = toolopt::Down("modPunktUtworzKopieTB");
        TMBElement* w = m->element;
        // The found point's record now takes the moved point's id, kind and, where it had one,
        // attribute 104. With the copy button down and replace true neither branch runs, so the
        // data loaded by Assign stays as it is; with both false the point keeps its own data.
        if (!copyButton && replace) {
            w->Setobiekt_typid(stored->obiekt_id.id, 0, stored->obiekt_id.kind);
            TVQAtryb* set = w->Hasmzatryb() ? w->Getmzatryb() : w->Createmzatryb();
            if (stored->Hasmzatryb())
                if (const TVQAtrybValue* v = stored->Getmzatryb()->get(104)) set->SetText(104, v->text);
        } else if (copyButton && !replace) {
            // Id 0 and the active dokId make this a new point. Attribute 104 is dropped, and 103
            // gets the default number, or the next one from the index when that default is empty.
            w->obiekt_id.id = 0;
            w->dokId = GetAktywnyOperatDokId();
            if (w->Hasmzatryb()) {
                w->Getmzatryb()->Remove(104);
                std::string number = vqObiekty ? vqObiekty->GetPointDefaults().number : std::string();
                if (number.empty()) number = std::to_string(f->PunktIndeks().NextNumer(w->dokId));
                w->Getmzatryb()->SetText(103, number);
            }
        }
        f->delElement(pointPos, true, view);
        bool written = false;
        if (replace) {
            written = f->updateNarzedzieElement(target, w, true, view) != 0;
        } else if (f->addElement(w, nullptr, false)) {
            written = true;
            // Clears bit 0x04 and sets bit 0x02, leaving the others: 0x05 becomes 0x01 and then
            // 0x03.
            w->hdr6 = static_cast<std::uint8_t>((w->hdr6 & ~0x04) | 0x02);
            w->Draw2Buff(view, 0);
            if (copyButton && vqObiekty) vqObiekty->StepPointNumber(1, static_cast<long>(w->dokId), 0);
            // The drawing holds w once addElement has accepted it, so the entry must give up
            // ownership or the element would be freed twice.
            m->ownsElement = false;
        }
        if (!written) {
            // The point was deleted first: a refused write takes back the whole move.
            f->Undo();
            InfoBox("Nie można zapisać przeniesionego punktu - przesunięcie zostało wycofane.", caption);
            CallRestart();
            return;
        }
        RefreshPointAt(p->xy(), f, view);
    }
    CallStart();
}
