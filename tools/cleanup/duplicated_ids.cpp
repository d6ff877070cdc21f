/*
 * Finds elements that share one non-zero object id, reports each such group and picks a keeper
 * where the group allows one. The scan result is sorted so that equal ids lie side by side, and
 * each run of two or more becomes a group split into deleted and existing members. The report
 * chooses its text, its kind and the keeper from those two counts and the common object type.
 * Groups point to the scanned elements and do not own them.
 */
#include "tools/cleanup/duplicated_ids.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tools/core/auditor_binding.h"
#include "tools/core/object_codes.h"
#include "tools/core/cleanup_run.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"

namespace {


// Either of the two lowest link flags excludes an element; one without extras is included.
bool LeftOut(const TMBElement& e) {
    const TMBElementExtras* x = e.GetExtras();
    return x && (x->linkFlags & 0x03) != 0;
}

void Count(TKRYTEl& g, TMBElement* e) {
    if (e->IsDeleted()) {
        g.deleted.push_back(e);
        ++g.deletedCount;
    } else {
        g.existing.push_back(e);
        ++g.existingCount;
    }
    g.all.push_back(e);
    g.positions.push_back(e->GetFpos());
    // 0xFFFF means that no member has been counted yet. Types 5, 5, 7 give 5, 5, 0, and once 0 is
    // reached it stays, even if later members agree again.
    if (g.objectType == 0xFFFF)
        g.objectType = e->Getobiekt_typid();
    else if (g.objectType != e->Getobiekt_typid())
        g.objectType = 0;
}

// The group's report; its keeper (null when none).
TMBElement* Report(const TKRYTEl& g) {
    // The id is held as a double; converting it first keeps decimals out of the text, "5" and not
    // "5.000000".
    const std::string id = std::to_string(static_cast<unsigned long long>(g.id));
    const int d = g.deletedCount, x = g.existingCount;
    TMBElement* keeper = nullptr;
    std::string text;
    std::uint8_t kind = 2;
    if (d > 0 && x == 0) {
        // Members keep the order of the scan, so this is the first deleted one found.
        keeper = g.deleted.front();
        text = "KRYT - zdublowane id (" + std::to_string(d) + " skasowanych)" + id;
    } else if (d > 0 && x == 1 && g.objectType != 0 && g.objectType != 0xFFFF) {
        keeper = g.existing.front();
        text = "KRYT - zdublowane id (" + std::to_string(d) + " skasowanych, 1 istniejący)" + id;
    } else {
        // With two or more existing members the keeper stays null, and the group is reported with
        // kind 0 and otherwise left alone.
        if (x == 1) keeper = g.existing.front();
        text = "KRYT - zdublowane id (" + std::to_string(x) + " istniejących lub różne veduzor)" + id;
        kind = keeper ? 2 : 0;
    }
    const std::vector<std::uint32_t> positions(g.positions.begin(), g.positions.end());
    ReportControlErrors(positions, text.c_str(), errcode::kDuplicatedId, kind);
    return keeper;
}

}  // namespace

std::vector<TKRYTEl> GroupDuplicatedIds(std::vector<TMBElement*>& elements) {
    // Sorted by id and then by the order found (a stable sort by id), on keys copied out once: a
    // comparison that reads both elements misses the cache at every step on large drawings.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys(elements.size());
    // The index makes every key unique, so a plain sort keeps the found order. Ids 7, 0, 7 become
    // (0,1), (7,0), (7,2), and the group for 7 holds the first and third elements.
    for (std::size_t i = 0; i < elements.size(); ++i)
        keys[i] = {elements[i]->obiekt_id.id, static_cast<std::uint32_t>(i)};
    std::sort(keys.begin(), keys.end());
    std::vector<TMBElement*> sorted(elements.size());
    for (std::size_t i = 0; i < keys.size(); ++i) sorted[i] = elements[keys[i].second];
    // From here keys[i] and elements[i] describe the same element, which the grouping below relies
    // on.
    elements.swap(sorted);
    std::vector<TKRYTEl> groups;
    for (std::size_t i = 0; i < elements.size();) {
        const std::uint32_t id = keys[i].first;
        std::size_t end = i + 1;
        while (end < elements.size() && keys[end].first == id) ++end;
        // The run's length is tested before LeftOut is applied, so a group can end up with fewer
        // than two members.
        if (id != 0 && end - i >= 2) {
            TKRYTEl g;
            g.id = id;
            for (std::size_t k = i; k < end; ++k)
                if (!LeftOut(*elements[k])) Count(g, elements[k]);
            groups.push_back(std::move(g));
        }
        i = end;
    }
    return groups;
}

void RepairDuplicatedIds(TCleanupRun& run, bool remove, const char* caption) {
    run.Checking();
    GlobBledyClear();
    TVQStaticScanner& s = run.Scanner(true);
    s.SetOptionFlag(1, false);
    s.SetOptionFlag(2, false);
    s.SetView(nullptr);
    s.SetDbKind(51, true);
    s.SetDbKind(255, true);
    s.SetOptionFlag(3, true);
    s.SetOptionFlag(4, true);
    s.SetOptionFlag(5, false);
    s.Run(true);
    // A list of its own, because the grouping reorders it.
    std::vector<TMBElement*> elements = run.Found();
    for (const TKRYTEl& g : GroupDuplicatedIds(elements)) {
        TMBElement* keeper = Report(g);
        if (!keeper || !remove) continue;
        for (TMBElement* member : g.all) {
            if (member->GetFpos() == keeper->GetFpos() || member->IsDeleted()) continue;
            TMBFile* f = member->GetFile();
            if (!f) continue;
            ScopedNoDeleteHooks noHooks(*f);
            run.Delete(member);
        }
    }
    run.MarkUndo(caption);
}
