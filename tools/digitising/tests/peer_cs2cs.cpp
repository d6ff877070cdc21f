// A point typed in one coordinate system with "Wrysuj" and the transformation on lands where PROJ's
// cs2cs puts it in the other, within 1 mm.
#include <QLineEdit>
#include <QtTest/QTest>

#include <dlfcn.h>

#include <cstdio>
#include <sstream>

#include "meridian/abstract_mrdn.h"
#include "tools/tests/digit_fixture.h"
#include "tools/tests/fake_modules.h"
#include "mrdn/mrdn_binding.h"
#include "vqad/model/mb_elements.h"
#include "vcl/toolbar97.h"
#include "vcl/vcl.h"

namespace {

int Choose2177To2180(void*, int* source, int* target) {
    *source = 2177;
    *target = 2180;
    return 0;
}

// cs2cs's answer for a northing and an easting in EPSG:2177 (axis order of both systems: N, E).
bool Cs2cs(double north, double east, double& outNorth, double& outEast) {
    char cmd[256];
    std::snprintf(cmd, sizeof cmd, "echo '%.4f %.4f' | cs2cs -f %%.6f EPSG:2177 EPSG:2180", north, east);
    FILE* p = popen(cmd, "r");
    if (!p) return false;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    return read && std::sscanf(line, "%lf %lf", &outNorth, &outEast) == 2;
}

class DigitCs2cs : public DigitTest {};

TEST_F(DigitCs2cs, TypedPointLandsWhereCs2csPutsIt) {
    setenv("VQ_MODULE_MAP", "meridian.dll=libmeridian.so", 1);
    void* lib = dlopen(TestLibPath("libmeridian.so").c_str(), RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto setAnswerer = reinterpret_cast<MrdnSetChoiceAnswererFn>(dlsym(lib, "mrdn_SetChoiceAnswerer"));
    ASSERT_NE(setAnswerer, nullptr);
    setAnswerer(&Choose2177To2180, nullptr);

    const double north = 5785123.456, east = 6512345.678;
    double wantNorth = 0, wantEast = 0;
    ASSERT_TRUE(Cs2cs(north, east, wantNorth, wantEast)) << "cs2cs (PROJ) must be installed";

    QTest::mouseClick(Find<vcl::TToolbarButton97>("xyTB"), Qt::LeftButton);
    auto* transf = Find<vcl::TToolbarButton97>("TransfTB");
    QTest::mouseClick(transf, Qt::LeftButton);
    ASSERT_TRUE(transf->Down()) << "the systems were chosen";
    Find<QLineEdit>("YY")->setText(QString::fromStdString(vcl::FormatFloat("0.000", north)));
    Find<QLineEdit>("XX")->setText(QString::fromStdString(vcl::FormatFloat("0.000", east)));
    const filefposTYP pos = drawing.GetPositionCount();
    QTest::mouseClick(Find<vcl::TToolbarButton97>("WrysujTB"), Qt::LeftButton);
    const auto* p = dynamic_cast<const TMBPunktElement*>(drawing.getElement(pos));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->origin.y, wantNorth, 0.001);
    EXPECT_NEAR(p->origin.x, wantEast, 0.001);

    setAnswerer(nullptr, nullptr);
    delete DigitalFrm;  // frees the transformation object before the library goes
    DigitalFrm = nullptr;
    DetachMeridianModule();
    dlclose(lib);
    unsetenv("VQ_MODULE_MAP");
}

}  // namespace
