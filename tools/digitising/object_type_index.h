#pragma once
// The lookup of object types in the digitising window's trees: one entry per node with a type,
// sorted by type, so a type's node is found in O(log n).
#include <cstdint>
#include <optional>
#include <vector>

struct ObjectTypeIndexEntry {
    int tree = 0;  // the tree's number in the window (page order)
    int node = 0;  // absolute index of the node in its tree
    std::uint16_t type = 0;
};

class ObjectTypeIndex {
public:
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }
    // Entries with type 0 (headings) are not kept.
    void Add(int tree, int node, std::uint16_t type);
    // Sorts by type; entries of one type keep the order they were added in.
    void Sort();
    // The entry for t: the first one in tree `g7Tree` when the dictionary is not in database mode,
    // the first one in another tree when it is; else the first one with t. None for t = 0.
    std::optional<ObjectTypeIndexEntry> Find(std::uint16_t t, bool databaseMode, int g7Tree) const;

private:
    std::vector<ObjectTypeIndexEntry> entries_;
};
