// Linked elements: vertex moves keeping angles, centre points, the list of the tools window.
#include <QListWidget>

#include "vqad/model/mb_elements.h"
#include "tools/core/modpmbelement.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/toolbar97.h"

namespace {

using Linked = PluginTest;

// The caller gets a raw pointer and has to hand it to an owner: here a wrapper with ownsElement
// set, or the drawing through addElement. Refresh runs last, once the points and the type are in
// place.
TMBLineElement* NewLine(DPoint2dVector pts, std::uint16_t type = 1928) {
    auto* l = new TMBLineElement(MBK_LINESTRING);
    for (const auto& p : pts) l->add(p);
    l->obiekt_typid = type;
    l->Refresh();
    return l;
}

// Each segment keeps its direction, so a neighbour slides to where its two lines now meet. In the
// first row the vertex goes to (12, 1): the horizontal segment takes its far end to y = 1 and the
// vertical one takes its end to x = 12. In the second row (10, 0) lies between two parallel
// segments, which give no crossing point, so it stays and the segment before it tilts.
TEST_F(Linked, KeepingAnglesTable) {
    struct Case {
        const char* what;
        DPoint2dVector pts;
        int vertex;
        DPoint2d to;
        DPoint2dVector want;
    } cases[] = {
        {"middle of three: the ends move perpendicular", {{0, 0}, {10, 0}, {10, 10}}, 1, {12, 1},
         {{0, 1}, {12, 1}, {12, 10}}},
        {"a neighbour between parallel lines stays where it is", {{0, 0}, {5, 0}, {10, 0}, {15, 0}}, 1, {5, 2},
         {{0, 2}, {5, 2}, {10, 0}, {15, 0}}},
        {"vertex 0 of a closed shape moves its last point too", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0,
         {-1, -1}, {{-1, -1}, {10, -1}, {10, 10}, {-1, 10}, {-1, -1}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TModPMBElement m(NewLine(c.pts));
        m.ownsElement = true;
        m.vertex = c.vertex;
        DPoint3d to(c.to);
        ASSERT_TRUE(m.MovePoint(to, true));
        EXPECT_EQ(static_cast<TMBLineElement*>(m.element)->Points(), c.want);
    }
}

// The centre is halfway between the two ends: (0, 0) to (10, 0) gives (5, 0), and (0, 0) to (0,
// 20) gives (0, 10).
TEST_F(Linked, CentrePointsAreValuesOfTheirOwn) {
    TModPMBElement a(NewLine({{0, 0}, {10, 0}}));
    TModPMBElement b(NewLine({{0, 0}, {0, 20}}));
    a.ownsElement = b.ownsElement = true;
    const DPoint2d ca = a.CenterPoint();
    const DPoint2d cb = b.CenterPoint();
    EXPECT_EQ(ca, (DPoint2d{5, 0}));  // the second call leaves the first result alone
    EXPECT_EQ(cb, (DPoint2d{0, 10}));
}

TEST_F(Linked, TheListShowsEveryMemberAndItsTag) {
    const filefposTYP p1 = drawing.addElement(NewLine({{0, 0}, {5, 5}}), nullptr, false);
    auto* t = new TMBTextElement();
    t->text = "12/3";
    t->origin = {5, 5};
    t->Refresh();
    const filefposTYP p2 = drawing.addElement(t, nullptr, false);
    TModPMBElementVec set;
    // The line ends at this point and the text has its origin there, so both elements can join the
    // set.
    const DPoint2d at{5, 5};
    ASSERT_TRUE(set.AddMatchingFpos(p1, &drawing, 0, nullptr, nullptr, &at));
    ASSERT_TRUE(set.AddMatchingFpos(p2, &drawing, 0, nullptr, nullptr, &at));
    // Must come before RefreshList, which builds the rows and their flags.
    set[0]->fixed = true;
    set.RefreshList();
    auto* list = vqtmainFrm->Bar("WieleListTW")->findChild<QListWidget*>(QStringLiteral("WieleChLB"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("[1928] ")));
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);  // fixed: cannot be unchecked
    EXPECT_TRUE(list->item(1)->text().endsWith(QStringLiteral("\t12/3")));
    EXPECT_TRUE(vqtmainFrm->Bar("WieleListTW")->isVisibleTo(vqtmainFrm));
    // Clearing the set also empties the list and hides its window, with no further RefreshList
    // call.
    set.Clear();
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(vqtmainFrm->Bar("WieleListTW")->isVisibleTo(vqtmainFrm));
}

}  // namespace
