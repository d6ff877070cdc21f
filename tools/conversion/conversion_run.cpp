/*
 * Moves elements from reference drawings into the main drawing as typed objects. CollectSources
 * lists the drawings and counts their elements, and RunConversion then walks them in that order.
 * Depending on the mode and the element's own type, it goes through ConvertByOwnType or
 * ConvertUntyped, which put new elements into a shared output list. That list owns them until the
 * main drawing accepts them, and the source is deleted only after all were accepted.
 */
#include "tools/conversion/conversion_run.h"

#include <memory>
#include <string>

#include "tools/conversion/convert_element.h"
#include "tools/core/object_codes.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "tools/conversion/obiektowanie_item.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vqad/views/flush.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/exports/vqad_obiekty.h"

namespace {

const char kUndoCaption[] = "Przekładanie, obiektowanie";

// The output list owns what it holds until the main drawing takes it.
struct OutputList {
    std::vector<TMBElement*> items;
    ~OutputList() { Clear(); }
    void Clear() {
        // Entries already taken by the main drawing have been set to null, and deleting null does
        // nothing, so this frees only what was not handed over.
        for (TMBElement* e : items) delete e;
        items.clear();
    }
};

// An element that already carries an object type, converted by that type (mode 1).
TMBElement* ConvertByOwnType(TMBElement* el, std::vector<TMBElement*>& out, const TConversionOptions& options) {
    const std::uint16_t type = el->obiekt_typid;
    const RscLayerParams* p = rscLib ? rscLib->GetLayerParams(type) : nullptr;
    // In the own-type mode a null result makes the caller skip the element; it does not fall back
    // to the rules. The checks below have the same effect when the layer does not admit this kind
    // of element.
    if (!p) return nullptr;
    const std::uint8_t k = el->Gettype();
    bool textMode = false;
    if (convkind::IsLine(k) || k == MBK_ARC) {
        if (!p->lines) return nullptr;
    } else if (k == MBK_TEXT) {
        if (!p->texts) return nullptr;
    } else if (k == MBK_ELLIPSE) {
        if (!p->symbols && !p->lines) return nullptr;
    } else if (convkind::IsSymbol(k)) {
        const auto* cell = dynamic_cast<const TMBCellElement*>(el);
        // These types skip the layer check and keep textMode false. An escarpment type qualifies
        // only if the element is a cell named "SKARP".
        const bool fixed = type == objtype::kPointSymbol || type == objtype::kSurveyPoint ||
                           (objtype::IsEscarpment(type) && cell && cell->name == "SKARP");
        if (!fixed) {
            if (!p->symbols && !p->texts) return nullptr;
            // Texts win when the layer allows both: symbols and texts give textMode true, symbols
            // alone give false.
            textMode = p->texts;
        }
    }
    return ConvertElement(nullptr, el, out, type, 0, 0, textMode, options);
}

// Rules, then cell names as K1 codes, then "INNE".
TMBElement* ConvertUntyped(TMBElement* el, std::vector<TMBElement*>& out, const std::vector<TObiektowanieItem*>& rules,
                           TObiektowanieItem& inne, const TConversionOptions& options) {
    // The first rule that returns an element ends the search, so the order of the list decides
    // between rules that would both fit.
    for (TObiektowanieItem* rule : rules)
        if (TMBElement* r = rule->Apply(out, el, options)) return r;
    if (options.celkiJakoK1 && convkind::IsSymbol(el->Gettype()) && rscLib) {
        const std::string name = SymbolName(*el);
        // Type 0 means that the name is no known code; the element then falls through to the
        // "INNE" step.
        if (std::uint16_t type = rscLib->GetObjectTypeByCodeText(name)) {
            TMBElement* copy = el->Clone();
            copy->SetFile(nullptr);
            // The type is written directly when there is no object interface or when its
            // assignment returns 0.
            if (!vqObiekty || vqObiekty->AssignObjectType(type, 0, copy) == 0) copy->obiekt_typid = type;
            out.push_back(copy);
            return copy;
        }
    }
    if (options.niezidentInne) {
        // One rule object serves the whole run, so its kind must be set to that of the current
        // element before each use.
        inne.typ = el->Gettype();
        return inne.Apply(out, el, options);
    }
    return nullptr;
}

}  // namespace

TConversionSources CollectSources(const TMBFile& main) {
    TConversionSources s;
    for (int slot = 1; slot <= 254; ++slot)
        if (TMBFile* ref = main.GetReference(slot)) {
            s.drawings.push_back(ref);
            // Drawings with element counts 5 and 11 add 4 and 10, giving a total of 14.
            s.total += ref->ElementCount() - 1;  // positions 1 to count - 1
        }
    return s;
}

TConversionStats RunConversion(TMBFile& main, const TConversionSources& sources,
                               const std::vector<TObiektowanieItem*>& rules, const TConversionOptions& options,
                               const TElementAdder& add) {
    TConversionStats stats;
    TVQadInterface* progress = vqi;
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    // The progress calls take an int, so a larger sum is capped: 3000000000 becomes 2147483647.
    const int total = static_cast<int>(std::min<long long>(sources.total, 0x7FFFFFFF));
    if (progress) progress->StartProgress(0, total, true, 0);
    // Runs on across all drawings and also counts skipped elements, so with a total of 14 the
    // reported values go from 1 to 14.
    int counter = 1;
    TObiektowanieItem inne;
    inne.uTyp = true;
    inne.obiekt = objtype::kOther;
    const int n = static_cast<int>(sources.drawings.size());
    OutputList out;
    for (int k = 0; k < n; ++k) {
        TMBFile* ref = sources.drawings[k];
        if (progress) {
            progress->SetProgressText("Plik " + ref->name + " (" + std::to_string(k + 1) + " z " + std::to_string(n) + ")");
            progress->ResetProgress(0);
        }
        // The element count is taken once: the run only deletes in the reference drawing.
        const filefposTYP count = ref->ElementCount();
        for (filefposTYP pos = 1; pos < count; ++pos) {
            const bool cancel = progress && progress->SetProgress(counter);
            ++counter;
            // This leaves only the element loop; the check after it ends the drawing loop.
            // Elements converted so far stay converted.
            if (cancel) break;
            TMBElement* el = ref->getElement(pos);
            if (!el || el->IsDeleted() || el->IsComplexComponent()) continue;
            out.Clear();
            // "INNE" and, in mode 2, every type count as none while the element is converted; the
            // source keeps its own type (also for the undo of its deletion).
            const std::uint16_t ownType = el->obiekt_typid;
            TMBElement* result = nullptr;
            // Mode 0 skips typed elements, mode 2 sends them to the rules, and other values,
            // including -1, convert by own type. Elements without a type or of type kOther go to
            // the rules in every mode.
            if (ownType != 0 && ownType != objtype::kOther) {
                if (options.tryb == 0) continue;
                if (options.tryb != 2 && !(result = ConvertByOwnType(el, out.items, options))) continue;
            }
            if (!result) {
                el->obiekt_typid = 0;
                result = ConvertUntyped(el, out.items, rules, inne, options);
                el->obiekt_typid = ownType;
            }
            if (!result && out.items.empty()) continue;
            // A result returned without being listed is put in the list, so that it is added and
            // owned like the others.
            if (out.items.empty()) out.items.push_back(result);
            // The source goes only when every new element was added; else the added ones go again.
            std::vector<filefposTYP> added;
            // The loop variable is a reference to the entry, so setting it to null below changes
            // the list itself and gives up ownership.
            for (TMBElement*& e : out.items) {
                if (view) e->Draw(view, 0);
                if (filefposTYP p = add ? add(e) : main.addElement(e, nullptr, false)) {
                    added.push_back(p);
                    e = nullptr;
                } else {
                    break;
                }
            }
            // If the second of three elements is refused, the first is deleted from the main
            // drawing again, the source stays, and the list frees the other two later.
            if (added.size() != out.items.size()) {
                for (filefposTYP p : added) main.delElement(p, false, nullptr);
                continue;
            }
            if (view) el->Draw(view, 1);
            ref->delElement(pos, false, nullptr);
            ++stats.converted;
            stats.added += static_cast<int>(added.size());
            // Every entry is null by now, so the vector is emptied without deleting anything.
            out.items.clear();
            if (counter % 50 == 0) glFlushFinish();
        }
        if (progress && progress->IsProgressCancelled()) {
            stats.cancelled = true;
            break;
        }
    }
    if (progress) progress->SetProgress(total);
    glFlushFinish();
    // Reached after a cancel as well, so a partial run also gets its undo mark.
    main.MarkUndo(kUndoCaption);
    return stats;
}
