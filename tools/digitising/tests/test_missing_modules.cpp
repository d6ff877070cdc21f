// Commands whose outside module is missing: each press says which module, once, with the common
// words on its file, its folders and what the person cannot do. For a pick, two clicks in the
// drawing after the press still give that one box.
#include <functional>
#include <string>

#include "tools/cleanup/vqselnarz.h"
#include "tools/tests/digit_fixture.h"
#include "vqad/tests/parcel_grid.h"
#include "vcl/toolbar97.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

class MissingModules : public DigitTest {
protected:
    void TearDown() override {
        VQadGlobal().StartDefaultCommand(nullptr);
        unsetenv("VQ_MODULE_MAP");
        DigitTest::TearDown();
    }
    void Press(vcl::TToolbarButton97* b) {
        ASSERT_NE(b, nullptr);
        b->OnClick(b);
    }
    void PressDigit(const char* name) { Press(Find<vcl::TToolbarButton97>(name)); }
    void PressCleanup(const char* name) {
        vcl::TToolbarButton97* open = vqtmainFrm->Button(QStringLiteral("NarzTB"));
        open->OnClick(open);
        ASSERT_NE(vqselNarzFrm, nullptr);
        Press(vqselNarzFrm->Button(name));
    }
    void PressTools(const char* name) { Press(vqtmainFrm->Button(QString::fromLatin1(name))); }
};

TEST_F(MissingModules, EachCommandNamesItsModuleOnce) {
    // A parcel with its number, for the picks that look for one.
    parcelgrid::AddLine(drawing, 1001, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    const filefposTYP number = parcelgrid::AddText(drawing, 1006, {2, 2}, "12_3");
    drawing.getElement(number)->Createmzatryb()->SetText(133, "0012");
    struct Case {
        const char* command;
        const char* module;  // mapped to a file that is not there
        std::function<void()> press;
        bool pick;
        const char* said;  // the module as the box names it
    };
    const Case cases[] = {
        {"Zapis rysunku do bazy", "zqgen.dll;sealbook.dll", [&] { PressDigit("ZapiszDoBazyTB"); }, false, "zqgen.dll"},
        {"Informacja o rysunku", "sealbook.dll", [&] { PressDigit("FileInfoTB"); }, false, "sealbook.dll"},
        {"Uruchom edytor", "zrnmenu.dll", [&] { PressDigit("ToolbarButton9723"); }, false, "zrnmenu.dll"},
        {"Otwórz pikiety z pliku", "surveycalc.dll", [&] { PressDigit("OtworzPlikPikietTB"); }, false,
         "surveycalc.dll"},
        {"Otwórz pikiety z bazy", "surveycalc.dll", [&] { PressDigit("LadujzBazyTB"); }, false, "surveycalc.dll"},
        {"BO", "surveycalc.dll", [&] { PressDigit("BiegOrtoTB"); }, false, "surveycalc.dll"},
        {"Edytuj zaznaczone pikiety", "surveycalc.dll", [&] { PressDigit("ToolbarButton976"); }, false,
         "surveycalc.dll"},
        {"Licz pole powierzchni wskazanej działki", "ulmadgn.dll", [&] { PressDigit("PoleTB"); }, true, "ulmadgn"},
        {"pole budynku", "ulmadgn.dll", [&] { PressDigit("PoleBTB"); }, true, "ulmadgn"},
        {"rozliczenie rysunku", "ulmadgn.dll", [&] { PressDigit("RozliczTB"); }, false, "ulmadgn"},
        {"Znajdź kontury", "vqdbgraf.dll", [&] { PressCleanup("ToolbarButton979"); }, true, "vqdbgraf.dll"},
        {"#", "swdeio.dll", [&] { PressTools("WstawHashDzTB"); }, true, "swdeio.dll"},
        {"Rozlicz budynki w działkach", "zqgen.dll;vqmzdb.dll",
         [&] { ASSERT_EQ(vqad::driver::keyIn("measure ulmaarea punkt 5"), 0); }, true, "zqgen.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string map;
        for (std::string m = c.module; !m.empty();) {
            const std::size_t semi = m.find(';');
            map += (map.empty() ? "" : ";") + m.substr(0, semi) + "=libnone.so";
            m = semi == std::string::npos ? "" : m.substr(semi + 1);
        }
        setenv("VQ_MODULE_MAP", map.c_str(), 1);
        boxes.clear();
        c.press();
        if (c.pick) {
            vqad::driver::dataPoint(5, 5);
            vqad::driver::dataPoint(5, 5);
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.said), std::string::npos) << boxes[0].text;
        // Below the text, in one wording for every such box: the file, where it was looked for and
        // what cannot be done without it.
        const std::string& detail = boxes[0].detail;
        EXPECT_EQ(detail.rfind("Plik modułu: libnone.so\nSzukano go w: ", 0), 0u) << detail;
        EXPECT_NE(detail.find("\nBez tego modułu nie można "), std::string::npos) << detail;
        EXPECT_EQ(detail.back(), '.') << detail;
        VQadGlobal().StartDefaultCommand(nullptr);
    }
}

}  // namespace
