// Database store: AddFile with commit and FetchFile of a large file beside the databases' own
// tools (psql \lo_import / \lo_export, sqlite3 readfile() / writefile()), with the peak memory;
// InsertJournalEntry on journals of 10^3 and 10^5 rows.
// Usage: bench_database [--pg <socket folder of a running server, user postgres>] [--mb 512]
#include <QApplication>
#include <QDir>
#include <cstring>
#include <fstream>
#include <memory>

#include "arkv/arkv.h"
#include "bench_common.h"
#include "doa/doa.h"
#include "raster/core/gflimg.h"
#include "raster/store/headless_store_ui.h"
#include "raster/store/raster_store.h"
#include "raster/store/tarkv_lib.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_schema.h"

namespace {

// Wall-clock seconds of a shell command, the start of the shell and of the tool included. A
// failing command is only reported and its time still returned, so a ratio printed after a
// "failed" line means nothing.
double Timed(const std::string& command) {
    bench::Stopwatch w;
    if (std::system(command.c_str()) != 0) std::printf("  (failed: %s)\n", command.c_str());
    return w.Seconds();
}

// Bytes that do not compress, as the stored rasters (mostly compressed TIFF) do not.
void MakeFile(const std::string& path, long mb) {
    std::ofstream out(path, std::ios::binary);
    std::vector<unsigned long long> block((1 << 20) / sizeof(unsigned long long));
    // The fixed seed gives the same bytes on every run. It must not be 0, since shifts and XORs
    // alone would then yield zeros for ever. The state carries over from block to block, so the 1
    // MiB blocks differ.
    unsigned long long x = 88172645463325252ull;
    for (long i = 0; i < mb; ++i) {
        for (auto& v : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            v = x;
        }
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(1 << 20));
    }
}

// Stores and fetches `file` through the session, then runs the two peer commands and prints ours
// over theirs: 3.0 s against a peer's 2.0 s shows as 1.50x, so above 1 we are slower.
void StoreBench(TOracleSession& s, const std::string& dir, const std::string& file, const std::string& peerIn,
                const std::string& peerOut) {
    std::unique_ptr<TArkv> store(_NewTArkv(&s));
    TOracleQuery q;
    q.Session = &s;
    q.SQL = "INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, ROK, NR_KOL) VALUES (1, 1900, 1)";
    q.Execute();
    // The journal row is inserted before this point, which keeps it out of both the times and the
    // peak.
    bench::ResetPeak();
    const long before = bench::StatusKb("VmRSS");
    bench::Stopwatch add;
    s.StartTransaction();
    store->AddFile(file, "dok.rast.", 1, 1, "");
    // The commit lies inside the timed span because the peers' import commands commit their work
    // too.
    s.Commit();
    const double addSeconds = add.Seconds();
    bench::Stopwatch fetch;
    store->FetchFile("dok.rast.", dir + "/out", 1, 0);
    const double fetchSeconds = fetch.Seconds();
    const long peakMb = (bench::StatusKb("VmHWM") - before) / 1024;
    // The import has to run first, as the export reads back what it stored.
    const double peerAdd = Timed(peerIn), peerFetch = Timed(peerOut);
    std::printf("  AddFile+commit %.2f s (peer %.2f s, %.2fx); FetchFile %.2f s (peer %.2f s, %.2fx); peak +%ld MB\n",
                addSeconds, peerAdd, addSeconds / peerAdd, fetchSeconds, peerFetch, fetchSeconds / peerFetch, peakMb);
}

// Times the same 300 calls on a small and a large journal, so that the two figures show how the
// cost of a call grows with the rows.
void JournalBench(const std::string& ini, bool pg, const std::string& dir) {
    for (const int rows : {1000, 100000}) {
        zqsm_Start(ini.c_str());
        HeadlessStoreUi ui;
        TRasterStore store(&ui);
        store.ConnectDatabase();
        TOracleScript fill;
        fill.Session = store.eODSStru->Session;
        // Emptying the tables first removes what StoreBench or the former round left in the same
        // database. The filled years run from 1950 to 2019 (n = 75 gives 1955), so the years 2000
        // to 2019 of the timed calls all meet existing rows.
        fill.Lines = "DELETE FROM ULMA4.ARKV_WSK; DELETE FROM BLOB.ARKV_PLIKI; DELETE FROM ULMA4.ARKV_DZIENNIK;" +
                     std::string(pg ? "INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, ROK, NR_KOL) SELECT g + 1000000, "
                                      "1950 + g % 70, g FROM generate_series(1, " + std::to_string(rows) + ") g"
                                    : "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < " +
                                          std::to_string(rows) +
                                          ") INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, ROK, NR_KOL) SELECT n + "
                                          "1000000, 1950 + n % 70, n FROM g");
        fill.Execute();
        GFLIMG raster;
        raster.Path = dir + "/raster.tif";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the first call.
        std::ofstream(raster.Path) << "x";
        raster.Georef = {1000, 2000, 30, 20, 10, 10};
        MessageList report;
        std::vector<std::string> d, ids;
        const int calls = 300;
        bench::Stopwatch w;
        for (int i = 0; i < calls; ++i)
            store.InsertJournalEntry(raster, &report, "NULL", "", {QDate(2000 + i % 20, 1, 1), "S", "opis"}, &d, &ids);
        std::printf("  InsertJournalEntry with %d rows: %.3f ms a call\n", rows, 1000.0 * w.Seconds() / calls);
        zqsm_Stop();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform when constructed; a platform set by
    // the user is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Line buffering keeps our lines in order with the output of the tools started by Timed, even
    // when stdout goes to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string pgSocket;
    long mb = 512;
    // Options are read in pairs; a last word without a value is ignored, as is an unknown pair.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--pg")) pgSocket = argv[i + 1];
        if (!std::strcmp(argv[i], "--mb")) mb = std::atol(argv[i + 1]);
    }
    char tmpl[] = "/tmp/bench_db.XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string file = dir + "/big.bin";
    MakeFile(file, mb);
    std::printf("%ld MB file, chunk %d bytes\n", mb, arkv_ChunkSize());

    doa::DatabaseSettings s;
    s.Folder = dir + "/sqlite";
    zqsm::EnsureSqliteDatabase(s.Folder, zqsm::OsUserName());
    {
        std::printf("SQLite:\n");
        TOracleSession session;
        session.Open(s);
        const std::string peerDb = dir + "/peer.sqlite";
        StoreBench(session, dir + "/sqlite-fetch", file,
                   "sqlite3 " + peerDb + " \"CREATE TABLE f(d BLOB); INSERT INTO f VALUES (readfile('" + file + "'))\"",
                   "sqlite3 " + peerDb + " \"SELECT writefile('" + dir + "/peer.out', d) FROM f\" > /dev/null");
    }
    // JournalBench connects through zqsm_Start, which takes the path of a settings file, so the
    // settings are written out.
    doa::WriteDatabaseSettings(dir + "/sqlite.ini", s);
    JournalBench(dir + "/sqlite.ini", false, dir);

    if (!pgSocket.empty()) {
        std::printf("PostgreSQL:\n");
        const std::string psql = "psql -X -q -h " + pgSocket + " -U postgres ";
        // The process id keeps runs side by side on one server from sharing a database.
        const std::string name = "bench_db_" + std::to_string(getpid());
        Timed(psql + "-d postgres -c 'CREATE DATABASE " + name + "'");
        // Without ON_ERROR_STOP psql would carry on after a failed statement in the scripts and
        // exit with 0, and Timed would report nothing.
        Timed(psql + "-v ON_ERROR_STOP=1 -d " + name + " -f " VQ_SCHEMA_DIR "/postgresql/schema.sql -f " VQ_SCHEMA_DIR
              "/postgresql/seed.sql");
        doa::DatabaseSettings p;
        p.Driver = "postgresql";
        p.Host = pgSocket;
        p.User = "postgres";
        p.Name = name;
        {
            TOracleSession session;
            session.Open(p);
            // The import is spelled out without -q, because quiet psql does not print the
            // "lo_import <oid>" line. The shell takes the second word of that line from oid.txt
            // when the export runs.
            StoreBench(session, dir + "/pg-fetch", file,
                       "psql -X -h " + pgSocket + " -U postgres -d " + name + " -c '\\lo_import " + file + "' > " + dir +
                           "/oid.txt",
                       psql + "-d " + name + " -c \"\\lo_export $(awk '{print $2}' " + dir + "/oid.txt) " + dir +
                           "/peer.out\" > /dev/null");
        }
        doa::WriteDatabaseSettings(dir + "/pg.ini", p);
        JournalBench(dir + "/pg.ini", true, dir);
        // FORCE ends connections still open to the database, which would otherwise make the drop
        // fail.
        Timed(psql + "-d postgres -c 'DROP DATABASE " + name + " WITH (FORCE)'");
    }
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
