// What the duplicates, merge and overlap runs leave on the host's status line when they end.
#include <functional>
#include <string>

#include "tools/core/cleanup_run.h"
#include "vqad/driver.h"
#include "tools/tests/test_cleanup_fixture.h"

namespace {

namespace drv = vqad::driver;

// Fixture for the closing messages: a test builds lines, presses a button and compares the newest
// status text. The texts pile up across runs, so LastStatus takes the last one and must be read
// before the next click.
class RunReports : public CleanupTest {
public:
    // Gives an empty string when nothing was reported, because back() on an empty list is
    // undefined. A missing report then fails as a plain text mismatch.
    std::string LastStatus() const { return drv::statusTexts().empty() ? std::string() : drv::statusTexts().back(); }
    // Adds n identical lines. A nonzero registeredId goes to the first one alone; 0 leaves all of
    // them unregistered.
    void Copies(int n, std::uint32_t registeredId = 0) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t p = AddLine({{0, 0}, {5, 0}, {5, 5}});
            if (i == 0 && registeredId) drawing.UpdateIdentity(p, {registeredId, 0, 51});
        }
    }
};

TEST(CleanupCountText, PolishFormsOfTheNumber) {
    // The form depends on the last two digits: 22 ends with 2 and takes "obiekty", but 12, 14 and
    // 112 fall under the exception for 12 to 14 and take "obiektów".
    const std::pair<int, const char*> cases[] = {{1, "1 obiekt"},    {2, "2 obiekty"},   {4, "4 obiekty"},
                                                 {5, "5 obiektów"},  {12, "12 obiektów"}, {14, "14 obiektów"},
                                                 {22, "22 obiekty"}, {0, "0 obiektów"},  {112, "112 obiektów"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(CountText(n, "obiekt", "obiekty", "obiektów"), text) << n;
}

TEST_F(RunReports, DuplicatesSayHowManyWentOrWereSelected) {
    struct Case {
        const char* name;
        // A function and not ready data, so that a row's lines are added after the drawing has
        // been cleared for it.
        std::function<void(RunReports&)> build;
        bool toSelection;
        const char* said;
    };
    // One copy stays, so n copies report n - 1: three give 2, six give 5. The noun and its
    // adjective change form with that number.
    const Case cases[] = {
        {"three copies, one registered", [](RunReports& t) { t.Copies(3, 7); }, false,
         "Kasowanie dubli: usunięto 2 zdublowane obiekty."},
        {"six copies", [](RunReports& t) { t.Copies(6); }, false,
         "Kasowanie dubli: usunięto 5 zdublowanych obiektów."},
        {"into the selection", [](RunReports& t) { t.Copies(2); }, true,
         "Kasowanie dubli: dodano do selekcji 1 zdublowany obiekt."},
        {"no copies",
         [](RunReports& t) {
             // The same start and number of points with a different end must not count as a
             // duplicate.
             t.AddLine({{0, 0}, {5, 0}});
             t.AddLine({{0, 0}, {6, 0}});
         },
         false, "Kasowanie dubli: brak zdublowanych obiektów."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawing.Clear();
        c.build(*this);
        // Set for each row, otherwise the selection mode of the third row would carry over to the
        // fourth.
        Check("KasujDubleDoSelekcjiChB", c.toSelection);
        Click("KasujDubleTB");
        EXPECT_EQ(LastStatus(), c.said);
    }
    // The outcome goes to the status line alone, with no message box to dismiss.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RunReports, MergeSaysHowManyLinesJoined) {
    AddLine({{10, 10}, {11, 10}});  // alone: nothing to join
    Click("ScalajLinieTB");
    EXPECT_EQ(LastStatus(), "Scalanie linii: brak linii do scalenia.");

    // Three lines in a chain give two joins and the pair at y = 5 gives one, hence 3 objects
    // joined to 2 lines. With the lone line from above, three elements remain.
    AddLine({{0, 0}, {1, 0}});
    AddLine({{1, 0}, {2, 0}});
    AddLine({{2, 0}, {3, 1}});
    AddLine({{0, 5}, {1, 5}});
    AddLine({{1, 5}, {2, 5}});
    Click("ScalajLinieTB");
    EXPECT_EQ(LastStatus(), "Scalanie linii: dołączono 3 obiekty liniowe do 2 linii.");
    EXPECT_EQ(Live().size(), 3u);
}

TEST_F(RunReports, OverlapCheckSaysWhatItFoundAndDeleted) {
    // Collinear lines overlapping on 10 m without a common vertex: no shared segment.
    AddLine({{0, 0}, {30, 0}});
    AddLine({{20, 0}, {40, 0}});
    Click("CzKryciaObTB");
    EXPECT_TRUE(Findings().empty());
    EXPECT_EQ(LastStatus(), "Szukanie pokryć: brak częściowych pokryć i linii zdegenerowanych.");

    drawing.Clear();
    // The second line repeats one whole segment of this one and the third has two equal points,
    // which makes one overlap and one degenerate line.
    AddLine({{0, 0}, {1, 0}, {2, 0}});
    AddLine({{1, 0}, {2, 0}});
    AddLine({{7, 7}, {7, 7}});
    Click("CzKryciaObTB");
    EXPECT_EQ(Findings().size(), 2u);
    EXPECT_EQ(LastStatus(), "Szukanie pokryć: na liście błędów 2 błędy.");

    // The run before only listed its findings, so the same lines are still there for this one to
    // delete.
    Check("SprPokrUsunChB", true);
    Check("SprMIMYUsunChB", true);
    Click("CzKryciaObTB");
    EXPECT_EQ(LastStatus(), "Szukanie pokryć: usunięto 2 obiekty liniowe.");

    // The button's hint says which overlaps the check finds.
    vcl::TToolbarButton97* b = Open()->Button("CzKryciaObTB");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->toolTip().indexOf(QString::fromUtf8("wierzchołkami obu linii")), -1) << b->toolTip().toStdString();
}

}  // namespace
