#pragma once
// The SQL that differs between the back ends, written once. Statements of the callers use
// these pieces in place of Oracle's own forms (NEXTVAL FROM DUAL, SYSDATE, ROWNUM, NVL, DECODE,
// NULL || 'x', (+), all_tables); values always travel as variables.
#include <string>
#include <utility>
#include <vector>

namespace doa {

enum class Backend { SQLite, PostgreSQL };

class Dialect {
public:
    explicit Dialect(Backend kind) : kind_(kind) {}
    Backend Kind() const { return kind_; }

    // One row, one column NEXTVAL: the next value of a sequence ("ULMA4.ARKV_DZIENNIKSQ").
    std::string NextValue(const std::string& sequence) const;
    // A date from 14-digit text 'YYYYMMDDHH24MISS' given as an expression (":DATA").
    std::string ToDate(const std::string& textExpr) const;
    // A date column as 14-digit text.
    std::string DateText(const std::string& dateExpr) const;
    std::string SysDate() const;
    std::string Nvl(const std::string& expr, const std::string& otherwise) const;
    // DECODE(expr, search1, result1, ..., default): NULL matches NULL, as there.
    std::string Decode(const std::string& expr, const std::vector<std::pair<std::string, std::string>>& cases,
                       const std::string& otherwise) const;
    // a || b where NULL counts as empty text and the empty result is NULL.
    std::string Concat(const std::string& a, const std::string& b) const;
    // ROWNUM <= n: the select with at most n rows.
    std::string FirstRows(const std::string& select, int n) const;
    // t1, t2 WHERE t1.a = t2.b(+): "t1 LEFT JOIN t2 ON t1.a = t2.b".
    std::string OuterJoin(const std::string& left, const std::string& right, const std::string& on) const;
    // all_tables: one row when the table exists; variables :OWNER and :TABLE_NAME.
    std::string TableExists() const;
    // CAST(expr AS type) with the Oracle type names NUMBER, INTEGER, VARCHAR2(n), DATE.
    std::string Cast(const std::string& expr, const std::string& oracleType) const;

private:
    Backend kind_;
};

}  // namespace doa
