// The tools window: notices, stored settings, child windows, getters and detach.
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QSettings>
#include <cstring>

#include "tools/plugin/child_forms.h"
#include "vqshared/host_binding.h"
#include "vcl/spin_edit.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/vfrm.h"
#include "tools/selection/vqsel.h"

namespace {

using ToolsWindow = PluginTest;

// Goes through the whole action list, so one visible action is enough for a category to count as
// visible. A category that no action belongs to reads as hidden, just like one whose actions are
// all hidden.
bool Visible(const char* category) {
    bool any = false;
    for (TVclAction* a : vqtmainFrm->VQadToolList())
        if (a->Category == QString::fromUtf8(category)) any = any || a->isVisible();
    return any;
}

TEST_F(ToolsWindow, NoticesHideLegibilityActionsAndFollowTheHighlightFlag) {
    // An exact count: an action added to or dropped from the window's list has to be matched here.
    EXPECT_EQ(vqtmainFrm->VQadToolList().size(), 76u);
    EXPECT_TRUE(Visible("Uczytelnianie"));
    // Code 7 must leave the category as it was, so the hiding further down can only come from the
    // database notice.
    vqi->BroadcastNotice(0xffff, THostNotice(7, 0));
    EXPECT_TRUE(Visible("Uczytelnianie"));
    EXPECT_FALSE(vqtmainFrm->WndProc(THostNotice(7, 0)));  // passed on
    vqi->BroadcastNotice(0xffff, THostNotice(kNoticeDatabaseChanged, 0));
    EXPECT_FALSE(Visible("Uczytelnianie"));
    EXPECT_TRUE(Visible("Tools"));
    EXPECT_TRUE(Visible("DrawTools"));

    TVFrm* view = VQadGlobal().View(0);
    auto* hilite = vqtmainFrm->Button(QStringLiteral("TrwalyHiliteTB"));
    for (const bool on : {true, false}) {
        // True comes first and false second, so the button has to follow the view both ways and
        // ends up released.
        view->SetTrwalyHilite(on);  // sends 15
        EXPECT_EQ(hilite->Down(), on);
    }
    // Pressed from code without touching the view, whose flag was last set to false. Button and
    // view now disagree, and the notice has to bring the button up again.
    hilite->SetDown(true);
    vqi->BroadcastNotice(0xffff, THostNotice(kNoticeActiveChanged, 0));
    EXPECT_FALSE(hilite->Down());
}

TEST_F(ToolsWindow, BarsStartHiddenExceptTheKeptOnesAndButtonsAreFlat) {
    // isVisibleTo() asks whether the bar would show if the window did, so the check holds even
    // while the window itself is not on screen.
    for (const char* kept : {"ToolsTB", "PlotTBar", "OpisTW"}) EXPECT_TRUE(vqtmainFrm->Bar(kept)->isVisibleTo(vqtmainFrm));
    for (const char* option : {"curvTB", "symbTB", "RotObiektTBar"})
        EXPECT_FALSE(vqtmainFrm->Bar(option)->isVisibleTo(vqtmainFrm));
    for (auto* b : vqtmainFrm->findChildren<vcl::TToolbarButton97*>()) EXPECT_TRUE(b->Flat());
    EXPECT_TRUE(vqtmainFrm->Button(QStringLiteral("E2ATB"))->isVisibleTo(vqtmainFrm->Bar("ObiektowanieTB")));
    EXPECT_TRUE(vqi->IsToolFormRegistered(vqtmainFrm));
    ASSERT_NE(UczytFrm, nullptr);
    EXPECT_NE(UczytFrm->findChild<QWidget*>(QStringLiteral("UczytTW")), nullptr);
    EXPECT_NE(KalibrTransfFrm, nullptr);
    ASSERT_NE(vqselFrm, nullptr);
    EXPECT_TRUE(vqselFrm->Candidates.empty());
}

TEST_F(ToolsWindow, StoredTextsAndHandEditedValues) {
    // These defaults are also what the two damaged presentation settings below must fall back to.
    // The text form has 64 hex digits, two for each of the 32 bytes compared there.
    const RscPresentation defaults = DefaultPresentation();
    // The same text on every run: bytes the record does not set are 0.
    EXPECT_EQ(rscLib->PresentationToText(defaults), "0200000000000000000000000000344200002041000003000000000001010000");
    // The window writes its settings when it is detached, so the file may only be edited after
    // that; values written earlier could be overwritten.
    Detach();
    const QString ini = QString::fromStdString((dir / "vqad.ini").string());
    {
        // The inner scope matters: QSettings writes its pending values to the file when it is
        // destroyed, and that must happen before Attach() reads them.
        QSettings s(ini, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("vqtmainFrm"));
        s.setValue(QStringLiteral("PomiarPowierzchni_Prezentacja"), QString());
        s.setValue(QStringLiteral("Wyroznienie_Parametry"), QStringLiteral("not a presentation"));
        s.setValue(QStringLiteral("rotAngleED.Value"), QStringLiteral("abc"));
        // Starts like a number but is not one. The expected value is 0.0, so the leading 2.5 must
        // not be taken over.
        s.setValue(QStringLiteral("TxtHSE.Text"), QStringLiteral("2.5x"));
        s.setValue(QStringLiteral("symbKolor.Color"), QStringLiteral("red?"));
        // A key that matches no control must not disturb the loading of the others.
        s.setValue(QStringLiteral("nieznany.Klucz"), 5);
    }
    Attach();
    EXPECT_EQ(std::memcmp(vqtmainFrm->areaPresentation.bytes, defaults.bytes, 32), 0);
    EXPECT_EQ(std::memcmp(vqtmainFrm->highlightParams.bytes, defaults.bytes, 32), 0);
    EXPECT_EQ(vqtmainFrm->findChild<vcl::TRxSpinEdit*>(QStringLiteral("rotAngleED"))->value(), 90.0);
    EXPECT_EQ(vqtmainFrm->findChild<vcl::TRxSpinEdit*>(QStringLiteral("TxtHSE"))->value(), 0.0);
    // The angle edit is enabled only while rotObValTB is down. That button is pressed before the
    // next detach, and its restored state must enable the edit again.
    EXPECT_FALSE(vqtmainFrm->findChild<QWidget*>(QStringLiteral("rotAngleED"))->isEnabled());

    // Values the window stored itself come back.
    vqtmainFrm->highlightParams.bytes[5] = 7;
    vqtmainFrm->Button(QStringLiteral("rotObValTB"))->SetDown(true);
    vqtmainFrm->setProperty("dummy", 0);
    vqtmainFrm->findChild<QWidget*>(QStringLiteral("symbKolor"))->setProperty("color", 17);
    Detach();
    Attach();
    EXPECT_EQ(vqtmainFrm->highlightParams.bytes[5], 7);
    EXPECT_EQ(vqtmainFrm->findChild<QWidget*>(QStringLiteral("symbKolor"))->property("color").toInt(), 17);
    EXPECT_TRUE(vqtmainFrm->findChild<QWidget*>(QStringLiteral("rotAngleED"))->isEnabled());
    QSettings s(ini, QSettings::IniFormat);
    // The highlight settings window was not opened in this test, so no place may be stored for it.
    // A stored place would replace the default one beside the main window.
    EXPECT_FALSE(s.contains(QStringLiteral("vqtmainFrm/Wyroznienie_Left")));
    EXPECT_FALSE(s.contains(QStringLiteral("vqtmainFrm/Wyroznienie_Top")));
}

TEST_F(ToolsWindow, FenceCutModeKeepsItsTagAndImage) {
    // {stored Tag, stored ImageIndex, expected Tag, expected ImageIndex}: non-numbers keep the defaults.
    struct Case {
        const char *tag, *image;
        int wantTag, wantImage;
    };
    const QString ini = QString::fromStdString((dir / "vqad.ini").string());
    // Each key falls back by itself: "x" gives tag 0 while its image 3 is still read, and the
    // empty image gives -1 while its tag 1 is still read.
    for (const Case& c : {Case{"2", "5", 2, 5}, Case{"x", "3", 0, 3}, Case{"1", "", 1, -1}}) {
        Detach();
        {
            QSettings s(ini, QSettings::IniFormat);
            s.beginGroup(QStringLiteral("vqtmainFrm"));
            s.setValue(QStringLiteral("WytnijPlotemModeTB.Tag"), QString::fromLatin1(c.tag));
            s.setValue(QStringLiteral("WytnijPlotemModeTB.ImageIndex"), QString::fromLatin1(c.image));
        }
        Attach();
        // Looked up anew after each Attach(), because Detach() frees the window and the buttons in
        // it.
        auto* mode = vqtmainFrm->Button(QStringLiteral("WytnijPlotemModeTB"));
        EXPECT_EQ(mode->Tag(), c.wantTag) << c.tag;
        EXPECT_EQ(mode->ImageIndex(), c.wantImage) << c.image;
    }
    // A mode chosen during the session is written back at detach.
    auto* mode = vqtmainFrm->Button(QStringLiteral("WytnijPlotemModeTB"));
    mode->SetTag(3);
    mode->SetImageIndex(7);
    Detach();
    QSettings s(ini, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("vqtmainFrm/WytnijPlotemModeTB.Tag")).toInt(), 3);
    EXPECT_EQ(s.value(QStringLiteral("vqtmainFrm/WytnijPlotemModeTB.ImageIndex")).toInt(), 7);
    Attach();
    EXPECT_EQ(vqtmainFrm->Button(QStringLiteral("WytnijPlotemModeTB"))->Tag(), 3);
}

TEST_F(ToolsWindow, ExistingDigitisingWindowIsKept) {
    ASSERT_NE(DigitalFrm, nullptr);
    EXPECT_NE(DigitalFrm->findChild<QCheckBox*>(QStringLiteral("AtrybutyChB")), nullptr);
    Detach();
    auto* mine = new TDigitalFrm(nullptr);
    // Detach() left the global pointer null. Setting it before Attach() plays the case of a window
    // that exists already, which the plug-in must take over instead of making its own.
    DigitalFrm = mine;
    Attach();
    EXPECT_EQ(DigitalFrm, mine);
    EXPECT_EQ(QApplication::topLevelWidgets().count(QPointer<QWidget>(mine).data()), 1);
}

TEST_F(ToolsWindow, GetterTruthTables) {
    // Sets the buttons without running their click handlers, so combinations that clicks would not
    // leave standing can be tried as well.
    auto down = [](const char* name, bool on) { vqtmainFrm->Button(QString::fromLatin1(name))->SetDown(on); };
    const char* placement[] = {"opisProsty", "opisNa", "opisWzdluz", "opis2pt", "opisUlam"};
    for (int mask = 0; mask < 32; ++mask) {
        for (int i = 0; i < 5; ++i) down(placement[i], (mask >> i) & 1);
        // Any of the first four buttons wins over opisUlam: mask 17 (opisProsty and opisUlam)
        // gives 0, mask 16 gives 1 and mask 0 gives 2.
        const int expected = (mask & 15) ? 0 : (mask & 16) ? 1 : 2;
        EXPECT_EQ(vqtmainFrm->GetTextPlacementMode(), expected) << mask;
    }
    const char* side[] = {"odnAuto", "odnLeft", "odnRight"};
    for (int mask = 0; mask < 8; ++mask) {
        for (int i = 0; i < 3; ++i) down(side[i], (mask >> i) & 1);
        // Tested in the order auto, left, right: mask 6 (left and right) gives 1, and with nothing
        // pressed the result is 0, the same as for auto.
        const int expected = (mask & 1) ? 0 : (mask & 2) ? 1 : (mask & 4) ? 2 : 0;
        EXPECT_EQ(vqtmainFrm->GetReferenceSide(), expected) << mask;
    }
    TMBFile* f = VQadGlobal().GetF();
    for (int mask = 0; mask < 4; ++mask) {
        // The same file is used for every mask, so a type switched on earlier must also be
        // switched off: going from mask 1 to mask 2 clears type 51 and sets type 11. Types 3, 4
        // and 6 stay on throughout.
        SetLineLocateTypes(f, mask & 1, mask & 2);
        const TVQScanFilter& filter = GetLocate(f).filter;
        for (int kind = 0; kind < 64; ++kind) {
            const bool on = kind == 3 || kind == 4 || kind == 6 || (kind == 51 && (mask & 1)) || (kind == 11 && (mask & 2));
            EXPECT_EQ(filter.GetType(kind), on) << mask << " " << kind;
        }
    }
    vqtmainFrm->SetCurvPVisible(false);
    EXPECT_TRUE(vqtmainFrm->Button(QStringLiteral("curvP"))->isHidden());
}

TEST_F(ToolsWindow, DetachFreesEveryWindow) {
    Detach();
    EXPECT_EQ(vqtmainFrm, nullptr);
    EXPECT_EQ(vqselFrm, nullptr);
    EXPECT_EQ(DigitalFrm, nullptr);
    EXPECT_EQ(KalibrTransfFrm, nullptr);
    EXPECT_EQ(UczytFrm, nullptr);
    EXPECT_EQ(Narzedzia, nullptr);
    // These must be null after a detach whether or not anything opened them before.
    for (QWidget* w : {OknoAtrybFrm, AtrybDzFrm, RozliczKwDFrm, AtrOperatFrm, PoleTekstoweOpcjeFrm, vqtInfoFrm})
        EXPECT_EQ(w, nullptr);
    // Leaves the plug-in attached again, as the test found it.
    Attach();
}

}  // namespace
