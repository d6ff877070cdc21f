// The object list window: tabs, marks, counts, column orders, widths, jump, "Zaznacz" and a row
// whose element went away.
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QtTest/QTest>

#include "tools/tests/digit_fixture.h"
#include "tools/objects/listaobiektow.h"
#include "vqad/model/mb_elements.h"
#include "tools/objects/object_list_model.h"
#include "tools/information/objectinfo.h"
#include "vcl/toolbar97.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Builds a fresh list window for each test on the drawing of the base fixture. The helpers add
// elements and return their positions, and drive the window through its child widgets, found by
// object name. Elements added after the list was built do not appear in it by themselves, so the
// tests add them before show() or refresh the list.
class ObjectList : public DigitTest {
protected:
    void SetUp() override {
        DigitTest::SetUp();
        form = new TListaObiektowFrm(nullptr);
        // The global pointer is set by hand here, because the test creates the window itself.
        ListaObiektowFrm = form;
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down. If closing has already freed it,
        // the guarded pointer is null and the delete does nothing.
        delete form.data();
        DigitTest::TearDown();
    }
    filefposTYP Add(TMBElement* el) { return drawing.addElement(el, nullptr, false); }
    filefposTYP Text(const char* text, std::uint16_t type) {
        auto* t = new TMBTextElement();
        t->text = text;
        t->obiekt_typid = type;
        t->Refresh();
        return Add(t);
    }
    // The number is stored as attribute 103 of a point of type 1004; the Number column of the
    // Points tab reads it back.
    filefposTYP Point(const char* number) {
        auto* p = new TMBPunktElement();
        p->obiekt_typid = 1004;
        p->Createmzatryb()->Add(103, number);
        p->Refresh();
        return Add(p);
    }
    filefposTYP Line(std::uint16_t type) {
        auto* l = new TMBLineElement(MBK_LINE);
        l->add({0, 0});
        l->add({1, 1});
        l->obiekt_typid = type;
        l->Refresh();
        return Add(l);
    }
    QTableView* LV() const { return form->findChild<QTableView*>(QStringLiteral("LV")); }
    QString Status() const { return form->findChild<QLabel*>(QStringLiteral("SB"))->text(); }
    // Reads the current tab in its present row order, so one comparison checks both the contents
    // and the sorting.
    QStringList Column(int c) const {
        QStringList out;
        for (int r = 0; r < form->Model()->rowCount(); ++r) out << form->Model()->CellText(r, c);
        return out;
    }
    // Goes through the tab bar, so the window reacts as it does to a click. Setting the index that
    // is already current emits no change and so rebuilds nothing.
    void Tab(int t) { form->findChild<QTabBar*>(QStringLiteral("TS"))->setCurrentIndex(t); }
    // Starts from an empty selection and adds whole rows one by one; the Select flag alone keeps
    // the rows added before.
    void Select(std::initializer_list<int> rows) {
        LV()->clearSelection();
        for (int r : rows)
            LV()->selectionModel()->select(form->Model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QPointer<TListaObiektowFrm> form;
};

TEST_F(ObjectList, EmptyDrawing) {
    form->show();
    // Covers the five tabs: with no elements each must give no rows and a count of "0/0".
    for (int t = 0; t < 5; ++t) {
        Tab(t);
        EXPECT_EQ(form->Model()->rowCount(), 0);
        EXPECT_EQ(Status(), QStringLiteral("0/0"));
    }
}

TEST_F(ObjectList, TabsMarksAndWidths) {
    Text("b", 1006);
    Point("12");
    const filefposTYP line = Line(1001);
    Text("A", 1060);
    // Flags the element itself as selected in the drawing, which the Selected tab lists; this is
    // separate from the marks on list rows.
    drawing.getElement(line)->SetSelected(true);
    form->show();
    Tab(TObjectListModel::All);
    EXPECT_EQ(form->Model()->rowCount(), 4);
    // Rows 0, 1 and 3 are the text "b", the point and the text "A". The status shows marked rows
    // before the slash and the rows of the tab after it.
    Select({0, 1, 3});
    EXPECT_EQ(Status(), QStringLiteral("3/4"));
    // The preview button and the info action work on a single object, so with three rows marked
    // one is disabled and the other hidden.
    EXPECT_FALSE(form->findChild<vcl::TToolbarButton97*>(QStringLiteral("PodgladTB"))->isEnabled());
    EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("Info1"))->isVisible());
    // Changing the tab drops the marks of rows that the new tab does not hold. Both texts were
    // marked and stay so, giving 2/2; the point loses its mark for good, so going back to All
    // gives 2/4 rather than 3/4.
    Tab(TObjectListModel::Texts);
    EXPECT_EQ(Column(TObjectListModel::Text), (QStringList{"b", "A"}));
    EXPECT_EQ(Status(), QStringLiteral("2/2")) << "text rows keep their marks";
    EXPECT_FALSE(LV()->isColumnHidden(TObjectListModel::Text));
    EXPECT_TRUE(LV()->isColumnHidden(TObjectListModel::Number));
    // Column widths must survive a change of tab: the width set here is expected again after a
    // visit to All.
    LV()->setColumnWidth(TObjectListModel::Text, 123);
    Tab(TObjectListModel::All);
    EXPECT_EQ(Status(), QStringLiteral("2/4")) << "the point's mark went with the tab change";
    Tab(TObjectListModel::Texts);
    EXPECT_EQ(LV()->columnWidth(TObjectListModel::Text), 123);
    Tab(TObjectListModel::Points);
    EXPECT_EQ(Column(TObjectListModel::Number), (QStringList{"12"}));
    Tab(TObjectListModel::Selected);
    EXPECT_EQ(Column(TObjectListModel::Fpos), (QStringList{QString::number(line)}));
    Tab(TObjectListModel::Visible);
    EXPECT_EQ(form->Model()->rowCount(), 4);
    VQadGlobal().GetFACTIVEVIEW()->SetObjectTypeShown(1006, false);
    // Hiding a type does not rebuild the list. The detour through another tab forces it, and the
    // text "b" of type 1006 drops out, leaving 3 of 4 rows.
    Tab(TObjectListModel::All);
    Tab(TObjectListModel::Visible);
    EXPECT_EQ(form->Model()->rowCount(), 3);
    VQadGlobal().GetFACTIVEVIEW()->SetObjectTypeShown(1006, true);
}

TEST_F(ObjectList, EveryColumnSortsStablyButNumber) {
    Text("b", 1060);
    Text("C", 1006);
    Text("a", 1060);
    Line(1001);
    form->show();
    Tab(TObjectListModel::All);
    // The types at positions 1 to 4 are 1060, 1006, 1060 and 1001, so ascending order gives 4, 2
    // and then the equal pair 1, 3.
    form->SortRows(TObjectListModel::ObjectType, true);
    EXPECT_EQ(Column(TObjectListModel::Fpos), (QStringList{"4", "2", "1", "3"})) << "equal keys keep their order";
    // Descending order must not be a plain reversal of the ascending one: the equal pair stays 1,
    // 3 instead of becoming 3, 1.
    form->SortRows(TObjectListModel::ObjectType, false);
    EXPECT_EQ(Column(TObjectListModel::Fpos), (QStringList{"1", "3", "2", "4"}));
    // The 3 comes before the 17s, so the key is compared as a number; as text "17" would come
    // first.
    form->SortRows(TObjectListModel::Kind, true);
    EXPECT_EQ(Column(TObjectListModel::Kind), (QStringList{"3", "17", "17", "17"}));
    form->SortRows(TObjectListModel::K1, true);
    EXPECT_EQ(Column(TObjectListModel::K1), (QStringList{"1", "6", "60", "60"}));
    form->SortRows(TObjectListModel::Fpos, false);
    EXPECT_EQ(Column(TObjectListModel::Fpos), (QStringList{"4", "3", "2", "1"}));
    Tab(TObjectListModel::Texts);
    // A comparison by character code would put the capital "C" ahead of "a" and "b".
    form->SortRows(TObjectListModel::Text, true);
    EXPECT_EQ(Column(TObjectListModel::Text), (QStringList{"a", "b", "C"})) << "without regard to case";
    const QStringList before = Column(TObjectListModel::Fpos);
    // Sorting by Number must leave the rows as they are, even in descending order, so the
    // positions are compared before and after.
    form->SortRows(TObjectListModel::Number, false);
    EXPECT_EQ(Column(TObjectListModel::Fpos), before);
    form->SortRows(TObjectListModel::Name, false);
    EXPECT_EQ(Column(TObjectListModel::Name), (QStringList{"typ 1060", "typ 1060", "typ 1006"}));
    // The rows are built anew in position order, so the last sort has to be applied again for this
    // order to hold.
    form->Refresh();  // a refresh keeps the sort
    EXPECT_EQ(Column(TObjectListModel::Name), (QStringList{"typ 1060", "typ 1060", "typ 1006"}));
}

TEST_F(ObjectList, ADeletedElementsRowShowsSkasowanyAndDoesNothing) {
    const filefposTYP a = Line(1001);
    Line(1060);
    form->show();
    Tab(TObjectListModel::All);
    // The list is not refreshed after the deletion, so row 0 still holds the position of an
    // element that is gone. Everything up to the refresh below has to cope with that row.
    drawing.delElement(a, false, nullptr);
    EXPECT_EQ(form->Model()->CellText(0, TObjectListModel::Name), QStringLiteral("Skasowany"));
    EXPECT_EQ(form->Model()->CellText(0, TObjectListModel::ObjectType), QString());
    Select({0});
    form->findChild<vcl::TToolbarButton97*>(QStringLiteral("InfoTB"))->SetDown(true);
    form->ShowCurrent();
    EXPECT_NE(LastObjectInfoElement(), drawing.getElement(a));
    form->LVDblClick();  // nothing to jump to
    // Sort keys are taken from elements, so both sorts have to manage a row that has none.
    form->SortRows(TObjectListModel::Name, true);
    form->SortRows(TObjectListModel::Operat, true);
    // Marks the dead row together with the live one, so the command meets both in a single run.
    Select({0, 1});
    form->Zaznacz1Click();
    // The refresh takes live elements alone, so the dead row disappears and one row is left.
    form->Refresh();
    EXPECT_EQ(form->Model()->rowCount(), 1);
}

TEST_F(ObjectList, JumpInfoAndZaznacz) {
    const filefposTYP a = Line(1001);
    const filefposTYP b = Line(1060);
    form->show();
    Tab(TObjectListModel::All);
    Select({1});
    EXPECT_TRUE(form->findChild<vcl::TToolbarButton97*>(QStringLiteral("InfoTB"))->isEnabled());
    // The info button has to be down for ShowCurrent to pass the current row's element on to the
    // object information.
    form->findChild<vcl::TToolbarButton97*>(QStringLiteral("InfoTB"))->SetDown(true);
    form->ShowCurrent();
    EXPECT_EQ(LastObjectInfoElement(), drawing.getElement(b));
    form->LVDblClick();
    Select({0, 1});
    form->Zaznacz1Click();
    EXPECT_TRUE(drawing.getElement(a)->IsSelected());
    EXPECT_TRUE(drawing.getElement(b)->IsSelected());
    // On the same rows the command works as a switch: the first click selected both elements, the
    // second clears them again.
    form->Zaznacz1Click();
    EXPECT_FALSE(drawing.getElement(a)->IsSelected());
}

TEST_F(ObjectList, NoticeFiveRefreshes) {
    form->show();
    Tab(TObjectListModel::All);
    Line(1001);
    // The tab was built before the line was added, and the list is a snapshot, so it still has no
    // rows until the notice arrives.
    EXPECT_EQ(form->Model()->rowCount(), 0);
    form->WndProc(THostNotice(5, 0));
    EXPECT_EQ(form->Model()->rowCount(), 1);
    form->close();
    // Closing leaves the deletion to a posted event. No event loop runs in the test, so the event
    // is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ListaObiektowFrm, nullptr) << "closing frees the window";
}

}  // namespace
