// Network shapes to cells, network letters on pipe texts, and the signature checks.
#include <cmath>

#include "vcl/input_box.h"
#include "numerix/numerix.h"
#include "tools/tests/test_cleanup_fixture.h"
#include "vqad/vqmodel/operatlink.h"

namespace {

// Fixture that loads a small network dictionary over the base fixture, then lets each test add
// elements, press a toolbar button by its name and read back the drawing, the findings or the
// message boxes. AddShape returns the element's position, which tests use to look up the original,
// while CellAt finds the converted cell by its centre.
class Network : public CleanupTest {
protected:
    void SetUp() override {
        // This override hides the base version, so the base set-up has to be called explicitly.
        CleanupTest::SetUp();
        // Letters are counted from 1: type 700 has index 1 and gets W, type 800 has index 2 and
        // gets K.
        dictionary.letters = "WKG";
        // manhole layer 700 of network W (index 1); its cells 705 (505W), 704 (504W), 707 (507W)
        dictionary.networkIndex = {{700, 1}, {701, 1}, {800, 2}};
        // The number 507 plus the network letter W makes the key 507W, which leads to cell 707.
        dictionary.k1 = {{701, 507}};
        dictionary.byCode = {{"505W", 705}, {"504W", 704}, {"507W", 707}, {"506W", 700}, {"ZASW", 701}};
        dictionary.pipes = {800};
    }
    std::uint32_t AddShape(std::vector<DPoint2d> pts, std::uint16_t type) {
        TMBLineElement l(MBK_SHAPE);
        for (const DPoint2d& p : pts) l.add(p);
        l.obiekt_typid = type;
        l.Refresh();
        return drawing.addElement(&l);
    }
    // Five points from the lower left corner, the last repeating the first to close the ring. The
    // cell is later sought at (x + w/2, y + h/2), so Rect(10, 0, 0.6, 0.8) is found at (10.3,
    // 0.4).
    static std::vector<DPoint2d> Rect(double x, double y, double w, double h) {
        return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
    }
    // Returns the first live cell with its origin within 1e-9 of the point, or nullptr. The
    // tolerance absorbs rounding in the computed centre.
    const TMBCellElement* CellAt(double x, double y) {
        for (TMBElement* e : Live())
            if (auto* c = dynamic_cast<TMBCellElement*>(e); c && std::abs(c->origin.x - x) < 1e-9 && std::abs(c->origin.y - y) < 1e-9)
                return c;
        return nullptr;
    }
};

TEST_F(Network, ShapesBecomeCellsOfTheirCodes) {
    // The shapes stand 10 apart along x, so each centre identifies one result.
    const std::uint32_t square = AddShape(Rect(0, 0, 0.6, 0.6), 700);
    AddShape(Rect(10, 0, 0.6, 0.8), 700);
    // The sides differ by 0.009 here and by 0.011 in the next shape, which brackets a squareness
    // limit near 0.01.
    AddShape(Rect(20, 0, 0.6, 0.609), 700);      // still a square
    AddShape(Rect(30, 0, 0.6, 0.611), 700);      // a rectangle
    AddShape(Rect(40, 0, 0.6, 0.6), 701);        // numeric code 507
    // Moving the top right corner by tan(2°) makes the right side lean, so the corners there are
    // 92 and 88 degrees.
    const std::uint32_t skew = AddShape({{50, 0}, {51, 0}, {51 + std::tan(2 * M_PI / 180), 1}, {50, 1}, {50, 0}}, 700);
    // Nine vertices with the closing one, on a type that does convert for the ring of eleven
    // below. This shape must stay and give the one finding.
    const std::uint32_t nine = AddShape({{60, 0}, {61, 0}, {61, 1}, {60.5, 1.5}, {60, 1}, {60, 0.5}, {60.2, 0.2}, {60.1, 0.1}, {60, 0}}, 1777);
    std::vector<DPoint2d> eleven;
    for (int i = 0; i < 10; ++i) eleven.push_back({70 + std::cos(i * M_PI / 5), std::sin(i * M_PI / 5)});
    // The first vertex is copied, since computing it for i = 10 would leave a rounding error in
    // the sine and the ring would not close exactly.
    eleven.push_back(eleven.front());
    AddShape(eleven, 1777);
    // Closes the set-up as its own undo step, so the Undo at the end takes back the conversion
    // alone.
    drawing.MarkUndo("setup");
    Click("Lin2WlazyTB");

    const TMBCellElement* c = CellAt(0.3, 0.3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Getobiekt_typid(), 705);
    EXPECT_TRUE(c->IsSelected());
    EXPECT_DOUBLE_EQ(c->angle, 0.0);
    EXPECT_TRUE(drawing.getElement(square)->IsDeleted());
    EXPECT_EQ(CellAt(10.3, 0.4)->Getobiekt_typid(), 704);
    // The centre lies at 0.609 / 2 = 0.3045. The shape counts as a square and gets 705, while the
    // one with 0.611 gets 704.
    EXPECT_EQ(CellAt(20.3, 0.3045)->Getobiekt_typid(), 705);
    EXPECT_EQ(CellAt(30.3, 0.3055)->Getobiekt_typid(), 704);
    // This shape is a plain square too, yet the number listed for type 701 decides, not the
    // proportions.
    EXPECT_EQ(CellAt(40.3, 0.3)->Getobiekt_typid(), 707);
    EXPECT_FALSE(drawing.getElement(skew)->IsDeleted());  // 88 degrees: left alone, unreported
    EXPECT_FALSE(drawing.getElement(nine)->IsDeleted());
    ASSERT_NE(CellAt(70, 0), nullptr);
    EXPECT_EQ(CellAt(70, 0)->Getobiekt_typid(), 1777);
    ASSERT_EQ(Findings().size(), 1u);
    EXPECT_EQ(Findings()[0].code, 2013);
    EXPECT_EQ(Findings()[0].text, "Niznany zamknięty kształt na warstwie drzewa, włazu lub zasuwy");
    EXPECT_EQ(Findings()[0].positions, std::vector<std::uint32_t>{nine});
    EXPECT_EQ(drawing.LastUndoCaption(), "Konwertuj linie na włazy");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_FALSE(drawing.getElement(square)->IsDeleted());
}

TEST_F(Network, ARotatedSquareTakesTheAzimuthOfItsFirstSide) {
    const double a = 0.5;
    // n is u turned by 90 degrees and has the same length of 0.6, so the four corners form a true
    // square turned by a.
    const DPoint2d o(100, 100), u(0.6 * std::cos(a), 0.6 * std::sin(a)), n(-u.y, u.x);
    AddShape({o, {o.x + u.x, o.y + u.y}, {o.x + u.x + n.x, o.y + u.y + n.y}, {o.x + n.x, o.y + n.y}, o}, 700);
    Click("Lin2WlazyTB");
    const auto live = Live();
    ASSERT_EQ(live.size(), 1u);
    const auto* c = dynamic_cast<const TMBCellElement*>(live[0]);
    ASSERT_NE(c, nullptr);
    // The expected angle comes from dpmAzymut and not from a, so the test does not depend on where
    // an azimuth starts or which way it grows.
    EXPECT_NEAR(c->angle, dpmAzymut(o, {o.x + u.x, o.y + u.y}), 1e-12);
}

TEST_F(Network, LettersOnlyOnPipeTextsEndingWithADigit) {
    auto text = [&](const char* s, std::uint16_t type) {
        TMBTextElement t;
        t.text = s;
        t.obiekt_typid = type;
        t.Refresh();
        return drawing.addElement(&t);
    };
    // Apart from a, each text misses one condition: b and c do not end with a digit, d is empty
    // and e has a type outside the pipes.
    const std::uint32_t a = text("150", 800), b = text("150K", 800), c = text("PE", 800), d = text("", 800),
                        e = text("150", 1008);
    dictionary.networkIndex[801] = 9;  // beyond the letters the dictionary holds
    // Without this, the text of type 801 would stay unchanged merely for not being a pipe, and the
    // index 9 would go untested.
    dictionary.pipes.insert(801);
    const std::uint32_t f = text("75", 801);
    Click("DodLitTB");
    auto s = [&](std::uint32_t p) { return static_cast<TMBTextElement*>(drawing.getElement(p))->text; };
    EXPECT_EQ(s(a), "150K");
    EXPECT_EQ(s(b), "150K");
    EXPECT_EQ(s(c), "PE");
    EXPECT_EQ(s(d), "");
    EXPECT_EQ(s(e), "150");
    EXPECT_EQ(s(f), "75");
    EXPECT_EQ(drawing.LastUndoCaption(), "Dodaje literę sieci do tekstów");
}

TEST_F(Network, SignatureTestShowsTheDictionarysReading) {
    std::vector<vcl::InputBoxCall> asked;
    std::optional<std::string> answer = "123/2010";
    // The lambda reads answer by reference, so each assignment below changes the next reply. It
    // also refers to locals, so it is removed before the test returns.
    vcl::SetInputBoxAnswerer([&](const vcl::InputBoxCall& c) {
        asked.push_back(c);
        return answer;
    });
    Click("ToolbarButton973");
    answer = "zle";
    Click("ToolbarButton973");
    // An empty optional stands for a cancelled prompt: three prompts are expected but just two
    // message boxes.
    answer.reset();
    Click("ToolbarButton973");
    vcl::SetInputBoxAnswerer({});
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].prompt, "Podaj sygnaturę:");
    EXPECT_EQ(asked[1].value, "123/2010");  // the last one offered again
    EXPECT_EQ(asked[2].value, "zle");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text.rfind("Po analizie i złożeniu: ", 0), 0u);
    EXPECT_EQ(boxes[0].caption, "Poprawność sygnatury");
    EXPECT_EQ(boxes[1].text, "Nie rozpoznano: zle");
    // The bits 0xF0 of a Windows box style select the icon, and 0x10 is the error icon.
    EXPECT_EQ(boxes[1].style & 0xF0, 0x10u);
}

TEST_F(Network, EveryFaultyDocumentIsOneReportOverItsObjects) {
    // bad and same share year and number and differ in the main part alone, so the test also shows
    // that findings are grouped by the whole signature.
    OperatLink bad, same, good;
    for (OperatLink* l : {&bad, &same, &good}) l->SetYear(2010);
    bad.SetNumber(1);
    same.SetNumber(1);
    same.SetMainPart("X");
    good.SetNumber(2);
    std::vector<std::uint32_t> badOnes;
    // A large group must still arrive as one finding that holds all 300 positions in order.
    for (int i = 0; i < 300; ++i) {
        badOnes.push_back(AddLine({{double(i), 0}, {double(i), 1}}));
        Line(badOnes.back())->SetDokSygn(bad, 'K');
    }
    const std::uint32_t s = AddLine({{0, 5}, {1, 5}});
    Line(s)->SetDokSygn(same, 'K');
    const std::uint32_t g = AddLine({{0, 6}, {1, 6}});
    Line(g)->SetDokSygn(good, 'K');
    dictionary.validation[bad.ToText()] = "Błędna sygnatura";
    dictionary.validation[same.ToText()] = "Uwaga: brak w bazie";
    Click("ToolbarButton978");
    ASSERT_EQ(Findings().size(), 2u);
    std::vector<FakeFinding> f = Findings();
    // The order of the two findings is left open, so the larger group is moved to the front of the
    // copy before comparing.
    if (f[0].positions.size() < f[1].positions.size()) std::swap(f[0], f[1]);
    EXPECT_EQ(f[0].positions, badOnes);
    EXPECT_EQ(f[0].text, "Błędna sygnatura");
    EXPECT_EQ(f[0].code, 2014);
    // The plain error carries flag 2, the text starting with "Uwaga:" carries 0.
    EXPECT_EQ(f[0].flag, 2);
    EXPECT_EQ(f[1].positions, std::vector<std::uint32_t>{s});
    EXPECT_EQ(f[1].flag, 0);

    // The dictionary still holds both faulty signatures, but with no objects left nothing may be
    // reported.
    drawing.Clear();
    Findings().clear();
    Click("ToolbarButton978");
    EXPECT_TRUE(Findings().empty());
}

}  // namespace
