// The precinct and register-unit lists against what the database's own client returns.
#include <sstream>

#include "tools/register/rozlicz_units.h"
#include "settle_db_fixture.h"

namespace {

using SettleRegisterPeer = SettleDb;

// Empty lines are dropped, so a blank line in the client's output does not become an entry.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

TEST_P(SettleRegisterPeer, ListsEqualTheClientsAnswers) {
    Seed();
    std::vector<std::string> list;
    ASSERT_TRUE(FillPrecinctList(list));
    EXPECT_EQ(list, Lines(dbtest::PeerQuery(*db, "SELECT G5NRO FROM G5OBR ORDER BY G5NRO")));
    for (const char* precinct : {"146501_1.0001", "146501_1.0002"}) {
        FillRegisterUnitList(list, precinct);
        // The precinct has 13 characters and the dot is the 14th, so the unit starts at 15:
        // 146501_1.0001.G12 gives G12. Comparing with "=" keeps "_" literal.
        const std::string sql = std::string("SELECT SUBSTR(G5IJR, 15, 50) FROM G5JDR WHERE SUBSTR(G5IJR, 1, 14) = '") +
                                precinct + ".' ORDER BY G5IJR";
        const auto expected = Lines(dbtest::PeerQuery(*db, sql));
        // Without this, two empty lists would count as equal.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(list, expected) << precinct;
    }
}

VQ_BOTH_BACKENDS(SettleRegisterPeer);

}  // namespace
