// Raster store: finding stored rasters by a point and by attributes on journals of 10^4 and 10^5
// documents, and the manager's storing of 1000 small files (time per file after 100 and 1000).
// Usage: bench_raster_store [--pg <socket folder of a running server, user postgres>]
#include <QApplication>
#include <cstring>
#include <fstream>
#include <random>

#include "bench_common.h"
#include "doa/doa.h"
#include "raster/core/gflimg.h"
#include "raster/store/headless_store_ui.h"
#include "raster/store/raster_store.h"
#include "raster/store/stored_rasters.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_schema.h"

namespace {

// n documents of 500 x 400 m sheets spread over a 50 km square, each with its raster link.
std::string FillSql(bool pg, int n) {
    const std::string series = pg ? "generate_series(1, " + std::to_string(n) + ") g(n)"
                                  : "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
                                        std::to_string(n) + ") SELECT n FROM s) g";
    const std::string x = "(5500000 + (CAST(n AS BIGINT) * 7919) % 50000)",
                      y = "(5700000 + (CAST(n AS BIGINT) * 104729) % 50000)";
    const std::string now = pg ? "LOCALTIMESTAMP(0)" : "datetime('now','localtime')";
    return "DELETE FROM ULMA4.ARKV_WSK; DELETE FROM ULMA4.ARKV_DZIENNIK;"
           "INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, ROK, NR_KOL, LOW_X, LOW_Y, HIGH_X, HIGH_Y) SELECT n, 2000 + n % 20, "
           "n, " + x + ", " + y + ", " + x + " + 500, " + y + " + 400 FROM " + series + ";"
           "INSERT INTO ULMA4.ARKV_WSK (ID_FILE, ID_GR, WL, ID_RODZ_DOK, DATA_D, NAZWA) SELECT n, n, 'dok.rast.', 1, " +
           now + ", 'r.tif' FROM " + series + ";";
}

void FindBench(const std::string& ini, bool pg) {
    for (const int n : {10000, 100000}) {
        zqsm_Start(ini.c_str());
        {
            HeadlessStoreUi ui;
            TRasterStore store(&ui);
            store.ConnectDatabase();
            TOracleScript fill;
            fill.Session = store.eODSStru->Session;
            fill.Lines = FillSql(pg, n);
            fill.Execute();
            TStoredRasters docs(store);
            std::mt19937 rng(5);
            std::uniform_real_distribution<double> dx(5500000, 5550000), dy(5700000, 5750000);
            const int calls = 200;
            size_t found = 0;
            bench::Stopwatch w;
            for (int i = 0; i < calls; ++i) found += docs.FindAtPoint(dx(rng), dy(rng), nullptr).size();
            const double point = 1000.0 * w.Seconds() / calls;
            bench::Stopwatch w2;
            for (int i = 0; i < calls; ++i) {
                StoredRasterCriteria c;
                c.ByRange = true;
                c.LowX = dx(rng);
                c.LowY = dy(rng);
                c.HighX = c.LowX + 300;
                c.HighY = c.LowY + 300;
                c.ByKind = true;
                c.Kind = 1;
                found += docs.FindByAttributes(c).size();
            }
            std::printf("  %d documents: by point %.3f ms, by attributes %.3f ms a call (%zu found)\n", n, point,
                        1000.0 * w2.Seconds() / calls, found);
        }
        zqsm_Stop();
    }
}

void ManagerBench(const std::string& ini, const std::string& dir) {
    zqsm_Start(ini.c_str());
    {
        HeadlessStoreUi ui;
        TRasterStore store(&ui);
        store.ConnectDatabase();
        TOracleScript clear;  // the ids of the filled journal came from no sequence
        clear.Session = store.eODSStru->Session;
        clear.Lines = "DELETE FROM ULMA4.ARKV_WSK; DELETE FROM ULMA4.ARKV_DZIENNIK;";
        clear.Execute();
        TStoredRasters docs(store);
        const RecordLoader load = [](const std::string& path, MessageList*, GFLIMG& r) {
            r.Path = path;
            r.Georef = {1000, 2000, 30, 20, 0, 0};
            return 0;
        };
        int value = 1;
        MessageList report;
        bench::Stopwatch w;
        double at100 = 0;
        for (int i = 1; i <= 1000; ++i) {
            const std::string path = dir + "/m" + std::to_string(i) + ".tif";
            std::ofstream(path) << std::string(4096, 'r');
            docs.StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", nullptr, report, {QDate(2024, 1, 1), "", ""},
                                 load);
            if (i == 100) at100 = w.Seconds();
        }
        const double all = w.Seconds();
        std::printf("  manager storing: %.3f ms a file over the first 100, %.3f ms over the last 900 (%zu errors)\n",
                    1000.0 * at100 / 100, 1000.0 * (all - at100) / 900, report.size());
        if (!report.empty()) std::printf("  first: %s\n", report.front().c_str());
    }
    zqsm_Stop();
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string pgSocket;
    for (int i = 1; i + 1 < argc; i += 2)
        if (!std::strcmp(argv[i], "--pg")) pgSocket = argv[i + 1];
    char tmpl[] = "/tmp/bench_store.XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    doa::DatabaseSettings s;
    s.Folder = dir + "/sqlite";
    zqsm::EnsureSqliteDatabase(s.Folder, zqsm::OsUserName());
    doa::WriteDatabaseSettings(dir + "/sqlite.ini", s);
    std::printf("SQLite:\n");
    FindBench(dir + "/sqlite.ini", false);
    ManagerBench(dir + "/sqlite.ini", dir);
    if (!pgSocket.empty()) {
        std::printf("PostgreSQL:\n");
        const std::string psql = "psql -X -q -h " + pgSocket + " -U postgres ";
        const std::string name = "bench_store_" + std::to_string(getpid());
        std::system((psql + "-d postgres -c 'CREATE DATABASE " + name + "'").c_str());
        std::system((psql + "-v ON_ERROR_STOP=1 -d " + name + " -f " VQ_SCHEMA_DIR "/postgresql/schema.sql -f "
                     VQ_SCHEMA_DIR "/postgresql/seed.sql > /dev/null")
                        .c_str());
        doa::DatabaseSettings p;
        p.Driver = "postgresql";
        p.Host = pgSocket;
        p.User = "postgres";
        p.Name = name;
        doa::WriteDatabaseSettings(dir + "/pg.ini", p);
        FindBench(dir + "/pg.ini", true);
        ManagerBench(dir + "/pg.ini", dir);
        std::system((psql + "-d postgres -c 'DROP DATABASE " + name + " WITH (FORCE)'").c_str());
    }
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
