// The store across a lost connection and at the end of a run: the server stopped and started
// again under a running session, and the run's folder that holds edits the store has not taken.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <unistd.h>

#include "raster/core/gflimg.h"
#include "raster/store/headless_store_ui.h"
#include "raster/store/run_folder.h"
#include "store_fixture.h"
#include "store_session_client.h"
#include "raster/store/stored_rasters.h"
#include "testing/test_support.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_session.h"

namespace {

namespace fs = std::filesystem;

const GEOREF_ kPlace{1000.0, 2000.0, 300.0, 200.0, 0.0, 0.0};

RecordLoader Loader() {
    return [](const std::string& path, MessageList*, GFLIMG& r) {
        r.Path = path;
        r.Georef = kPlace;
        return 0;
    };
}

// A document of one file: its id.
int StoreFile(TStoredRasters& docs, const std::string& path, MessageList& report) {
    int value = 1, group = -1;
    EXPECT_EQ(docs.StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", &group, report,
                                   {QDate(2024, 3, 1), "", "opis"}, Loader()),
              0);
    return group;
}

// What the stored document's file holds now.
std::string StoredContent(TStoredRasters& docs, int doc, const fs::path& into, MessageList& report) {
    FetchedRaster fetched;
    if (docs.FetchStoredRaster(doc, into.string(), fetched, report) != 0) return "<not fetched>";
    return vqtest::ReadFile(fetched.Path);
}

// The catalogue's side of the session watch: every change runs its connection check.
struct Catalogue {
    FakeCatalogue ui;
    TRasterStore* store = nullptr;
    std::vector<int> notices;
    static void Changed(void* self, int connected) {
        auto* c = static_cast<Catalogue*>(self);
        c->notices.push_back(connected);
        c->store->ConnectDatabase();
    }
};

void WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(20000);
    }
}

}  // namespace

// The PostgreSQL server stops under a session with a raster locked, and starts again: the
// catalogue's database commands go off and come back on by the watch alone, and the same process
// then saves the raster back.
TEST(StoreServerRestart, TheSameProcessSavesBackOnceTheServerIsBack) {
    dbtest::PrivateCluster cluster;
    if (!cluster.Available()) GTEST_SKIP() << "PostgreSQL is not installed";
    dbtest::TestDatabase db(doa::Backend::PostgreSQL, cluster.SocketDir());
    VQ_REQUIRE_DB(db);
    std::vector<win::MessageBoxCall> boxes;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
        boxes.push_back(c);
        return win::IDOK;
    });
    ASSERT_EQ(zqsm_Start(db.IniFile().c_str()), 0);
    {
        Catalogue catalogue;
        TRasterStore store(&catalogue.ui);
        catalogue.store = &store;
        ASSERT_EQ(store.ConnectDatabase(), 0);
        TStoredRasters docs(store);
        vqtest::TempDir dir;
        MessageList report;
        vqtest::WriteFile(dir / "r.tif", "pierwsza");
        GFLIMG raster;
        raster.Path = (dir / "r.tif").string();
        raster.DbRasterId = StoreFile(docs, raster.Path, report);
        raster.ArchiveDocId = docs.StoredFileId(raster.DbRasterId);
        ASSERT_EQ(docs.CreateLock(raster, "NULL", nullptr, {}, Loader(), report), 0);
        const long long lock = docs.NewestLock(raster.DbRasterId).LockId;
        zqsm_SetConnectionSink(&Catalogue::Changed, &catalogue);

        ASSERT_TRUE(cluster.Halt());
        EXPECT_EQ(zqsm_CheckConnection(), 0);
        EXPECT_EQ(catalogue.notices, std::vector<int>{0});
        EXPECT_FALSE(catalogue.ui.controls);

        ASSERT_TRUE(cluster.Resume());
        WaitFor([&] { return catalogue.notices.size() >= 2; }, 10000);
        EXPECT_EQ(catalogue.notices, (std::vector<int>{0, 1}));
        EXPECT_TRUE(catalogue.ui.controls);

        vqtest::WriteFile(dir / "r_new.tif", "poprawiona");
        report.clear();
        EXPECT_EQ(docs.SaveBack(raster, lock, [&](MessageList&) { return (dir / "r_new.tif").string(); }, report), 0)
            << (report.empty() ? std::string() : report.back());
        EXPECT_EQ(StoredContent(docs, raster.DbRasterId, dir.path(), report), "poprawiona");
        zqsm_SetConnectionSink(nullptr, nullptr);
    }
    zqsm_Stop();
    win::SetMessageBoxAnswerer({});
    for (const auto& box : boxes) ADD_FAILURE() << "box: " << box.text;
}

// At the end of a run its folder goes unless a file in it holds edits the store has not taken;
// then the user is asked, with the folder and the file named, and a no keeps it. Marks of files
// elsewhere, and marks the store has since taken, ask nothing.
TEST(RunFolderAtTheEnd, UnsavedEditsKeepTheFolderUnlessTheUserLetsItGo) {
    vqtest::TempDir cache, elsewhere;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    vqtest::WriteFile(elsewhere / "obcy.tif", "x");
    enum Mark { None, Unsaved, StoredSince, Outside };
    const struct {
        Mark mark;
        bool answer;
        bool removed;
    } cases[] = {{None, false, true}, {Unsaved, false, false}, {Unsaved, true, true}, {StoredSince, false, true},
                 {Outside, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mark) * 10 + c.answer);
        const fs::path folder = BaseTempFolder();
        ASSERT_FALSE(folder.empty());
        const std::string file = (folder / "arkusz.tif").string();
        vqtest::WriteFile(file, "zmiany");
        if (c.mark == Unsaved || c.mark == StoredSince) MarkUnsavedEdits(file);
        if (c.mark == StoredSince) MarkEditsStored(file);
        if (c.mark == Outside) MarkUnsavedEdits((elsewhere / "obcy.tif").string());
        EXPECT_EQ(UnsavedEdits().size(), c.mark == Unsaved ? 1u : 0u);
        HeadlessStoreUi ui;
        ui.removeUnsavedFolder = c.answer;
        EXPECT_EQ(EndRunFolder(ui), c.removed);
        EXPECT_EQ(fs::exists(folder), !c.removed);
        if (c.mark == Unsaved) {
            ASSERT_EQ(ui.questions.size(), 1u);
            EXPECT_NE(ui.questions[0].find(folder.string()), std::string::npos) << ui.questions[0];
            EXPECT_NE(ui.questions[0].find("arkusz.tif"), std::string::npos) << ui.questions[0];
            EXPECT_NE(ui.questions[0].find("nie zapisano w bazie"), std::string::npos) << ui.questions[0];
        } else {
            EXPECT_TRUE(ui.questions.empty());
        }
        if (!c.removed) {
            EXPECT_EQ(vqtest::ReadFile(file), "zmiany");
        }
        fs::remove_all(folder);
    }
    EXPECT_TRUE(fs::exists(elsewhere / "obcy.tif"));
    ::unsetenv("XDG_CACHE_HOME");
}

class RunFolderOfAStoreSession : public StoreTest {};

// A run whose save-back wrote the edits into its folder and then failed keeps the folder when it
// quits (the headless user says no), and a later run leaves it too; a run whose save-back went
// through leaves nothing; the user's yes lets a folder with unsaved edits go.
TEST_P(RunFolderOfAStoreSession, AFailedSaveBackKeepsItsEditsPastTheRun) {
    ASSERT_EQ(store_->ConnectDatabase(), 0);
    TStoredRasters docs(*store_);
    vqtest::TempDir dir, cache;
    MessageList report;
    vqtest::WriteFile(dir / "s.tif", "stary");
    const int doc = StoreFile(docs, (dir / "s.tif").string(), report);
    const std::string fileId = std::to_string(static_cast<long long>(docs.StoredFileId(doc)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString(cache.path().string()));
    const std::string d = std::to_string(doc);

    // One run: lock, write the edits into its folder, save back (failing on a wrong file id, or
    // going through), unlock and quit.
    const auto run = [&](bool saveFails, const std::string& quit) {
        storetest::StoreSession session(db_.IniFile(), env);
        const std::string answer = session.Ask("runfolder");
        const fs::path folder = answer.rfind("RUNFOLDER /", 0) == 0 ? fs::path(answer.substr(10)) : fs::path();
        EXPECT_FALSE(folder.empty()) << answer;
        EXPECT_EQ(session.Ask("lock " + d), "LOCK 0");
        const std::string newest = session.Ask("newest " + d);
        const std::string lock = newest.substr(7, newest.find(' ', 7) - 7);
        const fs::path edits = folder / "s.tif";
        vqtest::WriteFile(edits, "zmiany");
        const std::string saved = session.Ask("saveback " + d + " " + lock + " " + edits.string() +
                                              " 1000 2000 300 200 " + (saveFails ? "987654" : fileId));
        EXPECT_EQ(saved == "SAVEBACK 0", !saveFails) << saved;
        EXPECT_EQ(session.Ask("cancel " + d + " " + lock), "CANCEL 0");
        session.Send(quit);
        EXPECT_TRUE(session.Quit());
        return folder;
    };

    const fs::path kept = run(true, "quit");
    EXPECT_EQ(vqtest::ReadFile(kept / "s.tif"), "zmiany");
    const fs::path clean = run(false, "quit");  // a later run: the earlier folder stays
    EXPECT_TRUE(fs::is_directory(kept));
    EXPECT_FALSE(fs::exists(clean));
    const fs::path letGo = run(true, "quit remove");
    EXPECT_FALSE(fs::exists(letGo));
    EXPECT_EQ(vqtest::ReadFile(kept / "s.tif"), "zmiany");
}

VQ_BOTH_BACKENDS(RunFolderOfAStoreSession);
