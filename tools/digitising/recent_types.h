#pragma once
// The recently used object types: each use counts, and an entry used more often than the one above
// it moves up one place per use.
#include <cstdint>
#include <string>
#include <vector>

class RecentObjectTypes {
public:
    struct Entry {
        std::uint16_t type = 0;
        int uses = 0;
        std::string text;
    };
    // A use of type t: a known entry counts it (and may move up one place), a new one is appended
    // with the text. Returns the entry's position afterwards; -1 for type 0.
    int Use(std::uint16_t t, const std::string& text);
    int Find(std::uint16_t t) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};
