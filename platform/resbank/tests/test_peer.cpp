// The database made at start read with the sqlite3 tool and psql: every dictionary table holds
// exactly the seed's rows.
#include <gtest/gtest.h>

#include "zqsm/tests/dbtest_support.h"
#include "resbank/resbank_exports.h"
#include "resbank/rsc_abstract.h"
#include "resbank/rsc_start.h"
#include "resbank/seed_reader.h"
#include "testing/test_support.h"

namespace {

class Peer : public ::testing::TestWithParam<doa::Backend> {};

TEST_P(Peer, EveryTableHoldsTheSeedRows) {
    dbtest::TestDatabase db(GetParam());
    VQ_REQUIRE_DB(db);
    vqtest::TempDir dir;
    ::setenv("VQAD_INI", (dir.path() / "vqad.ini").c_str(), 1);
    doa::WriteDatabaseSettings(dir.path() / "vqad.ini", db.Settings(), "Resbank");
    ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
    _ddlRSC_UnInit(0);
    ::unsetenv("VQAD_INI");

    rsc::SeedData seed;
    rsc::SeedError error;
    ASSERT_TRUE(rsc::LoadSeedText(rsc::ShippedSeed(), "slownik.seed", seed, error));
    for (const rsc::TableDef& t : rsc::Catalogue()) {
        SCOPED_TRACE(t.name);
        std::size_t expected = 0;
        for (const rsc::SeedTable& s : seed.tables)
            if (s.table == &t) expected = s.rows.size();
        const std::string out = dbtest::PeerQuery(db, "SELECT COUNT(*) FROM " + t.name);
        EXPECT_EQ(out, std::to_string(expected) + "\n");
    }
    // One value through the peer: Polish text arrives as written.
    EXPECT_EQ(dbtest::PeerQuery(db, "SELECT NAZWA FROM ULMA4.RSC_WARSTWY WHERE NR_W = 1001"), "Działka ewidencyjna\n");
}

VQ_BOTH_BACKENDS(Peer);

}  // namespace
