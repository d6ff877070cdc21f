// The drawing's global origin against the county's row of the database, on both back ends, with
// stand-in drawing helpers whose origin the test sets.
#include <dlfcn.h>
#include <unistd.h>

#include "zqsm/tests/dbtest_support.h"
#include "menu_test_support.h"
#include "win/module.h"
#include "vqbind/zqgraf_binding.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_session.h"

extern "C" int _SprawdzGO(int fix);
extern "C" void* _SloModulDM;

namespace {

std::string BesideProgram(const std::string& lib) {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string dir(exe, n > 0 ? static_cast<size_t>(n) : 0);
    return dir.substr(0, dir.find_last_of('/') + 1) + lib;
}

class SprawdzGO : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0);
        _SloModulDM = GetSloModulDMP();
        setenv("VQ_MODULE_MAP", "vqad.dll=libfakeengine7.so;zqgraf.dll=libfakezqgraf.so", 1);
        engine_ = dlopen(BesideProgram("libfakeengine7.so").c_str(), RTLD_NOW);
        ASSERT_NE(engine_, nullptr);
        vqbind::ResetDrawingHost();
        vqbind::LoadZqgrafLibrary();
    }
    void TearDown() override {
        vqbind::UnloadZqgrafLibrary();
        vqbind::ResetDrawingHost();
        if (engine_) dlclose(engine_);
        unsetenv("VQ_MODULE_MAP");
        _SloModulDM = nullptr;
        zqsm_Stop();
    }
    void CountyRow(double x, double y, double resolution) {
        std::unique_ptr<TOracleSession> s = db_.Connect();
        TOracleQuery q;
        q.Session = s.get();
        q.SQL = "insert into ulma4.miasto (nazwa, poczatek_ukladu_x, poczatek_ukladu_y, rozdzielczosc) "
                "values (:N, :X, :Y, :R)";
        q.SetVariable("N", "Powiat testowy");
        q.SetVariable("X", x);
        q.SetVariable("Y", y);
        q.SetVariable("R", resolution);
        q.Execute();
        q.Close();
        s->Commit();
    }
    dbtest::TestDatabase db_{GetParam()};
    menutest::Boxes boxes;
    void* engine_ = nullptr;
};

TEST_P(SprawdzGO, OriginAgainstTheCountyRow) {
    // The stand-in drawing keeps 1000 storage units a metre: half a unit is 0.0005.
    CountyRow(5500000.0, 7400000.0, 1000.0);
    struct Case {
        double x, y;
        int answer;
        bool box;
    } cases[] = {
        {5500000.0, 7400000.0, 0, false},
        {5500000.0004, 7399999.9996, 0, false},  // within half a storage unit
        {5500000.001, 7400000.0, 0x8000, true},
        {0.0, 0.0, 0x8000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        boxes.calls.clear();
        vqbind::SetGlobOrgXYZ(c.x, c.y, 0);
        EXPECT_EQ(_SprawdzGO(0), c.answer);
        ASSERT_EQ(boxes.calls.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes.calls[0].caption, "Sprawdzenie GO");
            EXPECT_EQ(boxes.calls[0].text.rfind("W pliku jest zły globalny początek \n\nX = ", 0), 0u);
            EXPECT_NE(boxes.calls[0].text.find("W bazie dla powiatu: Powiat testowy\njest \n\nX = 5500000"),
                      std::string::npos);
            EXPECT_NE(boxes.calls[0].text.find("W tym pliku nie można wygenerować danych."), std::string::npos);
        }
    }
}

// Fixing without a host interface sets the drawing's origin through the helpers; a helper the
// drawing library lacks is named in a box and the drawing counts as not checked.
TEST_P(SprawdzGO, FixSetsTheOriginAndNamesAMissingHelper) {
    CountyRow(5500000.0, 7400000.0, 1000.0);
    vqbind::SetGlobOrgXYZ(1.0, 2.0, 0);
    EXPECT_EQ(_SprawdzGO(1), 0x8000);
    EXPECT_DOUBLE_EQ(vqbind::GlobOrgX(), 5500000.0);
    EXPECT_DOUBLE_EQ(vqbind::GlobOrgY(), 7400000.0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Brak funkcji: Setsubpermast");
    boxes.calls.clear();
    EXPECT_EQ(_SprawdzGO(0), 0);
    EXPECT_TRUE(boxes.calls.empty());
}

// No row: the defaults (0, 0, 1.0) are compared. No connection: nothing is read.
TEST_P(SprawdzGO, NoRowAndNoConnection) {
    vqbind::SetGlobOrgXYZ(0.0, 0.0, 0);
    EXPECT_EQ(_SprawdzGO(0), 0x8000);  // the stand-in's resolution is 1000, not 1.0
    boxes.calls.clear();
    zqsm_Stop();
    _SloModulDM = nullptr;
    vqbind::SetGlobOrgXYZ(9.0, 9.0, 0);
    EXPECT_EQ(_SprawdzGO(0), 0);
    EXPECT_TRUE(boxes.calls.empty());
    ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0);
    _SloModulDM = GetSloModulDMP();
    LogujDoBazy("__wyloguj", nullptr, 0, 0, 0);
    EXPECT_EQ(_SprawdzGO(0), 0);
    EXPECT_TRUE(boxes.calls.empty());
}

VQ_BOTH_BACKENDS(SprawdzGO);

}  // namespace
