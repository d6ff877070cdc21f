// Pipe elevations without the dictionary's layer pairs, and the tab's enabling rule.
#include "register_fixture.h"

namespace {

class PipeTab : public RegisterTest {};

TEST_F(PipeTab, WithoutLayerPairsNothingHappens) {
    const std::uint32_t text = AddText({0, 0}, "12.5", 1741);
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    Click("rzpWykonajTB");  // the test dictionary has no database
    EXPECT_EQ(El(text)->Gettype(), MBK_TEXT);
    EXPECT_EQ(drawing.UndoStepCount(), steps);
    EXPECT_TRUE(Findings().empty());
}

TEST_F(PipeTab, SnappingEnablesItsOptions) {
    for (bool on : {false, true}) {
        Check("rzpRzut2PrzewChB", on);
        for (const char* name : {"rzpRzutTekstChB", "rzpObrocRzednDoPrzewChB", "rzpOpiszAtrChB"})
            EXPECT_EQ(Control<QCheckBox>(name)->isEnabled(), on) << name;
    }
    EXPECT_EQ(Control<QCheckBox>("rzpHdHgChB")->text(), QString::fromUtf8("Rz.dolna -> górna (gdy brak g.)"));
}

}  // namespace
