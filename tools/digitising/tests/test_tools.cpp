// The layer, kerg and point-search tools and the point toolbar, driven as the user drives them.
#include <QLineEdit>
#include <QtTest/QTest>
#include <dlfcn.h>

#include "tools/tests/digit_fixture.h"
#include "tools/tests/fake_modules.h"
#include "tools/digitising/gotopikieta.h"
#include "vqad/model/mb_elements.h"
#include "vqad/tools/picks.h"
#include "vcl/toolbar97.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Adds a type that takes lines only, records the message boxes and answers them, and offers
// builders that put an element straight into the drawing and return its position for later
// lookups.
class DigitTools : public DigitTest {
protected:
    void SetUp() override {
        DigitTest::SetUp();
        dictionary.AddType(1850, "ccplace curve", false, true, false);  // lines only
        // The lambda reads answer when a box comes up, so a test can switch from No to Yes between
        // two picks.
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return answer;
        });
    }
    filefposTYP Line(std::uint16_t type, double x = 0) {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        l->add({x, 0});
        l->add({x + 10, 5});
        l->obiekt_typid = type;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    filefposTYP Text(std::uint16_t type, double x = 0) {
        auto* t = new TMBTextElement();
        t->text = "opis";
        t->origin = {x, 20};
        t->obiekt_typid = type;
        t->Refresh();
        return drawing.addElement(t, nullptr, false);
    }
    // Attribute 2 holds the height and 103 the number. With placed set, only the number gets a
    // placement on the drawing, which the layer change test needs.
    filefposTYP Point(const char* number, double x, double y, std::uint32_t doc = 0, bool placed = false) {
        auto* p = new TMBPunktElement();
        p->origin = {x, y};
        p->obiekt_typid = 1004;
        p->dokId = doc;
        p->Createmzatryb()->Add(2, "100.00");
        TVQAtrybValue* v = p->Createmzatryb()->Add(103, number);
        if (placed) v->AddPlacementAt({x + 1, y}, 0, 15);
        p->Refresh();
        return drawing.addElement(p, nullptr, false);
    }
    // Hands the running tool the element at pos directly, with the element's own origin as the
    // picked point.
    void Pick(filefposTYP pos) { vqad::driver::acceptLocate(pos, 0, DPoint3d(drawing.getElement(pos)->Origin())); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes) out.push_back(b.text);
        return out;
    }
    int answer = win::IDYES;
};

// With the number last, "nostart" sets the active layer and leaves the running tool alone. In any
// other order, or with a word for the number, the pick tool starts; the picked element then gives
// its type as the active layer and that type's placing command starts.
TEST_F(DigitTools, WybierzWarstweKeyInsAndPick) {
    const AnsweredTextPrompt prompt;
    vqad::driver::keyIn("wybierz warstwe nostart 1060");
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1060);
    EXPECT_NE(vqad::driver::currentToolName(), "place budynek");
    vqad::driver::keyIn("wybierz warstwe 1060 nostart");  // no number last: the pick tool
    EXPECT_EQ(vqad::driver::currentToolName(), "wybierz warstwe");
    const filefposTYP text = Text(1006);
    Pick(text);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1006);
    EXPECT_EQ(vqad::driver::currentToolName().rfind("ccplace text", 0), 0u) << vqad::driver::currentToolName();
    vqad::driver::keyIn("wybierz warstwe x");
    EXPECT_EQ(vqad::driver::currentToolName(), "wybierz warstwe");
}

// Tries a line, a text and a point against target types that refuse or accept them. A refused
// element keeps its type and kind and gives one box; an accepted one takes the new type without a
// box, and for 1915 the point even becomes a symbol.
TEST_F(DigitTools, ZmienWarstweChecksTheKindAgainstTheTarget) {
    struct Case {
        std::uint16_t target;
        int kind;  // 0 line, 1 text, 2 point
        const char* box;
        int kindAfter;
    } cases[] = {
        {1318, 0, "Na wybranej warstwie nie może być obiektu liniowego !", MBK_LINESTRING},
        {1318, 1, "Na wybranej warstwie nie może być opisu tekstowego !", MBK_TEXT},
        {1318, 2, "Na wybranej warstwie nie może być symbol !", MBK_PUNKT},
        {1850, 0, nullptr, MBK_LINESTRING},
        {1004, 2, nullptr, MBK_PUNKT},
        {1915, 2, nullptr, MBK_SYMBOL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        boxes.clear();
        // The point gets a placed number, so the 1915 case has a placement that can move.
        const filefposTYP pos = c.kind == 0 ? Line(1001) : c.kind == 1 ? Text(1006) : Point("7", 5, 5, 0, true);
        drawing.SetAktywnaWarstwa(c.target);
        vqad::driver::keyIn("zmien warstwe");
        Pick(pos);
        const TMBElement* el = drawing.getElement(pos);
        EXPECT_EQ(el->Gettype(), c.kindAfter);
        if (c.box) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
            EXPECT_NE(el->Getobiekt_typid(), c.target);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(el->Getobiekt_typid(), c.target);
        }
        if (c.target == 1004) {
            EXPECT_EQ(static_cast<const TMBPunktElement*>(el)->mark, 0) << "the '2' mark goes";
        }
        // The change of kind must not lose the attribute set: the one placement is expected to
        // leave attribute 103 and turn up on attribute 2.
        if (c.target == 1915) {
            const TVQAtryb* set = el->Getmzatryb();
            ASSERT_NE(set, nullptr);
            ASSERT_NE(set->get(2), nullptr);
            EXPECT_EQ(set->get(2)->PlacementCount(), 1u) << "the number's placement moved to the height";
            EXPECT_EQ(set->get(103)->PlacementCount(), 0u);
        }
    }
    // With no active layer the tool reports through the driver's error text, so this check reads
    // lastError and not the recorded boxes.
    drawing.SetAktywnaWarstwa(0);
    vqad::driver::keyIn("zmien warstwe");
    Pick(Line(1001));
    EXPECT_EQ(vqad::driver::lastError(), "TMBZmienWar::ProcessElement - Wybierz aktywną warstwę !!");
}

// The target takes lines only and the text stands between the two lines in the selection, so the
// second line changes only if the run gets past the refusal.
TEST_F(DigitTools, ZmienWarstweOverTheSelectionIsOneUndoStep) {
    const filefposTYP a = Line(1001), t = Text(1006), b = Line(1001, 50);
    for (filefposTYP p : {a, t, b}) drawing.setSelect(1, p);
    // Closes the setup as a step of its own, so the difference in the count below belongs to the
    // command alone.
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    drawing.SetAktywnaWarstwa(1850);
    vqad::driver::keyIn("zmien warstwe");
    EXPECT_EQ(drawing.getElement(a)->Getobiekt_typid(), 1850);
    EXPECT_EQ(drawing.getElement(b)->Getobiekt_typid(), 1850);
    EXPECT_EQ(drawing.getElement(t)->Getobiekt_typid(), 1006) << "refused, reported, the run goes on";
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    // A single Undo has to bring back both lines, which would fail if each change had made its own
    // step.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(drawing.getElement(a)->Getobiekt_typid(), 1001);
    EXPECT_EQ(drawing.getElement(b)->Getobiekt_typid(), 1001);
}

// With an active document a pick links the element to it; without one the tool asks before it
// removes the link. One element goes through all the states, so each stage starts from what the
// stage before it left.
TEST_F(DigitTools, ZmienKergWithAndWithoutDocument) {
    const filefposTYP a = Line(1001);
    dictionary.hasActive = true;
    dictionary.active.number = 12;
    dictionary.active.year = 2020;
    vqad::driver::keyIn("zmien kerg");
    Pick(a);
    const std::uint32_t doc = drawing.getElement(a)->dokId;
    EXPECT_NE(doc, 0u);
    // Reads the document back from the element, to check that the id leads to number 12 and is not
    // merely different from zero.
    OperatLink back{};
    ASSERT_TRUE(drawing.getElement(a)->GetDokSygn(&back, 'K'));
    EXPECT_EQ(static_cast<int>(back.number), 12);
    dictionary.hasActive = false;
    answer = win::IDNO;
    Pick(a);
    EXPECT_EQ(drawing.getElement(a)->dokId, doc) << "no: nothing changes";
    answer = win::IDYES;
    vqad::driver::keyIn("zmien kerg");
    Pick(a);
    EXPECT_EQ(drawing.getElement(a)->dokId, 0u) << "yes: the document is removed";
    // Removing the document is undoable as well: the same id has to come back, not a newly made
    // one.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(drawing.getElement(a)->dokId, doc);
}

// Number 2 exists twice, and 3, 4 and 9 do not exist, so each report has a known cause. A gap
// inside a range stays silent, but a missing single number, a duplicate and an oversized range are
// each reported.
TEST_F(DigitTools, GotoPikietaReports) {
    Point("1", 0, 0);
    Point("2", 10, 0);
    Point("2", 20, 0);
    Point("5", 30, 0, 0);
    struct Case {
        const char* text;
        const char* box;  // "" none
    } cases[] = {
        {"1-4", ""},  // 3 and 4 missing in a range: silent; 2 twice inside a range is still reported
        {"1,9", "Błędne numery pikiet :\n\t9 - brak\n"},
        {"2", "Błędne numery pikiet :\n\t2 - wiecej niż jedna\n"},
        {"1-200000", "Błędne numery pikiet :\n\t1-200000 - zbyt duży zakres\n"},
        {"5--", "Błędne numery pikiet :\n\t5- - brak\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        vqad::driver::keyIn(std::string("goto pikieta ") + c.text);
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, "Wyszukiwanie pikiety");
        } else if (std::string(c.text) == "1-4") {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Błędne numery pikiet :\n\t2 - wiecej niż jedna\n");
        }
    }
    // The edit keeps the last search as it was typed, with both dashes, although the report above
    // names the point "5-".
    EXPECT_EQ(DigitalFrm->findChild<QLineEdit*>(QStringLiteral("nrPik"))->text(), QStringLiteral("5--"));
}

// Point 1 belongs to the active document and point 2 to none, so the search has to say that 2
// exists without a kerg and not just that it is missing. The second half repeats the same search
// with the document limit lifted.
TEST_F(DigitTools, GotoPikietaWithinTheActiveDocument) {
    OperatLink link{};
    link.number = 7;
    link.year = 2021;
    // The scratch element only turns the link into a document id and never enters the drawing; the
    // id is then given to point 1.
    TMBPunktElement scratch;
    const std::uint32_t doc = scratch.SetDokSygn(link, 'K');
    Point("1", 0, 0, doc);
    Point("2", 10, 0, 0);
    dictionary.hasActive = true;
    dictionary.active = link;
    vqad::driver::keyIn("goto pikieta 1,2");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Błędne numery pikiet należących do kergu " + link.ToText() +
                                 " :\n\t2 - brak, istnieje bez kergu\n");
    boxes.clear();
    drawing.SetDoModyfikacji(true);  // a modification drawing searches every document
    vqad::driver::keyIn("goto pikieta 1,2");
    EXPECT_TRUE(boxes.empty());
}

// With Pik2XYTB down, the points found go to the running command. The three numbers of the range
// become fence corners in the order of the range, so fence[0] is point 31 and fence[2] is point
// 33.
TEST_F(DigitTools, GotoPikietaSendsToTheRunningCommand) {
    Point("31", 100, 200);
    Point("32", 150, 200);
    Point("33", 150, 260);
    DigitalFrm->findChild<vcl::TToolbarButton97*>(QStringLiteral("Pik2XYTB"))->SetDown(true);
    vqad::driver::keyIn("place fence");
    vqad::driver::keyIn("goto pikieta 31-33");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(vqad::driver::currentToolName(), "place fence") << "the running command stays";
    // Ends the fence command, so that the fence can be read back from the drawing.
    vqad::driver::reset();
    DPoint2dVector fence;
    ASSERT_TRUE(drawing.GetFencePoints(fence));
    ASSERT_GE(fence.size(), 3u);
    EXPECT_EQ(fence[0], (DPoint2d{100, 200}));
    EXPECT_EQ(fence[2], (DPoint2d{150, 260}));
}

// Types coordinates into the toolbar and presses the draw button as a user would. XX ends up as
// the x of the origin and YY as its y.
TEST_F(DigitTools, WrysujDrawsANumberedPointAsOneUndoStep) {
    auto* bar = DigitalFrm->findChild<QWidget*>(QStringLiteral("ParPktTB"));
    bar->show();
    QTest::mouseClick(DigitalFrm->findChild<vcl::TToolbarButton97*>(QStringLiteral("xyTB")), Qt::LeftButton);
    auto* xx = DigitalFrm->findChild<QLineEdit*>(QStringLiteral("XX"));
    auto* yy = DigitalFrm->findChild<QLineEdit*>(QStringLiteral("YY"));
    ASSERT_FALSE(xx->isHidden());
    // The point 41 is the only numbered one, and the default number and the NR edit are cleared
    // below. The tool therefore has to work the number out itself: 42 for the new point, then 43
    // as the next default.
    Point("41", 0, 0);
    vqObiekty->GetPointDefaults().number.clear();
    DigitalFrm->findChild<QLineEdit*>(QStringLiteral("NR"))->clear();
    xx->setText(QString::fromStdString(vcl::FormatFloat("0.000", 5500.25)));
    yy->setText(QString::fromStdString(vcl::FormatFloat("0.000", 7300.5)));
    // Separates the setup from the drawing of the point, so the single Undo at the end takes back
    // the new point and nothing before it.
    drawing.MarkUndo("setup");
    const filefposTYP before = drawing.GetPositionCount();
    QTest::mouseClick(DigitalFrm->findChild<vcl::TToolbarButton97*>(QStringLiteral("WrysujTB")), Qt::LeftButton);
    ASSERT_EQ(drawing.GetPositionCount(), before + 1);
    const auto* p = dynamic_cast<const TMBPunktElement*>(drawing.getElement(before));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->origin, (DPoint2d{5500.25, 7300.5}));
    EXPECT_EQ(p->mark, '2');
    EXPECT_EQ(p->Getobiekt_typid(), 1004);
    EXPECT_EQ(p->Getmzatryb()->get(103)->text, "42") << "the next free number";
    EXPECT_EQ(p->Getmzatryb()->get(103)->PlacementCount(), 1u);
    EXPECT_EQ(vqObiekty->GetPointDefaults().number, "43") << "the number steps on";
    EXPECT_EQ(DigitalFrm->findChild<QLineEdit*>(QStringLiteral("NR"))->text(), QStringLiteral("43"));
    vqad::driver::clearRecords();
    // A number that cannot be found raises a box, so no box means the search already knows the new
    // point.
    vqad::driver::keyIn("goto pikieta 42");
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(drawing.Undo());
    // The drawing may drop the undone element or keep it marked as deleted; the test accepts both.
    EXPECT_TRUE(drawing.getElement(before) == nullptr || drawing.getElement(before)->IsDeleted());
}

// Three words are read as number, Y, X, two words as Y, X, and one word goes to the edit passed
// in. The edits are not reset between rows, so each row builds on the one before: the 7 in the
// last rows was left by "7,8".
TEST_F(DigitTools, ClipboardWordsIntoTheCoordinates) {
    const char saved = vcl::DecimalSeparator();
    // The separator is shared by the whole program, so it is saved first and put back at the end.
    // With '.' set, the comma in "7,8" parts two words and is not read as a decimal sign.
    vcl::SetDecimalSeparator('.');
    auto* xx = DigitalFrm->findChild<QLineEdit*>(QStringLiteral("XX"));
    auto* yy = DigitalFrm->findChild<QLineEdit*>(QStringLiteral("YY"));
    const auto text = [](double v) { return QString::fromStdString(vcl::FormatFloat("0.000", v)); };
    const std::string sep(1, vcl::DecimalSeparator());
    struct Case {
        std::string clip;
        QString x, y;
    } cases[] = {
        {"12 100" + sep + "5 200" + sep + "25", text(200.25), text(100.5)},  // number, Y, X
        {"300\t400", text(400), text(300)},
        {"7,8", text(8), text(7)},
        {"abc 400", text(400), text(7)},  // a word that is no number leaves its edit
        {"1 2 3 4", text(400), text(7)},  // other counts do nothing
        {"", text(400), text(7)},
    };
    yy->setText(text(1));
    xx->setText(text(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        DigitalFrm->PasteCoordinates(xx, c.clip);
        EXPECT_EQ(xx->text(), c.x);
        EXPECT_EQ(yy->text(), c.y);
    }
    DigitalFrm->PasteCoordinates(yy, "9");
    EXPECT_EQ(yy->text(), text(9)) << "one word: the edit that has the key";
    vcl::SetDecimalSeparator(saved);
}

// Compares the whole list of boxes, so a second box would fail the test just as a different text
// would.
TEST_F(DigitTools, MissingSurveyModuleIsReportedAndNothingRuns) {
    DigitalFrm->RunSurveycalcAction("OtworzTxtA", nullptr);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Błąd uruchamiania Vekta - nie udało się załadować modułu surveycalc.dll"});
}

// The buttons run the actions of the modules' windows, each module loaded by the host on first use.
TEST_F(DigitTools, ModuleButtonsRunTheirModulesActions) {
    const struct {
        const char* modules;  // module map
        const char* button;
        const char* library;  // whose record is read, null: none loaded
        std::vector<std::string> run;
    } cases[] = {
        {"surveycalc.dll=libfakesurveycalc.so", "OtworzPlikPikietTB", "libfakesurveycalc.so",
         {"SurveycalcDM.OtworzTxtA"}},
        {"surveycalc.dll=libfakesurveycalc.so", "BiegOrtoTB", "libfakesurveycalc.so", {"SurveycalcDM.BiegOrtoA"}},
        {"surveycalc.dll=libfakesurveycalc.so", "ToolbarButton976", "libfakesurveycalc.so",
         {"SurveycalcDM.Zmianaparampikiet1"}},
        {"sealbook.dll=libfakesealbook.so;zqgen.dll=libfakezqgen.so", "ZapiszDoBazyTB", "libfakezqgen.so",
         {"LadRysunekFrm.ZapisMapyB"}},
        {"sealbook.dll=libfakesealbook.so", "FileInfoTB", "libfakesealbook.so", {"blokadyMainFrm.Informacjaorysunku1"}},
        // Without the register exchange the save does nothing and says which module is missing.
        {"sealbook.dll=libfakesealbook.so;zqgen.dll=libnozqgen.so", "ZapiszDoBazyTB", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Set before the press, because the module name is turned into a library file when the
        // module is loaded.
        setenv("VQ_MODULE_MAP", c.modules, 1);
        boxes.clear();
        auto* b = DigitalFrm->findChild<vcl::TToolbarButton97*>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        b->OnClick(b);
        // A row without a library expects the command to stop with one box, so there is no record
        // to read and the rest of the loop is skipped.
        if (!c.library) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Brak modułu zqgen.dll - polecenie \"Zapis rysunku do bazy\" nie zostało wykonane.");
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        // RTLD_NOLOAD gives a handle only for a library that is already in the process, so null
        // here means that the button did not load it.
        void* lib = dlopen(TestLibPath(c.library).c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr) << "the host loaded the module";
        // The record is a vector inside the fake library, reached by its symbol name. It is
        // emptied after the check because several rows share one library, and its old entries
        // would show up in the next row.
        auto* run = static_cast<std::vector<std::string>*>(dlsym(lib, "fake_actions_run"));
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(*run, c.run);
        run->clear();
        // Gives back only the reference taken by the dlopen above, not the one the host holds.
        dlclose(lib);
    }
    unsetenv("VQ_MODULE_MAP");
}

}  // namespace

namespace {

// Builds elements with a chosen mark, first number and group, so the tests can start from the
// state of a loaded element without loading anything.
class LoadTarget : public DigitTest {
protected:
    filefposTYP PointOf(std::uint16_t type, char mark, std::uint32_t num1, std::uint32_t group = 0) {
        auto* p = new TMBPunktElement();
        p->obiekt_typid = type;
        p->mark = mark;
        p->num1 = num1;
        p->mbgrupa = group;
        p->Refresh();
        return drawing.addElement(p, nullptr, false);
    }
    // Draws a closed shape: the first corner is given again as the last one.
    filefposTYP LineOf(std::uint16_t type, std::uint32_t group = 0) {
        auto* l = new TMBLineElement(MBK_SHAPE);
        for (DPoint2d q : {DPoint2d{0, 0}, DPoint2d{5, 0}, DPoint2d{5, 5}, DPoint2d{0, 0}}) l->add(q);
        l->obiekt_typid = type;
        l->mbgrupa = group;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    const TMBPunktElement* PointAt(filefposTYP p) const {
        return dynamic_cast<const TMBPunktElement*>(drawing.getElement(p));
    }
};

// Sends elements to the base map (true) and back (false). On the base map an element is expected
// to have hdr1 5 and mark '3', and asking again for the place it already has returns false. An
// element whose first number is 0 changes in place; one with a number is deleted and replaced by a
// copy.
TEST_F(LoadTarget, Table) {
    // Every kind carries the mark: a building outline goes to the base map and back.
    const filefposTYP building = LineOf(1060);
    EXPECT_TRUE(ChangeBuildingLoadTarget(drawing.getElement(building), true));
    EXPECT_EQ(drawing.getElement(building)->hdr1, 5);
    EXPECT_EQ(drawing.getElement(building)->GetLoadMark().mark, '3');
    EXPECT_FALSE(ChangeBuildingLoadTarget(drawing.getElement(building), true)) << "already on the base map";
    EXPECT_TRUE(ChangeBuildingLoadTarget(drawing.getElement(building), false));
    EXPECT_EQ(drawing.getElement(building)->GetLoadMark(), TMBLoadMark{});
    EXPECT_EQ(drawing.getElement(building)->hdr1, 0);
    // A loaded outline (its first number set) is replaced by an unmarked copy.
    drawing.getElement(building)->SetLoadMark({'3', 12, 5});
    // The copy is appended, so the count taken before the call is the position at which it will
    // appear.
    const filefposTYP copyAt = drawing.GetPositionCount();
    EXPECT_TRUE(ChangeBuildingLoadTarget(drawing.getElement(building), false));
    EXPECT_TRUE(drawing.getElement(building)->IsDeleted());
    ASSERT_NE(drawing.getElement(copyAt), nullptr);
    // The copy loses the mark and the first number, here 12, but keeps the last value, 5.
    EXPECT_EQ(drawing.getElement(copyAt)->GetLoadMark(), (TMBLoadMark{0, 0, 5}));

    const filefposTYP boundary = PointOf(1004, '2', 0);
    EXPECT_FALSE(ChangeBuildingLoadTarget(drawing.getElement(boundary), true)) << "a boundary point stays";

    // Has the mark but first number 0, so the same element must change both ways and no copy is
    // made.
    const filefposTYP inPlace = PointOf(1072, '3', 0);
    EXPECT_TRUE(ChangeBuildingLoadTarget(drawing.getElement(inPlace), false));
    EXPECT_EQ(PointAt(inPlace)->mark, 0);
    EXPECT_EQ(PointAt(inPlace)->hdr1, 0);
    EXPECT_TRUE(ChangeBuildingLoadTarget(drawing.getElement(inPlace), true));
    EXPECT_EQ(PointAt(inPlace)->mark, '3');
    EXPECT_EQ(PointAt(inPlace)->hdr1, 5);
    EXPECT_FALSE(ChangeBuildingLoadTarget(drawing.getElement(inPlace), true)) << "already on the base map";

    const filefposTYP loaded = PointOf(1072, '3', 7);
    // Makes the next write fail. The copy has to be added before the old element is deleted, or a
    // refused add would lose the element.
    drawing.RefuseNextWrites(1);
    EXPECT_FALSE(ChangeBuildingLoadTarget(drawing.getElement(loaded), false));
    EXPECT_FALSE(drawing.getElement(loaded)->IsDeleted()) << "a refused add keeps the element";
    const filefposTYP next = drawing.GetPositionCount();
    EXPECT_TRUE(ChangeBuildingLoadTarget(drawing.getElement(loaded), false));
    EXPECT_TRUE(drawing.getElement(loaded)->IsDeleted());
    ASSERT_NE(PointAt(next), nullptr);
    EXPECT_EQ(PointAt(next)->mark, 0);
    EXPECT_EQ(PointAt(next)->num1, 0u);

    // One element is refused while the drawing is a modification drawing and accepted once the
    // flag is cleared, so the flag decides here and not the mark '2'.
    drawing.SetDoModyfikacji(true);
    const filefposTYP typed = PointOf(1072, '2', 0);
    EXPECT_FALSE(ChangeBuildingLoadTarget(drawing.getElement(typed), true)) << "a modification drawing";
    drawing.SetDoModyfikacji(false);
    EXPECT_TRUE(ChangeBuildingLoadTarget(drawing.getElement(typed), true));
}

// Outline, part and balcony share group 9, so what differs is only which of them is picked.
// Picking the part must leave the other two alone; picking the outline afterwards has to reach the
// balcony as well.
TEST_F(LoadTarget, ABuildingPartForTheBaseMapChangesOnlyTheParts) {
    const filefposTYP outline = LineOf(1060, 9), part = LineOf(1009, 9), balcony = LineOf(1067, 9);
    TVQadPickContext* ctx = vqObiekty->MakePickContext();
    ctx->positions = {part};
    DigitalFrm->JakoYQTBClick(1);
    // The positions are filled in again before each call, so the test does not depend on what the
    // step before left in the shared context.
    ctx->positions = {part};
    EXPECT_TRUE(DigitalFrm->OnGroupPicked(ctx));
    EXPECT_EQ(drawing.getElement(part)->hdr1, 5);
    EXPECT_EQ(drawing.getElement(outline)->hdr1, 0);
    EXPECT_EQ(drawing.getElement(balcony)->hdr1, 0) << "1067 is no building part";
    ctx->positions = {outline};
    EXPECT_TRUE(DigitalFrm->OnGroupPicked(ctx));
    EXPECT_EQ(drawing.getElement(outline)->hdr1, 5);
    EXPECT_EQ(drawing.getElement(balcony)->hdr1, 5) << "an outline for the base map takes the group";
    // Ends the pick command, so that it does not stay active after the test.
    vqad::driver::reset();
}

}  // namespace
