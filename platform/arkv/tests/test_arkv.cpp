// Document store round trips and failures on both back ends.
#include <QCryptographicHash>
#include <random>

#include "arkv/arkv.h"
#include "zqsm/tests/dbtest_support.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

// The same seed gives the same bytes on each run, so a failure can be repeated. The low eight bits
// of each number are kept, so zero bytes and invalid text occur too.
std::string Bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

// GoogleTest builds a new fixture for each test and back end, so the session, store and folder are
// not carried over from one test to the next.
class Arkv : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        s_ = db_.Connect();
        store_.reset(_NewTArkv(s_.get()));
        Run("INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, ROK, NR_KOL) VALUES (12, 2024, 1)");
    }
    // The answerer is global to the process, so one left behind would answer for later tests.
    void TearDown() override { arkv_SetTypeAnswerer(nullptr, nullptr); }
    void Run(const std::string& sql) {
        TOracleQuery q;
        q.Session = s_.get();
        q.SQL = sql;
        q.Execute();
    }
    long long Count(const std::string& table) {
        TOracleQuery q;
        q.Session = s_.get();
        q.SQL = "SELECT COUNT(*) AS N FROM " + table;
        q.Execute();
        return q.FieldAsInteger("N");
    }
    // Members are destroyed in reverse order: the store goes before the session it points to, and
    // the session before its database.
    dbtest::TestDatabase db_{GetParam()};
    std::unique_ptr<TOracleSession> s_;
    std::unique_ptr<TArkv> store_;
    vqtest::TempDir dir_;
};

TEST_P(Arkv, FilesComeBackByteForByte) {
    const size_t chunk = static_cast<size_t>(arkv_ChunkSize());
    // The sizes surround the chunk limits: 0 stores no row, chunk - 1 one short row, chunk one
    // full row followed by an empty read, chunk + 1 a second row of one byte, and 3 * chunk + 5
    // four rows, the last of 5 bytes.
    const size_t sizes[] = {0, 1, chunk - 1, chunk, chunk + 1, 3 * chunk + 5};
    unsigned seed = 1;
    for (const size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string content = Bytes(size, seed++);
        // The space, the apostrophe and the Polish letter must survive both the database and the
        // file system.
        const fs::path file = dir_ / ("skan ż'" + std::to_string(size) + ".tif");
        vqtest::WriteFile(file, content);
        const double id = store_->AddFile(file.string(), "dok.rast.", 12, 1, "opis ąę");
        ASSERT_GT(id, 0);
        const std::string fetched = store_->FetchFile("dok.rast.", (dir_ / "out").string(), 12, 0);
        EXPECT_EQ(fetched, (dir_ / "out" / "12" / file.filename()).string());
        EXPECT_EQ(vqtest::ReadFile(fetched), content);
        // Removing the file in each round also matters for the next one: FetchFile takes the
        // lowest file id, so a leftover would be fetched in place of the new file.
        store_->RemoveFile("dok.rast.", 12, id);
        EXPECT_EQ(Count("ULMA4.ARKV_WSK"), 0);
        EXPECT_EQ(Count("BLOB.ARKV_PLIKI"), 0);
    }
}

TEST_P(Arkv, UpdateReplacesContentAndName) {
    vqtest::WriteFile(dir_ / "a.tif", Bytes(3000000, 7));
    vqtest::WriteFile(dir_ / "b.jpg", "short");
    const double id = store_->AddFile((dir_ / "a.tif").string(), "dok.rast.", 12, 1, "");
    store_->UpdateFile((dir_ / "b.jpg").string(), id);
    const std::string fetched = store_->FetchFile("dok.rast.", dir_.path().string(), 12, 0);
    EXPECT_EQ(fs::path(fetched).filename(), "b.jpg");
    EXPECT_EQ(vqtest::ReadFile(fetched), "short");
    // The first content took three chunks and the new one takes one; a higher count would mean
    // that old chunks stayed behind.
    EXPECT_EQ(Count("BLOB.ARKV_PLIKI"), 1);
}

TEST_P(Arkv, FetchedFilesTakeTheUsualMode) {
    vqtest::WriteFile(dir_ / "a.tif", "content");
    store_->AddFile((dir_ / "a.tif").string(), "dok.rast.", 12, 1, "");
    // FetchFile adds the document folder and the name itself, so for <root>/12/a.tif it must be
    // given <root>, two levels up.
    vqtest::ExpectUsualFileModes("12/a.tif", [&](const fs::path& p) {
        EXPECT_EQ(store_->FetchFile("dok.rast.", p.parent_path().parent_path().string(), 12, 0), p.string());
    });
}

TEST_P(Arkv, FailuresRaiseAndWriteNothing) {
    EXPECT_THROW(store_->AddFile((dir_ / "missing.tif").string(), "dok.rast.", 12, 1, ""), EArkvError);
    EXPECT_THROW(store_->AddFile(dir_.path().string(), "dok.rast.", 12, 1, ""), EArkvError);  // a folder
    EXPECT_EQ(Count("ULMA4.ARKV_WSK"), 0);
    EXPECT_EQ(Count("BLOB.ARKV_PLIKI"), 0);
    vqtest::WriteFile(dir_ / "a.tif", "x");
    // An unknown document type fails inside the transaction: its chunks go too.
    EXPECT_THROW(store_->AddFile((dir_ / "a.tif").string(), "dok.rast.", 12, 99, ""), EArkvError);
    EXPECT_EQ(Count("BLOB.ARKV_PLIKI"), 0);
    // No link row exists at this point, so the fetch, the removal and the update each find nothing
    // to work on and must raise.
    EXPECT_THROW(store_->FetchFile("dok.rast.", dir_.path().string(), 13, 0), EArkvError);
    EXPECT_THROW(store_->RemoveFile("dok.rast.", 12, 5), EArkvError);
    EXPECT_THROW(store_->UpdateFile((dir_ / "a.tif").string(), 5), EArkvError);
}

TEST_P(Arkv, FetchKeepsAStoredNameInsideTheFolder) {
    vqtest::WriteFile(dir_ / "a.tif", "abc");
    store_->AddFile((dir_ / "a.tif").string(), "dok.rast.", 12, 1, "");
    // AddFile stores just the last part of a path, so a name with folders in it has to be planted
    // by SQL.
    Run("UPDATE ULMA4.ARKV_WSK SET NAZWA = '../../escape.tif'");
    const std::string fetched = store_->FetchFile("dok.rast.", (dir_ / "out").string(), 12, 0);
    EXPECT_EQ(fetched, (dir_ / "out" / "12" / "escape.tif").string());
    // Taken literally from out/12, the planted name would lead two levels up, to this very path.
    EXPECT_FALSE(fs::exists(dir_ / "escape.tif"));
}

TEST_P(Arkv, PrepareStoreAsksOnlyAmongSeveralTypes) {
    int value = 0;
    std::string text;
    EXPECT_EQ(store_->PrepareStore("zapis rastra w bazie", value, text), 1);  // the only type, no question
    EXPECT_EQ(value, 1);
    EXPECT_EQ(text, "Dokumentacja rastrowa");
    Run("INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (5, 'Mapa zasadnicza')");
    // Static because a lambda without captures, which is what converts to a plain function
    // pointer, can still use it. Any count other than 2 gives -9, which PrepareStore turns into 2,
    // and the test fails.
    static int answer;
    arkv_SetTypeAnswerer([](void*, const int*, const char* const*, int count) { return count == 2 ? answer : -9; },
                         nullptr);
    // Types come ordered by id, here 1 and 5, so index 1 means type 5.
    answer = 1;
    EXPECT_EQ(store_->PrepareStore("zapis rastra w bazie", value, text), 1);
    EXPECT_EQ(value, 5);
    answer = -1;
    EXPECT_EQ(store_->PrepareStore("zapis rastra w bazie", value, text), 2);
    // With no types left Ask returns -1 before it turns to the answerer.
    Run("DELETE FROM ULMA4.ARKV_RODZ");
    EXPECT_EQ(store_->PrepareStore("zapis rastra w bazie", value, text), 2);
}

TEST_P(Arkv, WorksInsideTheCallersTransaction) {
    vqtest::WriteFile(dir_ / "a.tif", "abc");
    // With the caller's transaction running, the store must neither commit nor end it, so the
    // rollback below has to take away both the link and the chunk.
    s_->StartTransaction();
    store_->AddFile((dir_ / "a.tif").string(), "dok.rast.", 12, 1, "");
    EXPECT_TRUE(s_->InTransaction());
    s_->Rollback();
    EXPECT_EQ(Count("ULMA4.ARKV_WSK"), 0);
    EXPECT_EQ(Count("BLOB.ARKV_PLIKI"), 0);
}

VQ_BOTH_BACKENDS(Arkv);

// A fixture name of its own lets the tests below be instantiated for PostgreSQL alone.
class ArkvPeer : public Arkv {};

TEST_P(ArkvPeer, StoredContentHasTheFilesMd5) {
    if (GetParam() != doa::Backend::PostgreSQL) GTEST_SKIP() << "md5 is checked in psql";
    const std::string content = Bytes(2 * static_cast<size_t>(arkv_ChunkSize()) + 17, 3);
    vqtest::WriteFile(dir_ / "a.tif", content);
    const double id = store_->AddFile((dir_ / "a.tif").string(), "dok.rast.", 12, 1, "");
    const std::string md5 =
        QCryptographicHash::hash(QByteArray::fromStdString(content), QCryptographicHash::Md5).toHex().toStdString();
    // The server joins the chunks by nr and hashes them itself, so this checks the stored rows
    // without going through FetchFile. The content makes three chunks, the last of 17 bytes.
    EXPECT_EQ(dbtest::PeerQuery(db_, "SELECT md5(string_agg(dane, ''::bytea ORDER BY nr)) FROM blob.arkv_pliki "
                                     "WHERE id_file = " + std::to_string(static_cast<long long>(id))),
              md5 + "\n");
}

INSTANTIATE_TEST_SUITE_P(Db, ArkvPeer, ::testing::Values(doa::Backend::PostgreSQL), dbtest::BackendName);

}  // namespace
