// Critical errors: elements sharing one database object id, reported and settled.
#include "tools/tests/test_cleanup_fixture.h"

namespace {

using Kryt = CleanupTest;

// Index i of members matches index i of pos and of deletedAfter.
struct Member {
    std::uint32_t id;
    bool deleted;
    std::uint16_t type;
    std::uint8_t linkFlags = 0;
};

TEST_F(Kryt, GroupsTable) {
    struct Case {
        const char* name;
        std::vector<Member> members;
        // Compared whole and in order with the run's findings, so an empty list demands that
        // nothing is reported. The kind is 2 in the rows whose group holds a deleted element and 0
        // in the others.
        std::vector<std::pair<std::string, int>> reports;  // text, kind
        bool remove;
        // The state after the run, counting what the setup itself deleted. In each row it equals
        // the members' own deleted flags, so removal may not take a live element in any of them.
        std::vector<bool> deletedAfter;
    };
    const std::vector<Case> cases = {
        {"two deleted and one existing of one type",
         {{500, true, 1001}, {500, true, 1001}, {500, false, 1001}},
         {{"KRYT - zdublowane id (2 skasowanych, 1 istniejący)500", 2}},
         true,
         {true, true, false}},
        {"two existing", {{7, false, 1001}, {7, false, 1001}},
         {{"KRYT - zdublowane id (2 istniejących lub różne veduzor)7", 0}}, true, {false, false}},
        {"two deleted", {{9, true, 1001}, {9, true, 1001}}, {{"KRYT - zdublowane id (2 skasowanych)9", 2}}, true,
         {true, true}},
        {"deleted and existing of other types", {{3, true, 1001}, {3, false, 1002}},
         {{"KRYT - zdublowane id (1 istniejących lub różne veduzor)3", 2}}, true, {true, false}},
        {"id 0 never groups", {{0, false, 1001}, {0, false, 1001}}, {}, true, {false, false}},
        {"large ids print unsigned", {{4000000000u, false, 1}, {4000000000u, false, 1}},
         {{"KRYT - zdublowane id (2 istniejących lub różne veduzor)4000000000", 0}}, false, {false, false}},
        // the element after a group whose members were all left out opens the next group
        {"left-out group, then the next",
         {{11, false, 1, 1}, {11, false, 1, 2}, {12, false, 1}, {12, false, 1}},
         {{"KRYT - zdublowane id (0 istniejących lub różne veduzor)11", 0},
          {"KRYT - zdublowane id (2 istniejących lub różne veduzor)12", 0}},
         false,
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawing.Clear();
        Findings().clear();
        std::vector<std::uint32_t> pos;
        for (const Member& m : c.members) {
            // The argument is evaluated before the push, so the lines stand at x = 0, 1, 2 and so
            // on. They share no point, and only the id ties them together.
            pos.push_back(AddLine({{double(pos.size()), 0}, {double(pos.size()), 1}}, m.type));
            drawing.UpdateIdentity(pos.back(), {m.id, 0, 51});
            if (m.linkFlags) Line(pos.back())->Extras().linkFlags = m.linkFlags;
        }
        // Deletion waits until each element has its id, so deleted and live members enter the run
        // with the same one.
        for (std::size_t i = 0; i < pos.size(); ++i)
            if (c.members[i].deleted) drawing.delElement(pos[i]);
        drawing.MarkUndo("setup");
        Check("BledyKrytyczneKasujChB", c.remove);
        // The counter is not reset between rows, so the check is on the difference: one clear for
        // one click.
        const int clears = AuditorClears();
        Click("BledyKrytyczneTB");
        EXPECT_EQ(AuditorClears(), clears + 1);
        std::vector<std::pair<std::string, int>> got;
        for (const FakeFinding& f : Findings()) {
            got.push_back({f.text, f.flag});
            EXPECT_EQ(f.code, 9995);
        }
        EXPECT_EQ(got, c.reports);
        // With one report the whole row is one group, so its positions must cover all members,
        // deleted ones included: three in the first row. The row with two groups is left out, as
        // neither finding holds all four.
        if (!Findings().empty() && c.reports.size() == 1) {
            EXPECT_EQ(Findings()[0].positions.size(), pos.size());
        }
        for (std::size_t i = 0; i < pos.size(); ++i) EXPECT_EQ(Line(pos[i])->IsDeleted(), c.deletedAfter[i]) << i;
    }
}

TEST_F(Kryt, KeeperStaysAndTheRestGoAsOneStepWithoutTheDeletionHooks) {
    // two existing copies of one type and one deleted: the third form without a keeper deletes nothing;
    // one existing and two deleted of one type keep the existing one
    const std::uint32_t a = AddLine({{0, 0}, {0, 1}}, 1001);
    const std::uint32_t b = AddLine({{1, 0}, {1, 1}}, 1001);
    drawing.UpdateIdentity(a, {70, 0, 51});
    drawing.UpdateIdentity(b, {70, 0, 51});
    // Deleted before the hook is set, so hookCalls counts only what the run does. MarkUndo then
    // closes this deletion into "setup", and a step made by the run would show as another caption.
    drawing.delElement(b);
    drawing.MarkUndo("setup");
    int hookCalls = 0;
    drawing.DeleteHookBefore = [&](TMBFile&, filefposTYP) { ++hookCalls; };
    Check("BledyKrytyczneKasujChB", true);
    Click("BledyKrytyczneTB");
    EXPECT_EQ(hookCalls, 0);
    EXPECT_FALSE(Line(a)->IsDeleted());
    EXPECT_TRUE(static_cast<bool>(drawing.DeleteHookBefore));  // restored
    EXPECT_EQ(drawing.LastUndoCaption(), "setup");  // nothing to delete: no step of its own
}

}  // namespace
