/*
 * Builds SQL text for one of two back ends out of fragments the caller passes in. The methods
 * branch on kind_ where the two differ and return a string; nothing is executed or remembered, so
 * they can be called in any order and nested in one another. Sequence and type names go through
 * Checked, while expressions and whole selects are pasted as given, so a value belongs in a
 * variable such as :DATA and not in the fragment.
 */
#include "doa_dialect.h"

#include <cctype>
#include <stdexcept>

namespace doa {

namespace {

// Sequence and type names come from the program, never from input; still keep them plain.
std::string Checked(const std::string& name) {
    // The dot admits ULMA4.X and the brackets, comma and space admit NUMBER(10, 2); a quote or
    // semicolon throws. The cast matters because isalnum is undefined for a negative char.
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '(' || c == ')' ||
              c == ',' || c == ' '))
            throw std::invalid_argument("Niedozwolona nazwa w zapytaniu: " + name);
    return name;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string Dialect::NextValue(const std::string& sequence) const {
    // The name stands inside a quoted literal here, which Checked keeps whole by refusing quotes.
    // The alias gives both back ends the same column name.
    if (kind_ == Backend::PostgreSQL) return "SELECT nextval('" + Checked(sequence) + "') AS NEXTVAL";
    // A sequence is a one-row table there; the update takes the value under the write lock.
    return "UPDATE " + Checked(sequence) + " SET NEXTVAL = NEXTVAL + 1 RETURNING NEXTVAL";
}

std::string Dialect::ToDate(const std::string& x) const {
    // TO_TIMESTAMP returns a value with a time zone; the cast drops the zone and the fraction of a
    // second.
    if (kind_ == Backend::PostgreSQL) return "CAST(TO_TIMESTAMP(" + x + ", 'YYYYMMDDHH24MISS') AS TIMESTAMP(0))";
    // '20240131120500' becomes '2024-01-31 12:05:00', text that sorts in time order. The
    // expression x is repeated six times, so it must give the same value each time.
    return "(substr(" + x + ",1,4)||'-'||substr(" + x + ",5,2)||'-'||substr(" + x + ",7,2)||' '||substr(" + x +
           ",9,2)||':'||substr(" + x + ",11,2)||':'||substr(" + x + ",13,2))";
}

std::string Dialect::DateText(const std::string& d) const {
    if (kind_ == Backend::PostgreSQL) return "TO_CHAR(" + d + ", 'YYYYMMDDHH24MISS')";
    return "strftime('%Y%m%d%H%M%S', " + d + ")";
}

std::string Dialect::SysDate() const {
    // Both give local time in whole seconds, but PostgreSQL's value stays at the start of the
    // transaction.
    return kind_ == Backend::PostgreSQL ? "LOCALTIMESTAMP(0)" : "datetime('now','localtime')";
}

std::string Dialect::Nvl(const std::string& expr, const std::string& otherwise) const {
    return "COALESCE(" + expr + ", " + otherwise + ")";
}

std::string Dialect::Decode(const std::string& expr, const std::vector<std::pair<std::string, std::string>>& cases,
                            const std::string& otherwise) const {
    // A plain = would give NULL for two NULLs, and that branch would never be taken.
    const std::string same = kind_ == Backend::PostgreSQL ? " IS NOT DISTINCT FROM " : " IS ";
    std::string sql = "CASE";
    for (const auto& [search, result] : cases) sql += " WHEN " + expr + same + search + " THEN " + result;
    return sql + " ELSE " + otherwise + " END";
}

std::string Dialect::Concat(const std::string& a, const std::string& b) const {
    // 'a' with NULL gives 'a'; two NULLs give '', which NULLIF turns back into NULL.
    return "NULLIF(COALESCE(" + a + ", '') || COALESCE(" + b + ", ''), '')";
}

std::string Dialect::FirstRows(const std::string& select, int n) const {
    // A negative n becomes 0, since SQLite reads a negative LIMIT as no limit. The clause goes
    // last, so the select must not end in a LIMIT of its own.
    return select + " LIMIT " + std::to_string(n < 0 ? 0 : n);
}

std::string Dialect::OuterJoin(const std::string& left, const std::string& right, const std::string& on) const {
    return left + " LEFT JOIN " + right + " ON " + on;
}

std::string Dialect::TableExists() const {
    if (kind_ == Backend::PostgreSQL)
        return "SELECT 1 AS PRESENT FROM information_schema.tables WHERE UPPER(table_schema) = UPPER(:OWNER) "
               "AND UPPER(table_name) = UPPER(:TABLE_NAME)";
    // The schema here is the name under which a file is attached.
    return "SELECT 1 AS PRESENT FROM pragma_table_list WHERE type = 'table' AND schema = :OWNER COLLATE NOCASE "
           "AND name = :TABLE_NAME COLLATE NOCASE";
}

std::string Dialect::Cast(const std::string& expr, const std::string& oracleType) const {
    const std::string t = Upper(Checked(oracleType));
    const bool pg = kind_ == Backend::PostgreSQL;
    // The exact integer names are tested before the NUMBER prefix, which would otherwise catch
    // NUMBER(10). The length or precision is carried over for PostgreSQL: VARCHAR2(20) becomes
    // VARCHAR(20) and NUMBER(10,2) becomes NUMERIC(10,2). A type not listed passes through in
    // capitals.
    std::string target;
    if (t.rfind("VARCHAR2", 0) == 0)
        target = pg ? "VARCHAR" + t.substr(8) : "TEXT";
    else if (t == "INTEGER" || t == "NUMBER(10)" || t == "NUMBER(38)")
        target = pg ? "BIGINT" : "INTEGER";
    else if (t.rfind("NUMBER", 0) == 0)
        target = pg ? "NUMERIC" + t.substr(6) : "NUMERIC";
    else if (t == "DATE")
        target = pg ? "TIMESTAMP(0)" : "TEXT";
    else
        target = t;
    return "CAST(" + expr + " AS " + target + ")";
}

}  // namespace doa
