// Range scans that filter by kind from the index, and group lists, stay equal to a walk over every
// element through kind changes, deletes, undo and a save and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"

namespace {

using Positions = std::vector<filefposTYP>;

// The drawing saved and loaded again into `into`.
void Reload(const TMBFile& f, TMBFile& into) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("scan_kinds_groups_" + std::to_string(::getpid()) + ".vqd")).string();
  std::string err;
  ASSERT_TRUE(f.SaveVqd(path, &err)) << err;
  ASSERT_TRUE(into.LoadVqd(path, &err)) << err;
  std::filesystem::remove(path);
}

// Lines of several kinds (some closed, some components of complex elements), texts and points.
TMBElement* RandomElement(std::mt19937& rng) {
  std::uniform_real_distribution<double> at(0, 1000), len(0.5, 15);
  const double x = at(rng), y = at(rng);
  const unsigned pick = rng() % 8;
  if (pick == 6) {
    auto* t = new TMBTextElement;
    t->origin = {x, y};
    t->text = "T";
    return t;
  }
  if (pick == 7) {
    auto* p = new TMBPunktElement;
    p->origin = {x, y};
    return p;
  }
  static constexpr std::uint8_t kinds[] = {MBK_LINE, MBK_LINESTRING, MBK_LINESTRING, MBK_SHAPE, MBK_CMPLX_CHAIN,
                                           MBK_CMPLX_SHAPE};
  const std::uint8_t kind = kinds[pick];
  auto* l = new TMBLineElement(kind);
  const double w = len(rng), h = len(rng);
  l->add({x, y});
  l->add({x + w, y});
  if (kind != MBK_LINE) l->add({x + w, y + h});
  const bool closed = kind == MBK_SHAPE || kind == MBK_CMPLX_SHAPE || rng() % 3 == 0;
  if (closed) l->add({x, y});
  if (rng() % 5 == 0) l->SetComplexComponent(true);
  return l;
}

// What a scan with these settings must give: every live element the filter accepts whose range
// meets r, ascending.
Positions Walk(const TMBFile& f, const TVQScanFilter& s, const MBRange& r) {
  Positions out;
  for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
    const TMBElement* e = f.getElement(p);
    if (e && !e->IsDeleted() && r.intersects(e->GetRange()) && s.Accepts(*e)) out.push_back(p);
  }
  return out;
}

// Settings that the index can answer alone, and some that need the element.
const std::vector<std::pair<const char*, std::function<void(TVQScanner&)>>>& Settings() {
  static const std::vector<std::pair<const char*, std::function<void(TVQScanner&)>>> table = {
      {"defaults", [](TVQScanner&) {}},
      {"line strings only",
       [](TVQScanner& s) {
         s.SetAllTypes(false);
         s.SetType(MBK_LINESTRING, true);
       }},
      {"components too, no texts",
       [](TVQScanner& s) {
         s.SetType(255, true);
         s.SetType(MBK_TEXT, false);
       }},
      {"closed line-likes by mode",
       [](TVQScanner& s) {
         s.SetAllTypes(false);
         s.SetModes(0, 0, 0, 0, 1);
       }},
      {"lines and chains by mode, points",
       [](TVQScanner& s) {
         s.SetAllTypes(false);
         s.SetType(MBK_PUNKT, true);
         s.SetModes(1, 0, 0, 1, 0);
       }},
      {"no grouped elements",
       [](TVQScanner& s) {
         s.SetSourceSwitches(1, 0, 1, 1, 1);
         s.SetType(255, true);
       }},
  };
  return table;
}

void ExpectScansEqualWalk(TMBFile& f, std::mt19937& rng, const char* phase) {
  VQadGlobal().SetF(&f);
  std::uniform_real_distribution<double> at(-20, 1000), size(5, 700);
  for (int i = 0; i < 12; ++i) {
    const double x = at(rng), y = at(rng), w = i < 4 ? 990 : size(rng);
    const MBRange r(x, y, x + w, y + w);
    for (const auto& [name, set] : Settings()) {
      TVQScanner s;
      s.SetFile(&f);
      set(s);
      s.SetRange(r);
      s.Run();
      ASSERT_EQ(s.GetPositions(), Walk(f, s, r)) << phase << ", " << name << ", query " << i;
    }
  }
  VQadGlobal().SetF(nullptr);
}

}  // namespace

TEST(ScanKinds, IndexKindFiltersFollowKindChangesDeletesUndoAndLoad) {
  std::mt19937 rng(31);
  TMBFile f;
  for (int i = 0; i < 6000; ++i) ASSERT_NE(f.addElement(RandomElement(rng), nullptr, false), 0u);
  for (filefposTYP p = 5; p < f.ElementCount(); p += 37) f.updateMBgrupa({p}, 3);
  f.MarkUndo("build");
  ExpectScansEqualWalk(f, rng, "built");

  std::uniform_int_distribution<filefposTYP> pick(1, 6000);
  for (int i = 0; i < 1500; ++i) {
    const filefposTYP p = pick(rng);
    TMBElement* el = f.getElement(p);
    if (el->IsDeleted()) continue;
    switch (i % 6) {
      case 0:  // the stored element changed in place, then written back
        if (el->Gettype() == MBK_LINESTRING) el->Settype(MBK_SHAPE);
        else if (el->Gettype() == MBK_SHAPE) el->Settype(MBK_CMPLX_CHAIN);
        el->SetComplexComponent(!el->IsComplexComponent());
        ASSERT_EQ(f.updateElement(p, el), 1);
        break;
      case 1: {  // replaced by an element of another class
        auto* t = new TMBTextElement;
        t->origin = el->GetRange().center();
        t->text = "R";
        if (rng() % 2) t->SetComplexComponent(true);
        ASSERT_EQ(f.updateElement(p, t, false), 1);
        break;
      }
      case 2:
        f.delElement(p);
        break;
      case 3: {  // recoloured: same box and kind
        std::unique_ptr<TMBElement> c(el->Clone());
        c->Setcolor(static_cast<std::uint8_t>(i));
        ASSERT_EQ(f.updateElement(p, c.get(), true), 1);
        break;
      }
      case 4: {  // a copy that carries the deleted flag
        std::unique_ptr<TMBElement> c(el->Clone());
        c->hdr6 |= mbhdr::FL_DELETED;
        ASSERT_EQ(f.updateElement(p, c.get(), true), 1);
        break;
      }
      default: {  // a moved copy of another kind
        std::unique_ptr<TMBElement> c(RandomElement(rng));
        ASSERT_EQ(f.updateElement(p, c.get(), true), 1);
        break;
      }
    }
  }
  ExpectScansEqualWalk(f, rng, "edited");
  std::size_t live = 0;
  for (filefposTYP p = 1; p < f.ElementCount(); ++p) live += !f.getElement(p)->IsDeleted();
  EXPECT_EQ(f.LiveCount(), live);
  EXPECT_EQ(f.SpatialIndex().Size(), live);
  ASSERT_TRUE(f.Undo());
  ExpectScansEqualWalk(f, rng, "undone");
  EXPECT_EQ(f.LiveCount(), 6000u);
  EXPECT_EQ(f.SpatialIndex().Size(), 6000u);

  TMBFile loaded;
  ASSERT_NO_FATAL_FAILURE(Reload(f, loaded));
  ExpectScansEqualWalk(loaded, rng, "loaded");
  loaded.UpdateIdentity();
  ExpectScansEqualWalk(loaded, rng, "repacked");
}

namespace {

// Members of every group as the element headers name them: live members, and the largest group
// number of any stored element.
void ExpectGroupsEqualHeaders(const TMBFile& f, const char* phase) {
  std::map<std::uint32_t, Positions> live;
  std::uint32_t largest = 0;
  for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
    const TMBElement* e = f.getElement(p);
    if (!e || !e->mbgrupa) continue;
    largest = std::max(largest, e->mbgrupa);
    live[e->mbgrupa];
    if (!e->IsDeleted()) live[e->mbgrupa].push_back(p);
  }
  for (const auto& [g, members] : live) ASSERT_EQ(f.Grupy().getPositions(g), members) << phase << ", group " << g;
  for (std::uint32_t g : {1u, 7u, 9u, 11u}) {
    if (live.count(g)) continue;
    EXPECT_TRUE(f.Grupy().getPositions(g).empty()) << phase << ", group " << g;
  }
  EXPECT_EQ(f.Grupy().Newmbgrupa(), largest + 1) << phase;
}

}  // namespace

TEST(FileGroups, LargeGroupsTakenApartMovedAndUndoneKeepTheirMembers) {
  std::mt19937 rng(5);
  TMBFile f;
  Positions all, odd, third;
  for (int i = 0; i < 4000; ++i) {
    const filefposTYP p = f.addElement(RandomElement(rng), nullptr, false);
    all.push_back(p);
    if (p % 2) odd.push_back(p);
    if (p % 3 == 0) third.push_back(p);
  }
  f.MarkUndo("build");
  f.updateMBgrupa(all, 7);
  f.MarkUndo("group all");
  ExpectGroupsEqualHeaders(f, "grouped");

  f.updateMBgrupa(odd, 0);  // half taken out
  f.updateMBgrupa(third, 9);  // a third moved to another group
  f.updateMBgrupa(third, 9);  // and put into the same group again
  for (filefposTYP p = 4; p <= 4000; p += 40) f.delElement(p);
  for (filefposTYP p = 8; p <= 4000; p += 40) {  // replaced: the copy keeps its group
    std::unique_ptr<TMBElement> c(f.getElement(p)->Clone());
    c->Move(1, 1);
    ASSERT_EQ(f.updateElement(p, c.get(), true), 1);
  }
  f.MarkUndo("edits");
  ExpectGroupsEqualHeaders(f, "edited");

  TMBFile loaded;
  ASSERT_NO_FATAL_FAILURE(Reload(f, loaded));
  ExpectGroupsEqualHeaders(loaded, "loaded");

  f.updateMBgrupa(all, 0);  // every live member out; deleted ones keep their groups
  ExpectGroupsEqualHeaders(f, "ungrouped");
  ASSERT_TRUE(f.Undo());
  ExpectGroupsEqualHeaders(f, "ungrouping undone");
  ASSERT_TRUE(f.Undo());
  ExpectGroupsEqualHeaders(f, "edits undone");
  ASSERT_TRUE(f.Undo());
  ExpectGroupsEqualHeaders(f, "grouping undone");
  EXPECT_EQ(f.Grupy().Newmbgrupa(), 1u);
}
