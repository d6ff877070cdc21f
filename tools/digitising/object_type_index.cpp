/*
 * Keeps tree nodes in one flat list and finds them by binary search on the type, so Sort has to
 * run after the last Add and before Find.
 */
#include "tools/digitising/object_type_index.h"

#include <algorithm>

void ObjectTypeIndex::Add(int tree, int node, std::uint16_t type) {
    if (type != 0) entries_.push_back({tree, node, type});
}

void ObjectTypeIndex::Sort() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const ObjectTypeIndexEntry& a, const ObjectTypeIndexEntry& b) { return a.type < b.type; });
}

std::optional<ObjectTypeIndexEntry> ObjectTypeIndex::Find(std::uint16_t t, bool databaseMode, int g7Tree) const {
    if (t == 0) return std::nullopt;
    auto first = std::lower_bound(entries_.begin(), entries_.end(), t,
                                  [](const ObjectTypeIndexEntry& e, std::uint16_t v) { return e.type < v; });
    if (first == entries_.end() || first->type != t) return std::nullopt;
    // Walks the run of equal types: with g7Tree 2 and entries in trees 0, 2, 1, database mode
    // yields tree 0 and the other mode tree 2.
    for (auto it = first; it != entries_.end() && it->type == t; ++it)
        if ((it->tree == g7Tree) != databaseMode) return *it;
    return *first;
}
