/*
 * Turns lists of element positions into the drawing's selection. The positions come either from
 * the public candidates list, filtered by view and reference flag, or from a scan of the drawing
 * against the criteria form. Both routes end in ApplySelection, which works on the current drawing
 * and active view held by the global state.
 */
#include "vqsel.h"

#include <algorithm>

#include "model/mb_element.h"
#include "model/mb_file.h"
#include "setatryb.h"
#include "tools/global.h"
#include "views/display.h"

TMBToolSelObszar::TMBToolSelObszar() {
    name = "select obszar";
    caption = "Wybór obszarem";
    VQadGlobal().RegisterZewnTool(this);
}

TMBToolSelObszar::~TMBToolSelObszar() { VQadGlobal().UnRegisterZewnTool(this); }

TvqselFrm::TvqselFrm(QWidget* owner) : QWidget(owner), tool_(std::make_unique<TMBToolSelObszar>()) {
    setObjectName(QStringLiteral("vqselFrm"));
}

TvqselFrm::~TvqselFrm() {
    // The pointer is shared, so it is cleared after the delete; ShowCriteriaForm makes a new form
    // only when it finds null.
    delete setAtrybFrm;
    setAtrybFrm = nullptr;
}

TsetAtrybFrm* TvqselFrm::ShowCriteriaForm() {
    if (!setAtrybFrm) setAtrybFrm = new TsetAtrybFrm(this);
    setAtrybFrm->show();
    return setAtrybFrm;
}

void TvqselFrm::ApplySelection(std::vector<std::uint32_t> positions) {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    // std::unique drops only neighbouring duplicates, hence the sort before it.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    // This call precedes the loop so that the new positions replace the old selection instead of
    // joining it.
    f->setSelect(0, filefposTYP{0}, true, view);
    // Non-zero bits from kRefShift upwards mark a position in a reference drawing.
    for (const std::uint32_t pos : positions) f->setSelect(1, pos, (pos >> TMBFile::kRefShift) != 0, view);
}

void TvqselFrm::ApplyCandidates() {
    const TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    std::vector<std::uint32_t> shown;
    for (const std::uint32_t pos : candidates) {
        if ((pos >> TMBFile::kRefShift) != 0 && !referenceFiles) continue;
        const TMBElement* el = f->getElement(pos);
        // Without an active view there is no visibility test, and every element found is taken.
        if (el && (!view || vqad::checkElementWysw(el, view))) shown.push_back(pos);
    }
    ApplySelection(std::move(shown));
}

int TvqselFrm::SearchByAttributes() {
    const TMBFile* f = VQadGlobal().GetF();
    if (!f || !setAtrybFrm) return 0;
    const TKryt& root = setAtrybFrm->Root();
    std::vector<std::uint32_t> found;
    for (filefposTYP pos = 1; pos < f->ElementCount(); ++pos) {
        const TMBElement* el = f->getElement(pos);
        if (el && !el->IsDeleted() && el->Hasmzatryb() &&
            EvaluateKrytList(root, *el->Getmzatryb(), el->Getobiekt_typid()))
            found.push_back(pos);
    }
    // Counted before the move, which hands the vector's contents over to ApplySelection.
    const int n = static_cast<int>(found.size());
    ApplySelection(std::move(found));
    return n;
}
