// The definitions query the attribute window builds, run by the database's own client (sqlite3 or
// psql) on the shipped dictionary: its rows are the editors the window built.
#include <algorithm>
#include <sstream>

#include "tools/attributes/attr_definitions.h"
#include "attr_fixture.h"
#include "vqshared/host_binding.h"
#include "resbank/rsc_abstract.h"

namespace {

using AttrPeer = AttrDb;

TEST_P(AttrPeer, DefinitionsQueryRowsAreTheEditorsBuilt) {
    TOknoAtrybFrm* w = CreateAttributeWindow();
    for (const std::uint16_t type : {std::uint16_t(1060), std::uint16_t(1072), std::uint16_t(1750)}) {
        const bool utility = rscLib->IsUtilityLineType(type);
        EXPECT_EQ(utility, type == 1750);
        std::string sql = DefinitionsQuery(type, utility);
        std::replace(sql.begin(), sql.end(), '\r', ' ');
        std::replace(sql.begin(), sql.end(), '\n', ' ');
        // The client's rows: the attribute id is the second column (after kolejny).
        const std::string out = dbtest::PeerQuery(*db, sql);
        std::vector<std::string> peer;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string kolejny, id;
            std::getline(fields, kolejny, '|');
            std::getline(fields, id, '|');
            peer.push_back("_" + id);
        }
        ASSERT_FALSE(peer.empty()) << type << "\n" << out;
        TVQAtryb set;
        w->atryb = &set;
        ASSERT_EQ(w->LoadDefinitions(type), 0);
        std::vector<std::string> built = EditorNames(*w);
        if (utility || type == 1072) {
            EXPECT_EQ(peer.back(), "_18") << "ordered: 18 last for both";
            EXPECT_EQ(built, peer) << type;
        } else {
            std::sort(peer.begin(), peer.end());
            std::sort(built.begin(), built.end());
            EXPECT_EQ(built, peer) << type;
        }
    }
    w->atryb = nullptr;
}

VQ_BOTH_BACKENDS(AttrPeer);

}  // namespace
