/*
 * Looks up tables and columns by name with a linear scan of Catalogue(), ignoring case; a hit is a
 * pointer into that static list, a miss is nullptr.
 */
#include "rsc_catalog.h"

#include <QString>

namespace rsc {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

const ColumnDef* TableDef::Find(const std::string& column) const {
    for (const ColumnDef& c : columns)
        if (SameName(c.name, column)) return &c;
    return nullptr;
}

const TableDef* FindTable(const std::string& name) {
    for (const TableDef& t : Catalogue())
        if (SameName(t.name, name)) return &t;
    return nullptr;
}

}  // namespace rsc
