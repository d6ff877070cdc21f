/*
 * Finds map elements that are equal in object type, rank, checksum and range, and deletes or
 * selects the surplus copies without an object id. The scan result is reduced to compact keys,
 * which are sorted so that equal copies become neighbours with ids first. One pass then walks the
 * runs of equal keys, acting on elements by their file position, and ends with an undo mark and a
 * message.
 */
#include "tools/cleanup/duplicates.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "tools/core/cleanup_run.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vcl/vq_boxes.h"

namespace {
// What the search compares of an element, copied out once so that the sort walks one array.
struct DuplicateKey {
    MBRange range;
    std::uint32_t crc = 0;
    std::uint32_t id = 0;
    filefposTYP position = 0;
    std::uint16_t type = 0;
    std::uint8_t rank = 0;

    explicit DuplicateKey(const TMBElement& e)
        : range(e.GetRange()), crc(e.crc), id(e.obiekt_id.id), position(e.GetFpos()), type(e.Getobiekt_typid()),
          rank(e.rank) {}
    // The tuple holds references to this key's members, so it must not outlive the key.
    auto Tied() const {
        return std::tie(type, rank, crc, range.xlow, range.ylow, range.xhigh, range.yhigh, range.zlow, range.zhigh);
    }
    // Object type, rank, checksum, range, then object id, each descending: equal copies lie side
    // by side with the registered ones first.
    friend bool operator>(const DuplicateKey& a, const DuplicateKey& b) {
        const auto ka = a.Tied(), kb = b.Tied();
        if (ka != kb) return ka > kb;
        // The id only orders equal copies and is no part of the match. Position is not compared,
        // so which of several copies without an id comes first is not fixed.
        return a.id > b.id;
    }
    bool SameAs(const DuplicateKey& o) const {
        return type == o.type && rank == o.rank && crc == o.crc && range == o.range;
    }
};
}  // namespace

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
    std::vector<DuplicateKey> list;
    {
        const std::vector<TMBElement*> found = run.Found();
        list.reserve(found.size());
        for (const TMBElement* e : found) list.emplace_back(*e);
    }
    std::sort(list.begin(), list.end(), std::greater<>());
    const std::size_t size = list.size();
    // Ids 9, 4, 0, 0 on equal copies: the first pass stops at 4 without removing it, the next
    // starts there and takes both zeros. With 0, 0, 0 the first stays and two go. p grows on each
    // pass, so the walk ends.
    std::size_t p = 0;
    int copies = 0;
    while (p < size) {
        std::size_t q = p;
        while (q + 1 < size && !list[q].SameAs(list[q + 1])) ++q;
        if (q + 1 >= size) break;
        p = q + 1;
        // Asked once per run of equal copies; what was done before a cancel is still covered by
        // MarkUndo.
        if (run.Cancelled(static_cast<int>(p))) break;
        for (; p < size && list[p].SameAs(list[q]) && list[p].id == 0; ++p) {
            if (toSelection)
                copies += run.Drawing()->setSelect(1, list[p].position) ? 1 : 0;
            else
                copies += run.Delete(list[p].position) ? 1 : 0;
        }
    }
    run.MarkUndo("Kasowanie dubli");
    std::string said = "Kasowanie dubli: ";
    if (copies == 0)
        said += "brak zdublowanych obiektów";
    else
        said += (toSelection ? "dodano do selekcji " : "usunięto ") +
                CountText(copies, "zdublowany obiekt", "zdublowane obiekty", "zdublowanych obiektów");
    if (run.WasCancelled()) said += " (przerwano)";
    run.Say(said + ".");
}
