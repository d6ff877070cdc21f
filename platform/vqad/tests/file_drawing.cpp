// The drawing: positions, the copy-flag ownership rule, refused writes, hooks, selection, groups,
// indexes and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Checks a drawing through its public calls, mostly with short two-point lines built by this
// helper, which hands the caller a new element to free or pass on. Writes go in by position and
// either clone the element or take it over; the tests then look at what should follow, such as the
// undo journal, range queries, group, number and type indexes, the selection and the deletion
// hooks. Failed writes are checked by comparing snapshots taken before and after, so a snapshot
// has to be taken once the setup is complete.
TMBLineElement* NewLine(double x, double y) {
  auto* l = new TMBLineElement(MBK_LINE);
  l->add({x, y});
  l->add({x + 1, y + 1});
  return l;
}

// What a failed write must leave as it was.
struct Snapshot {
  filefposTYP count;
  std::size_t live;
  bool open;
  // Addresses are kept, not copies, so replacing an element by an equal clone still counts as a
  // change.
  std::vector<std::pair<const TMBElement*, std::uint8_t>> elementSlots;
  explicit Snapshot(const TMBFile& f) : count(f.ElementCount()), live(f.LiveCount()), open(f.HasOpenUndo()) {
    // Position 0 is never used and ElementCount() is one past the last position, hence the loop
    // bounds.
    for (filefposTYP p = 1; p < f.ElementCount(); ++p)
      elementSlots.emplace_back(f.getElement(p), f.getElement(p) ? f.getElement(p)->hdr6 : 0);
  }
  bool operator==(const Snapshot& o) const {
    return count == o.count && live == o.live && open == o.open && elementSlots == o.elementSlots;
  }
};

}  // namespace

TEST(FileDrawing, PositionsRunFromOneAndStayAddressable) {
  TMBFile f;
  // An empty drawing already counts 1, for the unused position 0; after three adds the count is 4.
  EXPECT_EQ(f.ElementCount(), 1u);
  for (filefposTYP want = 1; want <= 3; ++want) {
    std::unique_ptr<TMBLineElement> l(NewLine(want, 0));
    EXPECT_EQ(f.addElement(l.get(), nullptr, true), want);
  }
  EXPECT_EQ(f.ElementCount(), 4u);
  EXPECT_EQ(f.getElement(0), nullptr);
  EXPECT_EQ(f.getElement(4), nullptr);
  EXPECT_EQ(f.getElement(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(f[2], f.getElement(2));
  EXPECT_EQ(f.getElement(2)->fpos, 2u);
  EXPECT_EQ(f.getElement(2)->GetFile(), &f);

  ASSERT_EQ(f.delElement(2), 1);
  ASSERT_NE(f.getElement(2), nullptr) << "deleted elements keep their slot";
  EXPECT_TRUE(f.getElement(2)->IsDeleted());
  // The second argument says whether a deleted element's position is still accepted.
  EXPECT_TRUE(f.validFileFpos(2, true));
  EXPECT_FALSE(f.validFileFpos(2, false));
  EXPECT_EQ(f.LiveCount(), 2u);
  EXPECT_EQ(f.DeletedPositions(), std::vector<filefposTYP>{2});

  // Reference drawings answer through the slot in the high byte.
  TMBFile ref(TMBFile::Reference);
  std::unique_ptr<TMBLineElement> l(NewLine(50, 50));
  // The default is to copy: l goes on owning its own object and frees it.
  ref.addElement(l.get());
  ASSERT_TRUE(f.AttachReference(3, &ref));
  // Slot 3 and element 1 make position 0x03000001; slot 4 has no drawing attached, so the same
  // element number there gives null.
  EXPECT_EQ(f.getElement((3u << 24) | 1), ref.getElement(1));
  EXPECT_EQ(f.getElement((4u << 24) | 1), nullptr);
  // With the last argument false a position in a reference drawing is refused, although
  // getElement() resolves it.
  EXPECT_FALSE(f.validFileFpos((3u << 24) | 1, true, false));
  EXPECT_FALSE(f.AttachReference(255, &ref));
  EXPECT_FALSE(f.AttachReference(1, &f));
}

// The copy flag: true stores a clone (the caller keeps and frees its element); false stores the
// element itself on success (the caller frees it only on failure). ASan checks that no case leaks,
// frees twice or reads a freed element.
TEST(FileDrawing, CopyFlagOwnershipTable) {
  enum Op { Add, AddTool, Update, UpdateTool };
  // Refuse makes the next write fail, Deleted and BadPos spoil the target position, and
  // StoredElsewhere puts the element into another drawing first.
  enum Setup { Plain, Refuse, Deleted, BadPos, StoredElsewhere };
  struct Case {
    const char* name;
    Op op;
    bool copy;
    Setup setup;
    bool ok;
  };
  // Taking an element that another drawing owns must fail, or two drawings would free it; copying
  // it is allowed.
  const Case cases[] = {
      {"add copy", Add, true, Plain, true},
      {"add take", Add, false, Plain, true},
      {"add copy refused", Add, true, Refuse, false},
      {"add take refused", Add, false, Refuse, false},
      {"add take of a stored element", Add, false, StoredElsewhere, false},
      {"add copy of a stored element", Add, true, StoredElsewhere, true},
      {"tool add take", AddTool, false, Plain, true},
      {"tool add copy refused", AddTool, true, Refuse, false},
      {"update copy", Update, true, Plain, true},
      {"update take", Update, false, Plain, true},
      {"update take refused", Update, false, Refuse, false},
      {"update copy refused", Update, true, Refuse, false},
      {"update take deleted", Update, false, Deleted, false},
      {"update copy deleted", Update, true, Deleted, false},
      {"update take bad position", Update, false, BadPos, false},
      {"update take of a stored element", Update, false, StoredElsewhere, false},
      {"tool update take", UpdateTool, false, Plain, true},
      {"tool update take deleted", UpdateTool, false, Deleted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMBFile f;
    TMBFile other;
    std::unique_ptr<TMBLineElement> first(NewLine(0, 0));
    ASSERT_EQ(f.addElement(first.get(), nullptr, true), 1u);
    // Closes the undo group, so that the Undo() further down takes back the tested write and not
    // this setup.
    f.MarkUndo("setup");
    const TMBElement* before = f.getElement(1);

    TMBElement* el = NewLine(5, 5);
    filefposTYP target = 1;
    switch (c.setup) {
      case Refuse: f.RefuseNextWrites(1); break;
      case Deleted: ASSERT_EQ(f.delElement(1), 1); f.MarkUndo("del"); break;
      case BadPos: target = 9; break;
      // From here the other drawing owns el.
      case StoredElsewhere: ASSERT_NE(other.addElement(el, nullptr, false), 0u); break;
      case Plain: break;
    }
    // Taken after the setup, so that its deletion is not mistaken for a change made by the failed
    // write.
    const Snapshot snap(f);
    filefposTYP pos = 0;
    int r = 0;
    switch (c.op) {
      // Adds return the new position and updates return 1; both give 0 on failure, so r serves for
      // all four calls.
      case Add: r = pos = f.addElement(el, nullptr, c.copy); break;
      case AddTool: r = pos = f.addNarzedzieElement(el, c.copy); break;
      case Update: r = f.updateElement(target, el, c.copy); pos = target; break;
      case UpdateTool: r = f.updateNarzedzieElement(target, el, c.copy); pos = target; break;
    }
    EXPECT_EQ(r != 0, c.ok);
    if (!c.ok) {
      EXPECT_TRUE(Snapshot(f) == snap) << "a failed write leaves the drawing unchanged";
      EXPECT_FALSE(f.LastError().empty());
    } else {
      // The addresses must be equal when the element was taken and different when it was copied.
      EXPECT_EQ(f.getElement(pos) == el, !c.copy) << "take stores the element itself";
      EXPECT_EQ(f.getElement(pos)->GetFile(), &f);
      if (c.op == Update || c.op == UpdateTool) {
        // The replaced element lives on in the undo journal: the old pointer is still readable.
        EXPECT_EQ(static_cast<const TMBLineElement*>(before)->GetnumPoints(), 2);
        // A replaced element is detached from the drawing while the journal holds it.
        EXPECT_EQ(before->GetFile(), nullptr);
        ASSERT_TRUE(f.Undo());
        EXPECT_EQ(f.getElement(1), before) << "undo puts the very same object back";
      }
    }
    // The caller's part of the rule.
    const bool callerFrees = c.copy || !c.ok;
    // Must come before the delete: in the case that copies a stored element callerFrees is true,
    // yet freeing el here would free it twice.
    if (c.setup == StoredElsewhere) continue;  // the other drawing owns el
    if (callerFrees) delete el;
  }
}

TEST(FileDrawing, NullAndBadWritesFailClearly) {
  TMBFile f;
  std::unique_ptr<TMBLineElement> l(NewLine(0, 0));
  f.addElement(l.get());
  const Snapshot snap(f);
  EXPECT_EQ(f.addElement(nullptr), 0u);
  EXPECT_EQ(f.LastError(), "null element");
  EXPECT_EQ(f.updateElement(1, nullptr), 0);
  EXPECT_EQ(f.updateElement(0, l.get()), 0);
  EXPECT_EQ(f.updateElement(77, l.get()), 0);
  EXPECT_EQ(f.LastError(), "no element at position 77");
  // A bare 0 would fit both the position and the pointer overload, so the cast picks one.
  EXPECT_EQ(f.delElement(static_cast<filefposTYP>(0)), 0);
  EXPECT_EQ(f.delElement(5), 0);
  EXPECT_EQ(f.delElement(static_cast<TMBElement*>(nullptr)), 0);
  // The add above stored a clone, so this pointer is unknown to the drawing even though the
  // contents match.
  EXPECT_EQ(f.delElement(l.get()), 0) << "the caller's element is not the stored one";
  EXPECT_EQ(f.setSelect(1, 9), 0);
  EXPECT_EQ(f.UpdateIdentity(9, {}), 0);
  EXPECT_TRUE(Snapshot(f) == snap);

  ASSERT_EQ(f.delElement(1), 1);
  EXPECT_EQ(f.delElement(1), 0) << "already deleted";
  EXPECT_EQ(f.LastError(), "element at position 1 is already deleted");
  EXPECT_EQ(f.setSelect(1, 1), 0);

  f.RefuseNextWrites(2);
  EXPECT_EQ(f.addElement(l.get()), 0u);
  EXPECT_EQ(f.addElement(l.get()), 0u);
  // The add that succeeds gets position 2, so the two refused ones used up no positions.
  EXPECT_EQ(f.addElement(l.get()), 2u) << "only the next n writes fail";
}

TEST(FileDrawing, UpdatingTheStoredElementItselfReindexesIt) {
  TMBFile f;
  // The temporary frees its line at the end of this statement, which works because addElement()
  // copies by default.
  f.addElement(std::unique_ptr<TMBLineElement>(NewLine(0, 0)).get());
  auto* stored = static_cast<TMBLineElement*>(f.getElement(1));
  stored->Points()[0] = {100, 100};
  // Taking is allowed here because the element is already the one held at this position; nothing
  // is replaced or freed.
  ASSERT_EQ(f.updateElement(1, stored, false), 1);
  EXPECT_EQ(f.getElement(1), stored);
  std::vector<filefposTYP> hit;
  f.QueryRange(MBRange(99, 99, 101, 101), hit);
  EXPECT_EQ(hit, std::vector<filefposTYP>{1});
  hit.clear();
  // The line now runs from (100, 100) to (1, 1), so its range starts at 1 and this box, which met
  // the old range, misses it.
  f.QueryRange(MBRange(-0.5, -0.5, 0.5, 0.5), hit);
  EXPECT_TRUE(hit.empty());
}

// Elements changed behind the drawing's back (a bulk load, new units): the drawing-level update
// brings their ranges, crcs and index places up to date; deleted ones stay out of the index.
TEST(FileDrawing, WholeDrawingIdentityUpdate) {
  TMBFile f;
  for (int i = 0; i < 50; ++i) f.addElement(std::unique_ptr<TMBLineElement>(NewLine(10.0 * i, 0)).get());
  ASSERT_EQ(f.delElement(7), 1);
  const auto before = f.getElement(3)->crc;
  // The deleted element 7 is moved too, so its absence from the hits below is due to the deletion
  // and not to its place.
  for (filefposTYP p = 1; p < f.ElementCount(); ++p)
    for (auto& pt : static_cast<TMBLineElement*>(f.getElement(p))->Points()) pt.y += 1000;
  std::vector<filefposTYP> hit;
  f.QueryRange(MBRange(0, 999, 1000, 1002), hit);
  EXPECT_TRUE(hit.empty()) << "the index still holds the old places";
  // Fifty elements less the deleted one: the return value counts live elements.
  EXPECT_EQ(f.UpdateIdentity(), 49u);
  EXPECT_EQ(f.LiveCount(), 49u);
  EXPECT_NE(f.getElement(3)->crc, before);
  EXPECT_EQ(f.getElement(3)->crc, f.getElement(3)->ComputeCrc());
  EXPECT_DOUBLE_EQ(f.getElement(3)->GetRange().ylow, 1000.0);
  f.QueryRange(MBRange(0, 999, 1000, 1002), hit);
  // The answer's order is not relied on in this test.
  std::sort(hit.begin(), hit.end());
  ASSERT_EQ(hit.size(), 49u);
  EXPECT_EQ(std::count(hit.begin(), hit.end(), 7u), 0);
  hit.clear();
  // The old places, y from 0 to 1, must have left the index as well.
  f.QueryRange(MBRange(0, -1, 1000, 2), hit);
  EXPECT_TRUE(hit.empty());
}

TEST(FileDrawing, DeletionHooksAndTheirScopedSuppression) {
  TMBFile f;
  for (int i = 0; i < 3; ++i) f.addElement(std::unique_ptr<TMBLineElement>(NewLine(i, 0)).get());
  std::vector<std::string> log;
  // Each hook logs the element's state, which fixes the order: the first runs while the element is
  // live, the second once it is marked deleted.
  f.DeleteHookBefore = [&](TMBFile& d, filefposTYP p) {
    log.push_back("before " + std::to_string(p) + (d.getElement(p)->IsDeleted() ? " deleted" : " live"));
  };
  f.DeleteHookAfter = [&](TMBFile& d, filefposTYP p) {
    log.push_back("after " + std::to_string(p) + (d.getElement(p)->IsDeleted() ? " deleted" : " live"));
  };
  f.delElement(1);
  {
    // Empties the hooks for this block and puts them back at its end: deleting 2 leaves no log
    // entry, deleting 3 does.
    ScopedNoDeleteHooks quiet(f);
    EXPECT_FALSE(f.DeleteHookBefore);
    f.delElement(2);
  }
  f.delElement(3);
  EXPECT_EQ(log, (std::vector<std::string>{"before 1 live", "after 1 deleted", "before 3 live", "after 3 deleted"}));
}

TEST(FileDrawing, SelectionAddRemoveToggleAndClear) {
  TMBFile f;
  for (int i = 0; i < 4; ++i) f.addElement(std::unique_ptr<TMBLineElement>(NewLine(i, 0)).get());
  std::vector<filefposTYP> sel;
  EXPECT_FALSE(f.getSelect(sel));
  // Mode 1 adds and -1 toggles: 3 and 1 are added, 2 is toggled in and 1 toggled out, which leaves
  // 2 and 3 in position order.
  f.setSelect(1, 3);
  f.setSelect(1, 1);
  f.setSelect(-1, 2);
  f.setSelect(-1, 1);
  ASSERT_TRUE(f.getSelect(sel));
  EXPECT_EQ(sel, (std::vector<filefposTYP>{2, 3}));
  // Selection is also marked on the element, as bit 2 of hdr3.
  EXPECT_EQ(f.getElement(3)->hdr3 & 2, 2);
  // Mode 0 with position 0 clears the whole selection, whereas adding position 0 is refused below.
  f.setSelect(0, static_cast<filefposTYP>(0));
  EXPECT_FALSE(f.getSelect(sel));
  EXPECT_EQ(f.setSelect(1, static_cast<filefposTYP>(0)), 0);

  f.setSelect(1, f.getElement(4));
  f.getSelect(sel);
  EXPECT_EQ(sel, std::vector<filefposTYP>{4});
  f.delElement(4);
  EXPECT_FALSE(f.getSelect(sel)) << "deleted elements are not in the selection";
}

TEST(FileDrawing, GroupsAndNewNumbers) {
  TMBFile f;
  for (int i = 0; i < 5; ++i) f.addElement(std::unique_ptr<TMBLineElement>(NewLine(i, 0)).get());
  EXPECT_EQ(f.Grupy().Newmbgrupa(), 1u);
  // Position 99 does not exist and is skipped, so two elements are changed.
  EXPECT_EQ(f.updateMBgrupa({2, 4, 99}, 7, 3), 2);
  EXPECT_EQ(f.Grupy().getPositions(7), (std::vector<filefposTYP>{2, 4}));
  EXPECT_EQ(f.getElement(4)->Getmbgrupa_prior(), 3);
  // One above the highest number in use, 7, not the lowest free one.
  EXPECT_EQ(f.Grupy().Newmbgrupa(), 8u);
  // A clone with a group number joins the group when it is added.
  std::unique_ptr<TMBElement> c(f.getElement(1)->Clone());
  c->Setmbgrupa(7);
  const filefposTYP p = f.addElement(c.get());
  EXPECT_EQ(f.Grupy().get(7).size(), 3u);
  f.delElement(p);
  EXPECT_EQ(f.Grupy().get(7).size(), 2u);
  // Group 0 means no group: element 2 leaves group 7, and 0 itself never lists members.
  f.updateMBgrupa({2}, 0);
  EXPECT_EQ(f.Grupy().getPositions(7), std::vector<filefposTYP>{4});
  EXPECT_TRUE(f.Grupy().get(0).empty());
}

TEST(FileDrawing, NextPointNumberPerDocument) {
  TMBFile f;
  struct P {
    std::uint32_t doc;
    const char* number;
    bool deleted;
  };
  // For document 1, 12 and 40 count, the latter despite its spaces; 41a, the empty text and the
  // deleted 77 do not, so the next number is 41. A document without points starts at 1.
  for (const P& p : {P{1, "12", false}, P{1, " 40 ", false}, P{1, "41a", false}, P{2, "900", false},
                     P{1, "77", true}, P{1, "", false}}) {
    TMBPunktElement e;
    e.dokId = p.doc;
    e.Createmzatryb()->Add(103, p.number);
    const filefposTYP pos = f.addElement(&e);
    if (p.deleted) f.delElement(pos);
  }
  EXPECT_EQ(f.PunktIndeks().NextNumer(1), 41);
  EXPECT_EQ(f.PunktIndeks().NextNumer(2), 901);
  EXPECT_EQ(f.PunktIndeks().NextNumer(3), 1);
}

TEST(FileDrawing, ToolWritesGiveTheActiveTypeOnlyToTypeZero) {
  TMBFile f;
  f.SetAktywnaWarstwa(1060);
  std::unique_ptr<TMBLineElement> a(NewLine(0, 0)), b(NewLine(1, 1));
  b->obiekt_typid = 1001;
  // Type 0 is filled with the active 1060, while an element that already has a type, here 1001,
  // keeps it.
  EXPECT_EQ(f.getElement(f.addNarzedzieElement(a.get()))->obiekt_typid, 1060);
  EXPECT_EQ(f.getElement(f.addNarzedzieElement(b.get()))->obiekt_typid, 1001);
  EXPECT_EQ(a->obiekt_typid, 0) << "the caller's copy is not touched";
  // The type is filled in during the write, so the stored crc must match the element as it stands
  // afterwards.
  EXPECT_EQ(f.getElement(1)->crc, f.getElement(1)->ComputeCrc());

  f.Active().feature = {3, 2, 1, 9};
  TMBLineElement c;
  f.updateElementAktywnaWarstwa(&c, 1);
  EXPECT_EQ(c.obiekt_typid, 1060);
  EXPECT_EQ(c.color, 3);
  EXPECT_EQ(c.level, 9);
}

TEST(FileDrawing, SettingsUnitsAndPalette) {
  TMBFile f;
  EXPECT_FALSE(f.IsDoModyfikacji());
  EXPECT_EQ(f.GetKind(), TMBFile::Main);
  // At the default 1000 units, 1.0625 gives 1062.5 and rounds to 1063, and -0.0005 gives -0.5 and
  // rounds to -1.
  DPoint3d u = f.ToUors(DPoint3d(1.0625, -0.0005, 0));
  EXPECT_EQ(u.x, 1063);
  EXPECT_EQ(u.y, -1) << "halves away from zero";
  f.globalOrigin = {1000, 2000, 0};
  f.uorPerMaster = 10;
  // The origin is subtracted before scaling: 1.25 times 10 is 12.5, rounded to 13, and -1 times 10
  // is -10.
  DPoint2d v = f.ToUors(DPoint2d(1001.25, 1999.0));
  EXPECT_EQ(v.x, 13);
  EXPECT_EQ(v.y, -10);

  struct C {
    int i;
    std::uint8_t r, g, b;
  };
  for (const C& c : {C{0, 0, 0, 0}, C{1, 0, 0, 255}, C{2, 0, 255, 0}, C{3, 255, 0, 0}, C{4, 255, 255, 0},
                     C{5, 255, 0, 255}, C{7, 0, 255, 255}, C{255, 255, 255, 255}}) {
    EXPECT_EQ(f.red[c.i], c.r) << c.i;
    EXPECT_EQ(f.green[c.i], c.g) << c.i;
    EXPECT_EQ(f.blue[c.i], c.b) << c.i;
  }
  EXPECT_EQ(f.red[6], 255);
  EXPECT_GT(f.green[6], 0);
  EXPECT_EQ(f.blue[6], 0) << "orange";

  f.SetMetaValue("scale", "500");
  EXPECT_EQ(f.GetMetaValue("scale"), "500");
  EXPECT_EQ(f.GetMetaValue("none"), "");
}

TEST(FileDrawing, FenceHilitesImportLayersAndTypeIndex) {
  TMBFile f;
  DPoint2dVector pts;
  EXPECT_FALSE(f.GetFencePoints(pts));
  f.SetFence({{0, 0}, {10, 0}, {10, 10}});
  ASSERT_TRUE(f.GetFencePoints(pts));
  EXPECT_EQ(pts.size(), 4u) << "the fence is closed";
  EXPECT_TRUE(f.GetFence()->IsClosed());
  f.ClearFence();
  EXPECT_EQ(f.GetFence(), nullptr);

  TMBTextElement t;
  f.Hilite().Add(&t, true, 4);
  // False hands the new element over, so the test does not free it; the entries made from t are
  // copies, as t lives on the stack.
  f.Hilite().Add(new TMBTextElement(), false, 4);
  f.Hilite().Add(&t, true, 2);
  EXPECT_EQ(f.Hilite().Count(4), 2u);
  f.Hilite().Clear(4);
  EXPECT_EQ(f.Hilite().Count(), 1u);
  // Minus one clears every set; Clear(4) above left the entry in set 2 alone.
  f.Hilite().Clear(-1);
  EXPECT_EQ(f.Hilite().Count(), 0u);

  TMBFeature feat{1, 2, 3, 4};
  // With true a missing layer is created, numbered from 1; without it the lookup returns the
  // existing layer or null.
  const auto* w = f.WarImport().War("BUD", true, &feat);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->number, 1);
  EXPECT_EQ(f.WarImport().getWarNazwa(1), "BUD");
  EXPECT_EQ(f.WarImport().War("BUD")->number, 1);
  EXPECT_EQ(f.WarImport().War("none"), nullptr);

  std::unique_ptr<TMBLineElement> a(NewLine(0, 0));
  a->obiekt_typid = 1060;
  a->Setobiekt_typid(4711, 1, 8);
  f.addElement(a.get());
  // The caller's element finds the stored clone, so the lookup goes by identity and not by
  // address; once the identity is cleared it finds nothing.
  EXPECT_EQ(f.ObiektTypIdIndex().Get(a.get()), f.getElement(1));
  EXPECT_EQ(f.ObiektTypIdIndex().Positions(1060), std::vector<filefposTYP>{1});
  a->ClearIdentity();
  EXPECT_EQ(f.ObiektTypIdIndex().Get(a.get()), nullptr);
}
