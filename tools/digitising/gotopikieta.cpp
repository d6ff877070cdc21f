/*
 * Finds survey points by the numbers the user enters and marks them in the view. MatchKeyIn takes
 * the key-in and copies its text to the nrPik field; Start reads the field back and runs Search.
 * When Pik2XYTB is pressed and another tool is active, MatchKeyIn runs Search itself, so that tool
 * keeps running. The field, its toolbar and the button belong to the digitising window and are
 * looked up by name, so each may be absent.
 */
#include "tools/digitising/gotopikieta.h"

#include <QLineEdit>

#include "tools/core/tool_descriptions.h"
#include "tools/digitising/digitalfrm.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/digitising/pikieta_search.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/vqmodel/operatlink.h"

namespace {
// Registers the tool while the program's static objects are initialised; the constant itself is
// not read.
[[maybe_unused]] const bool kTMBGoToPikieta = RegisterTool<TMBGoToPikieta>("TMBGoToPikieta");
constexpr const char* kName = "goto pikieta";
constexpr const char* kCaption = "Wyszukiwanie pikiety";

QLineEdit* NrPik() { return DigitalFrm ? DigitalFrm->findChild<QLineEdit*>(QStringLiteral("nrPik")) : nullptr; }

vcl::TCustomToolWindow97* GoToBar() {
    return DigitalFrm ? DigitalFrm->findChild<vcl::TCustomToolWindow97*>(QStringLiteral("GoToTB")) : nullptr;
}

bool Pik2XYDown() {
    auto* b = DigitalFrm ? DigitalFrm->findChild<vcl::TToolbarButton97*>(QStringLiteral("Pik2XYTB")) : nullptr;
    return b && b->Down();
}

}  // namespace

TMBGoToPikieta::TMBGoToPikieta(TToolsWindow* form) {
    DescribeTool(*this, "TMBGoToPikieta", form);
    flagByte = 2;
}

int TMBGoToPikieta::MatchKeyIn(const std::string& keyin) {
    if (keyin.rfind(kName, 0) != 0) return 1;
    // Skips the name and one blank: "goto pikieta 1-10" leaves "1-10", and the bare name leaves an
    // empty text.
    const std::size_t skip = std::string(kName).size() + 1;
    searchText = keyin.size() > skip ? keyin.substr(skip) : std::string();
    optionWindow1 = GoToBar();
    if (DigitalFrm) {
        if (!searchText.empty())
            if (QLineEdit* e = NrPik()) e->setText(QString::fromStdString(searchText));
    }
    // Sending to the running command: the search runs from the key-in and that command stays.
    if (Pik2XYDown() && !searchText.empty() && VQadGlobal().ActiveTool() != this) {
        Search();
        return 1;
    }
    return 0;
}

int TMBGoToPikieta::Start() {
    optionWindow1 = GoToBar();
    if (QLineEdit* e = NrPik()) {
        // The field has the last word: its text replaces what MatchKeyIn stored.
        searchText = e->text().toStdString();
        ShowOptionWindows();
        e->setFocus();
    }
    if (!searchText.empty()) Search();
    if (QLineEdit* e = NrPik()) {
        e->setFocus();
        e->setSelection(0, static_cast<int>(e->text().size()));
    }
    return 0;
}

void TMBGoToPikieta::Search() {
    if (!vqObiekty) return;
    TMBFile* f = GetF();
    const bool modification = f && f->IsDoModyfikacji();
    OperatLink link{};
    const bool document = rscLib && rscLib->GetActiveOperat(link) && !link.IsEmpty();
    std::string message = "Błędne numery pikiet";
    if (document && !modification) message += " należących do kergu " + link.ToText();
    message += " :\n";
    const PikietaSearch search = ParsePikietaSearch(searchText);
    // One range that is too large stops the whole search before any point is looked up.
    if (!search.tooLarge.empty()) {
        for (const std::string& piece : search.tooLarge) message += "\t" + piece + " - zbyt duży zakres\n";
        InfoBoxCaption(message, kCaption);
        return;
    }
    // The search is limited to the active survey work, except in a file open for modification.
    const OperatLink* within = document && !modification ? &link : nullptr;
    std::vector<TMBElement*> results;
    bool problem = false;
    for (const PikietaName& n : search.names) {
        const std::vector<TMBElement*> found = vqObiekty->FindPointsByNumber(n.name, within);
        if (found.size() == 1) {
            results.push_back(found.front());
        } else if (found.empty() && !n.fromRange) {
            // Only a number typed singly is reported as missing; gaps in a range are passed over,
            // so 1-10 may find just three points.
            message += "\t" + n.name + " - brak";
            if (document && !vqObiekty->FindPointsByNumber(n.name, nullptr).empty()) message += ", istnieje bez kergu";
            message += "\n";
            problem = true;
        } else if (found.size() > 1) {
            message += "\t" + n.name + " - wiecej niż jedna";
            // With a single number asked for, the first of its duplicates is still marked.
            if (search.names.size() == 1) vqObiekty->MarkFoundPoints(false, true, 0, 0, found.front());
            message += "\n";
            problem = true;
        }
    }
    // A single problem cancels the marking of all the points that were found.
    if (problem) {
        InfoBoxCaption(message, kCaption);
        return;
    }
    if (results.size() > 1) {
        // Several points are brought into view together, by the union of their ranges.
        MBRange range = results.front()->GetRange();
        for (const TMBElement* el : results) range.RangeUnion(el->GetRange());
        vqObiekty->ZoomToRange(range, 1.0);
    }
    const bool send = Pik2XYDown();
    TVFrm* v = view ? view : VQadGlobal().GetFACTIVEVIEW();
    for (TMBElement* el : results) {
        if (send || results.size() == 1) vqObiekty->MarkFoundPoints(send, results.size() == 1, 0, 0, el);
        if (v) el->Draw(v, 2);
    }
    glFlushFinish();
}
