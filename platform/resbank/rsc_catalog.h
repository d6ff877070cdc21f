#pragma once
// The dictionary's tables as the seed reader knows them: names, columns, kinds, keys.
#include <string>
#include <vector>

namespace rsc {

enum class ColumnKind { Integer, Real, Text };

struct ColumnDef {
    std::string name;
    ColumnKind kind;
    bool key;
};

struct TableDef {
    std::string name;  // "ULMA4.RSC_WARSTWY"
    std::vector<ColumnDef> columns;
    const ColumnDef* Find(const std::string& column) const;  // case-insensitive
};

const std::vector<TableDef>& Catalogue();
const TableDef* FindTable(const std::string& name);  // case-insensitive

}  // namespace rsc
