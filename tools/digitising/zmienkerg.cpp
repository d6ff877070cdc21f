/*
 * Writes the number of the active document into dokId of one picked object or of a whole
 * selection. Start handles the selection and marks one undo step for it; with no selection, or
 * when the user declines, it goes over to picking, where Restart prepares the locate and DataPoint
 * changes one object at a time. Both ways share SetElementDocument, which leaves the undo mark to
 * its caller.
 */
#include "tools/digitising/zmienkerg.h"

#include <memory>

#include "tools/core/tool_descriptions.h"
#include "vqshared/host_binding.h"
#include "vcl/input_box.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/operatlink.h"

namespace {
[[maybe_unused]] const bool kTMBZmienKerg = RegisterTool<TMBZmienKerg>("TMBZmienKerg");
constexpr const char* kCaption = "Zmiana kergu obiektu";

// The active document, or nothing; an empty one counts as none.
bool ActiveDocument(OperatLink& link) { return rscLib && rscLib->GetActiveOperat(link) && !link.IsEmpty(); }

// The number comes from SetDokSygn, called on a throwaway point so that no drawing element is
// touched.
std::uint32_t DocumentNumber(const OperatLink& link) {
    TMBPunktElement scratch;
    return scratch.SetDokSygn(link, 'K');
}

}  // namespace

TMBZmienKerg::TMBZmienKerg(TToolsWindow* form) {
    DescribeTool(*this, "TMBZmienKerg", form);
    modeWord = 39;
    flagByte = 1;
}

bool SetElementDocument(TMBTool* tool, filefposTYP pos, std::uint32_t document) {
    TMBFile* f = tool ? tool->GetF() : nullptr;
    const TMBElement* el = f ? f->getElement(pos) : nullptr;
    // A position without an element is skipped and still reported as true.
    if (!el) return true;
    std::unique_ptr<TMBElement> copy(el->Clone());
    copy->dokId = document;
    // On success the file keeps the copy, so the pointer gives it up; on failure unique_ptr
    // deletes it.
    if (f->updateElement(pos, copy.get(), false, nullptr)) copy.release();
    return true;
}

void TMBZmienKerg::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f || !GetLocate(f).HasElement()) return;
    OperatLink link{};
    // The question comes up only without an active document; after a yes the number is made from
    // the link as it stands.
    if (!ActiveDocument(link) &&
        WarningYesNoBox("Brak aktywnego KERGu !\nCzy chcesz usunąć kerg z obiektu ?", kCaption) != win::IDYES)
        return;
    SetElementDocument(this, GetLocate(f).GetFpos(), DocumentNumber(link));
    f->MarkUndo("Zmiana kergu obiekty na aktywny");
    CallRestart();
}

int TMBZmienKerg::Start() {
    TMBFile* f = GetF();
    std::vector<filefposTYP> list;
    if (f) f->getSelect(list);
    if (!list.empty() &&
        WarningYesNoBox("Czy chcesz zmienić kerg obiektom z wyboru na aktywny ?", kCaption) != win::IDYES)
        list.clear();
    if (list.empty()) return CallRestart();
    OperatLink link{};
    if (!ActiveDocument(link) &&
        WarningYesNoBox("Brak aktywnego KERGu !\nCzy chcesz usunąć kerg z zaznaczonych obiektów ?", kCaption) !=
            win::IDYES)
        return 0;
    const std::uint32_t number = DocumentNumber(link);
    for (filefposTYP pos : list) SetElementDocument(this, pos, number);
    glFlushFinish();
    f->MarkUndo("Zmiana kergu obiekty na aktywny");
    StartDefaultCommand();
    return 0;
}

int TMBZmienKerg::Restart() {
    locateActive = true;
    if (TMBFile* f = GetF()) GetLocate(f).optionFlag = 1;
    SetCursor(crLocate);
    return 0;
}
