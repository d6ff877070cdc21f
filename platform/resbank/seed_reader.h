#pragma once
// The seed dictionary: a text of our own (SEED.md) read into rows checked against the catalogue.
// Reading touches no database, so a fuzz target can call LoadSeedText on any bytes.
#include <QVariant>
#include <string>
#include <vector>

#include "rsc_catalog.h"

namespace rsc {

struct SeedTable {
    const TableDef* table = nullptr;
    std::vector<const ColumnDef*> columns;   // in the order of the header line
    std::vector<std::vector<QVariant>> rows;  // null QVariant = NULL
    std::vector<int> lines;                  // line of each row
};

struct SeedData {
    std::vector<SeedTable> tables;
    std::size_t RowCount() const;
};

struct SeedError {
    std::string file;
    int line = 0;
    int column = 0;  // 1-based field, 0 when the whole line is at fault
    std::string columnName;
    std::string text;
    std::string Message() const;  // "file:line: kolumna n (NAME): text"
};

// Reads a whole seed text (UTF-8, else Windows-1250). False with the first error; out is then
// left empty.
bool LoadSeedText(const std::string& bytes, const std::string& fileName, SeedData& out, SeedError& error);

// The seed's rows as INSERT statements (values as literals, texts quoted), table by table, for
// the office's set-up with psql (sql/postgresql/slownik.sql).
std::string SeedAsSql(const SeedData& seed);

}  // namespace rsc
