// The catalogue's raster store driven as a user: store a raster, find it by a picked point, lock it
// with an archive of the fenced part, edit it, save it back, unlock it and load it again; the
// manager's lines; deleting; the selection by range and the pick under the kind filter.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "raster/forms/baza_vqrast.h"
#include "raster/catalogue/blockbaza_vqrast.h"
#include "doa/doa.h"
#include "raster/tests/forms_store_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/tests/helper_session.h"
#include "raster/store/host_session.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/core/pixel_world.h"
#include "raster/catalogue/managerbaza_vqrast.h"
#include "raster/forms/chdoktype_vqrast.h"
#include "raster/forms/selbaza_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/store/stored_rasters.h"
#include "testing/test_support.h"

namespace {

class CatalogueStore : public cattest::StoreCatalogueTest {
protected:
    void OpenSession() override { session_.emplace(); }
    void CloseSession() override { session_.reset(); }

    std::optional<vqtest::ProgramSession> session_;
};

TEST_F(CatalogueStore, StoreFindLockEditSaveBackUnlockAndReload) {
    const std::string path = MonoTiff("plan.tif", 32, 16);
    WriteGeo(path, 0, 0, 32, 16);
    Import(path);
    ASSERT_EQ(List().topLevelItemCount(), 1);
    Select({0});

    // Store: the dialog gets the file name as signature.
    cattest::OnNextModal([](QWidget* modal) {
        auto* baza = qobject_cast<T_bazaVQrast*>(modal);
        ASSERT_TRUE(baza);
        EXPECT_EQ(baza->edSygnatura->text(), QStringLiteral("plan"));
        baza->chbNazwaSygnatura->setChecked(false);
        baza->btOk->click();
    });
    Trigger(Tree().pmiZapiszRasterDoBazy);
    const int doc = Raster(0)->DbRasterId;
    ASSERT_GT(doc, 0) << Texts();
    EXPECT_EQ(One("SELECT SYGNATURA AS V FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = " + std::to_string(doc)), "plan");
    // Saving it again is refused: it comes from the base now.
    boxes_.clear();
    Trigger(Tree().pmiZapiszRasterDoBazy);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text.rfind("Raster, który chcesz zapisać pochodzi z bazy danych", 0), 0u);

    // Found by a point: only what the catalogue does not hold yet.
    boxes_.clear();
    PickAt(5, 5);
    EXPECT_EQ(List().topLevelItemCount(), 1);
    RemoveAllRows();
    PickAt(5, 5);
    ASSERT_EQ(List().topLevelItemCount(), 1) << Texts();
    Select({0});
    GFLIMG* loaded = Raster(0);
    EXPECT_EQ(loaded->DbRasterId, doc);
    EXPECT_GT(loaded->ArchiveDocId, 0.0);
    EXPECT_NEAR(loaded->Georef.Width, 32.0, 1e-9);

    // Lock with an archive of the fenced part.
    host_.HasFence = true;
    host_.Fence = {8, 4, 16, 12};
    Tree().pmModyfBazaPopup();
    EXPECT_TRUE(Tree().pmi_BlockRastBaza->isEnabled());
    EXPECT_FALSE(Tree().pmi_DelBlockRastBaza->isEnabled());
    cattest::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<T_addblockbazaVQrast*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->chbMakeArchiwRast->isChecked());
        EXPECT_TRUE(dialog->chbMakeArchiwRast->isEnabled());
        dialog->btOk->click();
    });
    Trigger(Tree().pmi_BlockRastBaza);
    EXPECT_EQ(List().topLevelItem(0)->text(7).size(), 10) << Texts();
    const std::string archive = One("SELECT RASTER_H_ID AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " +
                                    std::to_string(doc));
    EXPECT_EQ(One("SELECT ARCHIWALNY AS V FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = " + archive), "1");
    Tree().pmModyfBazaPopup();
    EXPECT_FALSE(Tree().pmi_BlockRastBaza->isEnabled());
    EXPECT_TRUE(Tree().pmi_DelBlockRastBaza->isEnabled());

    // Edit, save back and unlock in one confirmation.
    gfl::GflBitmap& bitmap = *loaded->Bitmaps.at(0);
    std::fill(bitmap.Data, bitmap.Data + bitmap.DataSize(), uint8_t{0});
    const std::vector<uint8_t> edited = Pixels(0);
    UnlockDialog(true, true);
    EXPECT_EQ(List().topLevelItem(0)->text(7), QString()) << Texts();
    EXPECT_EQ(One("SELECT POWOD_KAS AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + std::to_string(doc)),
              "ZAKOŃCZENIE");

    // The lock list offers the archival state; it loads as a new row marked "Arch.".
    Trigger(Tree().pmi_ListBlockRastBaza);
    T_blockbazaListVQrast& list = *Tree().blockbazaListVQrast;
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.Text(0, T_blockbazaListVQrast::kArchiwum), "Jest");
    list.pmi_DodajKartWszystArch->trigger();
    ASSERT_EQ(List().topLevelItemCount(), 2) << Texts();
    EXPECT_EQ(List().topLevelItem(1)->text(7), QStringLiteral("Arch."));
    EXPECT_EQ(Raster(1)->DbArchival, 1);
    EXPECT_EQ(Raster(1)->PixelWidth, 8);
    list.hide();

    // Reloaded, the raster shows the edit.
    RemoveAllRows();
    PickAt(5, 5);
    ASSERT_GE(List().topLevelItemCount(), 1) << Texts();
    int row = 0;
    while (row < List().topLevelItemCount() && Raster(row)->DbRasterId != doc) ++row;
    ASSERT_LT(row, List().topLevelItemCount());
    EXPECT_EQ(Pixels(row), edited);
}

// A stored raster lands where its journal puts it, whatever the settings for reading GEO files
// and its own header say; the GEO file beside it has the GEO window's header lines.
TEST_F(CatalogueStore, StoredRasterIsPlacedByTheJournalWhateverTheReadingSettings) {
    const std::string path = (dir_ / "mapa.tif").string();
    const double headerGt[6] = {9000, 0.5, 0, 9020, 0, -0.5};
    double gt[6];
    ASSERT_TRUE(gdal_test::WriteGeoTiff(path, headerGt, 40, 20, {}, gt));
    WriteGeo(path, 100, 200, 140, 220);
    Import(path);
    ASSERT_EQ(List().topLevelItemCount(), 1);
    Select({0});
    const int doc = StoreSelectedRow(0);
    ASSERT_GT(doc, 0) << Texts();
    RemoveAllRows();

    T_msettingVQrast& settings = *Tree().Settings();
    settings.chbInvertXandYinGEO->setChecked(true);        // "Zamień X->Y przy czytaniu z GEO"
    settings.cmbKolejnoscGEO->setCurrentIndex(1);          // corners read the other way round
    settings.cmbKindPriorytetGeoref->setCurrentIndex(1);   // the header first
    T_geoVQrast& geo = *Tree().GeoWindow();
    geo.chbRaster->setChecked(true);
    geo.chbUklad->setChecked(false);
    geo.chbDod1->setChecked(true);
    geo.chbDod2->setChecked(false);

    PickAt(120, 210);
    ASSERT_EQ(List().topLevelItemCount(), 1) << Texts();
    const GFLIMG& loaded = *Raster(0);
    EXPECT_EQ(loaded.DbRasterId, doc);
    EXPECT_NEAR(loaded.Georef.X, 100.0, 1e-3);
    EXPECT_NEAR(loaded.Georef.Y, 200.0, 1e-3);
    EXPECT_NEAR(loaded.Georef.Width, 40.0, 1e-3);
    EXPECT_NEAR(loaded.Georef.Height, 20.0, 1e-3);
    EXPECT_EQ(loaded.Georef.AngleW, 0.0);
    EXPECT_EQ(loaded.GeorefKindChosen, kGeorefCompanion);
    EXPECT_EQ(List().topLevelItem(0)->text(4), QStringLiteral("Z GEO"));

    std::string text = vqtest::ReadFile(ChangeFileExtension(loaded.Path, ".GEO"));
    std::erase(text, '\r');
    const std::string name = cattest::fs::path(loaded.Path).filename().string();
    EXPECT_EQ(text.rfind(name + "\n----\n100.000 200.000\n", 0), 0u) << text;
}

TEST_F(CatalogueStore, ManagerListsStoresAndDeletes) {
    const std::string a = MonoTiff("alfa.tif", 8, 8), b = MonoTiff("beta.tif", 8, 8);
    WriteGeo(a, 0, 0, 8, 8);
    WriteGeo(b, 10, 10, 18, 18);
    T_managerBazaVQrast& m = *Tree().managerBazaVQrast;
    m.cmbMode->addItem(QStringLiteral("Tryb: Add"));
    m.cmbMode->setCurrentIndex(1);
    EXPECT_EQ(m.lbRastryBaza->count(), 0);
    dialogAnswers_.push_back(a + "\n" + (dir_ / "brak.tif").string() + "\n" + b);
    m.sbAddFilesToList->click();
    ASSERT_EQ(m.lbRastryBaza->count(), 3);
    EXPECT_EQ(m.lbRastryBaza->item(0)->text().toStdString(),
              "F " + PadText("alfa.tif", 30) + PadText("--/----", 20) + PadText("--/--/----", 20) + "----" +
                  std::string(26, ' '));
    EXPECT_EQ(m.LbIlosc->text(), QStringLiteral("0/3"));
    boxes_.clear();
    answer_ = win::IDNO;  // the report's question
    m.sbSaveFilesToBaza->click();
    EXPECT_EQ(m.lbRastryBaza->item(0)->text().left(2), QStringLiteral("B "));
    EXPECT_EQ(m.lbRastryBaza->item(1)->text().left(2), QStringLiteral("F "));
    EXPECT_EQ(m.lbRastryBaza->item(2)->text().left(2), QStringLiteral("B "));
    EXPECT_NE(Texts().find("Załadowano 2 rastrów"), std::string::npos) << Texts();
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "2");

    // Back in the delete mode the stored rasters are listed; deleting one keeps the other line.
    answer_ = win::IDOK;
    m.cmbMode->setCurrentIndex(0);
    ASSERT_EQ(m.lbRastryBaza->count(), 2);
    EXPECT_EQ(m.lbRastryBaza->item(0)->text().left(22), QStringLiteral("B alfa                "));
    m.lbRastryBaza->item(0)->setSelected(true);
    m.sbDeleteRasterBaza->click();
    ASSERT_EQ(m.lbRastryBaza->count(), 1);
    EXPECT_EQ(m.lbRastryBaza->item(0)->text().left(6), QStringLiteral("B beta"));
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "1");
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_WSK"), "1");

    // The catalogue's own delete: a row not from the base stays.
    Import(a);
    PickAt(15, 15);
    ASSERT_EQ(List().topLevelItemCount(), 2) << Texts();
    Select({0, 1});
    Tree().sbDeleteRastBaza->click();
    ASSERT_EQ(List().topLevelItemCount(), 1);
    EXPECT_EQ(Raster(0)->DbRasterId, -1);
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "0");
}

TEST_F(CatalogueStore, ManagerShowsNoLineOfADeletedRaster) {
    const std::string a = MonoTiff("alfa.tif", 8, 8);
    WriteGeo(a, 0, 0, 8, 8);
    Import(a);
    Select({0});
    ASSERT_GT(StoreSelectedRow(0), 0) << Texts();
    T_managerBazaVQrast& m = *Tree().managerBazaVQrast;
    m.sbRefreshBaza->click();
    ASSERT_EQ(m.lbRastryBaza->count(), 1);
    EXPECT_EQ(m.LbIlosc->text(), QStringLiteral("0/1"));

    // The last stored raster deleted: a refresh shows an empty list.
    Tree().sbDeleteRastBaza->click();
    ASSERT_EQ(List().topLevelItemCount(), 0) << Texts();
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "0");
    m.sbRefreshBaza->click();
    EXPECT_EQ(m.lbRastryBaza->count(), 0);
    EXPECT_EQ(m.LbIlosc->text(), QStringLiteral("0/0"));
}

TEST_F(CatalogueStore, LockListFollowsTheSelectedRasterAndItsLocks) {
    const std::string a = MonoTiff("alfa.tif", 8, 8), b = MonoTiff("beta.tif", 8, 8);
    WriteGeo(a, 0, 0, 8, 8);
    WriteGeo(b, 10, 10, 18, 18);
    Import(a);
    Import(b);
    ASSERT_EQ(List().topLevelItemCount(), 2);
    Select({0});
    const int docA = StoreSelectedRow(0);
    Select({1});
    const int docB = StoreSelectedRow(1);
    ASSERT_GT(docA, 0);
    ASSERT_GT(docB, 0);
    RemoveAllRows();
    PickAt(5, 5);
    PickAt(15, 15);
    const int rowA = RowOfDocument(docA), rowB = RowOfDocument(docB);
    ASSERT_GE(rowA, 0) << Texts();
    ASSERT_GE(rowB, 0) << Texts();
    const auto lock = [this] {
        cattest::OnNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<T_addblockbazaVQrast*>(modal);
            ASSERT_TRUE(dialog);
            dialog->chbMakeArchiwRast->setChecked(false);
            dialog->btOk->click();
        });
        FromLockMenu(Tree().pmi_BlockRastBaza);
    };
    List().clearSelection();
    List().topLevelItem(rowA)->setSelected(true);
    lock();

    T_blockbazaListVQrast& list = *Tree().blockbazaListVQrast;
    FromLockMenu(Tree().pmi_ListBlockRastBaza);
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.RID, docA);
    EXPECT_EQ(list.RowCount(), 1);

    // Another raster selected: its locks (none yet); its lock and unlock show at once.
    List().clearSelection();
    List().topLevelItem(rowB)->setSelected(true);
    EXPECT_EQ(list.RID, docB);
    EXPECT_EQ(list.RowCount(), 0);
    lock();
    ASSERT_EQ(list.RowCount(), 1) << Texts();
    EXPECT_EQ(list.Text(0, T_blockbazaListVQrast::kSkasowana), "");
    UnlockDialog(false, true, "koniec");
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_NE(list.Text(0, T_blockbazaListVQrast::kSkasowana), "");

    // Back on the first raster; with two rasters selected the list is empty.
    List().topLevelItem(rowB)->setSelected(false);
    List().topLevelItem(rowA)->setSelected(true);
    EXPECT_EQ(list.RID, docA);
    EXPECT_EQ(list.RowCount(), 1);
    List().topLevelItem(rowB)->setSelected(true);
    EXPECT_EQ(list.RID, -1);
    EXPECT_EQ(list.RowCount(), 0);
    list.hide();
}

// "Dodaj rastry z bazy" by range: more than five found asks whether to keep the first five.
TEST_F(CatalogueStore, MoreThanFiveFoundByAttributesAsksToKeepFive) {
    // Six rasters side by side, 10 apart along X, stored through the manager.
    std::string files;
    for (int i = 0; i < 6; ++i) {
        const std::string path = MonoTiff("arkusz" + std::to_string(i) + ".tif", 8, 8);
        WriteGeo(path, 10 * i, 0, 10 * i + 8, 8);
        files += (files.empty() ? "" : "\n") + path;
    }
    T_managerBazaVQrast& m = *Tree().managerBazaVQrast;
    m.cmbMode->addItem(QStringLiteral("Tryb: Add"));
    m.cmbMode->setCurrentIndex(1);
    dialogAnswers_.push_back(files);
    m.sbAddFilesToList->click();
    answer_ = win::IDNO;  // the report's question
    m.sbSaveFilesToBaza->click();
    ASSERT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "6") << Texts();

    const std::string question = "Wybrano więcej niż 5 rastrów z bazy, czy ograniczyć wybór do 5?";
    const struct {
        double highX;  // the range's east edge: 45 reaches five rasters, 100 all six
        int answer;
        bool asked;
        int loaded;
    } cases[] = {
        {45, win::IDYES, false, 5},
        {100, win::IDNO, true, 6},
        {100, win::IDYES, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.highX) + (c.answer == win::IDYES ? " yes" : " no"));
        RemoveAllRows();
        boxes_.clear();
        answer_ = c.answer;
        cattest::OnNextModal([&c](QWidget* modal) {
            auto* form = qobject_cast<T_selBazaVQrast*>(modal);
            ASSERT_TRUE(form);
            for (QCheckBox* box : {form->chbIfRodzaj, form->chbIfData})
                if (box->isChecked()) box->click();
            if (!form->chbZakres->isChecked()) form->chbZakres->click();
            // X fields hold northings, Y fields eastings.
            form->seXLD->setValue(-1);
            form->seYLD->setValue(-1);
            form->seXPG->setValue(100);
            form->seYPG->setValue(c.highX);
            form->btnWybierz->click();
            form->btnAnuluj->click();
        });
        Tree().sbImportRastBaza->click();
        EXPECT_EQ(std::count_if(boxes_.begin(), boxes_.end(), [&](const auto& b) { return b.text == question; }),
                  c.asked ? 1 : 0)
            << Texts();
        EXPECT_EQ(List().topLevelItemCount(), c.loaded) << Texts();
    }
}

// A pick with "Szukaj tylko dokumentów typu:" down is refused while no kind is chosen and while
// the chosen kinds are none of the base's; a kind of the base finds the raster.
TEST_F(CatalogueStore, PickWithTheKindFilterRefusesUnknownKinds) {
    const std::string path = MonoTiff("plan.tif", 8, 8);
    WriteGeo(path, 0, 0, 8, 8);
    Import(path);
    Select({0});
    const int doc = StoreSelectedRow(0);
    ASSERT_GT(doc, 0) << Texts();
    const std::string kind = One("SELECT ID_RODZ_DOK AS V FROM ULMA4.ARKV_WSK WHERE ID_GR = " + std::to_string(doc));
    RemoveAllRows();

    T_msettingVQrast& settings = *Tree().Settings();
    settings.sbFindOnlyDefDok->setChecked(true);
    QListWidget& chosen = *settings.ch_doktype->LbsChoosenTypesBaza;
    const auto choose = [&chosen](const QString& id) {
        chosen.clear();
        if (id.isEmpty()) return;
        auto* item = new QListWidgetItem(QStringLiteral("rodzaj ") + id, &chosen);
        item->setData(Qt::UserRole, id);
    };
    const struct {
        QString kind;
        const char* box;  // the refusal, or null when the raster loads
    } cases[] = {
        {QString(), "Nie wybrano żadnego rodzaju dokumentu dla zdalnego wczytywaia rastrów z bazy."},
        {QStringLiteral("977"),
         "Wybrane rodzaje dokumentów nie wystepują w bazie - odśwież rodzaje dokumentów w ustawieniach."},
        {QString::fromStdString(kind), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        boxes_.clear();
        choose(c.kind);
        PickAt(5, 5);
        if (c.box) {
            ASSERT_EQ(boxes_.size(), 1u) << Texts();
            EXPECT_EQ(boxes_[0].text, c.box);
            EXPECT_EQ(boxes_[0].caption, "VADuravo");
            EXPECT_EQ(List().topLevelItemCount(), 0);
        } else {
            EXPECT_TRUE(boxes_.empty()) << Texts();
            ASSERT_EQ(List().topLevelItemCount(), 1);
            EXPECT_EQ(Raster(0)->DbRasterId, doc);
        }
    }
    chosen.clear();
    settings.sbFindOnlyDefDok->setChecked(false);
}

}  // namespace
