// The settings window, its two type choosers and the level dialog, driven as a user drives
// them: options edited by mouse and keyboard, confirmed or cancelled, kept for the next run.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "raster/forms/chdoktype_vqrast.h"
#include "raster/forms/chfiletype_vqrast.h"
#include "vcl/form_storage.h"
#include "raster/tests/helper_answers.h"
#include "raster/tests/helper_controls.h"
#include "raster/tests/helper_modal.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "win/msgbox.h"
#include "raster/forms/setmmlevel_vqrast.h"
#include "testing/test_support.h"

namespace {

using vqtest::ClickBox;
using vqtest::Find;
using vqtest::Texts;

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// A click and a key that go the way the window system's do, so a window blocked by a modal one
// never gets them.
void ClickThroughWindow(QWidget* w) {
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, w->rect().center()));
}
void KeyThroughWindow(QWidget* w, Qt::Key key) { QTest::keyClick(w->window()->windowHandle(), key); }

// The user steps through a combo box with the arrow keys up to the wanted item.
void PickItem(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
}

// Selects the edit's text and types over it.
void TypeOver(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// A program run: the raster engine window with its dependent windows over one INI file.
class SettingsAsUser : public ::testing::Test {
protected:
    void SetUp() override {
        ini_.Use(dir_ / "pixora.ini", false);
        vqtest::RecordMessageBoxes(boxes_, &answer_);
        Start();
    }
    void TearDown() override {
        engine_.reset();
        win::SetMessageBoxAnswerer({});
        ini_.Restore();
    }

    void Start() { engine_ = std::make_unique<T_imgfVQrast>(nullptr); }
    void Restart() {
        engine_.reset();
        Start();
    }
    T_msettingVQrast& Settings() { return *engine_->msettingVQrast; }
    // The window opened from the catalogue's menu, with the advanced options in view.
    T_msettingVQrast& Open(bool advanced = true) {
        T_msettingVQrast& s = Settings();
        s.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&s));
        if (advanced != s.sbAdwanceed->isChecked()) Click(s.sbAdwanceed);
        return s;
    }

    vqtest::TempDir dir_;
    std::vector<win::MessageBoxCall> boxes_;
    int answer_ = win::IDYES;
    std::unique_ptr<T_imgfVQrast> engine_;

private:
    vqtest::ProgramIniSwap ini_;
};

// Every option the user can set, edited in one go.
void EditEveryOption(T_msettingVQrast& s, const QString& workDir) {
    ClickBox(s.chbShowObwodka);
    TypeOver(s.seOdRasterDoObwodka, QStringLiteral("25"));
    ClickBox(s.chbInvertXandYinGEO);
    ClickBox(s.chbGenMipMap);
    TypeOver(s.seNMipMapLevel, QStringLiteral("6"));
    PickItem(s.cmbKolejnoscGEO, 1);
    PickItem(s.cmbKindPriorytetGeoref, 1);
    ClickBox(s.chbExclamIfNoStructInBase);
    ClickBox(s.chbExclamIfNoRasterInBase);
    ClickBox(s.chbExclamIfNoRasterInKatal);
    PickItem(s.cmbIfErrWarnInf, 2);
    PickItem(s.cmbKindZakresRastKalibr, 2);
    PickItem(s.cmbKindSmoofingRastKalibr, 4);
    PickItem(s.cmbKindPuttingRastKalibr, 0);  // asked, and kept
    PickItem(s.cmbKindTransfRastKolor, 1);
    PickItem(s.cmbMetodRaster2Vector, 1);
    TypeOver(s.deRoboczy, workDir);
}

void ExpectEditedOptions(const T_msettingVQrast& s, const QString& workDir) {
    EXPECT_TRUE(s.chbShowObwodka->isChecked());
    EXPECT_EQ(s.seOdRasterDoObwodka->value(), 25);
    EXPECT_TRUE(s.seOdRasterDoObwodka->isEnabled());
    EXPECT_TRUE(s.chbInvertXandYinGEO->isChecked());
    EXPECT_TRUE(s.chbGenMipMap->isChecked());
    EXPECT_EQ(s.seNMipMapLevel->value(), 6);
    EXPECT_TRUE(s.seNMipMapLevel->isEnabled());
    EXPECT_EQ(s.cmbKolejnoscGEO->currentIndex(), 1);
    EXPECT_EQ(s.LbLD->text() + s.LbLG->text() + s.LbPG->text() + s.LbPD->text(), QStringLiteral("1432"));
    EXPECT_EQ(s.cmbKindPriorytetGeoref->currentIndex(), 1);
    EXPECT_TRUE(s.chbExclamIfNoStructInBase->isChecked());
    EXPECT_TRUE(s.chbExclamIfNoRasterInBase->isChecked());
    EXPECT_TRUE(s.chbExclamIfNoRasterInKatal->isChecked());
    EXPECT_EQ(s.cmbIfErrWarnInf->currentIndex(), 2);
    EXPECT_EQ(s.cmbKindZakresRastKalibr->currentIndex(), 2);
    EXPECT_EQ(s.cmbKindSmoofingRastKalibr->currentIndex(), 4);
    EXPECT_EQ(s.cmbKindPuttingRastKalibr->currentIndex(), 0);
    EXPECT_EQ(s.cmbKindTransfRastKolor->currentIndex(), 1);
    EXPECT_EQ(s.cmbMetodRaster2Vector->currentIndex(), 1);
    EXPECT_EQ(s.deRoboczy->text(), workDir);
}

TEST_F(SettingsAsUser, ConfirmedOptionsComeBackInTheNextRun) {
    const QString workDir = QString::fromStdString((dir_ / "").string());
    T_msettingVQrast& s = Open();
    EXPECT_EQ(s.height(), 570);
    EditEveryOption(s, workDir);
    ASSERT_EQ(boxes_.size(), 1u);  // "Zerowy obrót" was questioned
    Click(s.btOk);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_TRUE(SettingsConfirmed);
    ExpectEditedOptions(s, workDir);

    Restart();  // the window writes its values when the program ends
    {
        SCOPED_TRACE("next run");
        ExpectEditedOptions(Settings(), workDir);
        EXPECT_EQ(Settings().height(), 570);  // the advanced view was stored down
    }
    // The stored keys are the ones the INI file has always used.
    QSettings ini(QString::fromStdString((dir_ / "pixora.ini").string()), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("_msettingVQrast"));
    EXPECT_EQ(ini.value(QStringLiteral("seNMipMapLevel.Value")).toInt(), 6);
    EXPECT_EQ(ini.value(QStringLiteral("cmbKindSmoofingRastKalibr.ItemIndex")).toInt(), 4);
    EXPECT_EQ(ini.value(QStringLiteral("deRoboczy.Text")).toString(), workDir);

    // A second edit in the next run, switching the levels off, is kept too.
    T_msettingVQrast& again = Open();
    ClickBox(again.chbGenMipMap);
    EXPECT_EQ(again.seNMipMapLevel->value(), 1);
    EXPECT_FALSE(again.seNMipMapLevel->isEnabled());
    Click(again.btOk);
    Restart();
    EXPECT_FALSE(Settings().chbGenMipMap->isChecked());
    EXPECT_EQ(Settings().seNMipMapLevel->value(), 1);
}

TEST_F(SettingsAsUser, CancelUndoesAllButTheMethodAndTheAdvancedView) {
    T_msettingVQrast& s = Open(false);
    EXPECT_EQ(s.height(), 217);
    Click(s.sbAdwanceed);
    const QString typed = QStringLiteral("/no/such/folder");
    EditEveryOption(s, typed);
    Click(s.btCancel);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Rejected);
    EXPECT_TRUE(SettingsConfirmed);

    EXPECT_FALSE(s.chbShowObwodka->isChecked());
    EXPECT_EQ(s.seOdRasterDoObwodka->value(), 0);
    EXPECT_FALSE(s.seOdRasterDoObwodka->isEnabled());
    EXPECT_FALSE(s.chbInvertXandYinGEO->isChecked());
    EXPECT_FALSE(s.chbGenMipMap->isChecked());
    EXPECT_EQ(s.seNMipMapLevel->value(), 1);
    EXPECT_EQ(s.cmbKolejnoscGEO->currentIndex(), 0);
    EXPECT_EQ(s.LbLD->text() + s.LbLG->text() + s.LbPG->text() + s.LbPD->text(), QStringLiteral("1234"));
    EXPECT_EQ(s.cmbKindPriorytetGeoref->currentIndex(), 0);
    EXPECT_FALSE(s.chbExclamIfNoStructInBase->isChecked());
    EXPECT_FALSE(s.chbExclamIfNoRasterInBase->isChecked());
    EXPECT_FALSE(s.chbExclamIfNoRasterInKatal->isChecked());
    EXPECT_EQ(s.cmbIfErrWarnInf->currentIndex(), 0);
    EXPECT_EQ(s.cmbKindZakresRastKalibr->currentIndex(), 1);
    EXPECT_EQ(s.cmbKindSmoofingRastKalibr->currentIndex(), 0);
    EXPECT_EQ(s.cmbKindPuttingRastKalibr->currentIndex(), -1);
    EXPECT_EQ(s.cmbKindTransfRastKolor->currentIndex(), 0);
    // Kept as edited: the rasterisation method and the advanced view.
    EXPECT_EQ(s.cmbMetodRaster2Vector->currentIndex(), 1);
    EXPECT_TRUE(s.sbAdwanceed->isChecked());
    EXPECT_EQ(s.height(), 570);
    // The first-run folder "..." does not exist, so the typed text stays.
    EXPECT_EQ(s.deRoboczy->text(), typed);

    // A folder that exists when the window opens comes back after "Anuluj"; Escape is "Anuluj".
    const QString folder = QString::fromStdString(dir_.path().string());
    Open();
    TypeOver(s.deRoboczy, folder);
    Click(s.btOk);
    Open();
    TypeOver(s.deRoboczy, typed);
    ClickBox(s.chbShowObwodka);
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.deRoboczy->text(), folder);
    EXPECT_FALSE(s.chbShowObwodka->isChecked());
}

TEST_F(SettingsAsUser, ZeroRotationRefusedGoesBackToNonZero) {
    T_msettingVQrast& s = Open();
    answer_ = win::IDNO;
    s.cmbKindPuttingRastKalibr->setFocus();
    QTest::keyClick(s.cmbKindPuttingRastKalibr, Qt::Key_Down);  // from no item to "Zerowy obrót"
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              "Zerowy obrót rastara powoduje niższą jakość kolorowego rastra po kalibracji. Czy na pewno chcesz "
              "pozostawić to ustawienie?");
    EXPECT_EQ(s.cmbKindPuttingRastKalibr->currentIndex(), 1);
}

TEST_F(SettingsAsUser, FileTypeChooserStandsBesideTheWindowAndMovesEntries) {
    T_msettingVQrast& s = Open();
    T_ch_filetypeVQrast& chooser = *s.ch_filetype;
    QListWidget* available = Find<QListWidget>(chooser, "LbsAvailableTypesKatal");
    QListWidget* chosen = Find<QListWidget>(chooser, "LbsChoosenTypesKatal");
    ASSERT_GT(available->count(), 3);
    EXPECT_EQ(available->item(0)->text(), QStringLiteral("cit"));
    EXPECT_FALSE(chooser.isVisible());

    Click(s.sbFindOnlyDefFile);
    ASSERT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Typy plików"));
    // Beside the window, bottom edges level.
    EXPECT_EQ(chooser.frameGeometry().left(), s.frameGeometry().left() + s.frameGeometry().width());
    EXPECT_EQ(chooser.frameGeometry().bottom(), s.frameGeometry().bottom());
    const int listWidth = (chooser.width() - 27) / 2;
    EXPECT_EQ(available->width(), listWidth);
    EXPECT_EQ(chosen->width(), listWidth);

    // Double click, Space and the arrow buttons move entries between the lists.
    const QString cit = available->item(0)->text(), second = available->item(1)->text();
    const QPoint first = available->visualItemRect(available->item(0)).center();
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(available->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(Texts(chosen), QStringList{cit});
    available->item(0)->setSelected(true);  // was the second entry
    available->setFocus();
    QTest::keyClick(available, Qt::Key_Space);
    EXPECT_EQ(Texts(chosen), (QStringList{cit, second}));
    chosen->clearSelection();
    chosen->item(0)->setSelected(true);
    Click(Find<QToolButton>(chooser, "sbOneRightLeftKatal"));
    EXPECT_EQ(Texts(chosen), QStringList{second});
    EXPECT_EQ(available->item(available->count() - 1)->text(), cit);
    const int all = available->count() + chosen->count();
    Click(Find<QToolButton>(chooser, "sbAllLeftRightKatal"));
    EXPECT_EQ(available->count(), 0);
    EXPECT_EQ(chosen->count(), all);
    Click(Find<QToolButton>(chooser, "sbAllRightLeftKatal"));
    EXPECT_EQ(chosen->count(), 0);
    available->item(0)->setSelected(true);
    Click(Find<QToolButton>(chooser, "sbOneLeftRightKatal"));
    EXPECT_EQ(Texts(chosen), QStringList{second});

    // "Odśwież" lists the formats again without what is chosen.
    Click(Find<QToolButton>(chooser, "sbRefreshTypesKatal"));
    EXPECT_EQ(available->count() + chosen->count(), all);
    EXPECT_TRUE(available->findItems(second, Qt::MatchFixedString).isEmpty());

    // OK with the chooser open keeps the filter; the chooser goes with the window.
    Click(s.btOk);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_TRUE(s.sbFindOnlyDefFile->isChecked());

    // Opening again shows the chooser; closing it by itself releases the filter.
    Open();
    ASSERT_TRUE(chooser.isVisible());
    chooser.close();
    EXPECT_FALSE(s.sbFindOnlyDefFile->isChecked());
    Click(s.sbFindOnlyDefFile);
    EXPECT_TRUE(chooser.isVisible());
    Click(s.sbFindOnlyDefFile);
    EXPECT_FALSE(chooser.isVisible());
    Click(s.sbFindOnlyDefFile);
    Click(s.btOk);

    // The filter button is kept for the next run; the chosen types live for this run only.
    Restart();
    EXPECT_TRUE(Settings().sbFindOnlyDefFile->isChecked());
    EXPECT_EQ(Settings().ch_filetype->LbsChoosenTypesKatal->count(), 0);
}

TEST_F(SettingsAsUser, CancelPutsTheChoosersEntriesBack) {
    T_msettingVQrast& s = Open();
    Click(s.sbFindOnlyDefFile);
    QListWidget* available = s.ch_filetype->LbsAvailableTypesKatal;
    const QStringList before = Texts(available);
    Click(s.ch_filetype->sbAllLeftRightKatal);
    EXPECT_EQ(available->count(), 0);
    Click(s.btCancel);
    EXPECT_EQ(Texts(available), before);
    EXPECT_EQ(s.ch_filetype->LbsChoosenTypesKatal->count(), 0);
    EXPECT_FALSE(s.sbFindOnlyDefFile->isChecked());  // it was up when the window opened
}

TEST_F(SettingsAsUser, DocumentKindChooserStandsBelowTheWindow) {
    T_msettingVQrast& s = Open();
    T_ch_doktypeVQrast& chooser = *s.ch_doktype;
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Typy dokumentów"));
    // Its kinds come from the database later; the lists start empty.
    EXPECT_EQ(chooser.LbsAvailableTypesBaza->count(), 0);
    EXPECT_EQ(chooser.LbsChoosenTypesBaza->count(), 0);

    Click(s.sbFindOnlyDefDok);
    EXPECT_TRUE(DocKindFilterDown);
    ASSERT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.frameGeometry().left(), s.frameGeometry().left());
    EXPECT_EQ(chooser.frameGeometry().top(), s.frameGeometry().top() + s.frameGeometry().height());
    Click(s.sbFindOnlyDefDok);
    EXPECT_FALSE(DocKindFilterDown);
    EXPECT_FALSE(chooser.isVisible());

    // Closing the chooser releases the button but leaves the program-wide state alone.
    Click(s.sbFindOnlyDefDok);
    chooser.close();
    EXPECT_FALSE(s.sbFindOnlyDefDok->isChecked());
    EXPECT_TRUE(DocKindFilterDown);
    Click(s.btOk);

    Restart();
    QSettings ini(QString::fromStdString((dir_ / "pixora.ini").string()), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("_msettingVQrast/IsDownSbFindOnlyDefDok")).toInt(), 1);
    EXPECT_EQ(ini.value(QStringLiteral("_msettingVQrast/ChoosenItemsKindDokBaza")).toString(), QString());
}

TEST_F(SettingsAsUser, ChoosersAnswerWhileTheSettingsRunModal) {
    T_msettingVQrast& s = Settings();
    s.sbAdwanceed->setChecked(true);
    T_ch_doktypeVQrast& kinds = *s.ch_doktype;
    T_ch_filetypeVQrast& files = *s.ch_filetype;
    for (int id = 1; id <= 2; ++id) {
        auto* item = new QListWidgetItem(QStringLiteral("k%1").arg(id), kinds.LbsAvailableTypesBaza);
        item->setData(Qt::UserRole, id);
    }
    bool ran = false;
    const auto user = [&] {
        ClickThroughWindow(s.sbFindOnlyDefDok);
        ASSERT_TRUE(kinds.isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&kinds));
        EXPECT_FALSE(kinds.frameGeometry().intersects(s.frameGeometry()));
        // The chooser takes clicks: an entry moves with its button.
        kinds.LbsAvailableTypesBaza->item(1)->setSelected(true);
        ClickThroughWindow(kinds.sbOneLeftRightBaza);
        EXPECT_EQ(Texts(kinds.LbsChoosenTypesBaza), QStringList{"k2"});
        // Esc leaves it as its close button does: the filter is released.
        KeyThroughWindow(&kinds, Qt::Key_Escape);
        EXPECT_FALSE(kinds.isVisible());
        EXPECT_FALSE(s.sbFindOnlyDefDok->isChecked());

        ClickThroughWindow(s.sbFindOnlyDefFile);
        ASSERT_TRUE(files.isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
        EXPECT_FALSE(files.frameGeometry().intersects(s.frameGeometry()));
        const int chosen = files.LbsChoosenTypesKatal->count();
        ClickThroughWindow(files.sbAllLeftRightKatal);
        EXPECT_GT(files.LbsChoosenTypesKatal->count(), chosen);
        // Esc on the settings is "Anuluj": both go, the edits are undone.
        KeyThroughWindow(&s, Qt::Key_Escape);
    };
    vqtest::OnNextModal([&](QWidget* modal) {
        ran = modal == &s;
        user();
        if (s.isVisible()) s.reject();  // a failed step must not leave the window running
    });
    EXPECT_EQ(s.exec(), QDialog::Rejected);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(files.isVisible());
    EXPECT_FALSE(s.sbFindOnlyDefFile->isChecked());
    EXPECT_EQ(files.LbsChoosenTypesKatal->count(), 0);
}

TEST_F(SettingsAsUser, LevelDialogAsksForOneToTenLevels) {
    T_setMMLevelVQrast& dialog = *engine_->setMMLevelVQrast;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ustaw poziom:"));
    struct Case {
        QString typed;
        bool ok;
        int result, value;
    };
    const Case cases[] = {{QStringLiteral("7"), true, QDialog::Accepted, 7},
                          {QStringLiteral("12"), true, QDialog::Accepted, 1},  // "12" cannot be typed past "1"
                          {QStringLiteral("4"), false, QDialog::Rejected, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialog.seSetNMipMapLevel->setValue(3);
        QTimer::singleShot(0, &dialog, [&] {
            TypeOver(dialog.seSetNMipMapLevel, c.typed);
            Click(c.ok ? dialog.btOk : dialog.btCancel);
        });
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_EQ(dialog.seSetNMipMapLevel->value(), c.value);
    }
    EXPECT_EQ(dialog.seSetNMipMapLevel->minimum(), 1);
    EXPECT_EQ(dialog.seSetNMipMapLevel->maximum(), 10);
}

}  // namespace
