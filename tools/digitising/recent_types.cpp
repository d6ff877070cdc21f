/*
 * Keeps a list of object types in which repeated use lifts an entry.
 */
#include "tools/digitising/recent_types.h"

#include <utility>

int RecentObjectTypes::Find(std::uint16_t t) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].type == t) return static_cast<int>(i);
    return -1;
}

int RecentObjectTypes::Use(std::uint16_t t, const std::string& text) {
    if (t == 0) return -1;
    int k = Find(t);
    if (k < 0) {
        entries_.push_back({t, 0, text});
        return static_cast<int>(entries_.size()) - 1;
    }
    ++entries_[k].uses;
    // An equal count does not move: a type appended with 0 uses passes a neighbour with 1 on its
    // third call, at 2 against 1.
    if (k > 0 && entries_[k - 1].uses < entries_[k].uses) {
        std::swap(entries_[k - 1], entries_[k]);
        --k;
    }
    return k;
}
