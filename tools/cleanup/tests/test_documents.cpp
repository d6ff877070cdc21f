// Documents and origin from spot points, objects without a document.
#include "tools/tests/test_cleanup_fixture.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Builds spots with or without a document and reads back what the tool assigned to other elements.
class Documents : public CleanupTest {
protected:
    static OperatLink Doc(int number, int year) {
        OperatLink d;
        d.SetNumber(static_cast<std::int16_t>(number));
        d.SetYear(static_cast<std::int16_t>(year));
        d.SetMainPart("P");
        return d;
    }
    std::uint32_t AddSpot(DPoint2d at, const OperatLink* doc) {
        TMBPunktElement p;
        p.origin = at;
        p.obiekt_typid = 1002;
        p.Refresh();
        // A null doc leaves a spot that carries no document, which is enough for the origin mode.
        if (doc) p.SetDokSygn(*doc, 'K');
        return drawing.addElement(&p);
    }
    OperatLink DocOf(std::uint32_t pos) {
        // An element without a document yields a default OperatLink, so compare dokId with 0 where
        // absence itself is being tested.
        OperatLink d;
        drawing.getElement(pos)->GetDokSygn(&d, 'K');
        return d;
    }
    void PressDocuments() { Click("Kergi"); }
};

TEST_F(Documents, ObjectsTakeTheDocumentTheirSpotPointsShare) {
    const OperatLink a = Doc(12, 2010), b = Doc(13, 2011);
    AddSpot({0, 0}, &a);
    AddSpot({10, 0}, &a);
    AddSpot({10, 10}, &b);
    const std::uint32_t one = AddLine({{0, 0}, {10, 0}});
    const std::uint32_t two = AddLine({{10, 0}, {10, 10}});
    // Lies on two spots with document a but already has its own, so the press must leave it alone.
    const std::uint32_t had = AddLine({{0, 0}, {10, 0}, {20, 0}});
    const OperatLink own = Doc(99, 2000);
    Line(had)->SetDokSygn(own, 'K');
    // Cleared after the setup so that the count below covers the press alone.
    Findings().clear();
    PressDocuments();
    EXPECT_TRUE(DocOf(one) == a);
    EXPECT_EQ(Line(two)->dokId, 0u);  // two documents: none, one report naming it
    ASSERT_EQ(Findings().size(), 1u);
    EXPECT_EQ(Findings()[0].code, 5555);
    EXPECT_EQ(Findings()[0].text, "Obiekt jest oparty na pikietach z różnymi kergami");
    EXPECT_EQ(Findings()[0].positions, std::vector<std::uint32_t>{two});
    EXPECT_TRUE(DocOf(had) == own);
}

TEST_F(Documents, ToleranceAndTextsWithTheirOwnDocument) {
    const OperatLink a = Doc(12, 2010);
    // 0.005 from the line's end: outside the default tolerance, inside the widened 0.01.
    AddSpot({0.005, 0}, &a);
    const std::uint32_t line = AddLine({{0, 0}, {5, 5}});
    TMBTextElement t;
    t.origin = {50, 50};
    t.text = "123/2010 abc";
    t.obiekt_typid = 1008;
    t.Refresh();
    const std::uint32_t text = drawing.addElement(&t);
    t.text = "bez cyfr";
    t.origin = {60, 60};
    const std::uint32_t noDigits = drawing.addElement(&t);

    // With both options off nothing is assigned, so every dokId is still 0 and the second press
    // can process the same elements.
    PressDocuments();
    EXPECT_EQ(Line(line)->dokId, 0u);
    EXPECT_EQ(drawing.getElement(text)->dokId, 0u);

    Check("KergiSzukajDoCmChB", true);
    Check("KergiTekstyChB", true);
    PressDocuments();
    EXPECT_TRUE(DocOf(line) == a);
    // The text is cut after its last digit, so "123/2010 abc" is handed to the dictionary as
    // "123/2010 ZUDP" and gives number 123, year 2010.
    const OperatLink parsed = DocOf(text);
    EXPECT_EQ(parsed.GetNumber(), 123);
    EXPECT_EQ(parsed.GetYear(), 2010);
    EXPECT_NE(std::find(dictionary.parsed.begin(), dictionary.parsed.end(), "123/2010 ZUDP"), dictionary.parsed.end());
    EXPECT_EQ(drawing.getElement(noDigits)->dokId, 0u);  // the dictionary cannot read it
}

TEST_F(Documents, OriginFromSpotPointsUsesTheTypesOwnAttribute) {
    // No document is attached, because the origin depends on a spot being there and not on what it
    // carries.
    AddSpot({0, 0}, nullptr);
    const std::uint32_t plain = AddLine({{0, 0}, {3, 0}}, 500);
    const std::uint32_t network = AddLine({{0, 0}, {0, 3}}, 600);
    const std::uint32_t has16 = AddLine({{0, 0}, {-3, 0}}, 600);
    const std::uint32_t away = AddLine({{5, 5}, {6, 6}}, 500);
    // Type 600 now takes attribute 15, while type 500 falls back to 16.
    dictionary.keepsAttribute15 = {600};
    // Already has an origin in attribute 16, so it is skipped and gets no 15, although its type
    // would use that one.
    Line(has16)->Createmzatryb()->SetText(16, "2");
    // Closes the setup as a step of its own, so the undo below takes back only the assignment.
    drawing.MarkUndo("setup");
    Click("ToolbarButton972");
    EXPECT_EQ(Line(plain)->Getmzatryb()->Find(16)->text, "1");
    EXPECT_EQ(Line(network)->Getmzatryb()->Find(15)->text, "1");
    EXPECT_EQ(Line(has16)->Getmzatryb()->Find(15), nullptr);
    EXPECT_FALSE(Line(away)->Hasmzatryb());
    EXPECT_EQ(drawing.LastUndoCaption(), "Przypisywanie pochodzenia");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_FALSE(Line(plain)->Hasmzatryb());
}

TEST_F(Documents, EmptyDrawingGivesTheBox) {
    PressDocuments();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Brak obiektów w rysunku !");
}

TEST_F(Documents, ObjectsWithoutADocumentAreSelectedOrReported) {
    const OperatLink a = Doc(12, 2010);
    const std::uint32_t with = AddLine({{0, 0}, {1, 0}});
    Line(with)->SetDokSygn(a, 'K');
    const std::uint32_t without = AddLine({{0, 1}, {1, 1}});
    // With neither box checked the search changes nothing, which gives the later checks a known
    // starting state.
    Click("BezKERGTB");
    EXPECT_FALSE(Line(without)->IsSelected());
    EXPECT_TRUE(Findings().empty());
    Check("BezKERGSelChB", true);
    Check("BezKERGBlChB", true);
    Click("BezKERGTB");
    EXPECT_TRUE(Line(without)->IsSelected());
    EXPECT_FALSE(Line(with)->IsSelected());
    ASSERT_EQ(Findings().size(), 1u);
    EXPECT_EQ(Findings()[0].text, "Brak dokumentu !");
    EXPECT_EQ(Findings()[0].flag, 2);
    EXPECT_EQ(Findings()[0].positions, std::vector<std::uint32_t>{without});
}

}  // namespace
