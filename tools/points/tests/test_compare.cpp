// Passing a survey point's register data to another point: the two picks, the comparison window
// answered as a user would, and what lands in the target point.
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "tools/points/a_comparepunkt.h"
#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "tools/tests/plugin_fixture.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace drv = vqad::driver;

namespace {

class PointTransfer : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The tool is driven by data points, so a view is opened for the test and closed again in
        // TearDown.
        VQadGlobal().View(0);
    }
    void TearDown() override {
        // The answerer is static and its lambdas capture locals of the test body by reference;
        // left in place, it would be called with dead references by a later test.
        TComparePunktFrm::SetAnswerer({});
        PluginTest::TearDown();
        VQadGlobal().CloseView(0);
    }
    // The scratch point is only a means to get a document id from the year and number; it never
    // enters the drawing.
    std::uint32_t Document(std::int16_t year, std::int16_t number) {
        OperatLink l;
        l.SetYear(year);
        l.SetNumber(number);
        l.SetMainPart("P.1465");
        TMBPunktElement scratch;
        return scratch.SetDokSygn(l, 'K');
    }
    // Returns the file position, by which tests fetch the element again later. With an empty
    // attribute list no set is created at all, which is what a source without attributes needs;
    // doc 0 means no document.
    filefposTYP AddPoint(DPoint2d at, std::uint32_t doc, std::vector<std::pair<std::uint16_t, const char*>> attrs,
                         TMBFile* into = nullptr) {
        auto* p = new TMBPunktElement();
        p->Setorigin(at);
        p->obiekt_typid = 1004;
        p->dokId = doc;
        if (!attrs.empty()) {
            TVQAtryb* set = p->Createmzatryb();
            for (auto [id, text] : attrs) set->Add(id, text);
        }
        p->Refresh();
        return (into ? *into : drawing).addElement(p, nullptr, false);
    }
    // Looks the element up on each call, because a transfer replaces the target with a clone and a
    // pointer kept from before would be stale.
    TMBElement* El(filefposTYP pos) const { return drawing.getElement(pos); }
    std::string Attr(filefposTYP pos, std::uint16_t id) const {
        const TVQAtryb* s = El(pos)->Getmzatryb();
        const TVQAtrybValue* v = s ? s->Find(id) : nullptr;
        // The marker tells a missing attribute from one that holds empty text.
        return v ? v->text : "<none>";
    }
    // Runs the tool over source and target with the window answered by `answer`.
    void Transfer(filefposTYP source, filefposTYP target, TComparePunktFrm::Answerer answer) {
        // The answerer must be in place before the second data point, since that pick opens the
        // window and gets its answer before dataPoint returns. Both picks use the elements' own
        // origins, so they hit.
        TComparePunktFrm::SetAnswerer(std::move(answer));
        ASSERT_EQ(drv::keyIn("przenies atr"), 0);
        EXPECT_EQ(drv::prompt(), "Wskaż punkt ŹRÓDŁOWY");
        EXPECT_EQ(drv::cursor(), crLocate);
        const DPoint2d s = El(source)->Origin(), t = El(target)->Origin();
        drv::dataPoint(s.x, s.y);
        EXPECT_EQ(drv::prompt(), "Wskaż punkt DOCELOWY");
        drv::dataPoint(t.x, t.y);
    }
    static bool RedNew(const QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(Qt::red); }
};

// Source and target differ in the document, 109 and 111, agree on 103, and only the target has
// 110. This covers checked, unchecked and disabled rows in a single window.
TEST_F(PointTransfer, CheckedRowsAreWrittenInOneUndoStep) {
    const std::uint32_t d1 = Document(2020, 5), d2 = Document(2021, 7);
    const filefposTYP src = AddPoint({10, 10}, d1, {{103, "15"}, {109, "1"}, {111, "2"}});
    const filefposTYP dst = AddPoint({50, 50}, d2, {{103, "15"}, {109, "3"}, {110, "4"}});
    // Closes the setup as its own undo step, so the Undo at the end takes back the transfer and
    // not the added points.
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    bool shown = false;
    Transfer(src, dst, [&](TComparePunktFrm& w) {
        shown = true;
        EXPECT_EQ(ComparePunktFrm, &w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Przejmij parametry punktu"));
        EXPECT_EQ(w.KOD->text().toStdString(), El(src)->GetDokSygnatura(75));
        EXPECT_EQ(w.KDO->text().toStdString(), El(dst)->GetDokSygnatura(75));
        EXPECT_NE(w.KOD->text(), w.KDO->text());
        struct Row {
            QCheckBox* box;
            QLabel* now;
            bool enabled, checked;
        };
        // Expected state before the user touches anything: a box is checked where the source has a
        // value and the texts differ, and the red colour follows the initial check.
        const Row rows[] = {{w.KChB, w.KOD, true, true},
                            {w.NChB, w.NOD, true, false},   // equal numbers
                            {w.SChB, w.SOD, true, true},
                            {w.PChB, w.POD, false, false},  // the source lacks 110
                            {w.BChB, w.BOD, true, true}};
        for (const Row& r : rows) {
            SCOPED_TRACE(r.box->objectName().toStdString());
            EXPECT_EQ(r.box->text(), QStringLiteral("->"));
            EXPECT_EQ(r.box->isEnabled(), r.enabled);
            EXPECT_EQ(r.box->isChecked(), r.checked);
            EXPECT_EQ(RedNew(r.now), r.checked);
        }
        EXPECT_TRUE(w.POD->text().isEmpty());
        // The old value is shown even though the source has nothing to offer for that row.
        EXPECT_FALSE(w.PDO->text().isEmpty());
        // The user leaves the stabilisation as it was.
        w.show();
        // The window is shown first so that the box has a laid-out size; the click lands near its
        // left edge, on the indicator, at half its height.
        QTest::mouseClick(w.SChB, Qt::LeftButton, {}, QPoint(4, w.SChB->height() / 2));
        EXPECT_FALSE(w.SChB->isChecked());
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(ComparePunktFrm, nullptr);
    // The document and 111 came over. 103 was equal, 109 was unticked by the click, and 110 had no
    // source value, so those three keep the target's texts.
    EXPECT_EQ(El(dst)->dokId, d1);
    EXPECT_EQ(Attr(dst, 103), "15");
    EXPECT_EQ(Attr(dst, 109), "3");
    EXPECT_EQ(Attr(dst, 110), "4");
    EXPECT_EQ(Attr(dst, 111), "2");
    EXPECT_EQ(El(src)->dokId, d1);
    // Several rows were written, yet they make one step, because the window updates the file once
    // with a finished copy.
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    EXPECT_EQ(drv::prompt(), "Wskaż punkt ŹRÓDŁOWY");
    // A single Undo brings back the old document and removes 111 together.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(El(dst)->dokId, d2);
    EXPECT_EQ(Attr(dst, 111), "<none>");
}

TEST_F(PointTransfer, Cases) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, const char*>> source, target;
        bool sourceDoc;
        int answer;           // modal result, -1: the window is not shown
        const char* onlyBox;  // check only this box before answering (nullptr: leave as shown)
        const char* box;      // information box expected
        bool changed;
    };
    const Case cases[] = {
        {"equal values: nothing to write", {{103, "7"}}, {{103, "7"}}, false, QDialog::Accepted, nullptr, nullptr, false},
        {"cancel", {{103, "8"}}, {{103, "7"}}, false, QDialog::Rejected, nullptr, nullptr, false},
        {"nothing on the source", {}, {{103, "7"}}, false, -1, nullptr,
         "Punkt ŹRÓDŁOWY nie ma informacji o kergu i atrybutach !", false},
        {"only the number", {{103, "9"}, {109, "1"}}, {{109, "2"}}, true, QDialog::Accepted, "NChB", nullptr, true},
    };
    // Kept so that the checks after the loop can look at the last case's target; earlier targets
    // are gone with each Clear.
    filefposTYP lastTarget = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawing.Clear();
        boxes.clear();
        // Made anew after Clear for each case, though only a case with sourceDoc attaches it to
        // the source.
        const std::uint32_t doc = Document(2019, 3);
        const filefposTYP src = AddPoint({10, 10}, c.sourceDoc ? doc : 0, c.source);
        const filefposTYP dst = lastTarget = AddPoint({60, 20}, 0, c.target);
        // Comparing the count before and after shows whether anything was written, even a write
        // that left equal values.
        const std::uint64_t changes = drawing.ChangeCount();
        bool shown = false;
        Transfer(src, dst, [&](TComparePunktFrm& w) {
            shown = true;
            // In the last case the document, 103 and 109 all start checked, since each differs.
            // Narrowing to NChB must therefore untick two boxes, and both must then stay out of
            // the write.
            if (c.onlyBox)
                for (QCheckBox* b : {w.KChB, w.NChB, w.SChB, w.PChB, w.BChB})
                    b->setChecked(b->objectName() == QLatin1String(c.onlyBox));
            return c.answer;
        });
        // An answer of -1 stands for a window that must not appear, so its value is never returned
        // to the tool.
        EXPECT_EQ(shown, c.answer != -1);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, "Przejmij parametry punktu");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(drawing.ChangeCount() != changes, c.changed);
        EXPECT_EQ(drv::prompt(), "Wskaż punkt ŹRÓDŁOWY");
    }
    // Only the number: the document stays, 103 comes with a placement at the point, 109 stays.
    const filefposTYP dst = lastTarget;
    EXPECT_EQ(El(dst)->dokId, 0u);
    EXPECT_EQ(Attr(dst, 103), "9");
    EXPECT_EQ(Attr(dst, 109), "2");
    const TVQAtrybValue* n = El(dst)->Getmzatryb()->Find(103);
    // The target had no 103, so writing the number also had to create its placement, at the
    // target's origin (60, 20) and not at the source's (10, 10).
    ASSERT_EQ(n->PlacementCount(), 1u);
    EXPECT_EQ(n->GetPlacement(0)->point, (DPoint2d{60, 20}));
    EXPECT_EQ(n->GetPlacement(0)->GetJustification(), 15);
}

// A data point that finds no point leaves the step waiting; the source is refused as the target.
TEST_F(PointTransfer, MissesAndRefusals) {
    // The points lie 30 units apart and the missing picks at (500, 500), far from both, so each
    // data point has one clear outcome.
    const filefposTYP src = AddPoint({10, 10}, 0, {{103, "1"}});
    const filefposTYP dst = AddPoint({40, 10}, 0, {{103, "2"}});
    int windows = 0;
    // Counts windows and accepts at once, so the final pick writes the pre-checked 103.
    TComparePunktFrm::SetAnswerer([&](TComparePunktFrm&) {
        ++windows;
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(drv::keyIn("przenies atr"), 0);
    drv::dataPoint(500, 500);
    EXPECT_EQ(drv::prompt(), "Wskaż punkt ŹRÓDŁOWY");
    drv::dataPoint(10, 10);
    EXPECT_EQ(drv::prompt(), "Wskaż punkt DOCELOWY");
    drv::dataPoint(500, 500);
    EXPECT_EQ(drv::prompt(), "Wskaż punkt DOCELOWY");
    // This time the pick is on a real point, but it is the source itself; the step must neither
    // open a window nor go back to the source prompt.
    drv::dataPoint(10, 10);
    EXPECT_EQ(windows, 0) << "the source is no target";
    EXPECT_EQ(drv::prompt(), "Wskaż punkt DOCELOWY");
    drv::dataPoint(40, 10);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(Attr(dst, 103), "1");

    // The finished transfer has restarted the tool, so it holds no source and AcceptElement is
    // first tried in the source step.
    auto* tool = dynamic_cast<TMBPrzenAtr*>(drv::currentTool());
    ASSERT_NE(tool, nullptr);
    TMBFile reference(TMBFile::Reference);
    const filefposTYP far = AddPoint({0, 0}, 0, {}, &reference);
    TMBElement* foreign = reference.getElement(far);
    EXPECT_TRUE(tool->AcceptElement(foreign, 0, 0, true)) << "a source may come from any drawing";
    // Setting the source by hand puts the filter into the target step, where an element from a
    // reference file is refused unless check is false.
    tool->source = El(src);
    EXPECT_FALSE(tool->AcceptElement(foreign, 0, 0, true));
    EXPECT_TRUE(tool->AcceptElement(foreign, 0, 0, false));
    EXPECT_FALSE(tool->AcceptElement(El(src), 0, 0, true));
    EXPECT_TRUE(tool->AcceptElement(El(dst), 0, 0, true));
    drv::reset();
}

// The source's "5" against a blank old value starts checked, so accepting leads to a real write
// attempt, which the drawing refuses. The target must keep lacking 110, since only the discarded
// clone received it.
TEST_F(PointTransfer, AFailedWriteLeavesTheTargetUnchanged) {
    const filefposTYP src = AddPoint({10, 10}, 0, {{110, "5"}});
    const filefposTYP dst = AddPoint({40, 10}, 0, {});
    drawing.RefuseNextWrites(1);
    Transfer(src, dst, [](TComparePunktFrm&) { return int(QDialog::Accepted); });
    EXPECT_EQ(Attr(dst, 110), "<none>");
    EXPECT_EQ(drv::prompt(), "Wskaż punkt ŹRÓDŁOWY");
    // Clears a refusal that was not used up, should the write not have been reached.
    drawing.RefuseNextWrites(0);
}

}  // namespace
