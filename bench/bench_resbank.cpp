// Dictionary: lookups by object type against the number of types (flat: no database call), and
// seed loading against the number of rows (linear). SQLite databases in a temporary folder.
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_common.h"
#include "doa/doa.h"
#include "resbank/rsc_dictionary.h"
#include "resbank/rsc_start.h"
#include "resbank/seed_reader.h"
#include "zqsm/zqsm_schema.h"

namespace {

std::string Seed(int types) {
    std::string s = "[ULMA4.RSC_WARSTWY]\nNR_W\tSKALA\tNAZWA\tK1\tDOZWOLONE\tKOLOR\tKOMORKA\n";
    for (int i = 0; i < types; ++i)
        s += std::to_string(1000 + i) + "\t0\tTyp " + std::to_string(i) + "\t" + std::to_string(i % 2000 + 1) +
             "\tSLT\t" + std::to_string(i % 7) + "\tCELA\n";
    return s;
}

struct Database {
    std::filesystem::path folder;
    TOracleSession session;
    explicit Database(const std::string& name) {
        folder = std::filesystem::temp_directory_path() / ("bench_resbank_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(folder);
        zqsm::EnsureSqliteDatabase(folder, zqsm::OsUserName());
        doa::DatabaseSettings s;
        s.Folder = folder;
        session.Open(s);
        rsc::EnsureSchema(session);
    }
    ~Database() {
        session.Close();
        std::filesystem::remove_all(folder);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("lookups by object type (10^6 GetLayerParams + GetFeature)\n");
    for (int types : {100, 1000, 10000}) {
        Database db("lookup" + std::to_string(types));
        rsc::LoadSeed(db.session, Seed(types), "bench.seed");
        rsc::TRscDictionary d;
        d.Attach(&db.session);
        d.Load();
        std::vector<double> runs;
        long sum = 0;
        for (int r = 0; r < 5; ++r) {
            bench::Stopwatch w;
            for (int i = 0; i < 1000000; ++i) {
                const auto t = static_cast<std::uint16_t>(1000 + (static_cast<long>(i) * 7919) % types);
                sum += d.GetLayerParams(t)->k1 + d.GetFeature(t)->color;
            }
            runs.push_back(w.Seconds());
        }
        std::printf("  %6d types: %6.1f ns per lookup (check %ld)\n", types, bench::UpperMedian(runs) * 1e3 / 2, sum % 10);
    }
    std::printf("seed loading (rows of RSC_WARSTWY into an empty table, one transaction)\n");
    double previous = 0;
    for (int rows : {20000, 40000, 80000}) {
        std::vector<double> runs, reads;
        for (int r = 0; r < 5; ++r) {
            Database db("seed" + std::to_string(rows) + "_" + std::to_string(r));
            const std::string text = Seed(rows);
            bench::Stopwatch read;
            rsc::SeedData seed;
            rsc::SeedError error;
            rsc::LoadSeedText(text, "bench.seed", seed, error);
            reads.push_back(read.Seconds());
            bench::Stopwatch w;
            rsc::LoadSeed(db.session, text, "bench.seed");
            runs.push_back(w.Seconds());
        }
        const double t = bench::UpperMedian(runs);
        std::printf("  %6d rows: %7.3f s (reading alone %.3f s)", rows, t, bench::UpperMedian(reads));
        if (previous > 0) std::printf("  (%.2fx the half)", t / previous);
        std::printf("\n");
        previous = t;
    }
    return 0;
}
