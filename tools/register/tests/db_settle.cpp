// The settlement against the register on either back end: precinct and unit lists, units written
// on parcels and buildings, a precinct without units, and the editor's unit drop-down.
#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "tools/register/atrybdz.h"
#include "tools/core/format_coord.h"
#include "tools/register/rozlicz_settle.h"
#include "tools/register/rozlicz_units.h"
#include "tools/core/register_unit_fields.h"
#include "tools/register/rozliczkwd.h"
#include "settle_db_fixture.h"

namespace {

using SettleRegister = SettleDb;

// The tables are still empty for the first call, so the failure path is checked before Seed() puts
// rows in. The same list vector serves every call, so each fill has to replace what the one before
// left there.
TEST_P(SettleRegister, ListsOfPrecinctsAndUnits) {
    std::vector<std::string> list;
    EXPECT_FALSE(FillPrecinctList(list));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Nie znaleziono obrębów w bazie FDB !");
    EXPECT_EQ(boxes[0].caption, "Tworzenie listy obrębów");
    Seed();
    ASSERT_TRUE(FillPrecinctList(list));
    // Seed() inserts 0002 ahead of 0001, so this order shows a sorted list and not the order of
    // insertion.
    EXPECT_EQ(list, (std::vector<std::string>{"146501_1.0001", "146501_1.0002"}));
    const struct {
        const char* precinct;
        std::vector<std::string> units;
    } cases[] = {
        {"146501_1.0001", {"B7", "G12"}},  // not the lookalike's Z9
        {"146501_1.0002", {"G3"}},
        {"146501X1.0001", {"Z9"}},
        {"146501", {}},
        {"%", {}},
        {"", {}},
    };
    // The result has to be true exactly when the precinct has units. The last three cases hold
    // that a precinct is matched whole and literally: a bare prefix, "%" and an empty text find
    // nothing, and each must also leave the list empty after the units of earlier cases.
    for (const auto& c : cases) {
        EXPECT_EQ(FillRegisterUnitList(list, c.precinct), !c.units.empty()) << c.precinct;
        EXPECT_EQ(list, c.units) << c.precinct;
    }
}

TEST_P(SettleRegister, UnitsOnParcelsAndBuildings) {
    Seed();
    // Draws one 10 by 10 parcel (1001) with a land-use contour (1030) on the same outline, so a
    // single land use covers the whole parcel. Neighbouring rectangles share a side.
    auto rect = [this](double x0, double x1) {
        parcelgrid::AddLine(drawing, 1001, {{x0, 0}, {x1, 0}, {x1, 10}, {x0, 10}, {x0, 0}});
        parcelgrid::AddLine(drawing, 1030, {{x0, 0}, {x1, 0}, {x1, 10}, {x0, 10}, {x0, 0}});
        parcelgrid::AddText(drawing, 1031, {x0 + 5, 5}, "R/IIIa");
    };
    rect(0, 10);
    rect(10, 20);
    rect(20, 30);
    rect(30, 40);
    const filefposTYP p4 = parcelgrid::AddText(drawing, 1006, {2, 2}, "4");
    const filefposTYP p52 = parcelgrid::AddText(drawing, 1006, {12, 2}, "5/2");
    // The register holds this parcel as 146501_1.0001.AR_5.3: the number 3 comes last there and
    // sheet 5 before it, the reverse of the label's order.
    const filefposTYP p3 = parcelgrid::AddText(drawing, 1006, {22, 2}, "3_5");
    // Number 8 exists only under 146501X1.0001. A lookup that took the "_" of the precinct as a
    // pattern character would match it and write Z9 here.
    const filefposTYP p8 = parcelgrid::AddText(drawing, 1006, {32, 2}, "8");
    // Its register row is 146501_1.0001.4.1_BUD, which points at unit row 2, B7. Building 9 below
    // has no row at all.
    const filefposTYP b41 = parcelgrid::AddText(drawing, 1072, {3, 3}, "4.1");
    const filefposTYP b9 = parcelgrid::AddText(drawing, 1072, {13, 3}, "9");
    TSettlementOptions o;
    o.precinct = "146501_1.0001";
    TParcelSettlement parcels(o);
    ASSERT_TRUE(parcels.RunParcels());
    EXPECT_EQ(Attr(p4, 134), "G12");
    EXPECT_EQ(Attr(p52, 134), "G12");
    EXPECT_EQ(Attr(p3, 134), "G12") << "found under AR_5.3";
    EXPECT_EQ(Attr(p8, 134), "<none>") << "the lookalike precinct's parcel is not ours";
    // The precinct is written even where no unit was found, so attribute 133 alone does not mean
    // that the parcel is in the register.
    EXPECT_EQ(Attr(p8, 133), "146501_1.0001");
    EXPECT_EQ(Attr(p4, 136), FormatNumber(100));
    int missing = 0;
    // Counted before the buildings are run, so only the parcel run's marks are seen: one, for
    // parcel 8.
    for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
        if (const TMBElement* e = drawing.getElement(p); e && e->Getobiekt_typid() == 1901) ++missing;
    EXPECT_EQ(missing, 1);

    TParcelSettlement buildings(o);
    ASSERT_TRUE(buildings.RunBuildings());
    EXPECT_EQ(Attr(b41, 134), "B7");
    EXPECT_EQ(Attr(b9, 134), "<none>");
    EXPECT_EQ(Attr(b9, 133), "146501_1.0001");
    EXPECT_EQ(drawing.LastUndoCaption(), "Przypisanie JR do budynków");
}

// With no precinct chosen both buttons must end in a message and leave the drawing alone. The
// second half shrinks the register to one precinct and fills the window again.
TEST_P(SettleRegister, NoPrecinctChosenFindsNoUnits) {
    Seed();
    parcelgrid::AddLine(drawing, 1001, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    const filefposTYP label = parcelgrid::AddText(drawing, 1006, {2, 2}, "4");
    TRozliczKwDFrm w(nullptr);
    w.show();
    auto* obreb = w.findChild<QComboBox*>(QStringLiteral("ObrebCmB"));
    ASSERT_EQ(obreb->count(), 2);
    EXPECT_EQ(obreb->currentIndex(), -1) << "several precincts: none chosen";
    // Taken after the elements are added and the window is shown, so any later difference could
    // come only from the two clicks.
    const auto changes = drawing.ChangeCount();
    QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("WykDTB")), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    // The gap of two spaces before the exclamation mark is where the precinct number would stand;
    // it is empty here.
    EXPECT_EQ(boxes[0].text, "Nie znaleziono JR dla działek w obrębie o numerze GUS =  !");
    EXPECT_EQ(boxes[0].caption, "Przypisanie JR do działek");
    QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("WykBTB")), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Przypisanie JR do budynków");
    EXPECT_EQ(drawing.ChangeCount(), changes);
    EXPECT_EQ(Attr(label, 133), "<none>");

    Run("DELETE FROM G5OBR WHERE G5NRO = '146501_1.0002'");
    // Called directly on the window that is already open, so that the precinct list is read again
    // after the row was deleted.
    w.FormShow();
    EXPECT_EQ(obreb->currentText(), "146501_1.0001") << "the only precinct is chosen";
}

TEST_P(SettleRegister, EditorOffersTheUnitsOfItsPrecinct) {
    Seed();
    const filefposTYP pos = parcelgrid::AddText(drawing, 1006, {2, 2}, "4");
    // The editor takes its precinct from the element, so attribute 133 has to be set before
    // EditElement() is called.
    drawing.getElement(pos)->Createmzatryb()->SetText(133, "146501_1.0001");
    TAtrybDzFrm form(nullptr);
    std::vector<std::string> units;
    // EditElement() returns only once the form is closed, so this step is queued first and runs
    // inside the form's own event loop. It has to end with the click on Cancel, or the test would
    // hang.
    QTimer::singleShot(0, &form, [&] {
        auto* jr = form.findChild<QComboBox*>(QStringLiteral("JRCmB"));
        form.JRCmBDropDown();
        for (int i = 0; i < jr->count(); ++i) units.push_back(jr->itemText(i).toStdString());
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("CancelBB")), Qt::LeftButton);
    });
    EXPECT_EQ(form.EditElement(drawing.getElement(pos)), 2);
    EXPECT_EQ(units, (std::vector<std::string>{"B7", "G12"}));
}

TEST_P(SettleRegister, UnitFieldsOfferTheUnitsOfTheTypedPrecinctWhenDroppedDown) {
    Seed();
    QWidget panel;
    auto* layout = new QHBoxLayout(&panel);
    int dropped = 0;
    TRegisterUnitFields fields;
    // The callback uses the object that Add() returns, so fields is declared first and captured by
    // reference. The callback runs on a drop-down, when the assignment is already done.
    fields = TRegisterUnitFields::Add(&panel, layout, [&] {
        ++dropped;
        fields.ShowUnitsOfPrecinct();
    });
    EXPECT_EQ(fields.precinct->objectName(), QStringLiteral("ObrebCmB"));
    EXPECT_EQ(fields.unit->objectName(), QStringLiteral("JRCmB"));
    fields.ShowPrecincts({"146501_1.0001", "146501_1.0002"});
    EXPECT_EQ(fields.precinct->count(), 2);
    EXPECT_EQ(fields.precinct->currentText(), QString()) << "no precinct chosen for the user";
    // {typed precinct, units offered}: the typed unit stays whatever the list holds.
    const struct {
        const char* precinct;
        QStringList units;
    } cases[] = {{"146501_1.0001", {"B7", "G12"}}, {"146501_1.0002", {"G3"}}, {"146501_1.000_", {}}};
    // In the last case the final "_" would stand for any character in a pattern and bring in the
    // units of both precincts; taken literally it names no precinct and offers nothing.
    for (const auto& c : cases) {
        fields.precinct->setEditText(QString::fromLatin1(c.precinct));
        // Set before the popup opens, because refilling a combo box can change its edit text, and
        // the user's entry has to survive that.
        fields.unit->setEditText(QStringLiteral("typed"));
        fields.unit->showPopup();
        fields.unit->hidePopup();
        QStringList offered;
        for (int i = 0; i < fields.unit->count(); ++i) offered << fields.unit->itemText(i);
        EXPECT_EQ(offered, c.units) << c.precinct;
        EXPECT_EQ(fields.unit->currentText(), QStringLiteral("typed")) << c.precinct;
    }
    // One call for each of the three popups: typing a precinct or a unit must not ask for the
    // list.
    EXPECT_EQ(dropped, 3);
}

// The tests above take the back end as a parameter, so they run only through this instantiation.
VQ_BOTH_BACKENDS(SettleRegister);

}  // namespace
