// The seed text: escapes, encodings and every way a seed can be wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "resbank/rsc_catalog.h"
#include "resbank/rsc_start.h"
#include "resbank/seed_reader.h"

namespace {

using rsc::LoadSeedText;
using rsc::SeedData;
using rsc::SeedError;

TEST(SeedReader, ReadsEscapesNullsAndComments) {
    // Mixes CR LF with bare LF, writes one section name in lower case, and leaves the last row
    // without a line end; the reader has to accept all of it.
    const std::string text =
        "# dictionary\n"
        "[ulma4.rsc_ustawienia]\r\n"
        "KLUCZ\tWARTOSC\r\n"
        "A\ttab\\there\\nnew\\\\line\r\n"
        "B\t\r\n"
        "\n"
        "[ULMA4.RSC_STYLE_LINII]\n"
        "NAZWA\tID\n"
        "przerywana\t8";
    SeedData seed;
    SeedError error;
    ASSERT_TRUE(LoadSeedText(text, "t.seed", seed, error)) << error.Message();
    ASSERT_EQ(seed.tables.size(), 2u);
    const auto& settings = seed.tables[0];
    EXPECT_EQ(settings.table->name, "ULMA4.RSC_USTAWIENIA");
    ASSERT_EQ(settings.rows.size(), 2u);
    // Escapes are resolved after the row is split at real tabs, so an escaped tab stays inside its
    // field, and a doubled backslash becomes one.
    EXPECT_EQ(settings.rows[0][1].toString().toStdString(), "tab\there\nnew\\line");
    EXPECT_TRUE(settings.rows[1][1].isNull()) << "an empty field is NULL";
    // Lines are counted from 1 in the whole text, comment included: comment 1, section 2, column
    // names 3, row A 4, row B 5.
    EXPECT_EQ(settings.lines[1], 5);
    const auto& styles = seed.tables[1];
    EXPECT_EQ(styles.columns[0]->name, "NAZWA") << "columns in the header's order";
    // Row values follow the header's order, not the catalogue's, so index 1 is ID here.
    EXPECT_EQ(styles.rows[0][1].toLongLong(), 8);
    EXPECT_EQ(seed.RowCount(), 3u);
}

// The byte A3 cannot start a UTF-8 character, so this text is not valid UTF-8 and must be read as
// Windows-1250. The result is compared as UTF-8, which is what toStdString returns.
TEST(SeedReader, AcceptsWindows1250) {
    // "Łąka" in Windows-1250.
    const std::string text = "[ULMA4.RSC_UZYTKI]\nSYMBOL\tNAZWA\n\xA3\t\xA3\xB9ka\n";
    SeedData seed;
    SeedError error;
    ASSERT_TRUE(LoadSeedText(text, "t.seed", seed, error)) << error.Message();
    EXPECT_EQ(seed.tables[0].rows[0][1].toString().toStdString(), "Łąka");
}

struct BadSeed {
    const char* name;
    std::string text;
    int line;
    // Field number counted from 1, or 0 when the fault concerns the line as a whole. With three
    // columns, a row of two fields reports 3, the first one missing, and a row of four reports 4,
    // the first one too many.
    int column;
    const char* says;
};

TEST(SeedReader, RefusesBadSeedsNamingLineAndColumn) {
    const std::string head = "[ULMA4.RSC_STYLE_LINII]\nID\tNAZWA\tKOMORKA\n";
    // The NUL case passes its length of 8 explicitly, because a string built from the bare literal
    // would end at the NUL and lose the rest of the row.
    const BadSeed cases[] = {
        {"unknown table", "[ULMA4.NIEMA]\nA\n1\n", 1, 0, "nieznana tabela"},
        {"unknown column", "[ULMA4.RSC_STYLE_LINII]\nID\tKOLOR\n", 2, 2, "nieznana kolumna \"KOLOR\""},
        {"column twice", "[ULMA4.RSC_STYLE_LINII]\nID\tid\n", 2, 2, "po raz drugi"},
        {"key column missing", "[ULMA4.RSC_STYLE_LINII]\nNAZWA\n", 2, 0, "brak kolumny klucza ID"},
        {"too few fields", head + "8\tprzerywana\n", 3, 3, "pól 2, oczekiwano 3"},
        {"too many fields", head + "8\ta\tb\tc\n", 3, 4, "pól 4, oczekiwano 3"},
        {"not a number", head + "8x\ta\tb\n", 3, 1, "nie jest liczbą całkowitą"},
        {"not a real", "[ULMA4.OBSZAR]\nMSLINK\tDZIALKA_ID\n1\t1,5\n", 3, 2, "nie jest liczbą"},
        {"duplicate key", head + "8\ta\tb\n9\tc\td\n8\te\tf\n", 5, 1, "powtórzony klucz"},
        {"empty key", head + "\ta\tb\n", 3, 1, "pusta wartość klucza"},
        {"cut row", head + "8\ta\tb\\", 3, 3, "urwany"},
        {"unknown escape", head + "8\ta\\x\tb\n", 3, 2, "nieznana sekwencja"},
        {"row outside a table", "1\t2\n", 1, 0, "poza sekcją"},
        {"table without header", "[ULMA4.RSC_KLASY]\n", 1, 0, "brak wiersza nazw kolumn"},
        {"table twice", head + "[ULMA4.RSC_STYLE_LINII]\n", 3, 0, "po raz drugi"},
        {"bad section line", "[ULMA4.RSC_KLASY\n", 1, 0, "zły nagłówek"},
        {"NUL byte", head + std::string("8\ta\0b\tc\n", 8), 3, 0, "znak NUL"},
    };
    for (const BadSeed& c : cases) {
        SCOPED_TRACE(c.name);
        SeedData seed;
        SeedError error;
        EXPECT_FALSE(LoadSeedText(c.text, "zly.seed", seed, error));
        // A refused seed leaves no tables behind, even when good rows came before the bad one.
        EXPECT_TRUE(seed.tables.empty());
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        const std::string message = error.Message();
        EXPECT_EQ(message.rfind("zly.seed:" + std::to_string(c.line) + ":", 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

TEST(SeedReader, ShippedSeedCoversTheFixedTypesAndAttributes) {
    SeedData seed;
    SeedError error;
    ASSERT_TRUE(LoadSeedText(rsc::ShippedSeed(), "slownik.seed", seed, error)) << error.Message();
    std::set<long long> types, attributes;
    for (const auto& t : seed.tables) {
        // Takes the first field of each row as the number, so the shipped seed must keep the
        // number column first in the headers of this table and of MZ_SLO_ATRYBUTY.
        if (t.table->name == "ULMA4.RSC_WARSTWY")
            for (const auto& r : t.rows) types.insert(r[0].toLongLong());
        if (t.table->name == "ULMA4.MZ_SLO_ATRYBUTY")
            for (const auto& r : t.rows) attributes.insert(r[0].toLongLong());
    }
    std::vector<long long> fixed = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1030, 1031, 1037, 1040,
                                    1048, 1050, 1060, 1062, 1063, 1064, 1065, 1066, 1067, 1069, 1072, 1073, 1074,
                                    1090, 1091, 1092, 1093, 1094, 1095, 1097, 1120, 1318, 1722, 1724, 1740, 1741,
                                    1775, 1776, 1777, 1778, 1787, 1788, 1838, 1847, 1850, 1853, 1895, 1896, 1897,
                                    1898, 1899, 1900, 1901, 1902, 1903, 1904, 1905, 1906, 1908, 1915, 1928, 1935,
                                    1968, 2238, 2239, 2241, 2417, 2418, 2419, 2500};
    for (long long t = 1839; t <= 1846; ++t) fixed.push_back(t);
    for (long long t = 2220; t <= 2227; ++t) fixed.push_back(t);
    // EXPECT rather than ASSERT, so one run names every missing type.
    for (long long t : fixed) EXPECT_TRUE(types.count(t)) << "object type " << t;
    std::vector<long long> ids = {1, 2, 3, 6, 7, 15, 16, 17, 18, 19, 103, 104, 109, 110, 111, 112, 116, 117, 118,
                                  119, 120, 121, 122, 133, 134, 136, 255, 300, 301, 302, 303, 998, 999, 1100};
    for (long long a = 1200; a <= 1299; ++a) ids.push_back(a);
    for (long long a : ids) EXPECT_TRUE(attributes.count(a)) << "attribute " << a;
    EXPECT_EQ(seed.tables.size(), rsc::Catalogue().size() - 1) << "every table but OBSZAR has seed rows";
}

// The office's set-up fills the dictionary with psql from sql/postgresql/slownik.sql: the shipped
// seed's rows, every one. After a change of the seed the file is written anew (the failing run
// leaves it in the build folder's test-output).
TEST(SeedReader, TheSetUpsSqlHoldsTheShippedSeed) {
    SeedData seed;
    SeedError error;
    ASSERT_TRUE(LoadSeedText(rsc::ShippedSeed(), "slownik.seed", seed, error)) << error.Message();
    const std::string generated = rsc::SeedAsSql(seed);
    const std::filesystem::path file =
        std::filesystem::path(VQ_TEST_DATA_DIR).parent_path().parent_path() / "sql" / "postgresql" / "slownik.sql";
    // Read in binary, since the comparison below is byte for byte and must see the line ends as
    // stored.
    std::ifstream in(file, std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is tested first because the unsigned subtraction would wrap if the file were
    // shorter than the generated SQL. A file that cannot be opened reads as empty and ends up in
    // the failure branch.
    const bool ends = shipped.size() >= generated.size() &&
                      shipped.compare(shipped.size() - generated.size(), generated.size(), generated) == 0;
    if (!ends) {
        const std::filesystem::path out = std::filesystem::current_path() / "test-output" / "slownik.sql";
        std::filesystem::create_directories(out.parent_path());
        // Keeps the old head up to its first blank line, with one line end. Without a blank line,
        // find returns npos, adding 1 wraps to 0, and no head is kept. The temporary stream closes
        // at the end of the statement, so the file is complete before the failure is reported.
        std::ofstream(out, std::ios::binary) << shipped.substr(0, shipped.find("\n\n") + 1) << generated;
        ADD_FAILURE() << file << " does not hold the shipped seed; the SQL it should hold is in " << out;
        return;
    }
    const std::string head = shipped.substr(0, shipped.size() - generated.size());
    std::istringstream lines(head);
    // Whatever stands before the generated part may only be SQL comment lines; even an empty line
    // there fails.
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("--", 0), 0u) << line;
    const auto filled = std::count_if(seed.tables.begin(), seed.tables.end(), [](const auto& t) { return !t.rows.empty(); });
    // One line per row and two more for each table with rows: 3 rows in 2 tables give 7. A raw
    // line break inside a value would upset the count.
    EXPECT_EQ(std::count(generated.begin(), generated.end(), '\n'), std::ptrdiff_t(seed.RowCount()) + 2 * filled);
}

TEST(SeedReader, RandomBytesNeverCrash) {
    std::string text = rsc::ShippedSeed().substr(0, 4000);
    // A fixed start value gives the same damage on every run, so a crash can be repeated.
    unsigned state = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string t = text;
        for (int k = 0; k < 5; ++k) {
            state = state * 1103515245u + 12345u;
            // Position and new byte both come from the state, whose unsigned arithmetic wraps by
            // definition. With 4000 bytes of text, the first step gives 3554416254, so byte 438
            // becomes 0xDC.
            t[(state >> 8) % t.size()] = static_cast<char>(state >> 16);
        }
        SeedData seed;
        SeedError error;
        // The result is ignored because damaged text may still load, for instance when only a name
        // changed; the test asks only that the reader returns.
        LoadSeedText(t, "f.seed", seed, error);
    }
}

}  // namespace
