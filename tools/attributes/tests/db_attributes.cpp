// The attribute window and the tool "atryb" on the shipped dictionary of either back end, as a
// surveyor uses them: key in "atryb", pick an object, fill the window, OK, undo.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "attr_fixture.h"
#include "vcl/float_edit.h"
#include "tools/core/last_command.h"
#include "tools/core/add_element.h"
#include "tools/digitising/digitalfrm.h"
#include "vcl/mask_edit.h"
#include "vcl/vcl.h"
#include "tools/core/register_lists.h"
#include <QAction>
#include <QCheckBox>
#include "vcl/toolbar97.h"
#include "tools/plugin/vqtmain.h"

namespace drv = vqad::driver;

namespace {

using AttrWindow = AttrDb;

// Loads the definitions of three object types into the one window and compares the names of the
// editors built. Types 1060 and 1750 are compared as sorted sets because their query gives no
// order; for 1750 the place of _18 at the end is checked first and the name then taken out of both
// lists.
TEST_P(AttrWindow, EditorsFollowTheDefinitionsOfTheObjectType) {
    TOknoAtrybFrm* w = CreateAttributeWindow();
    struct Case {
        std::uint16_t type;
        std::vector<std::string> editors;  // as a set where the query has no order
        bool ordered;
    } const cases[] = {
        {1060, {"_1", "_116", "_117", "_118", "_119", "_120", "_17"}, false},
        {1072, {"_18"}, true},
        {1750, {"_1", "_121", "_122", "_19", "_2", "_255", "_3", "_7", "_18"}, false},
    };
    for (const Case& c : cases) {
        TVQAtryb set;
        w->atryb = &set;
        w->element = nullptr;
        ASSERT_EQ(w->LoadDefinitions(c.type), 0) << c.type;
        std::vector<std::string> names = EditorNames(*w);
        if (c.type != 1072) {
            ASSERT_FALSE(names.empty());
            if (c.type == 1750) EXPECT_EQ(names.back(), "_18") << "attribute 18 comes last";
            else EXPECT_EQ(std::count(names.begin(), names.end(), "_18"), 0) << "no attribute 18 for " << c.type;
            if (c.type == 1750) names.pop_back();
            // Names are sorted as strings, so _120 stands before _17; the expected lists are
            // written in that order.
            std::sort(names.begin(), names.end());
        }
        std::vector<std::string> expected = c.editors;
        if (c.type == 1750) expected.pop_back();
        EXPECT_EQ(names, expected) << c.type;
    }
    // The kinds of the building's editors and the describe buttons of the described attributes.
    TVQAtryb set;
    w->atryb = &set;
    ASSERT_EQ(w->LoadDefinitions(1060), 0);
    EXPECT_TRUE(w->findChild<QComboBox*>(QStringLiteral("_116")));
    EXPECT_TRUE(w->findChild<QComboBox*>(QStringLiteral("_117")));
    EXPECT_TRUE(w->findChild<vcl::TRsFloatEdit*>(QStringLiteral("_118")));
    EXPECT_TRUE(w->findChild<vcl::TMaskEdit*>(QStringLiteral("_120")));
    std::vector<std::string> captions;
    // Describe buttons are named B and the attribute number; the digit after & in the caption
    // counts the buttons, not the attributes.
    for (std::uint16_t a : w->DescribeList())
        captions.push_back(w->findChild<QPushButton*>(QStringLiteral("B%1").arg(a))->text().toStdString());
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0], "&1 OPISZ");
    EXPECT_EQ(captions[2], "&3 OPISZ");
    // 18 of a utility line is the wide one.
    ASSERT_EQ(w->LoadDefinitions(1750), 0);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("_18"))->width(), 250);
    w->atryb = nullptr;
}

// Adds two definitions to the group of the utility lines, one with a working query and one on a
// table that does not exist, and checks that the broken one costs its own editor and nothing else.
TEST_P(AttrWindow, CombosAndBadDictionaryQueries) {
    // A dictionary query of our own, one that fails, and a value not among the codes.
    Exec("INSERT INTO ULMA4.MZ_SLO_ATRYBUTY (MZATRYBUT_ID, NAZWA, SKROT, TYP, SLO_SQL) VALUES (501, 'Sieć', 'sc', "
         "'SLO_ID', 'select /*SQL*/id, nazwa from ulma4.MZ_SLO_TYP_SIECI where id <= _rodzaj_sieci_id order by id')");
    Exec("INSERT INTO ULMA4.MZ_SLO_ATRYBUTY (MZATRYBUT_ID, NAZWA, SKROT, TYP, SLO_SQL) VALUES (502, 'Zła', 'zl', "
         "'SLO_ID', 'select /*SQL*/nic from ulma4.brak_tabeli')");
    Exec("INSERT INTO ULMA4.MZ_ATRYBUTY_GRUPY (GRUPA, MZATRYBUT_ID, KOLEJNY) VALUES ('PRZEWOD', 501, 10)");
    Exec("INSERT INTO ULMA4.MZ_ATRYBUTY_GRUPY (GRUPA, MZATRYBUT_ID, KOLEJNY) VALUES ('PRZEWOD', 502, 11)");
    TOknoAtrybFrm* w = CreateAttributeWindow();
    TVQAtryb set;
    set.Add(7, "9");    // not a code of attribute 7
    set.Add(501, "3");  // gazowa
    w->atryb = &set;
    ASSERT_EQ(w->LoadDefinitions(1750), 0);  // network kind 5: kinds 1 to 5
    auto* net = w->findChild<QComboBox*>(QStringLiteral("_501"));
    ASSERT_TRUE(net);
    // _rodzaj_sieci_id in the query is replaced by the object's network kind, 5 here, so ids 1 to
    // 5 give five entries and code 3 shows as gazowa.
    EXPECT_EQ(net->count(), 5);
    EXPECT_EQ(net->currentText(), QStringLiteral("gazowa"));
    EXPECT_EQ(net->maxVisibleItems(), 5);
    auto* status = w->findChild<QComboBox*>(QStringLiteral("_7"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->itemText(0), QStringLiteral("Bd - Brak danych"));
    // The code 9 is not in the list, so the first entry is shown and the editor's value reads 0
    // rather than 9.
    EXPECT_EQ(status->currentIndex(), 0);
    EXPECT_EQ(w->GetEditorValue(7, true, 2), "0");
    // The failing row keeps its label with the error, no editor, and the others are built.
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("_502")));
    bool errorLabel = false;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text().endsWith(QStringLiteral(" zła def. mzatrybut_id = 502"))) errorLabel = !l->toolTip().isEmpty();
    EXPECT_TRUE(errorLabel);
    EXPECT_EQ(w->GetEditorValue(502, true, 2), "");
    w->atryb = nullptr;
}

// Type 1030 has no definitions, so the pick ends in a message box. The element pointer is compared
// because a write would put the edited copy in place of the old object; the same address shows
// that nothing was written.
TEST_P(AttrWindow, NoDefinitionsLeaveTheElementAlone) {
    const filefposTYP pos = Shape(1030);
    const TMBElement* before = drawing.getElement(pos);
    int shown = 0;
    vcl::ScopedModalScript script([&](QDialog&) { ++shown; });
    drv::keyIn("atryb");
    Pick(pos);
    EXPECT_EQ(shown, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Wskazany obiekt nie posiada zdefiniowanych atrybutów !");
    EXPECT_EQ(drawing.getElement(pos), before);
    EXPECT_FALSE(drawing.getElement(pos)->Hasmzatryb());
}

// Plays one window through a refused and then a corrected year. The script runs while the window
// is modal: the first OK leaves it open, the second closes it. Afterwards the stored values, the
// end of the tool and the undo are checked.
TEST_P(AttrWindow, BuildingFilledAcceptedAndUndone) {
    const filefposTYP pos = Shape(1060);
    int shown = 0;
    vcl::ScopedModalScript script([&](QDialog& f) {
        if (++shown > 1) return;
        ASSERT_TRUE(vcl::FillEditor(f, QStringLiteral("_120"), QStringLiteral("999")));
        ASSERT_TRUE(vcl::FillEditor(f, QStringLiteral("_116"), QStringLiteral("mur")));
        ASSERT_TRUE(vcl::FillEditor(f, QStringLiteral("_117"), QStringLiteral("m")));
        ASSERT_TRUE(vcl::ClickButton(f, QStringLiteral("OkBB")));
        EXPECT_TRUE(f.isVisible()) << "a three-digit year is refused";
        ASSERT_TRUE(vcl::FillEditor(f, QStringLiteral("_120"), QStringLiteral("1999")));
        ASSERT_TRUE(vcl::FillEditor(f, QStringLiteral("_118"), QStringLiteral("2")));
        ASSERT_TRUE(vcl::ClickButton(f, QStringLiteral("OkBB")));
    });
    EXPECT_EQ(drv::keyIn("atryb"), 0);
    EXPECT_EQ(drv::prompt(), "Wskaż obiekt do edycji atrybutów");
    Pick(pos);
    EXPECT_EQ(shown, 1);
    const TVQAtryb* set = drawing.getElement(pos)->Getmzatryb();
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->get(120));
    EXPECT_EQ(set->get(120)->text, "1999");
    ASSERT_TRUE(set->get(117));
    EXPECT_EQ(set->get(117)->text, "1");
    ASSERT_TRUE(set->get(118));
    EXPECT_EQ(drv::activeTool(), VQadGlobal().DefaultTool()) << "accepted: the host's reset ends the tool";
    EXPECT_TRUE(drawing.Undo());
    // After the undo the element may have no set or an empty one; both count as undone.
    EXPECT_FALSE(drawing.getElement(pos)->Hasmzatryb() && !drawing.getElement(pos)->Getmzatryb()->Empty());
}

// A new user on the shipped dictionary: the digitising window's trees offer the parcel, picking it
// makes it the drawing's object type, and the parcel's shape takes its attributes; its area field
// refuses letters.
TEST_P(AttrWindow, ShippedSeedOffersTheParcelAndItsShapeTakesAttributes) {
    // DigitalFrm is a global, so the old window is deleted before a new one is built, and the
    // pointer is cleared at the end so that it does not outlive the window.
    delete DigitalFrm;
    DigitalFrm = new TDigitalFrm(nullptr);
    QTreeWidgetItem* parcel = DigitalFrm->FindObjectTypeNode(1001);
    ASSERT_NE(parcel, nullptr);
    EXPECT_TRUE(parcel->text(0).startsWith(QStringLiteral("Działka"))) << parcel->text(0).toStdString();
    EXPECT_EQ(parcel->treeWidget()->objectName(), QStringLiteral("YQTV"));
    ASSERT_NE(DigitalFrm->FindObjectTypeNode(1060), nullptr);
    EXPECT_EQ(DigitalFrm->FindObjectTypeNode(1060)->treeWidget()->objectName(), QStringLiteral("BUTV"));
    EXPECT_EQ(ActivateObjectType(1001, true, false), 0);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1001);

    const filefposTYP pos = Shape(1001);
    int shown = 0;
    vcl::ScopedModalScript script([&](QDialog& f) {
        if (++shown > 1) return;
        ASSERT_TRUE(vcl::FillEditor(f, QStringLiteral("_133"), QStringLiteral("0001")));
        auto* area = f.findChild<QLineEdit*>(QStringLiteral("_136"));
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(vcl::FillEditor(f, QStringLiteral("_136"), QStringLiteral("abc12,x")));
        EXPECT_FALSE(area->text().contains(QLatin1Char('a'))) << area->text().toStdString();
        ASSERT_TRUE(vcl::FillEditor(f, QStringLiteral("_136"), QStringLiteral("12")));
        ASSERT_TRUE(vcl::ClickButton(f, QStringLiteral("OkBB")));
    });
    EXPECT_EQ(drv::keyIn("atryb"), 0);
    Pick(pos);
    EXPECT_EQ(shown, 1);
    const TVQAtryb* set = drawing.getElement(pos)->Getmzatryb();
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->get(133));
    EXPECT_EQ(set->get(133)->text, "0001");
    ASSERT_TRUE(set->get(136));
    // The stored area carries decimals, as 1234,5 becomes 1234.50 in the next test, so just the
    // beginning is compared.
    EXPECT_EQ(set->get(136)->text.rfind("12", 0), 0u) << set->get(136)->text;
    delete DigitalFrm;
    DigitalFrm = nullptr;
}

// The parcel's area typed key by key with either decimal separator, under a locale of either: the
// number stored is the one typed, no digit run on after a dropped separator.
TEST_P(AttrWindow, ParcelAreaTypedWithEitherSeparatorUnderEitherLocale) {
    // Crosses both typed separators with both locale separators. The stored text has two decimals
    // and the locale's own separator, so 1234,5 under a point locale becomes 1234.50; a dropped
    // separator would show as 12345.
    struct Case {
        const char* locale;
        char sep;
        const char* keys;
        const char* stored;
    } const cases[] = {
        {"C", '.', "1234,5", "1234.50"},
        {"C", '.', "1234.5", "1234.50"},
        {"pl_PL", ',', "1234,5", "1234,50"},
        {"pl_PL", ',', "1234.5", "1234,50"},
    };
    // The separator is one setting for the whole program, so it is put back after the loop for the
    // tests that follow.
    const char before = vcl::DecimalSeparator();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.keys + "\"");
        vcl::SetDecimalSeparator(c.sep);
        const filefposTYP pos = Shape(1001);
        QString shown;
        vcl::ScopedModalScript script([&](QDialog& f) {
            auto* area = f.findChild<QLineEdit*>(QStringLiteral("_136"));
            ASSERT_NE(area, nullptr);
            area->setFocus();
            area->selectAll();
            // Real key events are sent so that the editor's own key handling turns the typed
            // separator into the locale's; the field is emptied first.
            QTest::keyClick(area, Qt::Key_Delete);
            QTest::keyClicks(area, QString::fromLatin1(c.keys));
            shown = area->text();
            ASSERT_TRUE(vcl::ClickButton(f, QStringLiteral("OkBB")));
        });
        EXPECT_EQ(drv::keyIn("atryb"), 0);
        Pick(pos);
        double typed = 0;
        EXPECT_TRUE(vcl::TryStrToFloat(shown.toStdString(), typed)) << shown.toStdString();
        EXPECT_DOUBLE_EQ(typed, 1234.5) << "shown " << shown.toStdString();
        const TVQAtryb* set = drawing.getElement(pos)->Getmzatryb();
        ASSERT_TRUE(set && set->get(136));
        EXPECT_EQ(set->get(136)->text, c.stored);
    }
    vcl::SetDecimalSeparator(before);
}

// Picking the parcel in the tree starts the polyline, whose sides then are the parcel's.
TEST_P(AttrWindow, PickingTheParcelInTheTreeStartsThePolyline) {
    delete DigitalFrm;
    DigitalFrm = new TDigitalFrm(nullptr);
    QTreeWidgetItem* parcel = DigitalFrm->FindObjectTypeNode(1001);
    ASSERT_NE(parcel, nullptr);
    QTreeWidget* tree = parcel->treeWidget();
    tree->setCurrentItem(parcel);
    // Return on the current tree item stands for the user's choice: it sets the active object type
    // and starts the polyline tool.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1001);
    EXPECT_EQ(drv::currentToolName().rfind("ccplace curve", 0), 0u) << drv::currentToolName();
    // The count before drawing is also the position of the next element, so the loop below visits
    // just the sides added here.
    const filefposTYP next = drawing.ElementCount();
    // Three corners and the first one again: the repeated point closes the parcel, and its three
    // sides become three lines of two points.
    for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{30, 0}, DPoint2d{30, 20}, DPoint2d{0, 0}})
        drv::dataPoint(p.x, p.y);
    // The click on the first point closes the parcel, stored one side a line.
    ASSERT_EQ(drawing.ElementCount(), next + 3);
    for (filefposTYP p = next; p < drawing.ElementCount(); ++p) {
        EXPECT_EQ(drawing.getElement(p)->Getobiekt_typid(), 1001) << p;
        EXPECT_EQ(static_cast<const TMBLineElement*>(drawing.getElement(p))->GetnumPoints(), 2) << p;
    }
    delete DigitalFrm;
    DigitalFrm = nullptr;
}

// Checks that the element object itself stays in place after an OK without a change and after
// Cancel. With OK the year goes to 1990 and back to 1980, so what counts is the final value and
// not that the field was touched; with Cancel 1990 is left in the field and must be dropped.
TEST_P(AttrWindow, OkWithoutChangeWritesNothingAndCancelLeavesTheSet) {
    const filefposTYP pos = Shape(1060);
    drawing.getElement(pos)->Createmzatryb()->Add(120, "1980");
    drawing.getElement(pos)->Getmzatryb()->Add(116, "2");
    drawing.getElement(pos)->Getmzatryb()->Add(17, "Budynek");
    drawing.getElement(pos)->Getmzatryb()->Add(117, "");
    drawing.MarkUndo("setup");
    const TMBElement* before = drawing.getElement(pos);
    for (const char* button : {"OkBB", "CancelBB"}) {
        vcl::ScopedModalScript script([&](QDialog& f) {
            vcl::FillEditor(f, QStringLiteral("_120"), QStringLiteral("1990"));
            if (std::string(button) == "OkBB") vcl::FillEditor(f, QStringLiteral("_120"), QStringLiteral("1980"));
            vcl::ClickButton(f, QString::fromLatin1(button));
        });
        drv::keyIn("atryb");
        Pick(pos);
        EXPECT_EQ(drawing.getElement(pos), before) << button;
        EXPECT_EQ(drawing.getElement(pos)->Getmzatryb()->get(120)->text, "1980") << button;
    }
}

// The option on the drawing and type 1072 bring up the building panel. Its contents are copied out
// in the modal script and compared after the window is closed.
TEST_P(AttrWindow, BuildingPanelListsTheDictionarysPrecinctsByName) {
    drawing.SetRegisterUnitsWithBuildings(true);
    const filefposTYP pos = Shape(1072);
    drawing.getElement(pos)->Createmzatryb()->Add(134, "G12");
    drawing.MarkUndo("setup");
    std::vector<std::string> items;
    QString unit, precinct;
    bool panel = false;
    vcl::ScopedModalScript script([&](QDialog& f) {
        panel = f.findChild<QWidget*>(QStringLiteral("BudPan"))->isVisibleTo(&f);
        auto* obreb = f.findChild<QComboBox*>(QStringLiteral("ObrebCmB"));
        for (int i = 0; i < obreb->count(); ++i) items.push_back(obreb->itemText(i).toStdString());
        precinct = obreb->currentText();
        unit = f.findChild<QComboBox*>(QStringLiteral("JRCmB"))->currentText();
        vcl::ClickButton(f, QStringLiteral("CancelBB"));
    });
    drv::keyIn("atryb");
    Pick(pos);
    EXPECT_TRUE(panel);
    EXPECT_EQ(items, (std::vector<std::string>{"Śródmieście", "Stare Miasto", "Podgórze"}));
    EXPECT_EQ(precinct, QString()) << "several precincts: none shown";
    EXPECT_EQ(unit, QStringLiteral("G12"));
    // The settlement reads the same records by their numbers.
    std::vector<std::string> numbers;
    ASSERT_TRUE(FillPrecinctList(numbers));
    EXPECT_EQ(numbers, (std::vector<std::string>{"0001", "0002", "0003"}));
}

// Covers two types that bypass the attribute window: number texts are turned away with nothing
// changed, and ramps ask one question. The counter shown must stay 0 to the end, also after the
// ramp's description is placed.
TEST_P(AttrWindow, NumberTextsAreNeverEditedAndRampsAskForTheirLabel) {
    const filefposTYP number = Text(1007);
    int shown = 0;
    vcl::ScopedModalScript script([&](QDialog&) { ++shown; });
    drv::keyIn("atryb");
    Pick(number);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(drawing.getElement(number)->Hasmzatryb());

    const filefposTYP ramp = Shape(1095, 100);
    // No comes first, while the ramp has no attribute 103 yet; Yes would leave one behind.
    for (const int answer : {win::IDNO, win::IDYES}) {
        // This answerer takes the place of the fixture's own, so it also has to record the calls
        // in boxes, which the check below reads.
        win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return answer;
        });
        drv::keyIn("atryb");
        Pick(ramp);
        EXPECT_EQ(boxes.back().text, "Czy dodać opis rampy ?");
        const TVQAtryb* set = drawing.getElement(ramp)->Getmzatryb();
        if (answer == win::IDNO) {
            EXPECT_FALSE(set && set->get(103)) << "no leaves the ramp untouched";
            continue;
        }
        ASSERT_TRUE(set && set->get(103));
        EXPECT_EQ(set->get(103)->text, "rmp.");
        // "rmp." is placed at once: a data point puts its description on the ramp.
        drv::dataPoint(105, 5);
        const TVQAtrybValue* v = drawing.getElement(ramp)->Getmzatryb()->get(103);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->PlacementCount(), 1u);
    }
    EXPECT_EQ(shown, 0);
}

// Three scripts follow one another: the first saves values on one building, the second looks at a
// fresh building, the third reopens the first. Remembered values are offered to an object without
// its own and carry the property remembered, which the clear button takes off together with the
// text.
TEST_P(AttrWindow, RememberedValuesFillTheNextNewObject) {
    TOknoAtrybFrm* w = CreateAttributeWindow();
    const filefposTYP first = Shape(1060);
    const filefposTYP second = Shape(1060, 50);
    vcl::ScopedModalScript fill([&](QDialog& f) {
        vcl::FillEditor(f, QStringLiteral("_116"), QStringLiteral("mur"));
        vcl::FillEditor(f, QStringLiteral("_117"), QStringLiteral("m"));
        vcl::FillEditor(f, QStringLiteral("_120"), QStringLiteral("1975"));
        vcl::ClickButton(f, QStringLiteral("OkBB"));
    });
    drv::keyIn("atryb");
    Pick(first);
    ASSERT_EQ(drawing.getElement(first)->Getmzatryb()->get(120)->text, "1975");
    bool green = false, ownColour = true;
    vcl::ScopedModalScript look([&](QDialog& f) {
        QWidget* year = f.findChild<QWidget*>(QStringLiteral("_120"));
        green = year->property("remembered").toBool() && static_cast<vcl::TMaskEdit*>(year)->EditText() == "1975";
        vcl::ClickButton(f, QStringLiteral("CzyscDefBB"));
        ownColour = !year->property("remembered").toBool() && static_cast<vcl::TMaskEdit*>(year)->EditText().empty();
        vcl::ClickButton(f, QStringLiteral("CancelBB"));
    });
    drv::keyIn("atryb");  // the accepted window ended the tool
    Pick(second);
    EXPECT_TRUE(green) << "a new object shows the last saved value in light green";
    EXPECT_TRUE(ownColour) << "the clear button empties it";
    // The first one, reopened, shows its own value in the window colour.
    vcl::ScopedModalScript again([&](QDialog& f) {
        green = f.findChild<QWidget*>(QStringLiteral("_120"))->property("remembered").toBool();
        vcl::ClickButton(f, QStringLiteral("CancelBB"));
    });
    drv::keyIn("atryb");
    Pick(first);
    EXPECT_FALSE(green);
    (void)w;
}

// Walks through a describe-missing run. Of 103, 104 and 2 the second already has a placement, so
// two data points are enough: one placement leads through Reset to the next attribute without the
// window, and when none is left the tool picks again.
TEST_P(AttrWindow, DescribeMissingOffersEachUnplacedAttributeInTurn) {
    // A point with three described attributes of which the second is placed.
    Exec("INSERT INTO ULMA4.MZ_ATRYB_VEDUZOR_OPISOW (OBIEKT_NR_W, MZATRYBUT_ID, OPIS_NR_W) VALUES (1002, 104, 1008)");
    // The two rows make 104 and 2 describable for type 1002; 103 is so already in the shipped
    // dictionary.
    Exec("INSERT INTO ULMA4.MZ_ATRYB_VEDUZOR_OPISOW (OBIEKT_NR_W, MZATRYBUT_ID, OPIS_NR_W) VALUES (1002, 2, 1008)");
    const filefposTYP pos = Point(1002, 20, 20);
    TVQAtryb* set = drawing.getElement(pos)->Createmzatryb();
    set->Add(103, "7");
    set->Add(104, "A7")->AddPlacementAt({21, 21}, 0, 15);
    set->Add(2, "101.25");
    drawing.MarkUndo("setup");
    std::vector<std::uint16_t> order;
    vcl::ScopedModalScript script([&](QDialog& f) {
        ASSERT_TRUE(vcl::ClickButton(f, QStringLiteral("OpiszPozostBB")));
    });
    drv::keyIn("atryb");
    Pick(pos);
    TOknoAtrybFrm* w = AttributeWindow();
    ASSERT_TRUE(w);
    std::vector<std::uint16_t> described;
    // The bound of 4 keeps a run that does not finish from hanging the test; OnDataPoint is set
    // while a description waits for its place.
    for (int i = 0; i < 4 && drv::activeTool() && drv::activeTool()->OnDataPoint; ++i) {
        // Read before the data point, which already moves the window on to the next attribute.
        described.push_back(w->attributeToDescribe);
        drv::dataPoint(25 + i, 25);
    }
    // The list order is the definitions' order: whichever of 103 and 2 comes first, 104 is skipped.
    std::sort(described.begin(), described.end());
    EXPECT_EQ(described, (std::vector<std::uint16_t>{2, 103}));
    const TVQAtryb* after = drawing.getElement(pos)->Getmzatryb();
    EXPECT_EQ(after->get(103)->PlacementCount(), 1u);
    EXPECT_EQ(after->get(2)->PlacementCount(), 1u);
    EXPECT_EQ(after->get(104)->PlacementCount(), 1u);
    EXPECT_EQ(drv::prompt(), "Wskaż obiekt do edycji atrybutów") << "back to picking";
}

// A TEST_P suite runs once it is instantiated with parameters; this does it for AttrWindow on both
// back ends.
VQ_BOTH_BACKENDS(AttrWindow);

}  // namespace

namespace {

using AttrAdding = AttrDb;

// Adds an element the way a drawing tool does and counts the attribute windows. The window comes
// only with the box checked, a type that has definitions and is no number text, and an add that
// the drawing accepted; in the cases here the calling tool is active again afterwards.
TEST_P(AttrAdding, NewObjectsAskForAttributesAndTheCallingToolReturns) {
    auto* ask = DigitalFrm->findChild<QCheckBox*>(QStringLiteral("AtrybutyChB"));
    ASSERT_TRUE(ask);
    int shown = 0;
    vcl::ScopedModalScript script([&](QDialog& f) {
        ++shown;
        vcl::ClickButton(f, QStringLiteral("CancelBB"));
    });
    struct Case {
        const char* name;
        bool checked;
        std::uint16_t type;
        int refuse;
        bool added;
        int windows;
    } const cases[] = {
        {"unchecked: only added", false, 1060, 0, true, 0},
        {"a building asks", true, 1060, 0, true, 1},
        {"number texts never ask", true, 1007, 0, true, 0},
        {"no definitions: added silently", true, 1030, 0, true, 0},
        {"a refused add asks nothing", true, 1060, 1, false, 0},
    };
    for (const Case& c : cases) {
        ask->setChecked(c.checked);
        drv::keyIn("ccplace curve");
        shown = 0;
        auto* el = new TMBLineElement(MBK_SHAPE);
        for (DPoint2d q : {DPoint2d{0, 0}, DPoint2d{4, 0}, DPoint2d{4, 4}, DPoint2d{0, 0}}) el->add(q);
        el->obiekt_typid = c.type;
        el->Refresh();
        // Makes the drawing refuse the coming write, which stands for a failed add.
        if (c.refuse) drawing.RefuseNextWrites(c.refuse);
        // Starts as a position that is not 0, so the check sees that a refused add sets it to 0.
        filefposTYP pos = 99;
        const bool added = AddElementAskAttributes(el, &drawing, pos, 0, 0, false, "ccplace curve");
        EXPECT_EQ(added, c.added) << c.name;
        EXPECT_EQ(pos != 0, c.added) << c.name;
        // A refused element still belongs to the caller; an accepted one belongs to the drawing.
        if (!added) delete el;
        EXPECT_EQ(shown, c.windows) << c.name;
        EXPECT_EQ(drv::currentToolName().rfind("ccplace curve", 0), 0u) << c.name << ": the calling tool is back";
    }
}

// The group is copied when both the active type and the source fit: active 1091 from the building
// gives 77 and active 1095 from the 1060 outline gives 78. An active 1072, a source of type 1001
// or no source gives group 0.
TEST_P(AttrAdding, BuildingPartsJoinTheGroupOfTheirBuilding) {
    const filefposTYP building = Shape(1072);
    drawing.updateMBgrupa({building}, 77);
    const filefposTYP outline = Shape(1060, 40);
    drawing.updateMBgrupa({outline}, 78);
    const filefposTYP other = Shape(1001, 80);
    drawing.updateMBgrupa({other}, 79);
    struct Case {
        std::uint16_t active;
        filefposTYP source;
        std::uint32_t group;
    } const cases[] = {
        {1091, building, 77}, {1095, outline, 78}, {1072, building, 0}, {1091, other, 0}, {1091, 0, 0},
    };
    for (const Case& c : cases) {
        // The drawing's active object type decides, not the type of the new shape, which is 1091
        // in every case.
        drawing.Active().objectType = c.active;
        const filefposTYP pos = Shape(1091, 200);
        EXPECT_EQ(CopyGroupToNewElement(&drawing, pos, c.source), c.group != 0) << c.active;
        EXPECT_EQ(drawing.getElement(pos)->Getmbgrupa(), c.group) << c.active << " from " << c.source;
    }
}

// Places one description with the menu item for remembering switched on, then reloads the plug-in
// and checks that the leader mode comes back. The stored command is keyed by object type 1002 and
// attribute 103 and reads like a key-in of the tool.
TEST_P(AttrAdding, TheChosenModeIsRememberedAcrossAPluginReload) {
    // A point's number (103) is described; the window is cancelled when it comes back.
    const filefposTYP pos = Point(1002, 20, 20);
    drawing.getElement(pos)->Createmzatryb()->Add(103, "7");
    drawing.MarkUndo("setup");
    TOknoAtrybFrm* w = CreateAttributeWindow();
    int shown = 0;
    vcl::ScopedModalScript script([&](QDialog& f) {
        // The window opens a second time after the placement because FinishPlacement goes through
        // Reset to EditElement; cancelling ends the round.
        if (++shown > 1) {
            vcl::ClickButton(f, QStringLiteral("CancelBB"));
            return;
        }
        f.findChild<QAction*>(QStringLiteral("Zapamitujparametryosadzaniaopisudlatejveduzor1"))->setChecked(true);
        ASSERT_TRUE(vcl::ClickButton(f, QStringLiteral("B103")));
    });
    drv::keyIn("atryb");
    Pick(pos);
    ASSERT_EQ(w->attributeToDescribe, 103);
    // Pressed after the window closed, while the description waits for its point, so this is the
    // mode that gets remembered.
    TMBModyfAtryb::PressButton("odnLeft");
    drv::dataPoint(23, 23);
    EXPECT_EQ(shown, 2) << "the window comes back after the placement";
    EXPECT_EQ(drawing.getElement(pos)->Getmzatryb()->get(103)->PlacementCount(), 1u);
    std::string last;
    ReadLastCommand(last, 1002, 103);
    EXPECT_EQ(last, "atryb odn left");

    Detach();
    Attach();
    // Another mode is pressed first, so that odnLeft being down at the end can come only from the
    // remembered command.
    TMBModyfAtryb::PressButton("opisProsty");
    TOknoAtrybFrm* again = CreateAttributeWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->UseRememberedPlacement()) << "the menu item is kept in the INI file";
    again->ChooseDescriptionMode(103, 1002);
    EXPECT_TRUE(vqtmainFrm->Button(QStringLiteral("odnLeft"))->Down());
}

VQ_BOTH_BACKENDS(AttrAdding);

}  // namespace
