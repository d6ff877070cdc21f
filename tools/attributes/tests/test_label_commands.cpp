// The four maintenance commands of the labels window over the descriptions of utility lines.
#include "tools/core/auditor_binding.h"
#include "labels_fixture.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/operatlink.h"
#include "tools/plugin/vqtoolhdr.h"

namespace {

// Presses the labels window's buttons that rebuild, check, detach and place the descriptions of
// utility lines, then compares attributes, findings, progress messages and undo steps with what
// each case expects. Lines are made by Line and filled through Set, and the drawing, dictionary
// and findings come from the shared fixture. Where undo steps matter, MarkUndo must follow the
// setup and precede the click, so that LastUndoCaption and Undo speak of the command alone. The
// table-driven tests store positions in the order of their cases, so one index links a case to its
// line.
class LabelCommands : public LabelTest {
protected:
    // A utility line along x with attributes made by the caller.
    std::uint32_t Line(double y, double length = 10, std::uint16_t type = 1700) {
        return AddLine({{0, y}, {length, y}}, type);
    }
    // Called again for the same line it must give back the set already there, since tests fill one
    // line through several calls and expect all the values to be present.
    TVQAtryb& Set(std::uint32_t pos) { return *El(pos)->Createmzatryb(); }
    std::vector<TMBTextElement*> Texts() {
        std::vector<TMBTextElement*> out;
        // The scan begins at 1, where the first added element lies. Deleted elements keep their
        // positions, so they have to be filtered out here.
        for (std::uint32_t p = 1; p < drawing.ElementCount(); ++p)
            if (auto* t = dynamic_cast<TMBTextElement*>(drawing.getElement(p)); t && !t->IsDeleted()) out.push_back(t);
        return out;
    }
};

// The rebuild by the dictionary's code: above 990 reported (flagged for 4504, 4507), written below
// 990 and for 4504, 4507; 990 neither.
TEST_F(LabelCommands, RebuildByTheDictionarysCode) {
    struct Case {
        const char* description;
        int code;
        bool written, reported, flagged;
    } cases[] = {{"ok", 0, true, false, false},    {"low", 500, true, false, false},
                 {"quiet", 990, false, false, false}, {"count", 4504, true, true, true},
                 {"list", 4507, true, true, true},  {"bad", 5000, false, true, false}};
    std::vector<std::uint32_t> lines;
    for (const Case& c : cases) {
        // The dictionary is keyed by the description text, so each case needs its own wording to
        // get its own code.
        dictionary.codes[c.description] = c.code;
        const std::uint32_t pos = Line(static_cast<double>(lines.size()) * 5);
        Set(pos).SetText(255, c.description);
        // A marker for the old set: it survives where the line is left alone and vanishes where
        // the set is rebuilt.
        Set(pos).SetText(7, "stary");
        lines.push_back(pos);
    }
    const std::uint32_t without = Line(100);  // no attribute 255: left alone
    Set(without).SetText(121, "x");
    drawing.MarkUndo("rysunek");
    Click("a255PrzewodTB");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].description);
        EXPECT_EQ(AttrText(lines[i], 121) == cases[i].description, cases[i].written);
        EXPECT_EQ(AttrText(lines[i], 7) == "stary", !cases[i].written);  // the old set goes
        if (cases[i].written) {
            // Attribute 255 is written anew as well, with a leading D: "ok" comes back as "Dok".
            EXPECT_EQ(AttrText(lines[i], 255), std::string("D") + cases[i].description);
        }
        int reports = 0;
        // A finding belongs to a case only if this line is its sole position, which also catches a
        // line reported twice.
        for (const FakeFinding& f : Findings())
            if (f.positions == std::vector<std::uint32_t>{lines[i]}) {
                ++reports;
                EXPECT_EQ(f.code, 3518);
                // The flag tells reported lines that were still written (4504 and 4507, flag 1)
                // from the refused one (5000, flag 0).
                EXPECT_EQ(f.flag, cases[i].flagged ? 1 : 0);
                EXPECT_EQ(f.text, std::string("Nieznany opis \"") + cases[i].description + "\"");
            }
        EXPECT_EQ(reports, cases[i].reported ? 1 : 0);
    }
    EXPECT_EQ(AttrText(without, 121), "x");
    // The last word counts what went to the error list.
    EXPECT_TRUE(HasProgress("end Atryb 255 -> opis przewodu zakończone. Lista błędów: " +
                            FindingCountText(static_cast<int>(Findings().size())) + "."));
    EXPECT_EQ(drawing.LastUndoCaption(), "255 -> ATRYB");
    // One step covers all the rebuilt lines, so a single Undo brings the old marker back.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(AttrText(lines[0], 7), "stary");
}

TEST_F(LabelCommands, RebuildKeepsWhereTheDescriptionIsDrawn) {
    const std::uint32_t pos = Line(0);
    TVQAtryb& s = Set(pos);
    s.SetText(255, "nowy");
    s.SetText(1, "stary opis")->AddPlacementAt({5, 0.5}, 0.0, 15);
    s.SetText(18, "osiemnaście");
    s.SetText(6, "sześć")->AddPlacementAt({2, 1}, 0.5, 15);
    Click("a255PrzewodTB");
    // The grammar gives 121 only; 1 is absent in the new set, so its old placements do not come.
    EXPECT_EQ(Attr(pos, 1), nullptr);
    // Attributes 18 and 6 are carried over although the new description does not supply them, and
    // 6 keeps its placement too. Attribute 7 in the test above gets no such treatment.
    EXPECT_EQ(AttrText(pos, 18), "osiemnaście");
    ASSERT_NE(Attr(pos, 6), nullptr);
    EXPECT_EQ(AttrText(pos, 6), "sześć");
    EXPECT_EQ(Attr(pos, 6)->PlacementCount(), 1u);
    EXPECT_EQ(AttrText(pos, 121), "nowy");
}

TEST_F(LabelCommands, CancelledRebuildKeepsWhatIsWrittenWithoutItsStep) {
    for (int i = 0; i < 3; ++i) Set(Line(i * 5)).SetText(255, "ok");
    drawing.MarkUndo("rysunek");
    // Cancelling at 2 lets the first line be written and stops before the second.
    CancelDuring("Atrybut 255 -> parametry opisu przewodu ...", 2);
    Click("a255PrzewodTB");
    EXPECT_EQ(AttrText(1, 121), "ok");
    EXPECT_EQ(AttrText(2, 121), "<none>");
    // The line already written stays changed, but no step is closed under the command's caption,
    // so the last caption is still the setup's.
    EXPECT_EQ(drawing.LastUndoCaption(), "rysunek");
    for (const std::string& e : vqad::driver::progressLog())
        EXPECT_NE(e.rfind("end Atryb 255 -> opis przewodu zakończone.", 0), 0u) << e;
}

// Placements of attribute 1 against a line along x (tolerances 2.0 and 2 degrees).
TEST_F(LabelCommands, AdjacencyByDistanceAndAngle) {
    // Angles are compared modulo half a turn: 359.9 is 0.1 degrees off and 181 is 1 degree off,
    // both within 2, while 10 is not. An anchor excuses the angle but not the distance, so 2.5
    // against 2.0 is reported either way.
    struct Case {
        const char* name;
        DPoint2d at;
        double degrees;
        bool anchor;
        const char* report;  // null: none
    } cases[] = {
        {"along", {5, 0.5}, 0.0, false, nullptr},
        {"just below a full turn", {5, 0.5}, 359.9, false, nullptr},
        {"half a turn", {5, 0.5}, 180.0, false, nullptr},
        {"half a turn and a bit", {5, 0.5}, 181.0, false, nullptr},
        {"askew", {5, 0.5}, 10.0, false, " za duży kąt"},
        {"askew with an anchor", {5, 0.5}, 10.0, true, nullptr},
        {"too far", {5, 2.5}, 0.0, false, ""},
        {"too far with an anchor", {5, 2.5}, 0.0, true, ""},
    };
    std::vector<std::uint32_t> lines;
    for (const Case& c : cases) {
        // The middle vertex is raised by 0.0017 over a run of 5, about 0.02 degrees. One segment
        // thus points slightly above the x axis and the other slightly below it, which puts the
        // line's own direction on both sides of the full turn right under the label.
        const std::uint32_t pos = AddLine({{0, lines.size() * 10.0}, {5, lines.size() * 10.0 + 0.0017}, {10, lines.size() * 10.0}}, 1700);
        DPoint2d at{c.at.x, c.at.y + lines.size() * 10.0};
        TVQAtrybValue* v = Set(pos).SetText(1, "opis");
        // The same point is passed twice, so the anchored cases differ from their twins by having
        // an anchor and not by where they lie.
        if (c.anchor) v->AddPlacementWithAnchor(&at, &at, 0, c.degrees * M_PI / 180);
        else v->AddPlacementAt(at, c.degrees * M_PI / 180, 15);
        lines.push_back(pos);
    }
    const std::uint32_t noPlacement = Line(200);
    Set(noPlacement).SetText(1, "opis");
    const std::uint32_t otherAttributes = Line(210);
    Set(otherAttributes).SetText(121, "x");
    Line(220);  // no attributes at all: not reported
    drawing.MarkUndo("rysunek");
    Click("SprPrzyleganieOpisowTB");
    const std::string name = ErrorTextName(4511);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::vector<const FakeFinding*> found;
        for (const FakeFinding& f : Findings())
            if (f.positions == std::vector<std::uint32_t>{lines[i]}) found.push_back(&f);
        ASSERT_EQ(found.size(), cases[i].report ? 1u : 0u);
        if (!cases[i].report) continue;
        EXPECT_EQ(found[0]->code, 4511);
        // An angle fault adds its reason to the error's name; a distance fault is the name alone,
        // hence the empty string in the table, distinct from null.
        EXPECT_EQ(found[0]->text, name + cases[i].report);
        ASSERT_EQ(found[0]->points.size(), 1u);
    }
    int missing = 0;
    // Code 4509 is for lines that have attributes but no placed description: one has attribute 1
    // without a placement, the other lacks attribute 1 altogether.
    for (const FakeFinding& f : Findings())
        if (f.code == 4509) {
            ++missing;
            EXPECT_TRUE(f.positions == std::vector<std::uint32_t>{noPlacement} ||
                        f.positions == std::vector<std::uint32_t>{otherAttributes});
            EXPECT_EQ(f.text, ErrorTextName(4509));
        }
    EXPECT_EQ(missing, 2);
    // The check only reads the drawing, so it must not leave a step open.
    EXPECT_FALSE(drawing.HasOpenUndo());
    // The check ends its progress with the count of its findings.
    EXPECT_EQ(vqad::driver::progressLog().back(),
              "end Lista błędów: " + FindingCountText(static_cast<int>(Findings().size())) + ".");
}

TEST_F(LabelCommands, DescriptionsBecomeTextsOnlyWhereATextCanStandForThem) {
    // A line is stripped only if it has both a placement to put a text at and a non-empty
    // attribute 255 to fill it; otherwise its description would be lost.
    struct Case {
        const char* name;
        const char* full;  // null: no attribute 255
        int placements;
        bool stripped;
    } cases[] = {{"two placements", "PE 110", 2, true},
                 {"no full description", nullptr, 1, false},
                 {"empty full description", "", 1, false},
                 {"no placement", "PE 90", 0, false}};
    std::vector<std::uint32_t> lines;
    for (const Case& c : cases) {
        const std::uint32_t pos = Line(lines.size() * 5.0);
        TVQAtrybValue* v = Set(pos).SetText(1, "opis");
        // Placements lie 3 apart, at x = 2 and x = 5, so the two texts can be told apart
        // afterwards.
        for (int k = 0; k < c.placements; ++k) v->AddPlacementAt({2.0 + 3 * k, lines.size() * 5.0 + 0.4}, 0.25, 15);
        if (c.full) Set(pos).SetText(255, c.full);
        lines.push_back(pos);
    }
    drawing.MarkUndo("rysunek");
    Click("OddzielOpisyOdPrzewodowTB");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Stripping removes the whole attribute set, not just attributes 1 and 255.
        EXPECT_EQ(El(lines[i])->Hasmzatryb(), !cases[i].stripped);
    }
    const std::vector<TMBTextElement*> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    for (const TMBTextElement* t : texts) {
        // The text shows the full description from 255, not the "opis" held in attribute 1, and
        // each placement yields one text.
        EXPECT_EQ(t->text, "PE 110");
        EXPECT_EQ(t->Getobiekt_typid(), 2230);
        EXPECT_NEAR(t->angle, 0.25, 1e-6);
    }
    EXPECT_DOUBLE_EQ(texts[0]->origin.x, 2.0);
    EXPECT_DOUBLE_EQ(texts[1]->origin.x, 5.0);
    EXPECT_EQ(drawing.LastUndoCaption(), "Oddzielanie opisów od przewodów");
    // Making the texts and stripping the line form one step: after Undo the attributes are back
    // and no text is left.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_TRUE(El(lines[0])->Hasmzatryb());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(LabelCommands, PlacementsForTheLinesTheOptionsTake) {
    OperatLink zudp;
    zudp.SetKind(OperatLink::kKindZudp);
    zudp.SetMainPart("7442");
    zudp.SetNumber(100);
    zudp.SetYear(2006);
    struct Line_ {
        const char* name;
        double length;
        bool attributes, described, hasFull, isZudp;
    };
    // Each line differs from "plain" in one respect, so a wrong choice points to the condition
    // behind it. "short" is 4 long, below the limit of 5 but taken at 0.
    const Line_ lines[] = {{"plain", 10, true, false, false, false},     {"short", 4, true, false, false, false},
                           {"bare", 10, false, false, false, false},     {"described", 10, true, true, false, false},
                           {"own full text", 10, true, false, true, false}, {"zudp", 10, true, false, false, true}};
    struct Options {
        const char* name;
        bool sut, zudp, bare;
        const char* length;
        std::set<std::string> placed;
    } options[] = {
        {"nothing chosen", false, false, false, "5", {}},
        {"SUT from 5", true, false, false, "5", {"plain", "own full text"}},
        {"SUT any length with bare", true, false, true, "0", {"plain", "short", "bare", "own full text"}},
        {"ZUDP only", false, true, false, "5", {"zudp"}},
    };
    for (const Options& o : options) {
        SCOPED_TRACE(o.name);
        // Each set of options starts from an empty drawing, since lines described in one pass
        // would be skipped in the next.
        drawing.Clear();
        std::vector<std::uint32_t> pos;
        for (const Line_& l : lines) {
            const std::uint32_t p = Line(pos.size() * 5.0, l.length);
            // The line's name doubles as its attribute text, so the generated description
            // identifies the line: "plain" gives "Dplain".
            if (l.attributes) Set(p).SetText(121, l.name);
            if (l.described) Set(p).SetText(1, "opis")->AddPlacementAt({1, 0}, 0, 15);
            if (l.hasFull) Set(p).SetText(255, "własny");
            if (l.isZudp) El(p)->SetDokSygn(zudp, 75);
            pos.push_back(p);
        }
        // All three boxes and the length are set on each pass, also when off, so that no choice
        // carries over from the pass before.
        Check("GenEtykietySUTChB", o.sut);
        Check("GenEtykietyZUDYChB", o.zudp);
        Check("GenEtykietyPusteChB", o.bare);
        Type("GenEtykietyDlugoscED", o.length);
        boxes.clear();
        drawing.MarkUndo("rysunek");
        Click("GenEtykietyTB");
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            SCOPED_TRACE(lines[i].name);
            const bool placed = o.placed.count(lines[i].name) != 0;
            const TVQAtrybValue* d1 = Attr(pos[i], 1);
            // The described line keeps its single placement under all the options: it is neither
            // placed again nor counted among the placed ones.
            const unsigned expected = lines[i].described ? 1u : placed ? 1u : 0u;
            EXPECT_EQ(d1 ? d1->PlacementCount() : 0u, expected);
            if (!placed) continue;
            const TVQAtrybXYElement* pl = d1->GetPlacement(0);
            // The placement goes to the middle of the line: x = 5 for a length of 10 and x = 2 for
            // the short one.
            EXPECT_DOUBLE_EQ(pl->point.x, lines[i].length / 2);
            EXPECT_DOUBLE_EQ(pl->point.y, i * 5.0);
            EXPECT_EQ(pl->GetJustification(), 15);
            // A line without attributes still gets a description, which is then the bare "D".
            const std::string description = std::string("D") + (lines[i].attributes ? lines[i].name : "");
            std::string full = description;
            if (lines[i].isZudp) {
                EXPECT_FALSE(El(pos[i])->GetDokSygnatura(75).empty());
                full = El(pos[i])->GetDokSygnatura(75) + description;  // no separator between them
            }
            // A full description the line already had is kept; only where there was none is the
            // generated one written.
            EXPECT_EQ(AttrText(pos[i], 255), lines[i].hasFull ? "własny" : full);
        }
        // The closing message comes even when no line qualified, so it says nothing about whether
        // the drawing changed.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "Zakończono !");
        EXPECT_EQ(boxes.back().caption, "Tworzenie opisów atrybutów");
        // With nothing placed no step is made, and the last caption remains the setup's.
        EXPECT_EQ(drawing.LastUndoCaption(), o.placed.empty() ? "rysunek" : "Tworzenie opisów atrybutów");
    }
}

}  // namespace
