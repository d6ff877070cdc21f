// Dependent windows of the raster engine: the defaults other code reads, what the INI file
// keeps, and the small behaviours of their controls.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "raster/forms/baza_vqrast.h"
#include "raster/forms/chdoktype_vqrast.h"
#include "raster/forms/chfiletype_vqrast.h"
#include "raster/forms/chgeoref_vqrast.h"
#include "vcl/form_storage.h"
#include "raster/forms/geo_vqrast.h"
#include "gfl/gfl.h"
#include "raster/tests/helper_controls.h"
#include "raster/forms/msetting_vqrast.h"
#include "win/msgbox.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/selbaza_vqrast.h"
#include "raster/forms/setmmlevel_vqrast.h"
#include "testing/test_support.h"

namespace {

using vqtest::ClickBox;
using vqtest::Find;
using vqtest::Texts;

// Texts in index order, so one comparison catches a missing, extra, reworded or misplaced item.
QStringList Items(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
}

// Joins the four corner numbers in a fixed order. "1234" turning into "1432" therefore means that
// LbLG and LbPD swapped 2 and 4 while the other two labels kept theirs.
QString Corners(const QWidget& form) {
    return Find<QLabel>(form, "LbLD")->text() + Find<QLabel>(form, "LbLG")->text() +
           Find<QLabel>(form, "LbPG")->text() + Find<QLabel>(form, "LbPD")->text();
}

// Replaces real message boxes with a recorder, so a test can go through a question without
// blocking and then inspect what was asked.
class Answers : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds this fixture's address and reads answer at the moment of the call, so a
        // test can change the reply between two questions.
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
    }
    // Must be undone before the fixture goes, or a later message box would call into a destroyed
    // object.
    void TearDown() override { win::SetMessageBoxAnswerer({}); }

    std::vector<win::MessageBoxCall> boxes;
    int answer = win::IDOK;
};
// Separate suite names are needed because GoogleTest does not let TEST and TEST_F share one suite,
// and SettingsWindow and PropertiesWindow already use TEST.
class SettingsWindowQuestions : public Answers {};
class PropertiesWindowQuestions : public Answers {};

// ---- Settings window ----

struct ComboDefault {
    const char* name;
    QStringList items;
    // The index expected in a new window; -1 stands for a combo box with nothing selected.
    int index;
};

// Item order matters as much as wording, since the settings carry these choices as bare indexes:
// inserting an item in the middle would change the meaning of values already stored.
TEST(SettingsWindow, ComboBoxesHoldTheirItemsAndDefaults) {
    T_msettingVQrast form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ustawienia"));
    const ComboDefault cases[] = {
        {"cmbKolejnoscGEO", {"zgodnie", "przeciwnie"}, 0},
        {"cmbKindPriorytetGeoref", {"zewnętrzna", "wewnętrzna"}, 0},
        {"cmbIfErrWarnInf", {"Pokaż błędy", "Pokaż błędy, ostrzeżenia", "Pokaż błędy, ostrzeżenia, informacje"}, 0},
        {"cmbKindZakresRastKalibr",
         {"oblicz z naroży rastra", "oblicz z pikseli na obwodzie rastra", "oblicz ze wszystkich pikseli rastra"},
         1},
        {"cmbKindSmoofingRastKalibr",
         {"brak wygładzania", "wygładzanie kwadratowe 4 - pikselowe", "wygładzanie kwadratowe 9 - pikselowe",
          "wygładzanie krzyżowe 5 - pikselowe", "wygładzanie krzyżowe skośne 5 - pikselowe"},
         0},
        {"cmbKindPuttingRastKalibr", {"Zerowy obrót", "NIEzerowy obrót"}, -1},
        {"cmbKindTransfRastKolor", {"tylko GEO", "RAST+GEO"}, 0},
        {"cmbMetodRaster2Vector", {"metoda okręgów", "metoda odległości od prostej"}, 0},
    };
    for (const ComboDefault& c : cases) {
        SCOPED_TRACE(c.name);
        const QComboBox* combo = Find<QComboBox>(form, c.name);
        // Stops the test here, as the lines below dereference the pointer.
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(Items(combo), c.items);
        EXPECT_EQ(combo->currentIndex(), c.index);
    }
    // With index -1 the combo box draws its placeholder, so the window reads "NIEzerowy obrót"
    // although no item is chosen and the setting stays -1.
    EXPECT_EQ(Find<QComboBox>(form, "cmbKindPuttingRastKalibr")->placeholderText(), QStringLiteral("NIEzerowy obrót"));
}

// The form is built without RestoreFormPlacement, so these are the values it has before a stored
// file is applied.
TEST(SettingsWindow, OtherControlsStartAsOnFirstRun) {
    T_msettingVQrast form;
    for (const char* name : {"chbShowObwodka", "chbInvertXandYinGEO", "chbGenMipMap", "chbExclamIfNoStructInBase",
                             "chbExclamIfNoRasterInBase", "chbExclamIfNoRasterInKatal"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Find<QCheckBox>(form, name)->isChecked());
    }
    for (const char* name : {"sbAdwanceed", "sbFindOnlyDefFile", "sbFindOnlyDefDok"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Find<QToolButton>(form, name)->isCheckable());
        EXPECT_FALSE(Find<QToolButton>(form, name)->isChecked());
    }
    const QSpinBox* levels = Find<QSpinBox>(form, "seNMipMapLevel");
    EXPECT_EQ(levels->value(), 1);
    EXPECT_EQ(levels->minimum(), 1);
    EXPECT_EQ(levels->maximum(), 10);
    // The level count depends on chbGenMipMap, which starts unticked.
    EXPECT_FALSE(levels->isEnabled());
    EXPECT_EQ(Find<QSpinBox>(form, "seOdRasterDoObwodka")->maximum(), 1000);
    EXPECT_EQ(Find<QLineEdit>(form, "deRoboczy")->text(), QStringLiteral("..."));
    EXPECT_EQ(Corners(form), QStringLiteral("1234"));
    // The folded height; pressing sbAdwanceed brings it to 570.
    EXPECT_EQ(form.height(), 217);
}

// The values follow every control into the target they keep current, the snapshot's restore too.
TEST(SettingsWindow, ValuesFollowTheControlsIntoTheirTarget) {
    T_msettingVQrast form;
    RasterSettings target;
    // 99 is no index of the three-item combo box, so the 0 read below shows that KeepCurrent fills
    // the target at once instead of waiting for a control to change.
    target.ReportLevel = 99;
    form.KeepCurrent(target);
    // The form works on the caller's object itself and not on a copy, so the target has to outlive
    // the form's use of it.
    EXPECT_EQ(&form.Values(), &target);
    EXPECT_EQ(target.ReportLevel, 0);
    EXPECT_EQ(target.CalibRange, 1);
    EXPECT_EQ(target.CalibPlacement, -1);
    EXPECT_EQ(target.WorkDirectory, "...");
    // Taken while all controls still hold their defaults; RestoreSnapshot at the end has to bring
    // these back.
    form.TakeSnapshot();

    for (const char* name : {"chbShowObwodka", "chbInvertXandYinGEO", "chbGenMipMap", "chbExclamIfNoStructInBase",
                             "chbExclamIfNoRasterInBase", "chbExclamIfNoRasterInKatal"})
        Find<QCheckBox>(form, name)->setChecked(true);
    form.seOdRasterDoObwodka->setValue(7);
    form.seNMipMapLevel->setValue(4);
    // Each index differs from the combo box's default, so a value that failed to follow would
    // show. The order of the pairs must match the indexes array below.
    const std::pair<QComboBox*, int> combos[] = {
        {form.cmbKolejnoscGEO, 1},         {form.cmbKindPriorytetGeoref, 1},    {form.cmbIfErrWarnInf, 2},
        {form.cmbKindZakresRastKalibr, 2}, {form.cmbKindSmoofingRastKalibr, 3}, {form.cmbKindPuttingRastKalibr, 0},
        {form.cmbKindTransfRastKolor, 1},  {form.cmbMetodRaster2Vector, 1}};
    for (const auto& [combo, index] : combos) combo->setCurrentIndex(index);
    form.deRoboczy->setText(QStringLiteral("/praca"));
    form.sbFindOnlyDefFile->setChecked(true);
    form.sbFindOnlyDefDok->setChecked(true);
    // The entries go straight into the chooser's list and not through its buttons, so the target
    // has to follow the list's contents however they change.
    form.ch_filetype->LbsChoosenTypesKatal->addItem(QStringLiteral("tif"));
    auto* kind = new QListWidgetItem(QStringLiteral("Mapa zasadnicza"), form.ch_doktype->LbsChoosenTypesBaza);
    // The kind's number travels as item data, and the target holds it as text: 12 here is "12" in
    // DocKinds.
    kind->setData(Qt::UserRole, 12);

    EXPECT_TRUE(target.ShowOutline && target.SwapXYInGeo && target.UseLevels && target.ReportNoStructure &&
                target.ReportNoRasterInBase && target.ReportNoRasterInDir);
    EXPECT_EQ(target.OutlineDistance, 7);
    EXPECT_EQ(target.LevelCount, 4);
    // Compared by position with combos: entry 2 is ReportLevel, set through cmbIfErrWarnInf to 2.
    // A setting added to one array needs its partner at the same place in the other.
    const int indexes[] = {target.GeoCornerOrder, target.GeorefPriority,  target.ReportLevel,
                           target.CalibRange,     target.CalibSmoothing,  target.CalibPlacement,
                           target.ColourTransformation, target.RasterisationMethod};
    for (size_t i = 0; i < std::size(combos); ++i) {
        SCOPED_TRACE(combos[i].first->objectName().toStdString());
        EXPECT_EQ(indexes[i], combos[i].second);
    }
    EXPECT_EQ(target.WorkDirectory, "/praca");
    EXPECT_TRUE(target.FileTypeFilter && target.DocKindFilter);
    EXPECT_EQ(target.FileTypes, std::vector<std::string>{"tif"});
    ASSERT_EQ(target.DocKinds.size(), 1u);
    EXPECT_EQ(target.DocKinds[0].Text, "Mapa zasadnicza");
    EXPECT_EQ(target.DocKinds[0].Id, "12");

    // Restoring sets the controls, and the target has to follow them back as it followed the
    // edits, including the two lists that had been empty.
    form.RestoreSnapshot();
    EXPECT_FALSE(target.ShowOutline || target.UseLevels || target.FileTypeFilter);
    EXPECT_EQ(target.LevelCount, 1);
    EXPECT_EQ(target.ReportLevel, 0);
    EXPECT_EQ(target.CalibPlacement, -1);
    EXPECT_TRUE(target.FileTypes.empty());
    EXPECT_TRUE(target.DocKinds.empty());
}

TEST(SettingsWindow, AdvancedButtonSetsTheHeight) {
    vqtest::TempDir dir;
    T_msettingVQrast form;
    form.fStorage_msettings->SetIniFileName(dir / "p.ini");  // keep the edits out of the program's file
    // isVisible is false for the children of a hidden window, so the form has to be shown before
    // the visibility checks mean anything.
    form.show();
    auto* advanced = Find<QToolButton>(form, "sbAdwanceed");
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_EQ(form.height(), 570);
    EXPECT_TRUE(Find<QComboBox>(form, "cmbIfErrWarnInf")->isVisible());
    // The second click releases the checkable button, which must both shrink the window and hide
    // the advanced controls.
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_EQ(form.height(), 217);
    EXPECT_FALSE(Find<QComboBox>(form, "cmbIfErrWarnInf")->isVisible());
}

TEST(SettingsWindow, DependentEditsFollowTheirBoxes) {
    vqtest::TempDir dir;
    T_msettingVQrast form;
    form.fStorage_msettings->SetIniFileName(dir / "p.ini");  // keep the edits out of the program's file
    form.show();
    auto* mip = Find<QCheckBox>(form, "chbGenMipMap");
    auto* levels = Find<QSpinBox>(form, "seNMipMapLevel");
    ClickBox(mip);
    EXPECT_TRUE(levels->isEnabled());
    // Moves the count off its default of 1; otherwise the reset to 1 after unticking could not be
    // told from a value that was never touched.
    levels->setValue(6);
    ClickBox(mip);  // unchecking: one level, disabled
    EXPECT_FALSE(levels->isEnabled());
    EXPECT_EQ(levels->value(), 1);

    auto* outline = Find<QCheckBox>(form, "chbShowObwodka");
    auto* offset = Find<QSpinBox>(form, "seOdRasterDoObwodka");
    EXPECT_FALSE(offset->isEnabled());
    ClickBox(outline);
    EXPECT_TRUE(offset->isEnabled());
}

// The labels have to follow changes made from code too, since nothing here is clicked.
TEST(SettingsWindow, CornerLabelsShowTheReadingOrder) {
    T_msettingVQrast form;
    auto* order = Find<QComboBox>(form, "cmbKolejnoscGEO");
    // Index 1 goes first because 0 is the starting index, and setting a combo box to the index it
    // already has sends no change signal.
    order->setCurrentIndex(1);
    EXPECT_EQ(Corners(form), QStringLiteral("1432"));
    order->setCurrentIndex(0);
    EXPECT_EQ(Corners(form), QStringLiteral("1234"));
}

// Choosing zero rotation needs a confirmation: "No" puts the former choice back and "Yes" lets the
// new one stand.
TEST_F(SettingsWindowQuestions, ZeroRotationChoiceIsQuestioned) {
    vqtest::TempDir dir;
    T_msettingVQrast form;
    form.fStorage_msettings->SetIniFileName(dir / "p.ini");  // keep the edits out of the program's file
    form.show();
    auto* rotation = Find<QComboBox>(form, "cmbKindPuttingRastKalibr");
    // IDYES comes last on purpose: it leaves index 0 selected, so the Down key after the loop has
    // an item to move to.
    for (int reply : {win::IDNO, win::IDYES}) {
        SCOPED_TRACE(reply);
        answer = reply;
        boxes.clear();
        // Setting the index from code must ask nothing. The list was cleared just before, so the
        // single box counted below belongs to the key press.
        rotation->setCurrentIndex(1);
        QTest::keyClick(rotation, Qt::Key_Up);  // the user picks "Zerowy obrót"
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "VADuravo");
        // MB_DEFBUTTON2 makes the second button, "No", the default, so a hasty Enter does not
        // accept zero rotation.
        EXPECT_EQ(boxes[0].style, unsigned(win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2));
        EXPECT_EQ(rotation->currentIndex(), reply == win::IDNO ? 1 : 0);
    }
    boxes.clear();
    QTest::keyClick(rotation, Qt::Key_Down);  // "NIEzerowy obrót" asks nothing
    EXPECT_TRUE(boxes.empty());
}

// A round trip through a file: the first form writes on destruction, a plain QSettings reads the
// keys, and a second form restores them. Keys and value formats are part of the check, since files
// already written depend on them.
TEST(SettingsWindow, StoredValuesComeBackFromTheIniFile) {
    vqtest::TempDir dir;
    const std::filesystem::path ini = dir / "pixora.ini";
    {
        T_msettingVQrast form;
        form.fStorage_msettings->SetIniFileName(ini);
        Find<QComboBox>(form, "cmbIfErrWarnInf")->setCurrentIndex(2);
        Find<QComboBox>(form, "cmbKolejnoscGEO")->setCurrentIndex(1);
        // Ticked before the count is set, and both are stored. The restored 4 below shows that
        // bringing back the box does not reset the count.
        Find<QCheckBox>(form, "chbGenMipMap")->setChecked(true);
        Find<QSpinBox>(form, "seNMipMapLevel")->setValue(4);
        Find<QLineEdit>(form, "deRoboczy")->setText(QStringLiteral("/dane/rastry"));
        Find<QToolButton>(form, "sbAdwanceed")->setChecked(true);
        Find<QComboBox>(form, "cmbKindPuttingRastKalibr")->setCurrentIndex(0);
        // This flag lives outside the window, so another test in the same process may have changed
        // it. Clearing it makes the 0 expected in the file independent of test order.
        DocKindFilterDown = false;
        QListWidget* chosen = form.ch_doktype->LbsChoosenTypesBaza;
        // Each number is written with a comma in front of it, so 3 and 12 become ",3,12" with a
        // leading comma.
        for (int id : {3, 12}) {
            auto* item = new QListWidgetItem(QStringLiteral("rodzaj %1").arg(id), chosen);
            item->setData(Qt::UserRole, id);
        }
    }  // the window writes its values when it goes

    // Opened after the block has closed, because the values reach the file when the form is
    // destroyed.
    QSettings written(QString::fromStdString(ini.string()), QSettings::IniFormat);
    written.beginGroup(QStringLiteral("_msettingVQrast"));
    EXPECT_EQ(written.value(QStringLiteral("cmbIfErrWarnInf.ItemIndex")).toInt(), 2);
    EXPECT_EQ(written.value(QStringLiteral("IsDownSbFindOnlyDefDok")).toInt(), 0);
    EXPECT_EQ(written.value(QStringLiteral("ChoosenItemsKindDokBaza")).toString(), QStringLiteral(",3,12"));
    // The same text also stays in this variable once the window is gone.
    EXPECT_EQ(ChosenDocKindsText, QStringLiteral(",3,12"));

    T_msettingVQrast form;
    form.fStorage_msettings->SetIniFileName(ini);
    // The file name must be set first, or the values would be restored from a different file.
    form.fStorage_msettings->RestoreFormPlacement();
    // The height follows the state of sbAdwanceed, which was stored pressed; hence the 570
    // expected below.
    form.AdjustHeight();
    EXPECT_EQ(Find<QComboBox>(form, "cmbIfErrWarnInf")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>(form, "cmbKolejnoscGEO")->currentIndex(), 1);
    EXPECT_EQ(Corners(form), QStringLiteral("1432"));
    EXPECT_TRUE(Find<QCheckBox>(form, "chbGenMipMap")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(form, "seNMipMapLevel")->value(), 4);
    EXPECT_EQ(Find<QLineEdit>(form, "deRoboczy")->text(), QStringLiteral("/dane/rastry"));
    EXPECT_EQ(Find<QComboBox>(form, "cmbKindPuttingRastKalibr")->currentIndex(), 0);
    EXPECT_EQ(form.height(), 570);
    form.fStorage_msettings->SetIniFileName(dir / "other.ini");  // keep the checked file as it is
}

// An empty choice must overwrite an older one, so the key has to be written even when there is
// nothing to put in it.
TEST(SettingsWindow, EmptyChosenDocumentKindsAreWrittenEmpty) {
    vqtest::TempDir dir;
    {
        T_msettingVQrast form;
        form.fStorage_msettings->SetIniFileName(dir / "p.ini");
    }
    QSettings written(QString::fromStdString((dir / "p.ini").string()), QSettings::IniFormat);
    const QVariant v = written.value(QStringLiteral("_msettingVQrast/ChoosenItemsKindDokBaza"));
    // toString gives an empty string for a missing key as well; isValid is what tells a key
    // written empty from one never written.
    ASSERT_TRUE(v.isValid());
    EXPECT_EQ(v.toString(), QString());
}

TEST(SettingsWindow, FileTypeListsHoldReadableFormatsAndDropUnknownChoices) {
    // The library has to be initialised before the form asks it for its formats; LibraryExit at
    // the end pairs with this call.
    ASSERT_EQ(gfl::LibraryInit(), 0);
    T_msettingVQrast form;
    QListWidget* available = form.ch_filetype->LbsAvailableTypesKatal;
    QListWidget* chosen = form.ch_filetype->LbsChoosenTypesKatal;
    // Two unknown entries stand side by side so that a removal loop which skips the neighbour of a
    // deleted item would leave one behind. The known type sits between unknown ones and has to
    // survive.
    chosen->addItems({"nieznany1", "nieznany2", "TIFF", "nieznany3"});
    form.FillFileTypeLists();
    EXPECT_EQ(Texts(chosen), QStringList{"TIFF"});
    ASSERT_GT(available->count(), 1);
    EXPECT_EQ(available->item(0)->text(), QStringLiteral("cit"));
    // MatchFixedString ignores case, so this finds "TIFF" as well as "tiff": a type already chosen
    // must not be offered a second time.
    EXPECT_TRUE(available->findItems(QStringLiteral("tiff"), Qt::MatchFixedString).isEmpty());
    int readable = 0;
    for (int i = 0; i < gfl::GetNumberOfFormat(); ++i) readable += gfl::FormatIsReadable(i) ? 1 : 0;
    // The two lists together hold one entry more than the library has readable formats. Chosen
    // types count too, because they are taken out of the available list.
    EXPECT_EQ(available->count() + chosen->count(), readable + 1);
    gfl::LibraryExit();
}

// Moves entries by button and by key, and checks that the number in each item's data goes with its
// text. Those numbers are what the settings window stores.
TEST(Choosers, EntriesMoveWithTheirIdentifiers) {
    T_ch_doktypeVQrast chooser;
    chooser.show();
    QListWidget* left = Find<QListWidget>(chooser, "LbsAvailableTypesBaza");
    QListWidget* right = Find<QListWidget>(chooser, "LbsChoosenTypesBaza");
    for (int id = 1; id <= 4; ++id) {
        auto* item = new QListWidgetItem(QStringLiteral("k%1").arg(id), left);
        item->setData(Qt::UserRole, id);
    }
    left->item(1)->setSelected(true);
    left->item(2)->setSelected(true);  // neighbours: both move
    QTest::mouseClick(Find<QToolButton>(chooser, "sbOneLeftRightBaza"), Qt::LeftButton);
    EXPECT_EQ(Texts(left), (QStringList{"k1", "k4"}));
    EXPECT_EQ(Texts(right), (QStringList{"k2", "k3"}));
    // The item's data must move too: "k3" still carries 3 on the other side.
    EXPECT_EQ(right->item(1)->data(Qt::UserRole).toInt(), 3);

    // Space on a focused list sends its selected entry across. "k2" lands at the end of the left
    // list and not back at its old place.
    right->item(0)->setSelected(true);
    right->setFocus();
    QTest::keyClick(right, Qt::Key_Space);
    EXPECT_EQ(Texts(left), (QStringList{"k1", "k4", "k2"}));

    QTest::mouseClick(Find<QToolButton>(chooser, "sbAllLeftRightBaza"), Qt::LeftButton);
    // A move of the whole list appends in order behind what is already there, so "k3" stays first.
    EXPECT_EQ(Texts(right), (QStringList{"k3", "k1", "k4", "k2"}));
    QTest::mouseClick(Find<QToolButton>(chooser, "sbAllRightLeftBaza"), Qt::LeftButton);
    EXPECT_EQ(Texts(left), (QStringList{"k3", "k1", "k4", "k2"}));
    EXPECT_EQ(right->count(), 0);

    T_ch_filetypeVQrast files;
    EXPECT_EQ(files.windowTitle(), QStringLiteral("Typy plików"));
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Typy dokumentów"));
    // The file type chooser is checked for the presence of its controls by name, since other code
    // and these tests find them that way.
    for (const char* name : {"LbsAvailableTypesKatal", "LbsChoosenTypesKatal", "sbOneLeftRightKatal",
                             "sbOneRightLeftKatal", "sbAllLeftRightKatal", "sbAllRightLeftKatal", "sbRefreshTypesKatal"})
        EXPECT_NE(files.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

// ---- Raster properties ----

TEST(PropertiesWindow, StartsWithItsDefaults) {
    T_properVQrast form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Właściwości rastra"));
    EXPECT_EQ(form.Colour(), QColor(Qt::white));
    EXPECT_EQ(Find<QToolButton>(form, "tbKolor")->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(Find<QToolButton>(form, "tbInvert")->text(), QStringLiteral("Pozytyw"));
    EXPECT_EQ(Find<QToolButton>(form, "tbQuality")->text(), QStringLiteral("Q: niska"));
    // The caption shown while no source for the range has been set; ShowRangeKind replaces it.
    EXPECT_EQ(Find<QToolButton>(form, "tbZakres")->text(), QStringLiteral("???"));
    EXPECT_TRUE(Find<QCheckBox>(form, "chbCzyObrot")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "chbPropor")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "chbTIFFMSV7")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(form, "chbRefresh")->isChecked());
    for (const char* name : {"chbCzyWidok", "chbCzyZakresy", "chbCzyGO"})
        EXPECT_FALSE(Find<QCheckBox>(form, name)->isChecked()) << name;
    const QDoubleSpinBox* angle = Find<QDoubleSpinBox>(form, "seDK");
    EXPECT_EQ(angle->minimum(), -90.0);
    EXPECT_EQ(angle->maximum(), 90.0);
    EXPECT_EQ(angle->decimals(), 5);
    for (const char* name : {"seXLD", "seYLD", "seDW", "seDH", "seGOX", "seGOY"}) {
        EXPECT_EQ(Find<QDoubleSpinBox>(form, name)->decimals(), 3) << name;
        // A spin box left at Qt's default maximum of 99.99 would silently clamp coordinates such
        // as 7400000.25.
        EXPECT_GE(Find<QDoubleSpinBox>(form, name)->maximum(), 1e9) << name;
    }
    EXPECT_EQ(Find<QSpinBox>(form, "seMU")->value(), 1000);
    EXPECT_EQ(Find<QSpinBox>(form, "seMU")->maximum(), 10000);
    EXPECT_EQ(Find<QSpinBox>(form, "seSU")->value(), 1);
    EXPECT_EQ(Find<QSpinBox>(form, "seSU")->maximum(), 1000);
    EXPECT_FALSE(form.HandleChanges);
}

// Filling the window from a georeference must not look like editing by the user, so HandleChanges
// has to be false while the fields change and return to its former value afterwards.
TEST(PropertiesWindow, ShowsAGeoreferenceInSurveyorsAxesWithChangesSuspended) {
    T_properVQrast form;
    form.HandleChanges = true;
    std::vector<bool> handledDuringFill;
    // Records the flag at the moment each field reports its change, which a check after the call
    // could not see.
    for (const char* name : {"seXLD", "seYLD", "seDW", "seDH", "seDK"})
        QObject::connect(Find<QDoubleSpinBox>(form, name), &QDoubleSpinBox::valueChanged, &form,
                         [&] { handledDuringFill.push_back(form.HandleChanges); });
    // The first number goes to seYLD and the second to seXLD, because the window shows surveyors'
    // axes. The two angles share one field as their mean: (10 + 12) / 2 = 11.
    form.ShowGeoref(GEOREF_{5500000.5, 7400000.25, 640.0, 480.0, 10.0, 12.0});
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "seXLD")->value(), 7400000.25);
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "seYLD")->value(), 5500000.5);
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "seDW")->value(), 640.0);
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "seDH")->value(), 480.0);
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "seDK")->value(), 11.0);
    // Five entries mean that each of the five fields changed exactly once, and all of them with
    // handling suspended.
    EXPECT_EQ(handledDuringFill, std::vector<bool>(5, false));
    EXPECT_TRUE(form.HandleChanges);

    form.ShowRangeKind(kGeorefCompanion);
    EXPECT_EQ(Find<QToolButton>(form, "tbZakres")->text(), QStringLiteral("Zakres z GEO"));
}

// The values the catalogue reads follow every control, and the range kind the caption shows.
TEST(PropertiesWindow, ValuesFollowTheControls) {
    T_properVQrast form;
    // Held by reference, so the checks below see later edits without calling Values again.
    const RasterPropertiesValues& v = form.Values();
    EXPECT_EQ(v.RangeKind, 0);  // while "???" shows
    EXPECT_TRUE(v.Proportional);
    EXPECT_FALSE(v.ApplyView || v.ApplyRange || v.ApplyGlobalOrigin || v.Preview);
    EXPECT_EQ(v.MasterUnits, 1000);

    for (const char* name : {"chbCzyWidok", "chbCzyZakresy", "chbCzyGO", "chbRefresh"})
        Find<QCheckBox>(form, name)->setChecked(true);
    Find<QCheckBox>(form, "chbPropor")->setChecked(false);
    const std::pair<const char*, double> edits[] = {{"seXLD", 7400000.25}, {"seYLD", 5500000.5}, {"seDW", 640.0},
                                                    {"seDH", 480.0},       {"seDK", 11.5},       {"seGOX", 5000000.0},
                                                    {"seGOY", 4000000.0}};
    for (const auto& [name, value] : edits) Find<QDoubleSpinBox>(form, name)->setValue(value);
    Find<QSpinBox>(form, "seMU")->setValue(100);
    Find<QSpinBox>(form, "seSU")->setValue(10);
    form.SetColour(QColor(1, 2, 3));

    EXPECT_TRUE(v.ApplyView && v.ApplyRange && v.ApplyGlobalOrigin && v.Preview);
    EXPECT_FALSE(v.Proportional);
    // The axes are swapped back, with seYLD first, and the single angle field fills both angles,
    // 11.5 and 11.5.
    EXPECT_EQ(v.Range, (GEOREF_{5500000.5, 7400000.25, 640.0, 480.0, 11.5, 11.5}));
    EXPECT_EQ(v.GlobalOriginX, 5000000.0);
    EXPECT_EQ(v.GlobalOriginY, 4000000.0);
    EXPECT_EQ(v.MasterUnits, 100);
    EXPECT_EQ(v.SubUnits, 10);
    EXPECT_EQ(v.Colour, QColor(1, 2, 3));

    // Goes through the whole table of kinds, so a new kind without a matching caption in the
    // window shows up here.
    for (int kind = 0; kind < kGeorefKindCount; ++kind) {
        form.ShowRangeKind(kind);
        EXPECT_EQ(v.RangeKind, kind);
        EXPECT_EQ(Find<QToolButton>(form, "tbZakres")->text(), QString::fromUtf8(GeorefRangeCaption(kind)));
    }
    form.ShowRangeKind(-1);  // no kind: caption and kind stay
    EXPECT_EQ(v.RangeKind, kGeorefKindCount - 1);
    EXPECT_EQ(Find<QToolButton>(form, "tbZakres")->text(),
              QString::fromUtf8(GeorefRangeCaption(kGeorefKindCount - 1)));
}

// OK has to keep the window open while a range that is to be written lacks a positive width or
// height.
TEST_F(PropertiesWindowQuestions, OkRefusesAHalfPositiveRange) {
    T_properVQrast form;
    form.show();
    form.chbCzyZakresy->setChecked(true);
    auto* dw = Find<QDoubleSpinBox>(form, "seDW");
    auto* dh = Find<QDoubleSpinBox>(form, "seDH");
    dw->setValue(10.0);
    dh->setValue(0.0);
    QTest::mouseClick(Find<QPushButton>(form, "btOk"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Nieprawidłowe zakresy rastra");
    EXPECT_EQ(boxes[0].caption, "VADuravo");
    EXPECT_TRUE(form.isVisible());

    dw->setValue(0.0);  // a raster without an extent is refused too
    QTest::mouseClick(Find<QPushButton>(form, "btOk"), Qt::LeftButton);
    // The recorded boxes add up over the test: the first refusal and this one make two, and the
    // count must stay at two once OK is accepted.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(form.isVisible());

    // A range that is not to be written does not stop OK.
    form.chbCzyZakresy->setChecked(false);
    QTest::mouseClick(Find<QPushButton>(form, "btOk"), Qt::LeftButton);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(PropertiesWindow, StoredValuesComeBackFromTheIniFile) {
    vqtest::TempDir dir;
    const std::filesystem::path ini = dir / "pixora.ini";
    {
        T_properVQrast form;
        form.fStorage_prop->SetIniFileName(ini);
        form.SetColour(QColor(200, 10, 30));
        Find<QCheckBox>(form, "chbPropor")->setChecked(false);
        Find<QSpinBox>(form, "seMU")->setValue(100);
        // Negative and with a fraction, so the round trip also covers the sign and the decimals of
        // the stored text.
        Find<QDoubleSpinBox>(form, "seGOX")->setValue(-2147483.65);
    }
    QSettings written(QString::fromStdString(ini.string()), QSettings::IniFormat);
    // Checks the key's name alone; the colour itself is checked through the second form.
    EXPECT_TRUE(written.contains(QStringLiteral("_properVQrast/colorDial.Color")));

    T_properVQrast form;
    form.fStorage_prop->SetIniFileName(ini);
    form.fStorage_prop->RestoreFormPlacement();
    EXPECT_EQ(form.Colour(), QColor(200, 10, 30));
    EXPECT_FALSE(Find<QCheckBox>(form, "chbPropor")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(form, "seMU")->value(), 100);
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "seGOX")->value(), -2147483.65);
    // The form writes again when it is destroyed; another file name keeps that write away from the
    // one under test.
    form.fStorage_prop->SetIniFileName(dir / "other.ini");
}

// Origin and range depend on each other in both directions: ticking the origin ticks the ranges,
// and unticking the ranges unticks the origin.
TEST(PropertiesWindow, GroupBoxesEnableTheirControls) {
    T_properVQrast form;
    form.show();
    auto* ranges = Find<QCheckBox>(form, "chbCzyZakresy");
    auto* go = Find<QCheckBox>(form, "chbCzyGO");
    EXPECT_FALSE(Find<QDoubleSpinBox>(form, "seDW")->isEnabled());
    ClickBox(go);  // the origin needs the ranges too
    EXPECT_TRUE(ranges->isChecked());
    EXPECT_TRUE(Find<QDoubleSpinBox>(form, "seDW")->isEnabled());
    EXPECT_TRUE(Find<QDoubleSpinBox>(form, "seGOX")->isEnabled());
    EXPECT_FALSE(Find<QDoubleSpinBox>(form, "seDK")->isEnabled());  // monochrome: rotation locked

    // Setting the flag does not touch the controls by itself, so UpdateEnabling has to follow.
    form.RotationLocked = false;
    form.UpdateEnabling();
    EXPECT_TRUE(Find<QDoubleSpinBox>(form, "seDK")->isEnabled());
    // chbCzyObrot starts ticked, so this click unticks it. The angle can be edited when the box is
    // on and the rotation is not locked.
    ClickBox(Find<QCheckBox>(form, "chbCzyObrot"));
    EXPECT_FALSE(Find<QDoubleSpinBox>(form, "seDK")->isEnabled());

    ClickBox(ranges);  // unchecking the ranges drops the origin
    EXPECT_FALSE(go->isChecked());
    EXPECT_FALSE(Find<QDoubleSpinBox>(form, "seGOX")->isEnabled());
    // The origin's own box stays usable, as ticking it again is one way to bring the ranges back.
    EXPECT_TRUE(go->isEnabled());
}

// ---- Georeference source ----

TEST(GeorefSourceDialog, EachButtonGivesItsChoice) {
    struct Case {
        const char* button;
        int choice;
        int result;
    };
    const Case cases[] = {{"btnGeoOutside", 4, QDialog::Accepted}, {"btnGeoInside", 3, QDialog::Accepted},
                          {"btnGeoFence", 1, QDialog::Accepted},   {"btnGeoWiev", 0, QDialog::Accepted},
                          {"btnGeoInteractive", 2, QDialog::Accepted}, {"btnGeoDefault", -1, QDialog::Rejected}};
    T_chGeoRefVQrast dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("GEOREFERENCJA:"));
    EXPECT_EQ(dialog.Choice, -1);
    EXPECT_TRUE(Find<QCheckBox>(dialog, "chbPropor")->isChecked());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Neither a button's value nor the initial -1, so a button that leaves Choice alone fails,
        // btnGeoDefault included.
        dialog.Choice = 99;
        // Shown anew for each case, because the click before it closed the dialog.
        dialog.show();
        EXPECT_EQ(dialog.width(), 184);
        QTest::mouseClick(Find<QPushButton>(dialog, c.button), Qt::LeftButton);
        EXPECT_EQ(dialog.Choice, c.choice);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
    // A leftover choice from an earlier run; Escape must reset it to -1 so that a caller reading
    // Choice alone does not take it for a new one.
    dialog.Choice = 3;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.Choice, -1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(GeorefSourceDialog, KeepsProportionsBoxInTheIniFile) {
    vqtest::TempDir dir;
    {
        T_chGeoRefVQrast dialog;
        dialog.fStorage_georef->SetIniFileName(dir / "p.ini");
        // The opposite of the default, so a second dialog that failed to read the file would still
        // show the box ticked.
        Find<QCheckBox>(dialog, "chbPropor")->setChecked(false);
    }
    T_chGeoRefVQrast dialog;
    dialog.fStorage_georef->SetIniFileName(dir / "p.ini");
    dialog.fStorage_georef->RestoreFormPlacement();
    EXPECT_FALSE(Find<QCheckBox>(dialog, "chbPropor")->isChecked());
}

// ---- GEO format, database selection, small dialogs ----

TEST(GeoFormatWindow, DefaultsAndHeightByMode) {
    T_geoVQrast form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Format GEO"));
    EXPECT_EQ(form.Mode, 0);
    EXPECT_EQ(Items(Find<QComboBox>(form, "cmbKindZakresDan")), (QStringList{"XYRZECZ", "XY"}));
    EXPECT_EQ(Find<QComboBox>(form, "cmbKindZakresDan")->currentIndex(), 0);
    EXPECT_EQ(Items(Find<QComboBox>(form, "cmbKolejnoscGEO")), (QStringList{"zgodnie", "przeciwnie"}));
    EXPECT_EQ(Find<QComboBox>(form, "cmbFormatGeo")->currentIndex(), 0);
    for (const char* name : {"chbRaster", "chbUklad", "chbDod1", "chbDod2"})
        EXPECT_FALSE(Find<QCheckBox>(form, name)->isChecked()) << name;
    for (const char* name : {"edRaster", "edUklad", "edDod1", "edDod2"})
        EXPECT_TRUE(Find<QLineEdit>(form, name)->text().isEmpty()) << name;

    form.show();
    EXPECT_EQ(form.height(), 246);
    EXPECT_TRUE(Find<QWidget>(form, "pnNazwyGEO")->isVisible());
    // Mode takes effect when the window is shown, so the form is hidden before the change and
    // shown again after it.
    form.hide();
    form.Mode = 1;
    form.show();
    EXPECT_EQ(form.height(), 163);
    EXPECT_FALSE(Find<QWidget>(form, "pnNazwyGEO")->isVisible());
}

TEST(GeoFormatWindow, StoredValuesComeBackFromTheIniFile) {
    vqtest::TempDir dir;
    {
        T_geoVQrast form;
        form.fStorage_geo->SetIniFileName(dir / "p.ini");
        Find<QComboBox>(form, "cmbKolejnoscGEO")->setCurrentIndex(1);
        Find<QComboBox>(form, "cmbKindZakresDan")->setCurrentIndex(1);
        // None of the three indexes set here is the default 0, so each one read back below must
        // have come from the file.
        Find<QComboBox>(form, "cmbFormatGeo")->setCurrentIndex(2);
        Find<QCheckBox>(form, "chbUklad")->setChecked(true);
    }
    T_geoVQrast form;
    form.fStorage_geo->SetIniFileName(dir / "p.ini");
    form.fStorage_geo->RestoreFormPlacement();
    EXPECT_EQ(Find<QComboBox>(form, "cmbKolejnoscGEO")->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>(form, "cmbKindZakresDan")->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>(form, "cmbFormatGeo")->currentIndex(), 2);
    // The header boxes are chosen per run, not stored.
    EXPECT_FALSE(Find<QCheckBox>(form, "chbUklad")->isChecked());
}

TEST(DatabaseSelectionWindow, RangeControlsFollowTheirBox) {
    T_selBazaVQrast form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Selekcja rastrów z bazy"));
    // The opposite limits of the two corners leave the range open until the user narrows it.
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "seXLD")->value(), -1e20);
    EXPECT_EQ(Find<QDoubleSpinBox>(form, "seYPG")->value(), 1e20);
    auto* button = Find<QToolButton>(form, "tbPobierzZakres");
    EXPECT_EQ(button->text(), QStringLiteral("---"));
    // The menu action is looked up by its object name, which the form has to set itself because
    // addAction gives none.
    EXPECT_NE(form.findChild<QAction*>(QStringLiteral("PobierzzPlotu")), nullptr);
    EXPECT_FALSE(button->isEnabled());
    ClickBox(Find<QCheckBox>(form, "chbZakres"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(Find<QDoubleSpinBox>(form, "seYLD")->isEnabled());
    // Ticking the range box must leave the other filters as they were.
    EXPECT_FALSE(Find<QComboBox>(form, "cmbRodzaj")->isEnabled());
    ClickBox(Find<QCheckBox>(form, "chbZakres"));
    EXPECT_FALSE(Find<QDoubleSpinBox>(form, "seXPG")->isEnabled());
}

TEST(SmallDialogs, LevelDialogAndDatabaseStoreWindow) {
    T_setMMLevelVQrast level;
    EXPECT_EQ(level.windowTitle(), QStringLiteral("Ustaw poziom:"));
    const QSpinBox* n = Find<QSpinBox>(level, "seSetNMipMapLevel");
    EXPECT_EQ(n->value(), 1);
    EXPECT_EQ(n->maximum(), 10);
    T_bazaVQrast baza;
    // The storage must exist as soon as the window is constructed, before it is ever shown.
    EXPECT_NE(baza.fStorage_baza, nullptr);
}

}  // namespace
