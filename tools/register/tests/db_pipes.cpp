// Pipe elevation points on a test dictionary of either back end: the layer pairs come from the
// dictionary's table, the test adds the rows it needs.
#include <cmath>
#include <functional>
#include <numbers>

#include "zqsm/tests/dbtest_support.h"
#include "doa/doa.h"
#include "doa/doa_settings.h"
#include "register_fixture.h"
#include "resbank/resbank_exports.h"
#include "resbank/rsc_dictionary.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Runs each test against a dictionary in a test database of the back end given as parameter. The
// helpers are public because the case table's lambdas call them through a reference from outside
// the class.
class PipeElevations : public RegisterTest, public ::testing::WithParamInterface<doa::Backend> {
public:
    void SetUp() override {
        RegisterTest::SetUp();
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        // The settings have to be in the ini file before the dictionary is initialised on the next
        // line.
        doa::WriteDatabaseSettings(dir / "vqad.ini", db->Settings(), "Resbank");
        ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
        // Set only after a successful init: a failed ASSERT leaves SetUp earlier, and TearDown
        // then skips the matching un-init.
        initialised = true;
        rscLib = NewTRscAbstractStaticObiect();
        // Beside the shipped water pair (1741 points, 1700 pipes): a second water pipe layer, a
        // descriptive layer that is no pipe, and the sewer network's pair.
        auto* dict = dynamic_cast<rsc::TRscDictionary*>(rscLib);
        // The rows are inserted through the dictionary's own session, which only the concrete
        // class offers.
        ASSERT_NE(dict, nullptr);
        TOracleQuery ins;
        ins.Session = dict->Session();
        ins.SQL = "INSERT INTO ULMA4.MZ_RSC_V1 (NR_W, K1, SIEC, Z_SIECI, NAZWA, GESUT_OBIEKT) "
                  "VALUES (:NR, :K1, :SIEC, 0, :NAZWA, :G)";
        // 1702 has the same SIEC and GESUT_OBIEKT as the pipe layer 1701 and differs in number, K1
        // and name, yet the run must not take it for a pipe. 1742 belongs to network 2.
        const struct { int nr, k1, siec; const char* name; int g; } rows[] = {
            {1701, 522, 1, "Przewód wodociągowy rozdzielczy", 1},
            {1702, 523, 1, "Atrybuty opisowe", 1},
            {1742, 742, 2, "Rzędna kanalizacji", 8},
        };
        // One query object is executed three times, with all its variables bound again on each
        // pass.
        for (const auto& r : rows) {
            ins.SetVariable("NR", r.nr);
            ins.SetVariable("K1", r.k1);
            ins.SetVariable("SIEC", r.siec);
            ins.SetVariable("NAZWA", r.name);
            ins.SetVariable("G", r.g);
            ins.Execute();
        }
    }
    // The base teardown runs while the dictionary is still initialised. The database object is a
    // member, so it outlives both steps.
    void TearDown() override {
        RegisterTest::TearDown();
        if (initialised) _ddlRSC_UnInit(0);
    }

    // The upper elevation is attribute 2. Without a text the symbol gets no such attribute, which
    // is how the cases make an elevation that is still to be filled in.
    std::uint32_t Symbol(DPoint2d at, const char* upper = nullptr, std::uint16_t type = 1741) {
        const std::uint32_t p = AddCell(at, type);
        if (upper) El(p)->Createmzatryb()->SetText(2, upper);
        return p;
    }
    // Needs a symbol created with an upper text, since attribute 2 is used without a null check.
    void Describe(std::uint32_t symbol, DPoint2d at, double angle) {
        El(symbol)->Getmzatryb()->Find(2)->AddPlacementAt(at, angle, 15);
    }
    std::uint32_t Pipe(DPoint2d a, DPoint2d b, std::uint16_t type = 1700) { return AddLine({a, b}, type); }
    std::uint32_t PipeAt(DPoint2d through, double direction, std::uint16_t type = 1700) {
        const DPoint2d d{10 * std::cos(direction), 10 * std::sin(direction)};
        return Pipe({through.x - d.x, through.y - d.y}, {through.x + d.x, through.y + d.y}, type);
    }
    // Null when attribute 2 is missing, so checks that expect a newly made placement assert on it
    // before reading its point or angle.
    const TVQAtrybXYElement* Placement(std::uint32_t p) {
        const TVQAtrybValue* v = Value(p, 2);
        return v ? v->GetPlacement(0) : nullptr;
    }
    // Codes reported for a position, in order.
    std::vector<int> CodesAt(std::uint32_t pos) {
        // A finding that names several elements is counted for each of them.
        std::vector<int> out;
        for (const FakeFinding& f : Findings())
            if (std::find(f.positions.begin(), f.positions.end(), pos) != f.positions.end()) out.push_back(f.code);
        return out;
    }

    std::unique_ptr<dbtest::TestDatabase> db;
    bool initialised = false;
};

// build puts its elements into the common drawing around the origin o and stores their positions
// in at; check finds them there by the same index, so the order in the two lambdas must agree.
struct PipeCase {
    const char* name;
    std::function<void(PipeElevations&, DPoint2d o, std::vector<std::uint32_t>& at)> build;
    std::function<void(PipeElevations&, DPoint2d o, const std::vector<std::uint32_t>& at)> check;
};

// All cases lie in one drawing and are handled by a single run. Their origins are 60 apart, and
// the widest case reaches from o.x - 10 to o.x + 40, so it stays 10 clear of the next one's
// leftmost point at o.x + 50. A wider new case would disturb its neighbour.
TEST_P(PipeElevations, TheRunOverTheDrawing) {
    using T = PipeElevations;
    using V = std::vector<std::uint32_t>;
    const PipeCase cases[] = {
        {"a number on a symbol",
         [](T& t, DPoint2d o, V& at) {
             at = {t.Symbol(o), t.AddText(o, "123.45", 1741, 0.5)};
         },
         [](T& t, DPoint2d o, const V& at) {
             // The text is used up: its number becomes attribute 2 of the symbol, and the
             // placement takes over the text's point and angle.
             EXPECT_FALSE(t.Alive(at[1]));
             EXPECT_EQ(t.Attr(at[0], 2), "123.45");
             ASSERT_NE(t.Placement(at[0]), nullptr);
             EXPECT_EQ(t.Placement(at[0])->point, o);
             EXPECT_FLOAT_EQ(t.Placement(at[0])->angle, 0.5f);
             EXPECT_EQ(t.CodesAt(at[0]), std::vector<int>{4018});  // no pipe
         }},
        {"a word on a symbol",
         [](T& t, DPoint2d o, V& at) { at = {t.Symbol(o), t.AddText(o, "abc", 1741)}; },
         [](T& t, DPoint2d, const V& at) {
             // "abc" is no number, so the text survives and the symbol gets no elevation.
             EXPECT_TRUE(t.Alive(at[1]));
             EXPECT_FALSE(t.Attr(at[0], 2).has_value());
             EXPECT_EQ(t.CodesAt(at[1]), (std::vector<int>{3517, 4016}));
             EXPECT_TRUE(t.CodesAt(at[0]).empty());  // the symbol is told of once, through its text
         }},
        {"two symbols under a text",
         [](T& t, DPoint2d o, V& at) { at = {t.Symbol(o), t.Symbol(o), t.AddText(o, "12.5", 1741)}; },
         [](T& t, DPoint2d, const V& at) {
             EXPECT_TRUE(t.Alive(at[2]));
             ASSERT_EQ(t.CodesAt(at[2]), std::vector<int>{2012});
             // Picks out the finding that names the text alone, to check its wording as well as
             // its code.
             for (const FakeFinding& f : t.Findings())
                 if (f.positions == std::vector<std::uint32_t>{at[2]}) {
                     EXPECT_EQ(f.text, "Wiele syboli rz.przewodu w punkcie wstawienia tekstu");
                 }
         }},
        {"a lone number becomes a symbol",
         [](T& t, DPoint2d o, V& at) { at = {t.AddText(o, "95.10", 1741, 0.25)}; },
         [](T& t, DPoint2d o, const V& at) {
             // The element keeps its position number but changes type, so at[0] now refers to a
             // symbol.
             EXPECT_EQ(t.El(at[0])->Gettype(), MBK_SYMBOL);
             EXPECT_EQ(t.El(at[0])->Getobiekt_typid(), 1741);
             EXPECT_EQ(t.El(at[0])->Origin(), o);
             EXPECT_EQ(t.Attr(at[0], 2), "95.10");
         }},
        {"a symbol 0.3 m off its pipe",
         [](T& t, DPoint2d o, V& at) { at = {t.Symbol({o.x, o.y + 0.3}, "100.00"), t.Pipe({o.x - 10, o.y}, {o.x + 10, o.y})}; },
         [](T& t, DPoint2d o, const V& at) {
             // The symbol drops by 0.3 onto the pipe. It had no placement before; the new one
             // stands on the moved origin and takes the pipe's direction.
             EXPECT_EQ(t.El(at[0])->Origin(), o);
             ASSERT_NE(t.Placement(at[0]), nullptr);
             EXPECT_EQ(t.Placement(at[0])->point, o);
             EXPECT_FLOAT_EQ(t.Placement(at[0])->angle, 0.0f);
             EXPECT_TRUE(t.El(at[0])->IsSelected());
             EXPECT_EQ(t.CodesAt(at[0]), std::vector<int>{0});  // "Uaktualniony !"
         }},
        {"on two pipes: the one nearest the description",
         [](T& t, DPoint2d o, V& at) {
             // The description lies 0.5 from the horizontal pipe and 5 from the vertical one, so
             // its angle of 0.3 must turn to 0, not to 90 degrees.
             at = {t.Symbol(o, "101.00"), t.PipeAt(o, 0.0), t.PipeAt(o, 90 * kDeg, 1701)};
             t.Describe(at[0], {o.x + 5, o.y + 0.5}, 0.3);
         },
         [](T& t, DPoint2d, const V& at) { EXPECT_FLOAT_EQ(t.Placement(at[0])->angle, 0.0f); }},
        {"170 degrees on a pipe at 350: no turn",
         [](T& t, DPoint2d o, V& at) {
             at = {t.Symbol(o, "102.00"), t.PipeAt(o, 350 * kDeg)};
             t.Describe(at[0], o, 170 * kDeg);
         },
         [](T& t, DPoint2d, const V& at) {
             // 350 - 180 = 170, so the description already runs along the pipe, only the other way
             // round. It keeps its angle, and no update is reported.
             EXPECT_FLOAT_EQ(t.Placement(at[0])->angle, static_cast<float>(170 * kDeg));
             EXPECT_TRUE(t.CodesAt(at[0]).empty());
         }},
        {"a pipe at 200 degrees: the description reads at 20",
         [](T& t, DPoint2d o, V& at) { at = {t.Symbol(o, "103.00"), t.Pipe({o.x, o.y}, {o.x + 10 * std::cos(200 * kDeg), o.y + 10 * std::sin(200 * kDeg)})}; },
         [](T& t, DPoint2d, const V& at) {
             // Text at 200 degrees would stand upside down, so it is turned by half a circle: 200
             // - 180 = 20. The symbol sits on the pipe's first vertex here, not in its middle.
             ASSERT_NE(t.Placement(at[0]), nullptr);
             EXPECT_NEAR(t.Placement(at[0])->angle, 20 * kDeg, 1e-6);
         }},
        {"a short segment keeps the angle, the last one turns",
         [](T& t, DPoint2d o, V& at) {
             // Both symbols sit in the middle of a segment 0.1 long. The first pipe goes on with
             // another segment and the angle 1.0 stays; the second pipe has just this one segment,
             // which is also its last, and the angle becomes 0.
             at = {t.Symbol(o, "104.00"), t.AddLine({{o.x - 0.05, o.y}, {o.x + 0.05, o.y}, {o.x + 0.05, o.y + 10}}, 1700),
                   t.Symbol({o.x + 20, o.y}, "105.00"), t.Pipe({o.x + 19.95, o.y}, {o.x + 20.05, o.y})};
             t.Describe(at[0], o, 1.0);
             t.Describe(at[2], {o.x + 20, o.y}, 1.0);
         },
         [](T& t, DPoint2d, const V& at) {
             EXPECT_FLOAT_EQ(t.Placement(at[0])->angle, 1.0f);
             EXPECT_FLOAT_EQ(t.Placement(at[2])->angle, 0.0f);
         }},
        {"between two pipes, and another network's pipe ignored",
         [](T& t, DPoint2d o, V& at) {
             // The first symbol is 0.3 from a pipe on either side, so neither is nearer, and 4019
             // is expected. The second has lines of layers 1710 and 1702 running right through it
             // and must still be reported like a symbol without a pipe, with 4018.
             at = {t.Symbol(o, "106.00"), t.Pipe({o.x - 10, o.y - 0.3}, {o.x + 10, o.y - 0.3}),
                   t.Pipe({o.x - 10, o.y + 0.3}, {o.x + 10, o.y + 0.3}, 1701), t.Symbol({o.x + 30, o.y}, "107.00"),
                   t.PipeAt({o.x + 30, o.y}, 0.0, 1710), t.PipeAt({o.x + 30, o.y}, 0.0, 1702)};
             t.Describe(at[0], o, 0.0);
             t.Describe(at[3], {o.x + 30, o.y}, 0.0);
         },
         [](T& t, DPoint2d, const V& at) {
             EXPECT_EQ(t.CodesAt(at[0]), std::vector<int>{4019});
             EXPECT_EQ(t.CodesAt(at[3]), std::vector<int>{4018});
         }},
        {"the lower elevation becomes the upper",
         [](T& t, DPoint2d o, V& at) {
             at = {t.Symbol(o), t.PipeAt(o, 0.0)};
             // Attribute 3 holds the lower elevation. The symbol has no attribute 2, so the run is
             // expected to move the value there and remove the old attribute.
             t.El(at[0])->Createmzatryb()->SetText(3, "88.5");
         },
         [](T& t, DPoint2d, const V& at) {
             EXPECT_EQ(t.Attr(at[0], 2), "88.5");
             EXPECT_FALSE(t.Attr(at[0], 3).has_value());
         }},
        {"a line on an elevation layer",
         [](T& t, DPoint2d o, V& at) { at = {t.AddLine({o, {o.x + 1, o.y}}, 1741)}; },
         [](T& t, DPoint2d, const V& at) { EXPECT_EQ(t.CodesAt(at[0]), std::vector<int>{2003}); }},
    };
    // Positions are kept per case, because every case is built before the run and checked only
    // after it.
    std::vector<std::vector<std::uint32_t>> at(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) cases[i].build(*this, {60.0 * i + 20, 100}, at[i]);
    // Closes the building work as an undo step of its own, so that the count taken next can show
    // that the whole run adds exactly one step.
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    Click("rzpWykonajTB");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A failed ASSERT inside check leaves only that lambda, so the remaining cases are still
        // checked; the trace names the one that failed.
        cases[i].check(*this, {60.0 * i + 20, 100}, at[i]);
    }
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    EXPECT_EQ(drawing.LastUndoCaption(), "Analizuj i popraw rzędne przewodu");
}

// The same kinds of input as in the large test, with three options switched off: what was
// corrected there must now stay as it is. The three groups lie 100 apart so that they do not
// affect each other.
TEST_P(PipeElevations, OptionsOff) {
    const std::uint32_t bare = Symbol({0, 0}, "110.00");
    PipeAt({0, 0}, 0.0);
    const std::uint32_t lone = AddText({100, 0}, "5.5", 1741);
    const std::uint32_t off = Symbol({200, 0.3}, "111.00");
    PipeAt({200, 0}, 0.0);
    drawing.MarkUndo("setup");
    Check("rzpOpiszAtrChB", false);
    Check("rzpTekst2SymbolChB", false);
    Check("rzpRzut2PrzewChB", false);
    Click("rzpWykonajTB");
    // The symbol lies on its pipe and has an elevation but no placement. With the options on it
    // would get one, as in the 200 degree case; here the lack is reported instead.
    EXPECT_EQ(CodesAt(bare), std::vector<int>{3523});
    EXPECT_EQ(El(lone)->Gettype(), MBK_TEXT);
    // The number has no symbol under it and is not turned into one, so it stays a text with a
    // finding.
    EXPECT_EQ(CodesAt(lone), std::vector<int>{2012});
    EXPECT_EQ(El(off)->Origin(), (DPoint2d{200, 0.3}));  // not snapped
}

// Supplies the back ends as parameters; without an instantiation the TEST_P bodies above would not
// run at all.
VQ_BOTH_BACKENDS(PipeElevations);

}  // namespace
