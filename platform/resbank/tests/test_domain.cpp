// The engine's domain work on the dictionary: label and text conversion through the description
// grammar, object types with their feature, label types of the polygon finder.
#include <gtest/gtest.h>

#include "zqsm/tests/dbtest_support.h"
#include "vqad/exports/vqad_labels.h"
#include "vqad/tests/label_fixtures.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_znajdz_polygon.h"
#include "vqad/model/mb_elements.h"
#include "resbank/resbank_exports.h"
#include "resbank/rsc_abstract.h"
#include "resbank/rsc_dictionary.h"
#include "resbank/rsc_start.h"
#include "vqad/tools/mzatrfeat.h"
#include "testing/test_support.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// The dictionary started on a test database through the host INI; stopped again afterwards.
class Domain : public ::testing::TestWithParam<doa::Backend> {
protected:
    // The INI file and VQAD_INI must both be in place before _ddlRSC_Init, which finds its
    // database through them. A fatal failure here skips the test body, but GoogleTest still runs
    // TearDown.
    void SetUp() override {
        VQ_REQUIRE_DB(db);
        ::setenv("VQAD_INI", (dir.path() / "vqad.ini").c_str(), 1);
        doa::WriteDatabaseSettings(dir.path() / "vqad.ini", db.Settings(), "Resbank");
        ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
    }
    void TearDown() override {
        _ddlRSC_UnInit(0);
        ::unsetenv("VQAD_INI");
    }

    // Fixture members are destroyed after TearDown, so the dictionary is stopped while its
    // database and INI folder still exist.
    dbtest::TestDatabase db{GetParam()};
    vqtest::TempDir dir;
};

using labeltest::Line;
using labeltest::Text;
using labeltest::Value;

TEST_P(Domain, PipeLabelsThroughTheGrammar) {
    struct Case {
        std::vector<std::pair<double, std::string>> labels;  // position along the line, text
        // Tells the converter at which end of the text to expect a signature. "GK.6640-12/2020 st
        // 200" converts with sigBegin set, but the same text with both flags off gives 4504.
        bool sigBegin, sigEnd;
        int code;
        // A "-" is what Value yields for a missing attribute, and also for a line without a set,
        // which is how the failing rows can be checked by the same three lines.
        std::string material, diameter, signature;
        // When the fault lies between labels, both are named: "PE" with "110 200" reports 0 and 1,
        // while "PE" with "fi110" reports only 1.
        std::vector<std::size_t> problems;  // label indexes
    } cases[] = {
        {{{10, "PE 110"}}, false, false, 0, "1", "110", "-", {}},
        {{{60, "110"}, {10, "PE"}}, false, false, 0, "1", "110", "-", {}},  // taken along the line
        {{{10, "GK.6640-12/2020 st 200"}}, true, false, 0, "3", "200", "GK.6640-12/2020", {}},
        {{{10, "st 200 GK.6640-12/2020"}}, false, true, 0, "3", "200", "GK.6640-12/2020", {}},
        {{{10, "GK.6640-12/2020 st 200"}}, false, false, 4504, "-", "-", "-", {0}},
        {{{10, "PE"}}, false, false, 4504, "-", "-", "-", {0}},
        {{{10, "PE"}, {50, "110 200"}}, false, false, 4504, "-", "-", "-", {0, 1}},
        {{{10, "miedź"}, {50, "110"}}, false, false, 4507, "-", "-", "-", {0}},
        {{{10, "PE"}, {50, "fi110"}}, false, false, 5000, "-", "-", "-", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.front().second);
        TMBLineElement line = Line(1700);
        std::vector<TMBTextElement> texts;
        for (const auto& [x, s] : c.labels) texts.push_back(Text(x, s));
        std::vector<TMBElement*> labels, problems;
        // Pointers are taken only after texts is completely filled, since a push_back that
        // reallocates would leave earlier ones dangling.
        for (TMBTextElement& t : texts) labels.push_back(&t);
        std::string message;
        // With nullptr as the target set, the attributes go to the line itself, so the checks
        // below read them back from there.
        EXPECT_EQ(vqad::ConvertLabelToAttributes(nullptr, &line, labels, c.sigBegin, c.sigEnd, problems, message), c.code);
        const TVQAtryb* set = line.Getmzatryb();
        EXPECT_EQ(Value(set, 121), c.material);
        EXPECT_EQ(Value(set, 122), c.diameter);
        EXPECT_EQ(Value(set, 998), c.signature);
        std::vector<TMBElement*> want;
        for (std::size_t i : c.problems) want.push_back(labels[i]);
        // Compares the pointers in order, so the converter must report the caller's own elements
        // in the sequence they were passed.
        EXPECT_EQ(problems, want);
        if (c.code == 0) {
            EXPECT_TRUE(message.empty());
            ASSERT_NE(set->Find(1), nullptr);
            EXPECT_EQ(set->Find(1)->PlacementCount(), c.labels.size()) << "a placement at every label";
        } else {
            EXPECT_FALSE(message.empty());
            EXPECT_EQ(set, nullptr) << "a failure leaves the line as it was";
        }
    }
}

// A set given by the caller takes the result instead of the line: the new attributes join what it
// already holds, and the line gets no set.
TEST_P(Domain, IntoAGivenSetTheLineStays) {
    TMBLineElement line = Line(1700);
    TMBTextElement t = Text(5, "PCV 160");
    TVQAtryb set;
    set.SetText(6, "kept");
    std::vector<TMBElement*> problems;
    std::string message;
    ASSERT_EQ(vqad::ConvertLabelToAttributes(&set, &line, {&t}, false, false, problems, message), 0);
    EXPECT_EQ(Value(&set, 121), "2");
    EXPECT_EQ(Value(&set, 122), "160");
    EXPECT_EQ(Value(&set, 6), "kept");
    EXPECT_EQ(line.Getmzatryb(), nullptr);
}

// Texts that fit the grammar are split into attributes: "12.5/11.0" fills 2 and 3, and the decimal
// comma of "12,5" is stored as a point. A plain word such as "wodomierz" goes whole into attribute
// 17.
TEST_P(Domain, TextsThroughTheGrammarElseLabel) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::pair<std::uint16_t, std::string>> values;
    } cases[] = {
        {{"PE 110"}, {{121, "1"}, {122, "110"}}},
        {{"12.5/11.0"}, {{2, "12.5"}, {3, "11.0"}}},
        {{"12,5"}, {{2, "12.5"}}},
        {{"wodomierz"}, {{17, "wodomierz"}}},
        {{"PE 110", "7.25"}, {{121, "1"}, {122, "110"}, {2, "7.25"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front());
        std::vector<TMBTextElement> texts;
        for (const std::string& s : c.texts) texts.push_back(Text(1, s));
        std::vector<TMBElement*> elements, used;
        for (TMBTextElement& t : texts) elements.push_back(&t);
        TVQAtryb set;
        std::string message;
        ASSERT_TRUE(vqad::TextToAttributes(set, elements, 1700, used, message)) << message;
        EXPECT_EQ(used, elements);
        // The count catches extra attributes, which the lookups by id below would miss.
        EXPECT_EQ(set.Count(), c.values.size());
        for (const auto& [id, text] : c.values) EXPECT_EQ(Value(&set, id), text) << id;
    }
}

TEST_P(Domain, ObjectTypeTakesItsFeature) {
    TVQadObiekty& o = VQadObiekty();
    TMBLineElement line = Line(0);
    // Colour 9 and weight 7 differ from the feature's 3 and 1, so the checks show that the
    // assignment really overwrote them.
    line.Setcolor(9);
    line.weight = 7;
    EXPECT_EQ(o.AssignObjectType(1001, 0, &line), 1);
    EXPECT_EQ(line.Getobiekt_typid(), 1001);
    EXPECT_EQ(line.Getcolor(), 3);
    EXPECT_EQ(line.weight, 1);
    EXPECT_EQ(line.level, 57);
    // A refused type must change nothing: the line keeps type 1001 and its colour from the call
    // before.
    EXPECT_EQ(o.AssignObjectType(4321, 0, &line), 0) << "a type the dictionary does not know";
    EXPECT_EQ(line.Getobiekt_typid(), 1001);
    EXPECT_EQ(line.Getcolor(), 3);

    // The builder starts with the type's feature too.
    const DPoint2d pts[] = {{0, 0}, {1, 1}};
    TMBElement* built = o.NewObjectLine(1700, pts, 0, 2);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Getcolor(), 1);
    EXPECT_EQ(built->level, 63);
    o.EndBuild();
}

TEST_P(Domain, DescriptionParametersComeFromTheDictionary) {
    const RscFeature* f = rsc::Dictionary().GetDescriptionFeature(1740, 2);
    ASSERT_NE(f, nullptr);
    MZAtrFeat feat;
    ASSERT_TRUE(GetMZAtrFeat(1740, 2, feat));
    EXPECT_DOUBLE_EQ(feat.height, f->textHeight);
    // Only 0-2, 6-8 and 12-14 pass through; everything else becomes 15. For example 7 % 6 is 1, so
    // 7 stays, while 4 % 6 is 4, so 4 turns into 15.
    EXPECT_EQ(feat.justification, f->justification >= 0 && f->justification <= 14 && f->justification % 6 <= 2
                                      ? f->justification : 15);
    EXPECT_FALSE(GetMZAtrFeat(1740, 17, feat)) << "no description of that attribute";
    _ddlRSC_UnInit(0);
    EXPECT_FALSE(GetMZAtrFeat(1740, 2, feat)) << "no dictionary, no description";
    // Started again so that TearDown has a running dictionary to stop, as after the other tests.
    ASSERT_EQ(_ddlRSC_Init(0, false), 1);
}

TEST_P(Domain, FinderTakesLabelTypesFromTheDictionary) {
    TVQadZnajdzPolygon finder;
    ASSERT_TRUE(finder.typOpisu);
    EXPECT_EQ(finder.typOpisu(1001), 1006);
    EXPECT_EQ(finder.typOpisu(1060), 1072);
    EXPECT_EQ(finder.typOpisu(1030), 1031);
    // The answer 0 covers both a known type without a label and an unknown type such as 4321, so a
    // caller cannot tell them apart by it.
    EXPECT_EQ(finder.typOpisu(1700), 0) << "a pipe has no label of its own";
    EXPECT_EQ(finder.typOpisu(4321), 0);
}

// TEST_P bodies run only for an instantiated suite; the backend chosen here reaches the fixture
// through GetParam().
VQ_BOTH_BACKENDS(Domain);

}  // namespace
