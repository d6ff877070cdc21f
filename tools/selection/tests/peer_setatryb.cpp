// The criteria form's attribute list against what the database's own client lists from the seed.
#include <QComboBox>
#include <sstream>

#include "setatryb_fixture.h"

namespace {

using SetAtrybPeer = SetAtrybDb;

TEST_P(SetAtrybPeer, AttributeListEqualsTheClientsList) {
    const std::string listed =
        dbtest::PeerQuery(*db, "SELECT nazwa FROM ULMA4.MZ_SLO_ATRYBUTY WHERE mzatrybut_id < 1000 ORDER BY mzatrybut_id");
    // "DOWOLNY" is the form's own first entry and not a row of the table, so it is put before the
    // client's lines.
    std::vector<std::string> expected{"DOWOLNY"};
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) expected.push_back(line);
    // Were the client to list nothing, only "DOWOLNY" would be expected, and an empty list in the
    // form would pass.
    ASSERT_GT(expected.size(), 10u);
    auto* box = form->findChild<QComboBox*>(QStringLiteral("AtrybCmB"));
    std::vector<std::string> shown;
    for (int i = 0; i < box->count(); ++i) shown.push_back(box->itemText(i).toStdString());
    EXPECT_EQ(shown, expected);
}

VQ_BOTH_BACKENDS(SetAtrybPeer);

}  // namespace
