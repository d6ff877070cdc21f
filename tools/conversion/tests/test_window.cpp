// The conversion window and its run over a main drawing with two reference drawings, the rule
// file through the window, and the rule editor.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "conv_fixture.h"
#include "tools/conversion/conversion_run.h"
#include "vqad/exports/vqad_obiekty.h"
#include "tools/conversion/obiektowanie.h"
#include "tools/conversion/obiektpar.h"
#include "vcl/text_file.h"
#include "vqad/tools/picks.h"
#include "vqad/intf/vqadintf.h"

// Runs the real window without a person: message boxes are recorded in boxes and answered with the
// current value of answer, which a test may change between steps. A test that counts boxes clears
// the list first, since earlier steps may have added to it.
class ConvWindow : public ConvTest {
protected:
    void SetUp() override {
        ConvTest::SetUp();
        // The function holds this and reads answer at the time of each call, so a value set later
        // in the test takes effect at once.
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return answer;
        });
        frm = new TObiektowanieFrm(nullptr);
        // The global pointer is set by hand because the test creates the window itself.
        ObiektowanieFrm = frm;
    }
    // The windows go before the base fixture is taken down. The editor may never have been opened;
    // deleting a null pointer does nothing. The cancel point is reset so that it cannot stop a run
    // in a later test.
    void TearDown() override {
        win::SetFileDialogAnswerer({});
        delete frm;
        delete ObiektParFrm.data();
        vqi->ScriptCancelAt(0);
        ConvTest::TearDown();
    }
    // A rule added through the window and applied through the editor.
    TObiektowanieItem* AddRule(std::uint16_t target, void (*set)(TObiektowanieItem&)) {
        // Adding leaves the new line as the selected one, which is how its rule is found.
        frm->DodajTBClick();
        TObiektowanieItem* r = frm->RuleOf(frm->LV()->selectedItems().front());
        r->obiekt = target;
        set(*r);
        // The rule was changed behind the window's back. The line's text and the editor's copy and
        // controls are brought in step with it, otherwise leaving the line would find a difference
        // and ask about it. No check runs here, so a test can also plant an invalid rule.
        frm->RefreshLine(r);
        ObiektParFrm->copy.CopyFields(*r);
        ObiektParFrm->LoadControls();
        ObiektParFrm->hide();
        return r;
    }
    // Finds the button by its object name and sends it a mouse click, so the connection from the
    // button to its handler is tested too. The ASSERT leaves only this helper, not the calling
    // test.
    void Click(const char* name) {
        auto* b = frm->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Reads one column from top to bottom, which is the order in which the run tries the rules.
    // Column 9 holds the order number.
    std::vector<std::string> Captions(int column) const {
        std::vector<std::string> out;
        for (int i = 0; i < frm->LV()->topLevelItemCount(); ++i)
            out.push_back(frm->LV()->topLevelItem(i)->text(column).toStdString());
        return out;
    }
    // Main road fixture: two reference drawings.
    struct Sources {
        // Positions of the elements in their own reference drawing: the first four in drawing 1,
        // the rest in drawing 2.
        filefposTYP red, text, typedLine, typedText, inne, circle, k1;
    };
    // Expects that references 1 and 2 are not attached yet. The mix covers an untyped line and
    // text, elements that have a type already, a circle that no rule in these tests accepts, and a
    // symbol named by digits for the K1 option.
    Sources Fill() {
        TMBFile& a = Ref(1, "a.dgn");
        TMBFile& b = Ref(2, "b.dgn");
        Sources s{};
        s.red = Add(a, Line({{0, 0}, {5, 0}}, 3));
        s.text = Add(a, Text("Lipowa", {1, 1}));
        auto* tl = Line({{0, 1}, {5, 1}}, 8);
        tl->obiekt_typid = 1500;
        s.typedLine = Add(a, tl);
        auto* tt = Text("typed", {2, 2}, 8);
        tt->obiekt_typid = 1500;  // no texts allowed
        s.typedText = Add(a, tt);
        auto* old = Line({{0, 2}, {5, 2}}, 3);
        old->obiekt_typid = 1928;  // counts as untyped
        s.inne = Add(b, old);
        s.circle = Add(b, Circle({9, 9}, 1));
        s.k1 = Symbol(b, "4321", {4, 4}, {});
        // The undo steps from building the drawings are dropped, so what can be undone later comes
        // from the run.
        a.ClearUndo();  // as drawings read from files
        b.ClearUndo();
        return s;
    }
    int answer = win::IDYES;
    std::vector<win::MessageBoxCall> boxes;
    TObiektowanieFrm* frm = nullptr;
};

TEST_F(ConvWindow, RunModesFirstRuleWinsAndOneUndo) {
    struct Case {
        int mode;
        bool k1, inne;
        size_t added;
        std::vector<std::uint16_t> types;  // of the main drawing's elements, in order
    };
    // Mode 0 leaves the elements typed 1500 alone, mode 1 brings the typed line over with its
    // type, and mode 2 converts typed elements by the rules. The line typed 1928 goes through the
    // rules in all three modes and becomes 1001 by its colour 3.
    const Case cases[] = {
        {0, false, false, 3, {1001, 1902, 1001}},
        {1, false, false, 4, {1001, 1902, 1500, 1001}},
        {2, true, true, 7, {1001, 1902, 1001, 1001, 1001, 1928, 1915}},  // the typed text has colour 8
    };
    for (const Case& c : cases) {
        // Every case starts from empty drawings. The references are detached before refs lets go
        // of them, so the main drawing keeps no link to them.
        drawing.DetachReference(1);
        drawing.DetachReference(2);
        refs.clear();
        drawing.Clear();
        frm->SetOptions({c.k1, c.inne, false, false, c.mode});
        // The button deletes the selected lines, so selecting all of them first empties the rule
        // list.
        frm->LV()->selectAll();
        frm->ToolbarButton973Click();
        AddRule(1001, [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 3; });
        AddRule(1001, [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 8; });
        AddRule(1902, [](TObiektowanieItem& r) { r.uTyp = true; r.typ = 17; });
        // The red line also fits this rule, but the colour rule stands earlier and wins; no
        // element ends up as 1060.
        AddRule(1060, [](TObiektowanieItem& r) { r.uTyp = true; r.typ = 3; });  // every line, but last
        const Sources s = Fill();
        const std::size_t stepsBefore = drawing.UndoStepCount();
        Click("KonwertujTB");
        std::vector<std::uint16_t> types;
        for (TMBElement* e : Live(drawing)) types.push_back(e->obiekt_typid);
        EXPECT_EQ(types, c.types) << c.mode;
        EXPECT_EQ(Live(drawing).size(), c.added) << c.mode;
        // The sources that were converted left their drawings; the rest stayed.
        EXPECT_TRUE(refs[0]->getElement(s.red)->IsDeleted());
        EXPECT_EQ(refs[0]->getElement(s.typedText)->obiekt_typid, 1500);  // a source keeps its type
        EXPECT_EQ(refs[0]->getElement(s.typedText)->IsDeleted(), c.mode == 2);
        // The circle fits no rule, so it is moved only when the option for unidentified elements
        // is on.
        EXPECT_EQ(refs[1]->getElement(s.circle)->IsDeleted(), c.inne);
        // The run changes the main drawing and both references, yet a single step covers it all.
        // The undo below must empty the main drawing and bring every source back.
        EXPECT_EQ(drawing.UndoStepCount(), stepsBefore + 1);
        EXPECT_EQ(drawing.LastUndoCaption(), "Przekładanie, obiektowanie");
        ASSERT_TRUE(drawing.Undo());
        EXPECT_TRUE(Live(drawing).empty()) << c.mode;
        for (const auto& r : refs)
            for (filefposTYP p = 1; p < r->ElementCount(); ++p)
                if (r->getElement(p)) {
                    EXPECT_FALSE(r->getElement(p)->IsDeleted()) << c.mode << " " << p;
                }
    }
}

// A cancelled run keeps what it has done. Each source is removed together with its own conversion,
// so 3 converted and 7 left make up the 10, and one undo gives all of them back.
TEST_F(ConvWindow, CancelStopsTheRunAndKeepsOneUndoStep) {
    AddRule(1001, [](TObiektowanieItem& r) { r.uTyp = true; r.typ = 3; });
    TMBFile& a = Ref(1);
    for (int i = 0; i < 10; ++i) Add(a, Line({{0.0 + i, 0}, {1.0 + i, 1}}));
    a.ClearUndo();
    vqi->ScriptCancelAt(4);
    frm->KonwertujTBClick();
    EXPECT_EQ(Live(drawing).size(), 3u);  // elements 1-3; the 4th report cancels
    EXPECT_EQ(Live(a).size(), 7u);
    EXPECT_EQ(drawing.LastUndoCaption(), "Przekładanie, obiektowanie");
    drawing.Undo();
    EXPECT_EQ(Live(a).size(), 10u);
}

TEST_F(ConvWindow, ASourceStaysWhenNotAllItsElementsWereAdded) {
    TMBFile& a = Ref(1);
    auto* tick = Line({{0, 0}, {0, 1}});
    tick->obiekt_typid = 1850;
    // No rules are added in this test: the symbol carries type 1850 itself, while the plain line
    // has neither a type nor a rule and must stay.
    const filefposTYP s = Symbol(a, "SKARP", {0, 0}, {tick, Line({{4, 4}, {5, 5}})}, 1850);
    const filefposTYP plain = Add(a, Line({{7, 7}, {8, 8}}));
    a.ClearUndo();
    ASSERT_TRUE(frm->CheckRules());
    const std::vector<TObiektowanieItem*> rules = frm->Rules();
    struct Case { int refuse; bool sourceGone; size_t mainAfter; };
    // The escarpment symbol converts by its own type into two new elements: the second refused
    // takes the first back.
    for (const Case& c : {Case{0, true, 2}, Case{2, false, 0}, Case{1, false, 0}}) {
        // Calls are counted from 1, so refuse 0 refuses nothing. With 2 the first element is
        // already in the drawing when the second fails, with 1 nothing has been added yet; both
        // must end with an empty main drawing and the source in place.
        int calls = 0;
        const TConversionStats st = RunConversion(drawing, CollectSources(drawing), rules, frm->Options(),
                                                  [&](TMBElement* e) -> std::uint32_t {
                                                      // Returning 0 tells the run that the element was not
                                                      // added.
                                                      if (++calls == c.refuse) return 0;
                                                      return drawing.addElement(e, nullptr, false);
                                                  });
        EXPECT_EQ(a.getElement(s)->IsDeleted(), c.sourceGone) << c.refuse;
        EXPECT_FALSE(a.getElement(plain)->IsDeleted());  // no rule for it
        EXPECT_EQ(Live(drawing).size(), c.mainAfter) << c.refuse;
        // The count is of sources, not of new elements: the symbol gives two elements but counts
        // as one.
        EXPECT_EQ(st.converted, c.sourceGone ? 1 : 0);
        // Restores the symbol for the next case, since a successful conversion has removed it.
        drawing.Undo();
    }
}

// Two different reasons are told apart: first there is no reference drawing at all, then there is
// one without elements. Neither leaves an undo step behind.
TEST_F(ConvWindow, NothingToConvertSaysSo) {
    frm->KonwertujTBClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Konwersja");
    EXPECT_NE(boxes[0].text.find("Brak plików do konwersji"), std::string::npos);
    Ref(1);
    frm->KonwertujTBClick();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Brak elementów w plikach do konwersji !");
    EXPECT_EQ(drawing.UndoStepCount(), 0u);
}

TEST_F(ConvWindow, AFailingRuleStopsTheRunAndIsSelected) {
    AddRule(1001, [](TObiektowanieItem& r) { r.uKolor = true; });
    AddRule(1001, [](TObiektowanieItem& r) { r.uWarstwa = true; });
    // Cleared so that the selection seen later can only come from the failed check.
    frm->LV()->clearSelection();
    Fill();
    Click("KonwertujTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Zaznaczono wybór po warstwie z importu ale jej nie wybrano !");
    EXPECT_EQ(boxes[0].caption, "Sprawdzanie poprawności parametrów konwersji");
    EXPECT_TRUE(frm->LV()->topLevelItem(1)->isSelected());
    EXPECT_TRUE(Live(drawing).empty());
    EXPECT_TRUE(frm->CheckRules());  // its layer filter went off
}

TEST_F(ConvWindow, OrderingEditingDeletingAndSorting) {
    AddRule(1001, [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 5; });
    AddRule(1060, [](TObiektowanieItem& r) { r.uKolor = true; r.uTyp = true; r.typ = 3; r.kolor = 1; });
    AddRule(1072, [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 7; });
    // The rule with two filters goes first, then colour 7, then colour 5, which puts the order
    // numbers as 2, 3, 1.
    ASSERT_TRUE(frm->OrderRules());
    EXPECT_EQ(Captions(9), (std::vector<std::string>{"2", "3", "1"}));  // order numbers travel with rules
    // Sorting by the "Lp" header changes the order the run tries.
    emit frm->LV()->header()->sectionClicked(9);
    EXPECT_EQ(Captions(9), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(frm->Rules().front()->obiekt, 1001);
    // Two lines selected: editing asks for one.
    frm->LV()->clearSelection();
    frm->LV()->topLevelItem(0)->setSelected(true);
    frm->LV()->topLevelItem(1)->setSelected(true);
    boxes.clear();
    Click("EdytujTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Wybierz tylko jedną linię w liście !");
    // The same two lines are still selected, so the button removes both and leaves the rule with
    // order number 3.
    Click("ToolbarButton973");
    EXPECT_EQ(Captions(9), (std::vector<std::string>{"3"}));
    // Identical rules: the ordering stops and selects the first of them.
    AddRule(1900, [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 7; });
    boxes.clear();
    EXPECT_FALSE(frm->OrderRules());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Parametr identyczny z następnym !");
    EXPECT_EQ(frm->LV()->selectedItems().size(), 1);
    EXPECT_EQ(frm->LV()->selectedItems().front()->text(9), "3");
}

TEST_F(ConvWindow, TheChangeQuestionCoversEveryEditedField) {
    AddRule(1001, [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 5; });
    AddRule(1060, [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 6; });
    // AddRule hides the editor, so it is shown again before a line is selected and its rule
    // becomes the current one.
    ObiektParFrm->show();
    frm->LV()->clearSelection();
    frm->LV()->topLevelItem(0)->setSelected(true);
    ASSERT_EQ(ObiektParFrm->current, frm->Rules()[0]);
    // No comes first because it leaves the rule at 1001, so the second round still has a change to
    // ask about. After Yes the rule is already 1915.
    for (int answerWith : {win::IDNO, win::IDYES}) {
        // The dictionary of the fixture returns this target when the editor's button asks for one.
        dictionary.chosen = 1915;
        ObiektParFrm->findChild<QPushButton*>("WybObB")->click();  // only the target changes
        answer = answerWith;
        boxes.clear();
        // Leaving the line is what brings the question.
        frm->LV()->clearSelection();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "W wybranej definicji zaszły zmiany.\nCzy chcesz je uaktualnić ?");
        EXPECT_EQ(frm->Rules()[0]->obiekt, answerWith == win::IDYES ? 1915 : 1001);
        // Selecting the line again loads the rule as it now stands, so a change answered with No
        // is gone from the editor.
        frm->LV()->topLevelItem(0)->setSelected(true);
    }
    boxes.clear();
    frm->LV()->clearSelection();  // nothing changed: no question
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ConvWindow, RuleFileThroughTheWindow) {
    const std::string path = (dir / "reguly.par").string();
    win::SetFileDialogAnswerer([&](const win::FileDialogCall& c) -> std::optional<std::string> {
        EXPECT_EQ(c.defaultExt, "par");
        return path;
    });
    AddRule(1001, [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 5; r.obrot = 45; });
    // The bar would split the style into two fields on reading, so saving must stop before it
    // creates the file.
    AddRule(1060, [](TObiektowanieItem& r) { r.uStyl = true; r.styl = "A|B"; });
    frm->SetOptions({true, false, true, false, 2});
    boxes.clear();
    Click("SaveTB");
    ASSERT_EQ(boxes.size(), 1u);  // a name the reader could not give back: nothing written
    // The message names the rule by its order number, so that it can be found in the list.
    EXPECT_NE(boxes[0].text.find("Lp 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The name is corrected in the rule itself, which is what the save reads; the editor is not
    // needed.
    frm->Rules()[1]->styl = "AB";
    Click("SaveTB");
    std::string bytes;
    ASSERT_TRUE(vcl::ReadWholeFile(path, 1 << 20, bytes));
    EXPECT_NE(bytes.find("\r\n# TrybVEKTA=2\r\n"), std::string::npos);
    // Read back into the list, answering No: the list and "cell names" go, the other boxes stay.
    frm->SetOptions({true, true, false, true, 1});
    answer = win::IDNO;
    Click("OpenTB");
    EXPECT_EQ(frm->LV()->topLevelItemCount(), 2);
    const TConversionOptions o = frm->Options();
    EXPECT_TRUE(o.celkiJakoK1);  // the file names it
    // One of these three is named in the file, the other two were on in the window. An option the
    // file does not name is therefore not switched off.
    EXPECT_TRUE(o.niezidentInne && o.zachowImp && o.zachowSymb);
    EXPECT_EQ(o.tryb, 2);
    EXPECT_DOUBLE_EQ(frm->Rules()[0]->obrot, 45.0);
    // Yes appends.
    answer = win::IDYES;
    // The two rules from the file join the two already listed, which makes 4.
    Click("OpenTB");
    EXPECT_EQ(frm->LV()->topLevelItemCount(), 4);
    // A file that cannot be read leaves the list as it was.
    const std::string missing = (dir / "brak.par").string();
    win::SetFileDialogAnswerer([&](const win::FileDialogCall&) -> std::optional<std::string> { return missing; });
    boxes.clear();
    Click("OpenTB");
    // The file is read before the list is touched, so a failure costs no rules and shows one
    // message.
    EXPECT_EQ(frm->LV()->topLevelItemCount(), 4);
    EXPECT_EQ(boxes.size(), 1u);
}

// Adds nothing to the fixture; the separate name only groups the editor's tests.
class ConvEditor : public ConvWindow {};

TEST_F(ConvEditor, K1CodeIsTheItemsCodeAndLoadStoreRoundTrip) {
    Add(drawing, Line({{0, 0}, {1, 1}}));  // the lists come from a drawing with elements
    TObiektowanieItem* r = AddRule(1060, [](TObiektowanieItem& x) {
        x.uWarstwa = x.uTyp = x.uKolor = x.uGrubosc = x.uStyl = true;
        x.typ = 16;
        x.kolor = 9;
        x.grubosc = 3;
        x.styl = "2";
        x.pochK1 = 4;
        x.konstr = 2;
        x.obrot = 180;
    });
    TObiektParFrm* ed = ObiektParFrm;
    ed->copy.CopyFields(*r);
    ed->LoadControls();
    // Codes 1, 2, 4, ... have texts (3 has none): code 4 is the third item.
    EXPECT_EQ(ed->PochK1CmB->currentText().toStdString(), "4 poch 4");
    EXPECT_EQ(ed->PochK1CmB->currentIndex(), 2);
    EXPECT_TRUE(ed->Luk->isChecked());
    // isHidden tells whether the control itself was hidden. The editor's window is hidden by
    // AddRule, and isVisible would be false for everything in it.
    EXPECT_FALSE(ed->KonstrCmB->isHidden());
    // Stores the controls into the editor's copy, not into the rule, so comparing the two shows
    // whether loading and storing lost a field.
    ed->StoreControls();
    EXPECT_TRUE(ed->copy.SameEdit(*r));
    ed->PochK1CmB->setCurrentIndex(3);
    ed->StoreControls();
    EXPECT_EQ(ed->copy.pochK1, 5);
    // Another target hides the construction and stores it as 0.
    dictionary.chosen = 1001;
    ed->findChild<QPushButton*>("WybObB")->click();
    EXPECT_TRUE(ed->KonstrCmB->isHidden());
    ed->StoreControls();
    EXPECT_EQ(ed->copy.konstr, 0);
}

// The elements are in the reference drawings, the main drawing is empty: the origins still come
// from the dictionary, and a code the person left alone goes through "Zastosuj", a change of line
// and the run as it was, also one the list has no text for.
TEST_F(ConvEditor, AnEmptyMainDrawingKeepsTheRulesK1Origin) {
    struct Case {
        std::uint16_t k1;
        const char* shown;
    };
    // Code 4 has a text in the list and code 3 has none. For 3 the box shows nothing, so a code
    // taken from the shown item would be lost on storing.
    for (const Case& k : {Case{4, "4 poch 4"}, Case{3, ""}}) {
        SCOPED_TRACE(k.k1);
        frm->LV()->selectAll();
        frm->ToolbarButton973Click();
        drawing.DetachReference(1);
        drawing.DetachReference(2);
        refs.clear();
        drawing.Clear();
        TObiektowanieItem* r = AddRule(1001, [](TObiektowanieItem& x) {
            x.uKolor = true;
            x.kolor = 3;
        });
        r->pochK1 = k.k1;  // as a rule file gives it
        // The code was set after AddRule had filled the editor, so the copy and the controls are
        // loaded once more.
        ObiektParFrm->copy.CopyFields(*r);
        ObiektParFrm->LoadControls();
        Fill();
        ASSERT_TRUE(Live(drawing).empty());
        Click("EdytujTB");
        TObiektParFrm* ed = ObiektParFrm;
        ASSERT_TRUE(ed->isVisible());
        EXPECT_EQ(ed->PochK1CmB->count(), 13) << "codes 1 to 14 but 3";
        EXPECT_EQ(ed->PochK1CmB->currentText().toStdString(), k.shown);
        boxes.clear();
        // Applying without any change must write back the same code, also when the box is blank.
        ed->findChild<QPushButton*>("ZastosujTB")->click();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(r->pochK1, k.k1);
        frm->LV()->clearSelection();  // leaving the line asks nothing: nothing was changed
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(r->pochK1, k.k1);
        ed->hide();
        Click("KonwertujTB");
        std::vector<const TMBElement*> converted;  // by the rule; typed sources come over as they are
        for (const TMBElement* e : Live(drawing))
            if (e->obiekt_typid == 1001) converted.push_back(e);
        ASSERT_FALSE(converted.empty());
        for (const TMBElement* e : converted) {
            // The K1 origin is stored in the converted element as the text of attribute 16. An
            // element without attributes gives null here and fails the test instead of crashing
            // it.
            const TVQAtrybValue* v = e->Getmzatryb() ? e->Getmzatryb()->Find(16) : nullptr;
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->text, std::to_string(k.k1));
        }
    }
}

TEST_F(ConvEditor, ApplyChecksAndRestore) {
    TObiektowanieItem* r = AddRule(1001, [](TObiektowanieItem&) {});
    TObiektParFrm* ed = ObiektParFrm;
    ASSERT_EQ(ed->current, r);
    // The cell filter is switched on without a name so that the check fails while a valid change
    // of the style waits in the same editor.
    ed->cellNmChB->setChecked(true);
    ed->StylChB->setChecked(true);
    ed->Styl->setEditText("  kreska  ");
    boxes.clear();
    ed->findChild<QPushButton*>("ZastosujTB")->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Nieokreślona nazwa celki !");
    EXPECT_EQ(boxes[0].caption, "Dodawanie parametrów konwersji");
    // The check works on the editor's copy and the rule is written only after it passes, so the
    // style is not taken over either.
    EXPECT_FALSE(r->uStyl);  // the rule stays as it was
    ed->cellNmChB->setChecked(false);
    ed->findChild<QPushButton*>("ZastosujTB")->click();
    EXPECT_TRUE(r->uStyl);
    // The outer blanks typed into the box are dropped before the name reaches the rule and column
    // 6 of the list.
    EXPECT_EQ(r->styl, "kreska");
    EXPECT_EQ(frm->LV()->topLevelItem(0)->text(6).toStdString(), "kreska");
    ed->StylChB->setChecked(false);
    // Restoring goes back to the rule as last applied, so the style flag that was cleared but not
    // applied returns.
    ed->findChild<QPushButton*>("RestoreTB")->click();
    EXPECT_TRUE(ed->StylChB->isChecked());
    // Closing empties the style and cell lists; opening an empty one fills them again.
    ed->show();
    ed->close();
    EXPECT_EQ(ed->Styl->count(), 0);
    ed->Styl->showPopup();
    // Line styles 0 to 7 fill the first eight items, so item 7 reads "7"; further names may follow
    // them.
    EXPECT_GE(ed->Styl->count(), 8);
    EXPECT_EQ(ed->Styl->itemText(7).toStdString(), "7");
    ed->Styl->hidePopup();
}

TEST_F(ConvEditor, PointingTakesTheFilters) {
    TMBFile& main = drawing;
    // The element stores only the layer number 4. The name that the filter needs comes from this
    // table.
    main.WarImport().Put({4, "Sieci", {}});
    auto* l = Line({{0, 0}, {1, 1}}, 6);
    l->weight = 2;
    l->warstwa = 4;
    l->obiekt_typid = 1500;
    const filefposTYP pl = Add(main, l);
    auto def = std::make_shared<TMBCellDef>();
    // The symbol gets its name through the shared definition, and that is where pointing has to
    // look for it.
    def->name = "STUDNIA";
    auto* c = new TMBCellElement(MBK_CELL);
    c->SetDefinition(def);
    const filefposTYP pc = Add(main, c);
    struct Case {
        const char* name;
        filefposTYP pos;
        std::uint16_t target;
        std::int16_t typ;
        bool layer, style, cell, weight;
        std::uint16_t targetAfter;
        std::string styl, cellNm;
    };
    // Without a target, pointing at the line takes layer, style, weight and also its type 1500 as
    // the target. With 1001 chosen already, only type and style are taken and the target stays.
    // The symbol has no type of its own, so its target remains 0.
    const Case cases[] = {
        {"line, no target", pl, 0, 3, true, true, false, true, 1500, "0", ""},
        {"line, target kept", pl, 1001, 3, false, true, false, false, 1001, "0", ""},
        {"symbol: the definition's name", pc, 0, 2, true, false, true, false, 0, "0", "STUDNIA"},
    };
    TObiektParFrm* ed = ObiektParFrm;
    for (const Case& k : cases) {
        // A fresh copy is loaded into the controls for each case, otherwise filters taken from the
        // previous element would still be on.
        ed->copy = TObiektowanieItem();
        ed->copy.obiekt = k.target;
        ed->LoadControls();
        // The context is filled by hand with one position, in place of a pick with the mouse.
        TVQadPickContext* ctx = vqObiekty->MakePickContext();
        ctx->positions = {k.pos};
        ASSERT_TRUE(ed->OnElementPicked(ctx)) << k.name;
        const TObiektowanieItem& got = ed->copy;
        EXPECT_EQ(got.typ, k.typ) << k.name;
        EXPECT_EQ(got.uWarstwa, k.layer) << k.name;
        EXPECT_EQ(got.uStyl, k.style) << k.name;
        EXPECT_EQ(got.uCellNm, k.cell) << k.name;
        EXPECT_EQ(got.uGrubosc, k.weight) << k.name;
        EXPECT_EQ(got.obiekt, k.targetAfter) << k.name;
        // A value is compared only where its filter was taken; elsewhere the case says nothing
        // about it.
        if (k.style) {
            EXPECT_EQ(got.styl, k.styl) << k.name;
        }
        if (k.cell) {
            EXPECT_EQ(got.cellNm, k.cellNm) << k.name;
        }
        if (k.layer) {
            // The symbol was given no layer, so its layer filter goes on with an empty name.
            EXPECT_EQ(got.warstwa, k.pos == pl ? "Sieci" : "") << k.name;
        }
    }
}
