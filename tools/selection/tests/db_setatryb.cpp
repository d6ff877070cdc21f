// The attribute criteria form on the dictionary of a test database (SQLite and PostgreSQL):
// attribute list, rows and their field lines, criteria from the rows, deferred delete, the search.
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "tools/plugin/child_forms.h"
#include "vqad/driver.h"
#include "vcl/kryt_checkbox.h"
#include "vqad/model/mb_elements.h"
#include "vqad/vqmodel/vqatryb.h"
#include "setatryb_fixture.h"
#include "tools/tests/window_layout_check.h"

namespace {

// One attribute as the dictionary describes it, with the whole field line it must give. The whole
// text is compared, so the order of the keys counts as much as their values.
struct FieldCase {
    int id;
    const char* type;
    const char* sloSql;
    const char* expected;
};

TEST(SetAtrybFieldLine, ByAttributeType) {
    // A number line has OPER before TYP, a text line TYP before OPER, and a date has neither.
    // Among the SLO_ID rows the text "SLO" selects a built-in query: id 7 reads the common value
    // table filtered by its own id, while id 1 reads the network type table. Any other sloSql is
    // taken as a query of its own and wrapped as "select id, nazwa from (...) q".
    const FieldCase cases[] = {
        {2, "NUMBER", "", "NAZWA=X;POLE=2;OPER=B;TYP=N;USERKRYT=KRYT;"},
        {17, "STRING", "", "NAZWA=X;POLE=17;TYP=T;OPER=R;USERKRYT=KRYT;"},
        {16, "DATE", "", "NAZWA=X;POLE=16;USERKRYT=KRYT;"},
        {7, "SLO_ID", "SLO",
         "NAZWA=X;POLE=7;TYP=N;OPER=I;FILLSQL=\"select id, skrot || ' - ' || nazwa as nazwa from "
         "ULMA4.MZ_SLO_ATRYBUTY_SLO where mzatrybut_id = 7\";USERKRYT=KRYT;"},
        {116, "SLO_ID", "select kod as id, opis as nazwa from t",
         "NAZWA=X;POLE=116;TYP=N;OPER=I;FILLSQL=\"select id, nazwa from (select kod as id, opis as nazwa from t) "
         "q\";USERKRYT=KRYT;"},
        {1, "SLO_ID", "SLO",
         "NAZWA=X;POLE=1;TYP=N;OPER=I;FILLSQL=\"select CAST((rodzaj_sieci_id * 10 + typ_sieci_id) AS NUMERIC) id, "
         "RODZAJ_SIECI || ' ' || TYP_SIECI nazwa from ulma4.mz_slo_typ_sieci\";USERKRYT=KRYT;"},
    };
    // FieldLine is static, so these cases need neither a form nor a database.
    for (const FieldCase& c : cases) EXPECT_EQ(TsetAtrybFrm::FieldLine(c.id, "X", c.type, c.sloSql), c.expected);
}

using SetAtrybNoDictionary = PluginTest;

TEST_F(SetAtrybNoDictionary, FormCreateWithoutADataSetThrows) {
    try {
        // This fixture leaves out the _ddlRSC_Init call that SetAtrybDb makes, so the form finds
        // no attribute data set while it is being created and throws.
        vqselFrm->ShowCriteriaForm();
        FAIL() << "no throw";
    } catch (const VQadError& e) {
        EXPECT_STREQ(e.what(), "TsetAtrybFrm::FormCreate :: Brak DS !");
    }
    // A form whose constructor throws is destroyed at once, so a global already pointing to it
    // would dangle. The pointer has to be null after the failure.
    EXPECT_EQ(setAtrybFrm, nullptr);
}

// Drives the form as a user does, finding its widgets by object name. Renaming a widget in the
// form therefore breaks these helpers at run time, not when compiling.
class SetAtryb : public SetAtrybDb {
protected:
    QComboBox* Attributes() const { return form->findChild<QComboBox*>(QStringLiteral("AtrybCmB")); }
    // Chooses an attribute by its id and presses the add button; the new row.
    QWidget* AddRow(int id) {
        QComboBox* box = Attributes();
        // findData gives -1 for an id that is not in the list, which clears the choice. The click
        // then adds no row, and the size check below turns that into a null result.
        box->setCurrentIndex(box->findData(id));
        const auto before = Rows();
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("addAtryb")), Qt::LeftButton);
        const auto after = Rows();
        // A new widget goes to the end of its parent's child list, and findChildren keeps that
        // order, so the last entry is the row just added.
        return after.size() == before.size() + 1 ? after.back() : nullptr;
    }
    std::vector<QWidget*> Rows() const {
        std::vector<QWidget*> out;
        // Rows are the direct children whose property Tag is -1. A widget without that property
        // reads as 0 and is passed over. Visibility is not looked at.
        for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->property("Tag").toInt() == -1) out.push_back(w);
        return out;
    }
    static vcl::TKrytCheckBox* Control(QWidget* row) { return row->findChild<vcl::TKrytCheckBox*>(QStringLiteral("KChB")); }
    // The same editor name may belong to a line edit or to an editable list, so both are tried and
    // the one that is absent gives null. An unknown name changes nothing and raises no failure
    // here.
    static void Type(QWidget* row, const char* editor, const char* text) {
        if (auto* e = row->findChild<QLineEdit*>(QString::fromLatin1(editor))) e->setText(QString::fromUtf8(text));
        if (auto* c = row->findChild<QComboBox*>(QString::fromLatin1(editor))) c->setEditText(QString::fromUtf8(text));
    }
    void Choose() { QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("WybierzBB")), Qt::LeftButton); }
    QString Result() const { return form->findChild<QLabel*>(QStringLiteral("Il"))->text(); }
    // Adds a two-point line of object type 1001 carrying one attribute. The value is text even for
    // a number attribute, and the result is the position that the selection lists.
    std::uint32_t AddElement(std::uint16_t attr, const char* value, double x) {
        auto* l = new TMBLineElement(MBK_LINE);
        l->add({x, 0});
        l->add({x + 1, 1});
        l->obiekt_typid = 1001;
        l->Createmzatryb()->Add(attr, value);
        return drawing.addElement(l, nullptr, false);
    }
};

TEST_P(SetAtryb, AttributeListStartsWithAnyAndFollowsTheDictionary) {
    QComboBox* box = Attributes();
    // Ends the test early on a near-empty list, for which the loop below would have little or
    // nothing to compare.
    ASSERT_GT(box->count(), 10);
    EXPECT_EQ(box->itemText(0), QStringLiteral("DOWOLNY"));
    EXPECT_EQ(box->itemData(0).toInt(), 0);
    int previous = 0;
    // Each id must exceed the one before, starting from 0, so the ids are positive, sorted and
    // without repeats. Because they rise, the single check of the last one against 1000 after the
    // loop covers them all.
    for (int i = 1; i < box->count(); ++i) {
        EXPECT_GT(box->itemData(i).toInt(), previous);
        previous = box->itemData(i).toInt();
    }
    EXPECT_LT(previous, 1000);
    EXPECT_EQ(box->itemText(box->findData(2)), QStringLiteral("Rzędna góry"));
}

TEST_P(SetAtryb, RowsBecomeCriteria) {
    // Index -1 means that no attribute is chosen, and the add button must then answer with a
    // message instead of a row.
    Attributes()->setCurrentIndex(-1);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("addAtryb")), Qt::LeftButton);
    EXPECT_EQ(boxes.back().text, "Wybierz jakiś atrybut !");
    EXPECT_TRUE(Rows().empty());

    // The ids are picked for their controls: 2 is a number with a range, 7 a dictionary list, 0
    // the entry "DOWOLNY" and 17 a plain text.
    QWidget* range = AddRow(2);
    QWidget* list = AddRow(7);
    QWidget* any = AddRow(0);
    QWidget* apostrophes = AddRow(17);
    ASSERT_TRUE(range && list && any && apostrophes);
    EXPECT_EQ(Control(range)->Kind(), 3);
    EXPECT_EQ(Control(list)->Kind(), 2);
    EXPECT_EQ(Control(any)->Kind(), 0);
    // The list row's entries come from the dictionary's values of the attribute.
    auto* entries = list->findChild<QComboBox*>(QStringLiteral("Lista"));
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->count(), 3);
    // The text is the abbreviation and the name joined by " - ", as the FILLSQL query of attribute
    // 7 builds it.
    EXPECT_EQ(entries->itemText(1), QStringLiteral("I - istniejący"));

    // Nothing checked: no criteria.
    Choose();
    EXPECT_EQ(boxes.back().text, "Nie określone kryteria !");
    EXPECT_TRUE(Result().isEmpty());

    Type(range, "Od", "5");
    Type(list, "Lista", "12,abc,7");
    Type(any, "Maska", "Al*");
    Type(apostrophes, "Maska", "'''");
    for (QWidget* row : {range, list, any, apostrophes}) Control(row)->SetChecked(true);
    // "Nie zdefiniowany" also checks the row's control.
    Control(range)->SetChecked(false);
    QTest::mouseClick(range->findChild<QCheckBox*>(QStringLiteral("IsNotNull")), Qt::LeftButton);
    EXPECT_TRUE(Control(range)->Checked());

    form->findChild<QRadioButton*>(QStringLiteral("OrRB"))->setChecked(true);
    // All four rows are checked but one gives no criterion, hence three. This is an assertion
    // because children 0 to 2 are read below; they stand in the order of the rows.
    ASSERT_EQ(form->BuildCriteria(), 3u);  // the apostrophes-only text is dropped
    const TKryt& root = form->Root();
    EXPECT_FALSE(root.all);
    EXPECT_EQ(root.children[0].rule, TKryt::Rule::InRange);
    EXPECT_EQ(root.children[0].minimum, 5);
    EXPECT_EQ(root.children[0].maximum, 5);  // an empty maximum takes the minimum
    EXPECT_TRUE(root.children[0].acceptUndefined);
    // "12,abc,7" keeps its three places: "abc" is no number and becomes -1, which as an unsigned
    // 32-bit value is 4294967295.
    EXPECT_EQ(root.children[1].values, (std::vector<std::uint32_t>{12, static_cast<std::uint32_t>(-1), 7}));
    EXPECT_EQ(root.children[2].rule, TKryt::Rule::AnyTextMatches);
    EXPECT_EQ(root.children[2].mask, "Al*");
}

// Rows of each kind keep their controls whole when the window's font and size grow.
TEST_P(SetAtryb, RowsStayWholeWhenTheFontGrows) {
    for (int id : {2, 7, 0}) ASSERT_NE(AddRow(id), nullptr) << id;
    vqtest::ExpectUsableWhenGrown(*form);
}

TEST_P(SetAtryb, DeletedRowsAreHiddenAtOnceAndFreedOnTheNextDeletion) {
    QWidget* first = AddRow(2);
    QWidget* second = AddRow(3);
    ASSERT_TRUE(first && second);
    // Becomes null by itself when the row is destroyed, so the test can ask whether the row lives
    // without touching freed memory.
    QPointer<QWidget> firstAlive(first);
    QTest::mouseClick(first->findChild<QToolButton*>(QStringLiteral("delAtryb")), Qt::LeftButton);
    EXPECT_TRUE(first->isHidden());
    // Deferred deletions normally wait for the event loop, so they are carried out here by force.
    // The row surviving this shows that its deletion has not even been requested, not merely that
    // it is pending.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(firstAlive);  // kept until the next deletion
    QTest::mouseClick(second->findChild<QToolButton*>(QStringLiteral("delAtryb")), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(firstAlive);
    EXPECT_TRUE(second->isHidden());
    // Hidden rows take no part.
    Control(second)->SetChecked(true);
    Type(second, "Od", "1");
    EXPECT_EQ(form->BuildCriteria(), 0u);
}

TEST_P(SetAtryb, ChooseSelectsTheMatchingObjects) {
    const std::uint32_t five = AddElement(2, "5", 0);
    AddElement(2, "6", 10);
    const std::uint32_t label = AddElement(17, "Ala", 20);
    auto* plain = new TMBLineElement(MBK_LINE);  // no attributes: never a match
    plain->add({30, 0});
    plain->add({31, 1});
    drawing.addElement(plain, nullptr, false);

    QWidget* range = AddRow(2);
    // Only the minimum is given and the maximum takes its value, so the range is 5 to 5: the
    // element with "5" matches and the one with "6" does not.
    Type(range, "Od", "5");
    Control(range)->SetChecked(true);
    // Empties the driver's log, so that the first and last progress entries checked below belong
    // to this search.
    vqad::driver::clearRecords();
    Choose();
    EXPECT_EQ(Result(), QStringLiteral("Ilośc obiektów, które spelniły kryterium: 1"));
    // The search shows its progress and always ends it.
    const std::vector<std::string>& progress = vqad::driver::progressLog();
    ASSERT_FALSE(progress.empty());
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // entry and leaves the rest of it open.
    EXPECT_EQ(progress.front().rfind("start 0 ", 0), 0u) << progress.front();
    EXPECT_NE(std::find(progress.begin(), progress.end(), "text Trwa wyszukiwanie ..."), progress.end());
    EXPECT_EQ(progress.back().rfind("end", 0), 0u) << progress.back();
    std::vector<filefposTYP> selected;
    drawing.getSelect(selected);
    EXPECT_EQ(selected, std::vector<filefposTYP>{five});

    // With the range row unchecked a single criterion remains, so the all-or-any choice has no
    // influence. The mask "Al*" then finds "Ala" under attribute 17 although the row names no
    // attribute.
    Control(range)->SetChecked(false);
    QWidget* any = AddRow(0);
    Type(any, "Maska", "Al*");
    Control(any)->SetChecked(true);
    Choose();
    drawing.getSelect(selected);
    EXPECT_EQ(selected, std::vector<filefposTYP>{label});

    // With nothing checked the selection stays.
    Control(any)->SetChecked(false);
    Choose();
    drawing.getSelect(selected);
    EXPECT_EQ(selected, std::vector<filefposTYP>{label});
}

TEST_P(SetAtryb, TheAllOrAnyChoiceIsKept) {
    form->findChild<QRadioButton*>(QStringLiteral("OrRB"))->setChecked(true);
    Detach();
    Attach();
    // The pointer taken in SetUp belonged to the window that Detach removed, so the form has to be
    // asked for again before use.
    form = vqselFrm->ShowCriteriaForm();
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("OrRB"))->isChecked());
    EXPECT_FALSE(form->findChild<QRadioButton*>(QStringLiteral("AndRB"))->isChecked());
}

// A tool registered last hears every key-in the others refuse.
class Listener : public TMBVqTool {
public:
    Listener() { name = "nasłuch"; }
    int MatchKeyIn(const std::string& keyin) override {
        keyIns.push_back(keyin);
        return 1;
    }
    std::vector<std::string> keyIns;
};

TEST_P(SetAtryb, ChoosingTheTypeAgainStartsItsPlacingCommand) {
    Listener listener;
    // Hidden beforehand, so that the last check of the test proves that neither way of choosing a
    // type brings the window up.
    DigitalFrm->hide();
    drawing.SetAktywnaWarstwa(1002);
    for (TVclAction* a : vqtmainFrm->VQadToolList())
        if (a->objectName() == QLatin1String("WybierzPonownieA")) a->trigger();
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1002);
    EXPECT_EQ(listener.keyIns, std::vector<std::string>{"PLACE CELL"});
    // A type without a placing command is only made active.
    EXPECT_EQ(DigitalFrm->SetActiveObjectType(1001, true, true), 0);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1001);
    EXPECT_EQ(listener.keyIns.size(), 1u);
    EXPECT_TRUE(DigitalFrm->isHidden());
}

// Parameterised tests run only when instantiated, so without this line none of the TEST_P bodies
// above would be executed.
VQ_BOTH_BACKENDS(SetAtryb);

}  // namespace
