// Locks of stored rasters driven through the catalogue on either database back end: an Intergraph
// raster (which the writers cannot write) archived, saved back and unlocked; and a lock of another
// user, whose save-back is refused and whose unlock asks first.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "raster/catalogue/blockbaza_vqrast.h"
#include "zqsm/tests/dbtest_support.h"
#include "doa/doa.h"
#include "doa/doa_settings.h"
#include "raster/tests/forms_store_support.h"
#include "gfl/tests/helper_images.h"
#include "raster/store/host_session.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/store/tests/store_session_client.h"
#include "raster/store/stored_rasters.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_schema.h"
#include "raster/catalogue/tree_locks.h"
#include "raster/catalogue/tree_store_load.h"
#include "raster/store/run_folder.h"
#include "testing/english_words.h"
#include "testing/test_support.h"

namespace {

class StoredCatalogue : public cattest::StoreCatalogueTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        StoreCatalogueTest::SetUp();
    }
    void OpenSession() override { ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0); }
    void CloseSession() override { zqsm_Stop(); }

    // Stores the selected row through "Zapisz raster do bazy", then loads it back from the base as
    // the only row, selected: its document id.
    int StoreAndReload(double x, double y) {
        const int doc = StoreSelectedRow(0);
        RemoveAllRows();
        PickAt(x, y);
        if (List().topLevelItemCount() != 1) return -1;
        Select({0});
        return Raster(0)->DbRasterId == doc ? doc : -1;
    }
    // A 32 x 16 1-bit "plan.tif" with its GEO imported, stored and loaded back: its document id.
    int StoredPlan() {
        const std::string path = MonoTiff("plan.tif", 32, 16);
        WriteGeo(path, 0, 0, 32, 16);
        Import(path);
        Select({0});
        return StoreAndReload(5, 5);
    }
    std::string ReportText() { return Tree().Report()->memRap->toPlainText().toStdString(); }
    std::string StatusLine() { return Tree().statBar->currentMessage().toStdString(); }
    bool Pg() const { return GetParam() == doa::Backend::PostgreSQL; }
    // One statement as it stands (DDL with a body too).
    static void Script(const std::string& sql) {
        QSqlQuery q(GetHostSession()->Database());
        if (!q.exec(QString::fromStdString(sql))) ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
    }

    // While on, the database refuses every save-back (the stored file's link cannot be updated).
    void SaveBacksRefused(bool on) {
        if (on && Pg())
            Script("CREATE OR REPLACE FUNCTION ulma4.vq_full() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
                   "EXCEPTION 'No space left on device' USING ERRCODE = 'disk_full'; END$$");
        if (on)
            Script(Pg() ? "CREATE TRIGGER vq_fault BEFORE UPDATE ON ulma4.arkv_wsk FOR EACH ROW EXECUTE FUNCTION "
                          "ulma4.vq_full()"
                        : "CREATE TRIGGER ULMA4.VQ_FAULT BEFORE UPDATE ON ARKV_WSK BEGIN SELECT RAISE(ABORT, 'database "
                          "or disk is full'); END");
        else
            Script(Pg() ? "DROP TRIGGER vq_fault ON ulma4.arkv_wsk" : "DROP TRIGGER ULMA4.VQ_FAULT");
    }
    // A program of this user fetched each document into its run folder, locked it, wrote the
    // edits there as the given name (a copy of the given file), had the save-back refused by the
    // database and was killed: its run folder, which keeps the edits.
    std::string KilledRunKeeping(const std::vector<std::tuple<int, std::string, std::string>>& edits) {
        storetest::StoreSession killed(db_.IniFile());
        const std::string run = killed.Ask("runfolder").substr(std::string("RUNFOLDER ").size());
        EXPECT_FALSE(run.empty());
        SaveBacksRefused(true);
        for (const auto& [doc, name, source] : edits) {
            const std::string d = std::to_string(doc);
            EXPECT_EQ(killed.Ask("fetch " + d + " " + run).rfind("FETCH 0 ", 0), 0u) << killed.Ask("report");
            EXPECT_EQ(killed.Ask("lock " + d), "LOCK 0") << killed.Ask("report");
            std::filesystem::copy_file(source, std::filesystem::path(run) / name);
            EXPECT_EQ(killed.Ask("savecopy " + d + " " + NewestLockOf(doc) + " " + run + "/" + name), "SAVEBACK -100");
        }
        SaveBacksRefused(false);
        killed.Kill();
        return run;
    }
    std::string NewestLockOf(int doc) {
        return One("SELECT MAX(BLOKADA_ID) AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + std::to_string(doc));
    }
    // A second stored raster beside the plan: its document id.
    int StoredRoad() {
        const std::string path = MonoTiff("road.tif", 32, 16);
        WriteGeo(path, 100, 0, 132, 16);
        Import(path);
        for (int row = 0; row < List().topLevelItemCount(); ++row)
            if (Raster(row)->Path == path) {
                Select({row});
                return StoreSelectedRow(row);
            }
        return -1;
    }
    // The bytes of the document's stored file.
    std::string StoredBytes(int doc) {
        FetchedRaster fetched;
        MessageList report;
        const std::filesystem::path folder = dir_ / ("stored-" + std::to_string(++fetches_));
        std::filesystem::create_directories(folder);
        if (Tree().storedRasters->FetchStoredRaster(doc, folder.string(), fetched, report) != 0) return "<not fetched>";
        return vqtest::ReadFile(fetched.Path);
    }
    // "zapisał go użytkownik <name> <date>" of the document's last save-back, read from its rows.
    std::string LastSaverOf(int doc) {
        const std::string last = "(SELECT MAX(ZAPIS_NR) FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " +
                                 std::to_string(doc) + ")";
        return "zapisał go użytkownik " +
               One("SELECT U.USER_NAME AS V FROM ULMA4.ARKV_BLOKADY B JOIN ULMA4.YQ_USER U ON U.ID = B.USERU_ID "
                   "WHERE B.ZAPIS_NR = " + last) +
               " " + One("SELECT DATA_ZAP AS V FROM ULMA4.ARKV_BLOKADY WHERE ZAPIS_NR = " + last);
    }
    // Boxes recorded and answered in turn (IDOK once the answers run out).
    void AnswerInTurn(std::vector<int> answers) {
        boxes_.clear();
        answers_ = std::move(answers);
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& box) {
            boxes_.push_back(box);
            return boxes_.size() <= answers_.size() ? answers_[boxes_.size() - 1] : win::IDOK;
        });
    }

    dbtest::TestDatabase db_{GetParam()};
    int fetches_ = 0;
    std::vector<int> answers_;
};

TEST_P(StoredCatalogue, IntergraphRasterIsArchivedSavedBackAsTiffAndUnlocked) {
    gfltest::IngrSpec spec;
    spec.dataType = 24;  // CCITT group 4, as scanned sheets are kept
    spec.width = 32;
    spec.height = 16;
    const std::string path = (dir_ / "plan.cit").string();
    gfltest::WriteIngr(path, spec, gfltest::G4Data(spec.width, spec.height, gfltest::Ink));
    WriteGeo(path, 0, 0, 32, 16);
    Import(path);
    ASSERT_EQ(List().topLevelItemCount(), 1) << Texts();
    Select({0});
    ASSERT_EQ(Raster(0)->FileInfo.FormatName, "ingr");
    const int doc = StoreAndReload(5, 5);
    ASSERT_GT(doc, 0) << Texts();
    const std::string d = std::to_string(doc);
    EXPECT_EQ(One("SELECT NAZWA AS V FROM ULMA4.ARKV_WSK WHERE ID_GR = " + d), "plan.cit");
    EXPECT_EQ(StatusLine(), "Zapisano raster w bazie: plan.cit (dokument " + d + ")");

    // Locked with an archive of the fenced part: the part goes out as a TIFF. The dialog says what
    // the archive will hold before the yes.
    host_.HasFence = true;
    host_.Fence = {8, 4, 16, 12};
    cattest::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<T_addblockbazaVQrast*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->chbMakeArchiwRast->isChecked());
        EXPECT_TRUE(dialog->lbArchiwum->isVisible());
        EXPECT_EQ(dialog->lbArchiwum->text().toStdString(),
                  "Do bazy trafi kopia archiwalna (nowy dokument \"plan_A\"): wycinek rastra plan.cit w płocie 8.00, "
                  "4.00 - 16.00, 12.00, 8 x 8 pikseli.");
        dialog->chbMakeArchiwRast->click();
        EXPECT_FALSE(dialog->lbArchiwum->isVisible());
        dialog->chbMakeArchiwRast->click();
        dialog->btOk->click();
    });
    FromLockMenu(Tree().pmi_BlockRastBaza);
    EXPECT_EQ(StatusLine(), "Zablokowano raster w bazie: plan.cit, z kopią archiwalną plan_A.tif");
    ASSERT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + d), "1")
        << Texts() << ReportText();
    const std::string archive = One("SELECT RASTER_H_ID AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + d);
    EXPECT_EQ(One("SELECT NAZWA AS V FROM ULMA4.ARKV_WSK WHERE ID_GR = " + archive), "plan_A.tif");

    // Edited, saved back and unlocked in one confirmation: the store holds the TIFF.
    gfl::GflBitmap& bitmap = *Raster(0)->Bitmaps.at(0);
    std::fill(bitmap.Data, bitmap.Data + bitmap.DataSize(), uint8_t{0});
    const std::vector<uint8_t> edited = Pixels(0);
    boxes_.clear();
    UnlockDialog(true, true);
    EXPECT_EQ(Texts(), "") << ReportText();
    EXPECT_EQ(StatusLine(), "Zapisano raster do bazy: plan.cit, zdjęto blokadę");
    EXPECT_EQ(One("SELECT NAZWA AS V FROM ULMA4.ARKV_WSK WHERE ID_GR = " + d), "plan.tif");
    EXPECT_NE(One("SELECT DATA_KAS AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + d), "");
    EXPECT_EQ(List().topLevelItem(0)->text(7), QString());

    RemoveAllRows();
    PickAt(5, 5);
    const int row = RowOfDocument(doc);
    ASSERT_GE(row, 0) << Texts();
    EXPECT_EQ(Raster(row)->FileInfo.FormatName, "tiff");
    EXPECT_EQ(Pixels(row), edited);
}

// Two users on one PostgreSQL database: the other user, "vq_ewa", runs the store in its own process.
// Two users need two logins: PostgreSQL only (a SQLite database has its one user).
class StoredCatalogueTwoUsers : public StoredCatalogue {};

TEST_P(StoredCatalogueTwoUsers, AnotherUsersLockIsNotSavedOverAndIsTakenOffOnlyWhenConfirmed) {
    const int doc = StoredPlan();
    ASSERT_GT(doc, 0) << Texts();
    const std::string d = std::to_string(doc);
    const std::vector<uint8_t> stored = Pixels(0);
    storetest::StoreSession ewa(storetest::SecondUserIni(db_, "vq_ewa"));
    ASSERT_EQ(ewa.Ask("lock " + d), "LOCK 0");
    const LockRow lock = Tree().storedRasters->NewestLock(doc);
    ASSERT_TRUE(lock.Active);
    const std::string holder = "Raster jest zablokowany przez użytkownika vq_ewa (blokada z dnia " + lock.Created + ")";
    const std::string question = holder + ".\nCzy na pewno chcesz zdjąć blokadę innego użytkownika?";

    // Save-back refused with the holder named; the unlock question answered No keeps the lock.
    gfl::GflBitmap& bitmap = *Raster(0)->Bitmaps.at(0);
    std::fill(bitmap.Data, bitmap.Data + bitmap.DataSize(), uint8_t{0});
    boxes_.clear();
    answer_ = win::IDNO;
    UnlockDialog(true, true);
    const auto asked = std::find_if(boxes_.begin(), boxes_.end(),
                                    [&](const win::MessageBoxCall& b) { return b.text == question; });
    ASSERT_NE(asked, boxes_.end()) << Texts();
    EXPECT_EQ(asked->caption, "VADuravo");
    EXPECT_NE(ReportText().find("E " + holder + ", tylko ten użytkownik może zapisać raster do bazy: "),
              std::string::npos)
        << ReportText();
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY WHERE DATA_KAS IS NULL AND RASTER_ID = " + d), "1");

    // Answered Yes, the lock of the user who left is taken off by this user.
    answer_ = win::IDYES;
    boxes_.clear();
    UnlockDialog(false, true);
    EXPECT_EQ(boxes_.size(), 1u) << Texts();
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY WHERE DATA_KAS IS NULL AND RASTER_ID = " + d), "0");
    EXPECT_EQ(One("SELECT U.USER_NAME AS V FROM ULMA4.ARKV_BLOKADY B JOIN ULMA4.YQ_USER U ON U.ID = B.USERK_ID "
                  "WHERE B.RASTER_ID = " + d),
              "postgres");

    // The stored raster is the one stored first.
    RemoveAllRows();
    PickAt(5, 5);
    ASSERT_EQ(List().topLevelItemCount(), 1) << Texts();
    EXPECT_EQ(Pixels(0), stored);
}

// Another program saved a version back after this catalogue loaded the raster: the old row is
// neither locked nor saved back over it; a row loaded since is, and the old row's edits are
// written beside the store's version.
TEST_P(StoredCatalogue, ARowOlderThanTheStoredRasterIsNotLockedNorSavedBackOverIt) {
    const int doc = StoredPlan();
    ASSERT_GT(doc, 0) << Texts();
    const std::string d = std::to_string(doc);
    const std::string fileId = One("SELECT ID_FILE AS V FROM ULMA4.ARKV_WSK WHERE ID_GR = " + d);
    const std::string lockCount = "SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + d;

    storetest::StoreSession other(db_.IniFile());
    ASSERT_EQ(other.Ask("lock " + d), "LOCK 0");
    const std::string theirLock = One("SELECT MAX(BLOKADA_ID) AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + d);
    const std::string theirs = MonoTiff("theirs.tif", 32, 16);
    ASSERT_EQ(other.Ask("saveback " + d + " " + theirLock + " " + theirs + " 0 0 32 16 " + fileId), "SAVEBACK 0");
    ASSERT_EQ(other.Ask("cancel " + d + " " + theirLock), "CANCEL 0");

    const auto lockFromMenu = [this] {
        cattest::OnNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<T_addblockbazaVQrast*>(modal);
            ASSERT_TRUE(dialog);
            dialog->chbMakeArchiwRast->setChecked(false);
            dialog->btOk->click();
        });
        FromLockMenu(Tree().pmi_BlockRastBaza);
    };
    lockFromMenu();
    EXPECT_EQ(One(lockCount), "1");
    EXPECT_NE(ReportText().find("raster w bazie jest nowszy niż wczytana kopia"), std::string::npos) << ReportText();

    // A second row loaded now holds the stored version and takes the lock.
    ASSERT_EQ(LoadStoredRasterById(Tree(), doc), 0) << Texts();
    ASSERT_EQ(List().topLevelItemCount(), 2);
    const std::vector<uint8_t> stored = Pixels(1);
    Select({1});
    lockFromMenu();
    ASSERT_EQ(One(lockCount), "2") << ReportText();

    // The old row, edited, is refused at the save-back and written beside; the store keeps theirs.
    gfl::GflBitmap& bitmap = *Raster(0)->Bitmaps.at(0);
    std::fill(bitmap.Data, bitmap.Data + bitmap.DataSize(), uint8_t{0});
    Select({0});
    UnlockDialog(true, false);
    EXPECT_NE(ReportText().find("zmiany zapisano w pliku: "), std::string::npos) << ReportText();
    RemoveAllRows();
    PickAt(5, 5);
    ASSERT_EQ(List().topLevelItemCount(), 1) << Texts();
    EXPECT_EQ(Pixels(0), stored);
}

// A program of this user on this workstation was killed while it held the raster's lock: the
// next program is offered the take-over where the lock refuses it, and saves back and unlocks.
// A second killed program left edits its save-back could not store (the database refused it): the
// next start names them with their document and folder and saves them back under the user's lock.
TEST_P(StoredCatalogue, AKilledProgramsLockAndKeptEditsGoOnInTheNextOne) {
    const int doc = StoredPlan();
    ASSERT_GT(doc, 0) << Texts();
    const std::string d = std::to_string(doc);
    const std::string fileId = One("SELECT ID_FILE AS V FROM ULMA4.ARKV_WSK WHERE ID_GR = " + d);
    const auto newestLock = [&] { return One("SELECT MAX(BLOKADA_ID) AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + d); };
    const auto sessionOf = [&](const std::string& lock) {
        return One("SELECT SESJA AS V FROM ULMA4.ARKV_BLOKADY WHERE BLOKADA_ID = " + lock);
    };
    {
        storetest::StoreSession killed(db_.IniFile());
        ASSERT_EQ(killed.Ask("lock " + d), "LOCK 0");
        killed.Kill();
    }
    const std::string first = newestLock();

    // The lock's own dialog: the take-over first, then the save-back and the unlock go through.
    gfl::GflBitmap& bitmap = *Raster(0)->Bitmaps.at(0);
    std::fill(bitmap.Data, bitmap.Data + bitmap.DataSize(), uint8_t{0});
    const std::vector<uint8_t> edited = Pixels(0);
    answer_ = win::IDYES;
    boxes_.clear();
    UnlockDialog(true, true);
    ASSERT_EQ(boxes_.size(), 1u) << Texts();
    EXPECT_NE(boxes_[0].text.find("w innej sesji programu (stacja "), std::string::npos) << boxes_[0].text;
    EXPECT_NE(boxes_[0].text.find("Tamta sesja programu już nie działa. Czy przejąć blokadę w tej sesji"),
              std::string::npos)
        << boxes_[0].text;
    EXPECT_EQ(sessionOf(first), Tree().rasterStore->SessionId);
    EXPECT_NE(One("SELECT DATA_KAS AS V FROM ULMA4.ARKV_BLOKADY WHERE BLOKADA_ID = " + first), "") << ReportText();
    EXPECT_EQ(StatusLine(), "Zapisano raster do bazy: plan.tif, zdjęto blokadę");

    // The second killed program: locked, wrote its edits, the database refused the save-back.
    const std::string kept = MonoTiff("kept-source.tif", 32, 16);
    std::string run;
    {
        storetest::StoreSession killed(db_.IniFile());
        ASSERT_EQ(killed.Ask("lock " + d), "LOCK 0");
        run = killed.Ask("runfolder").substr(std::string("RUNFOLDER ").size());
        ASSERT_FALSE(run.empty());
        std::filesystem::copy_file(kept, std::filesystem::path(run) / "plan.tif");
        if (Pg())
            Script("CREATE OR REPLACE FUNCTION ulma4.vq_full() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
                   "EXCEPTION 'No space left on device' USING ERRCODE = 'disk_full'; END$$");
        Script(Pg() ? "CREATE TRIGGER vq_fault BEFORE UPDATE ON ulma4.arkv_wsk FOR EACH ROW EXECUTE FUNCTION "
                      "ulma4.vq_full()"
                    : "CREATE TRIGGER ULMA4.VQ_FAULT BEFORE UPDATE ON ARKV_WSK BEGIN SELECT RAISE(ABORT, 'database or "
                      "disk is full'); END");
        EXPECT_EQ(killed.Ask("saveback " + d + " " + newestLock() + " " + run + "/plan.tif 0 0 32 16 " + fileId),
                  "SAVEBACK -100");
        Script(Pg() ? "DROP TRIGGER vq_fault ON ulma4.arkv_wsk" : "DROP TRIGGER ULMA4.VQ_FAULT");
        killed.Kill();
    }
    const std::string second = newestLock();
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(run) / "plan.tif"));

    // The next start names the kept edits and, with a yes, saves them back under the user's lock.
    boxes_.clear();
    OfferKeptEdits(Tree());
    ASSERT_EQ(boxes_.size(), 1u) << Texts();
    EXPECT_EQ(boxes_[0].text, "Po przerwanej pracy programu zostały zmiany rastra, których nie zapisano w bazie:\n"
                              "raster: plan.tif\ndokument: " + d + "\nfolder: " + run +
                                  "\n\nTak - zapisz je do bazy pod Twoją blokadą, Nie - usuń je, Anuluj - zostaw je na "
                                  "dysku.");
    EXPECT_EQ(StatusLine(), "Zapisano do bazy zmiany zachowane po przerwanej pracy: plan.tif") << ReportText();
    EXPECT_EQ(sessionOf(second), Tree().rasterStore->SessionId);
    EXPECT_FALSE(std::filesystem::exists(run));
    boxes_.clear();
    OfferKeptEdits(Tree());
    EXPECT_TRUE(boxes_.empty()) << Texts();

    // The store holds the kept edits.
    RemoveAllRows();
    PickAt(5, 5);
    ASSERT_EQ(List().topLevelItemCount(), 1) << Texts();
    EXPECT_NE(Pixels(0), edited);
    EXPECT_EQ(vqtest::ReadFile(Raster(0)->Path), vqtest::ReadFile(kept));
}

constexpr const char* kKeptHead = "Po przerwanej pracy programu zostały zmiany rastra, których nie zapisano w bazie:\n";
constexpr const char* kKeptChoices =
    "zachowany plik możesz dodać do bazy jako nowy dokument albo otworzyć go z dysku";

// A killed program kept the edits of two rasters in its one folder: answering one (removed) leaves
// the other and the folder as they were, a cancelled one is asked again at the next start, and
// saved back the folder goes with its last edits.
TEST_P(StoredCatalogue, EveryKeptEditOfAKilledRunStaysUntilItIsAnswered) {
    const int plan = StoredPlan();
    ASSERT_GT(plan, 0) << Texts();
    const int road = StoredRoad();
    ASSERT_GT(road, 0) << Texts();
    const std::string planStored = StoredBytes(plan);
    const std::string planEdits = MonoTiff("plan-edits.tif", 16, 16), roadEdits = MonoTiff("road-edits.tif", 32, 8);
    const std::filesystem::path run =
        KilledRunKeeping({{plan, "a-plan.tif", planEdits}, {road, "b-road.tif", roadEdits}});
    ASSERT_TRUE(std::filesystem::exists(run / "a-plan.tif") && std::filesystem::exists(run / "b-road.tif"));

    AnswerInTurn({win::IDNO, win::IDCANCEL});  // the plan's edits removed, the road's left on disk
    OfferKeptEdits(Tree());
    ASSERT_EQ(boxes_.size(), 2u) << Texts();
    EXPECT_NE(boxes_[0].text.find("raster: a-plan.tif\n"), std::string::npos) << boxes_[0].text;
    EXPECT_NE(boxes_[1].text.find("raster: b-road.tif\n"), std::string::npos) << boxes_[1].text;
    EXPECT_FALSE(std::filesystem::exists(run / "a-plan.tif"));
    EXPECT_EQ(vqtest::ReadFile(run / "b-road.tif"), vqtest::ReadFile(roadEdits));

    // The next start asks about the road's edits only; saved back, they leave and the folder goes.
    AnswerInTurn({win::IDYES});
    OfferKeptEdits(Tree());
    ASSERT_EQ(boxes_.size(), 1u) << Texts();
    EXPECT_EQ(boxes_[0].text, kKeptHead + std::string("raster: b-road.tif\ndokument: ") + std::to_string(road) +
                                  "\nfolder: " + run.string() +
                                  "\n\nTak - zapisz je do bazy pod Twoją blokadą, Nie - usuń je, Anuluj - zostaw je "
                                  "na dysku.");
    EXPECT_EQ(StatusLine(), "Zapisano do bazy zmiany zachowane po przerwanej pracy: b-road.tif") << ReportText();
    EXPECT_FALSE(std::filesystem::exists(run));
    EXPECT_EQ(StoredBytes(road), vqtest::ReadFile(roadEdits));
    EXPECT_EQ(StoredBytes(plan), planStored);
}

// Kept edits go back only over the version they were fetched at, under the person's own lock.
// The plan: this program took the killed one's lock over and saved a version back. The road: its
// lock was taken off meanwhile, another program saved a version and unlocked. Neither is offered
// for saving back; each question and each refused save-back says why, who saved the newer
// version and what the person can do; the edits stay and the store keeps the newer versions.
TEST_P(StoredCatalogue, KeptEditsGoBackOnlyOverTheirOwnVersionUnderTheUsersLock) {
    const int plan = StoredPlan();
    ASSERT_GT(plan, 0) << Texts();
    const int road = StoredRoad();
    ASSERT_GT(road, 0) << Texts();
    const std::string planEdits = MonoTiff("plan-edits.tif", 16, 16), roadEdits = MonoTiff("road-edits.tif", 32, 8);
    const std::filesystem::path run =
        KilledRunKeeping({{plan, "a-plan.tif", planEdits}, {road, "b-road.tif", roadEdits}});

    const int row = RowOfDocument(plan);
    ASSERT_GE(row, 0);
    Select({row});
    gfl::GflBitmap& bitmap = *Raster(row)->Bitmaps.at(0);
    std::fill(bitmap.Data, bitmap.Data + bitmap.DataSize(), uint8_t{0});
    AnswerInTurn({win::IDYES});  // take the killed program's lock over
    UnlockDialog(true, false);
    ASSERT_EQ(StatusLine(), "Zapisano raster do bazy: plan.tif") << Texts() << ReportText();
    const std::string planNewer = StoredBytes(plan);

    const std::string r = std::to_string(road);
    const std::string fileId = One("SELECT ID_FILE AS V FROM ULMA4.ARKV_WSK WHERE ID_GR = " + r);
    const std::string theirs = MonoTiff("theirs.tif", 24, 16);
    {
        storetest::StoreSession other(db_.IniFile());
        ASSERT_EQ(other.Ask("cancel " + r + " " + NewestLockOf(road)), "CANCEL 0");
        ASSERT_EQ(other.Ask("lock " + r), "LOCK 0");
        ASSERT_EQ(other.Ask("saveback " + r + " " + NewestLockOf(road) + " " + theirs + " 100 0 32 16 " + fileId),
                  "SAVEBACK 0")
            << other.Ask("report");
        ASSERT_EQ(other.Ask("cancel " + r + " " + NewestLockOf(road)), "CANCEL 0");
    }
    const std::string planWhy = "w bazie jest nowsza wersja rastra (" + LastSaverOf(plan) + "); " + kKeptChoices;
    const std::string roadWhy = "raster nie jest zablokowany przez Ciebie; w bazie jest nowsza wersja rastra (" +
                                LastSaverOf(road) + "); " + kKeptChoices;

    AnswerInTurn({win::IDNO, win::IDNO});  // both left on disk
    OfferKeptEdits(Tree());
    ASSERT_EQ(boxes_.size(), 2u) << Texts();
    const std::string tail = "\nfolder: " + run.string() + "\n\nZmian nie można zapisać do tego dokumentu: ";
    EXPECT_EQ(boxes_[0].text, kKeptHead + std::string("raster: a-plan.tif\ndokument: ") + std::to_string(plan) + tail +
                                  planWhy + ".\n\nTak - usuń je, Nie - zostaw je na dysku.");
    EXPECT_EQ(boxes_[1].text, kKeptHead + std::string("raster: b-road.tif\ndokument: ") + r + tail + roadWhy +
                                  ".\n\nTak - usuń je, Nie - zostaw je na dysku.");
    for (const win::MessageBoxCall& box : boxes_) EXPECT_EQ(box.text.find("pod Twoją blokadą"), std::string::npos);

    // The lock gone or a newer version saved between the question and the save-back: refused alike.
    const std::vector<KeptEdit> kept = KeptEditsOfEndedRuns();
    ASSERT_EQ(kept.size(), 2u);
    for (const KeptEdit& edit : kept) {
        SCOPED_TRACE(edit.file);
        MessageList report;
        EXPECT_EQ(SaveBackKeptEdit(*Tree().storedRasters, edit, report), -100);
        ASSERT_EQ(report.size(), 1u);
        EXPECT_EQ(report[0], "E Zmian nie zapisano do bazy: " + (edit.documentId == plan ? planWhy : roadWhy) +
                                 ", plik: " + edit.file);
        EXPECT_TRUE(std::filesystem::exists(edit.file));
    }
    EXPECT_EQ(StoredBytes(plan), planNewer);
    EXPECT_EQ(StoredBytes(road), vqtest::ReadFile(theirs));
    EXPECT_EQ(KeptEditsOfEndedRuns().size(), 2u);
}

// A kept-edits list names files of its own folder only: a line climbing out of it or naming a
// path elsewhere is not offered (nor is that file removed); a name with two dots in it is one.
TEST_P(StoredCatalogue, AKeptEditsListLineOutsideItsRunFolderIsRefused) {
    std::filesystem::path run;
    {
        storetest::StoreSession killed(db_.IniFile());
        run = killed.Ask("runfolder").substr(std::string("RUNFOLDER ").size());
        killed.Kill();
    }
    ASSERT_TRUE(std::filesystem::is_directory(run));
    const std::filesystem::path outside = run.parent_path() / "outside.tif";
    vqtest::WriteFile(outside, "not the run's");
    std::filesystem::create_directories(run / "sub");
    vqtest::WriteFile(run / "plan..tif", "kept");
    const char* const climbing[] = {"../outside.tif", "sub/../../outside.tif", "sub/..", ".."};
    std::string list;
    for (const char* line : climbing) list += std::string(line) + "\n";
    list += outside.string() + "\nplan..tif\n";
    vqtest::WriteFile(run / ".niezapisane-w-bazie", list);

    const std::vector<KeptEdit> kept = KeptEditsOfEndedRuns();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].file, (run / "plan..tif").string());
    AnswerInTurn({win::IDYES});  // remove them
    OfferKeptEdits(Tree());
    ASSERT_EQ(boxes_.size(), 1u) << Texts();
    EXPECT_NE(boxes_[0].text.find("raster: plan..tif\ndokument: nieznany\n"), std::string::npos) << boxes_[0].text;
    EXPECT_EQ(vqtest::ReadFile(outside), "not the run's");
    EXPECT_FALSE(std::filesystem::exists(run));
}

// The office's roles on the server: the catalogue runs as an ordinary user, "ewa"; "jan" holds the
// lock. Only an administrator may take his lock off: the catalogue does not ask her to confirm
// what the server would refuse, and says who may.
class StoredCatalogueOfficeRoles : public StoredCatalogue {
protected:
    void OpenSession() override {
        {
            std::unique_ptr<TOracleSession> owner = db_.Connect();
            QSqlQuery roles(owner->Database());
            ASSERT_TRUE(roles.exec(QString::fromStdString(zqsm::RolesSql()))) << roles.lastError().text().toStdString();
        }
        for (const char* who : {"ewa", "jan"}) {
            const std::string role = db_.Settings().Name + "_" + who;
            dbtest::PeerQuery(db_, "CREATE ROLE " + role + " LOGIN IN ROLE pixora_uzytkownik");
            roles_.push_back(role);
            doa::DatabaseSettings s = db_.Settings();
            s.User = role;
            doa::WriteDatabaseSettings(dir_ / (std::string(who) + ".ini"), s);
        }
        ASSERT_EQ(zqsm_Start((dir_ / "ewa.ini").c_str()), 0);
    }
    void TearDown() override {
        StoredCatalogue::TearDown();
        for (const std::string& role : roles_) dbtest::PeerQuery(db_, "DROP ROLE IF EXISTS " + role);
    }
    std::vector<std::string> roles_;
};

TEST_P(StoredCatalogueOfficeRoles, AnotherUsersLockIsNotOfferedForTakingOffToAnOrdinaryUser) {
    const int doc = StoredPlan();
    ASSERT_GT(doc, 0) << Texts();
    const std::string d = std::to_string(doc);
    storetest::StoreSession jan(dir_ / "jan.ini");
    ASSERT_EQ(jan.Ask("lock " + d), "LOCK 0");
    answer_ = win::IDYES;
    boxes_.clear();
    UnlockDialog(false, true);
    for (const auto& box : boxes_) EXPECT_EQ(box.text.find("Czy na pewno chcesz zdjąć blokadę"), std::string::npos) << box.text;
    EXPECT_NE(ReportText().find("Blokadę innego użytkownika może zdjąć tylko on sam albo administrator bazy (rola "
                                "pixora_administrator)"),
              std::string::npos)
        << ReportText();
    EXPECT_EQ(ReportText().find("Nastąpił wyjątek"), std::string::npos) << ReportText();
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY WHERE DATA_KAS IS NULL AND RASTER_ID = " + d), "1");
}

// The session's backend is ended by an administrator while the unlock dialog is open with the
// save-back chosen. PostgreSQL only: a SQLite file has no server to lose.
class StoredCatalogueServerLost : public StoredCatalogue {};

// The report names the raster and says, in Polish, that the stored document is unchanged, where
// the edits are, that the lock stays, and to try again once the server is back; the unlock
// command tried again without the server tells the same of the raster in its box.
TEST_P(StoredCatalogueServerLost, ASaveBackCutOffByTheServerSaysWhatBecameOfTheEdits) {
    const int doc = StoredPlan();
    ASSERT_GT(doc, 0) << Texts();
    const std::string d = std::to_string(doc);
    cattest::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<T_addblockbazaVQrast*>(modal);
        ASSERT_TRUE(dialog);
        dialog->chbMakeArchiwRast->setChecked(false);
        dialog->btOk->click();
    });
    FromLockMenu(Tree().pmi_BlockRastBaza);
    ASSERT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + d), "1") << ReportText();
    gfl::GflBitmap& bitmap = *Raster(0)->Bitmaps.at(0);
    std::fill(bitmap.Data, bitmap.Data + bitmap.DataSize(), uint8_t{0});
    Raster(0)->Modified = 1;

    std::unique_ptr<TOracleSession> admin = db_.Connect();
    ASSERT_TRUE(admin && admin->Connected());
    QSqlQuery pid(GetHostSession()->Database());
    ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    const QString backend = pid.value(0).toString();
    boxes_.clear();
    cattest::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<T_delblockbazaVQrast*>(modal);
        ASSERT_TRUE(dialog);
        dialog->chbSaveRasterBaza->setChecked(true);
        dialog->chbUsunBlok->setChecked(true);
        QSqlQuery end(admin->Database());
        EXPECT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend)))
            << end.lastError().text().toStdString();
        dialog->btOk->click();
    });
    FromLockMenu(Tree().pmi_DelBlockRastBaza);
    const std::string report = ReportText();
    const auto polish = [](const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(vqtest::EnglishWordOutsideNames(line), "") << line;
            EXPECT_EQ(line.find("()"), std::string::npos) << line;
        }
    };
    polish(report);
    for (const char* part : {"Dokument w bazie nie został zmieniony", "pozostają tylko w rastrze otwartym w kartotece",
                             "Blokady nie zdjęto", "plan.tif", "spróbuj ponownie, gdy serwer będzie dostępny"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    EXPECT_EQ(StatusLine().find("Zapisano raster do bazy"), std::string::npos) << StatusLine();
    EXPECT_EQ(Raster(0)->Modified, 1);

    // The menu cannot read the lock now; the command run all the same says what stayed.
    boxes_.clear();
    Tree().pmModyfBazaPopup();
    pmi_DelBlockRastBazaClick(Tree());
    ASSERT_EQ(boxes_.size(), 2u) << Texts();
    for (const auto& box : boxes_) {
        polish(box.text);
        EXPECT_NE(box.text.find("plan.tif"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("spróbuj ponownie, gdy serwer będzie dostępny"), std::string::npos) << box.text;
    }
    EXPECT_NE(boxes_.back().text.find("Raster w bazie i blokada pozostały bez zmian"), std::string::npos)
        << boxes_.back().text;
    admin.reset();
    std::unique_ptr<TOracleSession> check = db_.Connect();
    QSqlQuery saved(check->Database());
    ASSERT_TRUE(saved.exec(QString::fromStdString("SELECT COUNT(*) FROM ulma4.arkv_blokady WHERE raster_id = " + d +
                                                  " AND (zapis_nr IS NOT NULL OR data_kas IS NOT NULL)")) &&
                saved.next());
    EXPECT_EQ(saved.value(0).toInt(), 0);
}

VQ_BOTH_BACKENDS(StoredCatalogue);
INSTANTIATE_TEST_SUITE_P(Db, StoredCatalogueServerLost, ::testing::Values(doa::Backend::PostgreSQL),
                         dbtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Db, StoredCatalogueTwoUsers, ::testing::Values(doa::Backend::PostgreSQL), dbtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Db, StoredCatalogueOfficeRoles, ::testing::Values(doa::Backend::PostgreSQL),
                         dbtest::BackendName);

}  // namespace
