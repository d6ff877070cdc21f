// The schema's rules on both back ends: unique running numbers, rows that go with their journal
// row, links that keep it, the database's own lock time.
#include "dbtest_support.h"

namespace {

class Schema : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        s_ = db_.Connect();
    }
    void Run(const std::string& sql, std::initializer_list<std::pair<const char*, QVariant>> vars = {}) {
        TOracleQuery q;
        q.Session = s_.get();
        q.SQL = sql;
        for (const auto& [n, v] : vars) q.SetVariable(n, v);
        q.Execute();
    }
    std::string One(const std::string& sql) {
        TOracleQuery q;
        q.Session = s_.get();
        q.SQL = sql;
        q.Execute();
        return q.Eof() ? "<none>" : q.FieldAsString("V");
    }
    void Journal(int id, int year, int nr) {
        Run("INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, ROK, NR_KOL, OPIS) VALUES (:ID, :ROK, :NR, 'x')",
            {{"ID", id}, {"ROK", year}, {"NR", nr}});
    }
    dbtest::TestDatabase db_{GetParam()};
    std::unique_ptr<TOracleSession> s_;
};

TEST_P(Schema, RunningNumberIsUniqueWithinAYear) {
    Journal(1, 2024, 1);
    Journal(2, 2025, 1);
    EXPECT_THROW(Journal(3, 2024, 1), doa::EOracleError);
    EXPECT_THROW(Run("INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, ROK, NR_KOL, OPIS) VALUES (4, 2024, 2, :O)",
                     {{"O", QString(51, QChar('a'))}}),
                 doa::EOracleError);
}

TEST_P(Schema, AreaRowsGoWithTheirJournalRowLockRowsStay) {
    Journal(1, 2024, 1);
    Journal(2, 2024, 2);
    Run("INSERT INTO ULMA4.ARKV_DZ_OBSZARY (RDOK_ID, POLIGON, KOLEJNY, IL_W) VALUES (1, 1, 0, 5)");
    Run("INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, RASTER_H_ID, USERU_ID) VALUES (1, 2, 1, 1)");
    Run("INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (2, 1, 1)");
    EXPECT_NE(One("SELECT DATA_UTW AS V FROM ULMA4.ARKV_BLOKADY WHERE BLOKADA_ID = 1"), "");
    Run("DELETE FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = 1");
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZ_OBSZARY"), "0");
    // The lock history keeps the raster's id; only the archival copy's link is cleared.
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY"), "2");
    EXPECT_EQ(One("SELECT RASTER_ID AS V FROM ULMA4.ARKV_BLOKADY WHERE BLOKADA_ID = 2"), "1");
    EXPECT_EQ(One("SELECT RASTER_H_ID AS V FROM ULMA4.ARKV_BLOKADY WHERE BLOKADA_ID = 1"), "");
}

// Whoever writes the rows: a second active lock of a raster and a lock on a raster the journal
// does not hold are refused; a cancelled lock leaves the raster free for the next one.
TEST_P(Schema, OneActiveLockARasterAndOnlyOnARasterOfTheJournal) {
    Journal(1, 2024, 1);
    Run("INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (1, 1, 1)");
    EXPECT_THROW(Run("INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (2, 1, 2)"),
                 doa::EOracleError);
    EXPECT_THROW(Run("INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (3, 5, 1)"),
                 doa::EOracleError);
    Run("UPDATE ULMA4.ARKV_BLOKADY SET DATA_KAS = DATA_UTW WHERE BLOKADA_ID = 1");
    Run("INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (4, 1, 2)");
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY"), "2");
    EXPECT_EQ(One("SELECT BLOKADA_ID AS V FROM ULMA4.ARKV_BLOKADY WHERE DATA_KAS IS NULL"), "4");
}

TEST_P(Schema, AJournalRowWithFileLinksCannotBeDeleted) {
    Journal(1, 2024, 1);
    Run("INSERT INTO ULMA4.ARKV_WSK (ID_FILE, ID_GR, WL, ID_RODZ_DOK, NAZWA) VALUES (10, 1, 'dok.rast.', 1, 'a.tif')");
    s_->StartTransaction();
    Run("DELETE FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = 1");
    EXPECT_THROW(s_->Commit(), doa::EOracleError);
    EXPECT_FALSE(s_->InTransaction());
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "1");
    // Link first, then the row: allowed.
    s_->StartTransaction();
    Run("DELETE FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = 1");
    Run("DELETE FROM ULMA4.ARKV_WSK WHERE ID_GR = 1");
    s_->Commit();
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "0");
}

VQ_BOTH_BACKENDS(Schema);

}  // namespace
