// The dialect's pieces give Oracle's answers on both back ends.
#include <QVariantList>
#include <cstdlib>

#include "zqsm/tests/dbtest_support.h"

namespace {

// Builds SQL from the pieces that the session's dialect returns, runs it on each back end and
// compares the answers with fixed expected values. Most checks go through one helper that binds
// the variables, runs a statement and returns its column V as text. The statements therefore have
// to name their result V, apart from the sequence query, which names its own column.
class Dialect : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        session_ = db_.Connect();
    }
    // The first column of the first row as text ("" for NULL or no row).
    std::string One(const std::string& sql, std::initializer_list<std::pair<const char*, QVariant>> vars = {}) {
        TOracleQuery q;
        q.Session = session_.get();
        q.SQL = sql;
        for (const auto& [n, v] : vars) q.SetVariable(n, v);
        q.Execute();
        return q.Eof() ? "<none>" : q.FieldAsString("V");
    }
    const doa::Dialect& D() const { return session_->Dialect(); }

    dbtest::TestDatabase db_{GetParam()};
    std::unique_ptr<TOracleSession> session_;
};

TEST_P(Dialect, ExpressionsAnswerAsOracle) {
    // A null that still carries the text type, unlike an empty QVariant().
    const QVariant null(QMetaType::fromType<QString>());
    // Empty text counts as NULL, so Nvl replaces it with 'x' and Concat of two nulls stays empty.
    // Decode treats NULL as equal to NULL, which a plain SQL comparison does not: a null :A gives
    // "none" and not "other".
    struct Case {
        std::string expr;
        QVariant a;
        std::string expected;
    } cases[] = {
        {D().Nvl(":A", "'x'"), QString(""), "x"},
        {D().Nvl(":A", "'x'"), QString("y"), "y"},
        {D().Concat(":A", "'x'"), null, "x"},
        {D().Concat(":A", ":A"), null, ""},
        {D().Concat(":A", "'ż'"), QString("Łódź "), "Łódź ż"},
        {D().Decode(":A", {{"'1'", "'one'"}, {"NULL", "'none'"}}, "'other'"), QString("1"), "one"},
        {D().Decode(":A", {{"'1'", "'one'"}, {"NULL", "'none'"}}, "'other'"), null, "none"},
        {D().Decode(":A", {{"'1'", "'one'"}, {"NULL", "'none'"}}, "'other'"), QString("2"), "other"},
        {D().DateText(D().ToDate(":A")), QString("20241231235958"), "20241231235958"},
        {D().DateText(D().ToDate(":A")), QString("20240101000000"), "20240101000000"},
        {D().Cast(":A", "INTEGER") + " + 1", QString("41"), "42"},
        {D().Cast(":A", "VARCHAR2(10)"), QString("O'Hara"), "O'Hara"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(One("SELECT " + c.expr + " AS V", {{"A", c.a}}), c.expected) << c.expr;
}

TEST_P(Dialect, SequenceValuesAndSysDate) {
    TOracleQuery q;
    q.Session = session_.get();
    // The dialect returns a whole statement with a column NEXTVAL; each execution draws one more
    // number, starting from 1 in a new database.
    q.SQL = D().NextValue("ULMA4.ARKV_DZIENNIKSQ");
    q.Execute();
    const long long first = q.FieldAsInteger("NEXTVAL");
    q.Execute();
    EXPECT_EQ(q.FieldAsInteger("NEXTVAL"), first + 1);
    EXPECT_EQ(first, 1);
    q.SQL = "SELECT " + D().SysDate() + " AS V";
    q.Execute();
    // Compares the database's clock with the client's local time, so a result in another time zone
    // would fail; five seconds allow for a slow run.
    EXPECT_LE(std::abs(q.FieldAsDate("V").secsTo(QDateTime::currentDateTime())), 5);
}

TEST_P(Dialect, TablesRowsJoinsAndInLists) {
    TOracleQuery q;
    q.Session = session_.get();
    q.SQL = "INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (:ID, :OPIS)";
    for (int id : {2, 3, 4}) {
        q.SetVariable("ID", id);
        q.SetVariable("OPIS", "rodzaj " + std::to_string(id));
        q.Execute();
    }
    // Owner and table match in either letter case, and a table is found only under its own schema:
    // ARKV_PLIKI exists in BLOB but not in ULMA4.
    struct Exists {
        const char* owner;
        const char* table;
        bool present;
    } tables[] = {{"BLOB", "ARKV_PLIKI", true}, {"ULMA4", "ARKV_RODZ", true}, {"ulma4", "arkv_dziennik", true},
                  {"ULMA4", "ARKV_PLIKI", false}, {"ULMA4", "NIE_MA", false}};
    // The dialect's text must end in a condition, because another one is added with AND before it
    // is wrapped as a subquery.
    for (const Exists& t : tables)
        EXPECT_EQ(One("SELECT 1 AS V FROM (" + D().TableExists() + " AND 1 = :ONE) T", {{"OWNER", t.owner}, {"TABLE_NAME", t.table}, {"ONE", 1}}) != "<none>",
                  t.present)
            << t.owner << "." << t.table;
    // One variable stands for the whole list. Of 1, 3 and 99 the first two exist, so the count is
    // 2.
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_RODZ WHERE ID_RODZ_DOK IN (:IDS)",
                  {{"IDS", QVariantList{1, 3, 99}}}),
              "2");
    // An empty list must match no row and still be a valid statement.
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_RODZ WHERE ID_RODZ_DOK IN (:IDS)", {{"IDS", QVariantList{}}}),
              "0");
    // The limit applies after the sorting: the IDs run 4, 3, 2, 1 and the first is 4.
    EXPECT_EQ(One(D().FirstRows("SELECT ID_RODZ_DOK AS V FROM ULMA4.ARKV_RODZ ORDER BY ID_RODZ_DOK DESC", 1)), "4");
    // The join keeps rows of R that have no partner: one was there from the start and three were
    // inserted above.
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM " +
                  D().OuterJoin("ULMA4.ARKV_RODZ R", "ULMA4.ARKV_WSK W", "R.ID_RODZ_DOK = W.ID_RODZ_DOK")),
              "4");
}

VQ_BOTH_BACKENDS(Dialect);

}  // namespace
