#include "duplicates.h"

#include <algorithm>
#include <tuple>

#include "cleanup_run.h"
#include "model/mb_element.h"
#include "model/mb_file.h"
#include "scan/scanner.h"
#include "vq_boxes.h"

namespace {
auto Key(const TMBElement* e) {
    const MBRange& r = e->GetRange();
    return std::make_tuple(e->Getobiekt_typid(), e->rank, e->crc, r.xlow, r.ylow, r.xhigh, r.yhigh, r.zlow,
                           r.zhigh);
}
}  // namespace

bool DuplicateKeyGreater(const TMBElement* a, const TMBElement* b) {
    const auto ka = Key(a), kb = Key(b);
    if (ka != kb) return ka > kb;
    return a->obiekt_id.id > b->obiekt_id.id;
}

bool SameDuplicateKey(const TMBElement* a, const TMBElement* b) {
    return a->Getobiekt_typid() == b->Getobiekt_typid() && a->rank == b->rank && a->crc == b->crc &&
           a->GetRange() == b->GetRange();
}

void DeleteDuplicates(TCleanupRun& run, bool toSelection) {
    TVQStaticScanner& s = run.Scanner(true);
    s.SetOptionFlag(2, false);
    s.SetDbKind(255, true);
    s.SetView(nullptr);
    s.SetDbKind(51, true);
    const int n = s.Run(true);
    if (n == 0) {
        InfoBox("Brak elementów w rysunku !", "");
        return;
    }
    run.StartProgress(n, "Kasowanie dubli ...");
    std::vector<TMBElement*> list = run.Found();
    std::sort(list.begin(), list.end(), DuplicateKeyGreater);
    const std::size_t size = list.size();
    std::size_t p = 0;
    while (p < size) {
        std::size_t q = p;
        while (q + 1 < size && !SameDuplicateKey(list[q], list[q + 1])) ++q;
        if (q + 1 >= size) break;
        p = q + 1;
        if (run.Cancelled(static_cast<int>(p))) break;
        for (; p < size && SameDuplicateKey(list[p], list[q]) && list[p]->obiekt_id.id == 0; ++p) {
            if (toSelection)
                run.Drawing()->setSelect(1, list[p]->GetFpos());
            else
                run.Delete(list[p]->GetFpos());
        }
    }
    run.MarkUndo("Kasowanie dubli");
}
