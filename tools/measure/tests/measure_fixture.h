#pragma once
// The plug-in with the suite's main folder in the test's private folder, and the measure bar
// read as a user sees it.
#include <cstdlib>
#include <string>

#include "vqad/driver.h"
#include "tools/measure/measure_bar.h"
#include "tools/tests/plugin_fixture.h"

class MeasureTest : public PluginTest {
protected:
    void SetUp() override {
        setenv("VQAD_MAIN_DIR", dir.path().c_str(), 1);
        PluginTest::SetUp();
        vqad::driver::clearRecords();
    }
    void TearDown() override {
        vqad::driver::setModifiers(false, false);
        PluginTest::TearDown();
        unsetenv("VQAD_MAIN_DIR");
    }
    static std::string Bar(const char* name) { return measurebar::Caption(name); }
    static std::string Status() {
        const auto& s = vqad::driver::statusTexts();
        return s.empty() ? std::string() : s.back();
    }
    std::filesystem::path Tmp(const std::string& file) const { return dir / "tmp" / file; }
};
