// The undo journal: the open group, MarkUndo steps, Undo of the open group or of the last step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"

namespace {

filefposTYP AddLine(TMBFile& f, double x) {
  TMBLineElement l(MBK_LINE);
  l.add({x, 0});
  l.add({x + 1, 1});
  return f.addElement(&l);
}

int MoveLine(TMBFile& f, filefposTYP pos, double dx) {
  std::unique_ptr<TMBElement> c(f.getElement(pos)->Clone());
  c->Move(dx, 0);
  TMBElement* raw = c.release();
  if (f.updateElement(pos, raw, false)) return 1;
  delete raw;  // the drawing takes the element only on success
  return 0;
}

// Everything a user could see of the drawing, the index included.
using State = std::vector<std::tuple<filefposTYP, std::uint32_t, std::uint8_t, std::uint8_t, std::uint32_t>>;
State Capture(const TMBFile& f) {
  State s;
  for (filefposTYP p = 1; p < f.ElementCount(); ++p)
    if (const TMBElement* e = f.getElement(p)) s.emplace_back(p, e->crc, e->hdr6, e->hdr3, e->mbgrupa);
  std::vector<filefposTYP> all;
  f.QueryRange(MBRange(-1e9, -1e9, 1e9, 1e9), all);
  for (filefposTYP p : all) s.emplace_back(p, 0, 0, 0, 0);
  s.emplace_back(f.ElementCount(), 0, 0, 0, static_cast<std::uint32_t>(f.LiveCount()));
  return s;
}

}  // namespace

TEST(FileUndo, TableOfStepsAndTheOpenGroup) {
  TMBFile f;
  const filefposTYP a = AddLine(f, 0);
  const filefposTYP b = AddLine(f, 10);
  f.MarkUndo("setup");
  const State s0 = Capture(f);

  // One data point's writes: add, update, delete, selection and a group change.
  auto dataPoint = [&] {
    AddLine(f, 20);
    MoveLine(f, a, 5);
    f.delElement(b);
    f.setSelect(1, a);
    f.updateMBgrupa({a}, 3);
  };

  dataPoint();
  EXPECT_TRUE(f.HasOpenUndo());
  f.MarkUndo("data point");
  EXPECT_FALSE(f.HasOpenUndo());
  EXPECT_EQ(f.UndoStepCount(), 2u);
  EXPECT_EQ(f.LastUndoCaption(), "data point");
  const State s1 = Capture(f);
  EXPECT_NE(s1, s0);

  f.MarkUndo("nothing");
  EXPECT_EQ(f.UndoStepCount(), 2u) << "an empty group records nothing";

  // Undo inside the next data point (before the host closes its group) takes back only its writes.
  MoveLine(f, a, 7);
  AddLine(f, 30);
  f.setSelect(0, a);
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(Capture(f), s1);
  EXPECT_EQ(f.UndoStepCount(), 2u);

  // With the group closed, Undo takes back the last step.
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(Capture(f), s0);
  EXPECT_FALSE(f.getElement(b)->IsDeleted());
  EXPECT_FALSE(f.getElement(a)->IsSelected());
  EXPECT_TRUE(f.Grupy().get(3).empty());
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(f.ElementCount(), 1u) << "undoing the adds frees their positions";
  EXPECT_EQ(f.LiveCount(), 0u);
  EXPECT_FALSE(f.Undo()) << "nothing left";
}

TEST(FileUndo, BatchEndingInOneMarkIsOneStep) {
  TMBFile f;
  for (int i = 0; i < 100; ++i) AddLine(f, i);
  f.MarkUndo("batch");
  const State before = Capture(f);
  for (filefposTYP p = 1; p <= 100; ++p) {
    MoveLine(f, p, 1);
    if (p % 3 == 0) f.delElement(p);
  }
  f.MarkUndo("move all");
  EXPECT_EQ(f.UndoStepCount(), 2u);
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(Capture(f), before);
}

TEST(FileUndo, UpdateUndoneTwiceInOneGroupRestoresTheFirstObject) {
  TMBFile f;
  const filefposTYP a = AddLine(f, 0);
  f.MarkUndo("add");
  const TMBElement* original = f.getElement(a);
  MoveLine(f, a, 1);
  MoveLine(f, a, 1);
  f.delElement(a);
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(f.getElement(a), original);
  EXPECT_FALSE(original->IsDeleted());
  EXPECT_EQ(original->GetFile(), &f);
  std::vector<filefposTYP> hit;
  f.QueryRange(MBRange(0, 0, 0.1, 0.1), hit);
  EXPECT_EQ(hit, std::vector<filefposTYP>{a});
}

TEST(FileUndo, FailedWritesAreNotJournaledAndTheLimitDropsOldSteps) {
  TMBFile f;
  f.SetUndoLimit(3);
  for (int i = 0; i < 5; ++i) {
    AddLine(f, i);
    f.MarkUndo("add " + std::to_string(i));
  }
  EXPECT_EQ(f.UndoStepCount(), 3u);
  f.RefuseNextWrites(1);
  EXPECT_EQ(MoveLine(f, 1, 1), 0);
  EXPECT_FALSE(f.HasOpenUndo());
  EXPECT_EQ(f.delElement(99), 0);
  EXPECT_FALSE(f.HasOpenUndo());
  while (f.Undo()) {
  }
  EXPECT_EQ(f.ElementCount(), 3u) << "the two oldest steps were dropped";
}

TEST(FileUndo, IdentityChangesAreUndone) {
  TMBFile f;
  const filefposTYP a = AddLine(f, 0);
  f.MarkUndo("add");
  ASSERT_EQ(f.UpdateIdentity(a, {77, 5, 8}), 1);
  EXPECT_EQ(f.getElement(a)->obiekt_id, (TMBElementObiektu_id{77, 5, 8}));
  f.Undo();
  EXPECT_EQ(f.getElement(a)->obiekt_id, TMBElementObiektu_id{});
}

TEST(FileUndo, AStepOfTheMainDrawingTakesItsReferencesWrites) {
  TMBFile main, ref(TMBFile::Reference), detached(TMBFile::Reference);
  const filefposTYP r1 = AddLine(ref, 1), r2 = AddLine(ref, 2);
  AddLine(detached, 3);
  ref.ClearUndo();
  detached.ClearUndo();
  ASSERT_TRUE(main.AttachReference(3, &ref));
  const State refBefore = Capture(ref);
  // A batch: adds in the main drawing, deletions in the reference, one mark.
  AddLine(main, 5);
  ASSERT_NE(ref.delElement(r1), 0);
  main.MarkUndo("batch");
  EXPECT_FALSE(ref.HasOpenUndo());
  EXPECT_EQ(main.UndoStepCount(), 1u);
  // Only reference writes still make a step.
  ASSERT_NE(ref.delElement(r2), 0);
  main.MarkUndo("refs only");
  EXPECT_EQ(main.UndoStepCount(), 2u);
  ASSERT_TRUE(main.Undo());
  EXPECT_FALSE(ref.getElement(r2)->IsDeleted());
  ASSERT_TRUE(main.Undo());
  EXPECT_EQ(Capture(ref), refBefore);
  EXPECT_EQ(main.LiveCount(), 0u);
  // A reference detached before the undo is left alone.
  ASSERT_NE(ref.delElement(r1), 0);
  main.MarkUndo("then detached");
  main.DetachReference(3);
  ASSERT_TRUE(main.Undo());
  EXPECT_TRUE(ref.getElement(r1)->IsDeleted());
}
