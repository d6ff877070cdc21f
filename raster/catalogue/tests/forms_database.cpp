// The catalogue and its database: shown, it connects to the program's own SQLite database (made
// on first start in the test's data folder); the database commands, the document-kind filter and
// the kind lists follow the connection, again on each host notice 4.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QStatusBar>
#include <QToolButton>
#include <cstdlib>
#include <optional>

#include "raster/forms/chdoktype_vqrast.h"
#include "doa/doa.h"
#include "raster/catalogue/fence_commands.h"
#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/helper_controls.h"
#include "raster/tests/helper_session.h"
#include "raster/store/host_session.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "win/module.h"
#include "raster/forms/selbaza_vqrast.h"

namespace {

using cattest::CatalogueTest;
using vqtest::Find;

using Session = vqtest::ProgramSession;

class CatalogueDatabase : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        const char* data = std::getenv("XDG_DATA_HOME");
        dataBefore_ = data ? std::optional<std::string>(data) : std::nullopt;
        setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
        chosenBefore_ = ChosenDocKindsText;
        filterBefore_ = DocKindFilterDown;
    }
    void TearDown() override {
        CatalogueTest::TearDown();  // the catalogue goes before the session it used
        session_.reset();
        ChosenDocKindsText = chosenBefore_;
        DocKindFilterDown = filterBefore_;
        if (dataBefore_) setenv("XDG_DATA_HOME", dataBefore_->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    bool StartSession() {
        session_.emplace();
        return GetHostSession() && GetHostSession()->Connected();
    }
    static void Run(const std::string& sql) {
        TOracleQuery q;
        q.Session = GetHostSession();
        q.SQL = sql;
        q.Execute();
    }
    // Enabled state of sbImportRastBaza, sbImportRastBazaWskaz, sbDeleteRastBaza, pmiZapiszRasterDoBazy.
    std::vector<bool> Commands() {
        T_treeVQrast& t = Tree();
        return {t.sbImportRastBaza->isEnabled(), t.sbImportRastBazaWskaz->isEnabled(),
                t.sbDeleteRastBaza->isEnabled(), t.pmiZapiszRasterDoBazy->isEnabled()};
    }
    T_msettingVQrast& Settings() { return *Tree().Settings(); }
    T_ch_doktypeVQrast& Chooser() { return *Settings().ch_doktype; }

    std::optional<Session> session_;
    std::optional<std::string> dataBefore_;
    QString chosenBefore_;
    bool filterBefore_ = true;
};

const std::vector<bool> kOn(4, true), kOff(4, false);

TEST_F(CatalogueDatabase, WithoutDatabaseTheCommandsStayOffAndTheRefreshesSaySo) {
    Tree().show();
    EXPECT_EQ(Commands(), kOff);
    EXPECT_FALSE(Tree().tb97BlockRastBaza->isEnabled());
    EXPECT_FALSE(Settings().sbFindOnlyDefDok->isEnabled());
    EXPECT_FALSE(Settings().sbFindOnlyDefDok->isChecked());
    EXPECT_TRUE(boxes_.empty()) << Texts();  // no host session: nothing to report

    Chooser().sbRefreshTypesBaza->click();
    Tree().imgfVQrast->selBazaVQrast->chbIfRodzaj->click();
    Tree().imgfVQrast->selBazaVQrast->sbRefreshRodzaj->click();
    ASSERT_EQ(boxes_.size(), 2u) << Texts();
    for (const auto& box : boxes_) EXPECT_NE(box.text.find("nie jest połączona"), std::string::npos) << box.text;
    EXPECT_EQ(Chooser().LbsAvailableTypesBaza->count(), 0);
}

TEST_F(CatalogueDatabase, ShownOnAFreshDatabaseItConnectsAndTheKindListsFollowTheTable) {
    ASSERT_TRUE(StartSession());
    Tree();  // its settings window reads the stored kinds and filter state
    ChosenDocKindsText = QStringLiteral(",1");  // as the settings window writes it
    DocKindFilterDown = true;
    Tree().show();
    EXPECT_EQ(Commands(), kOn) << Texts();
    EXPECT_TRUE(Settings().sbFindOnlyDefDok->isEnabled());
    EXPECT_TRUE(Settings().sbFindOnlyDefDok->isChecked());
    EXPECT_TRUE(vqtest::Texts(Chooser().LbsAvailableTypesBaza).isEmpty());
    EXPECT_EQ(vqtest::Texts(Chooser().LbsChoosenTypesBaza), QStringList{QStringLiteral("Dokumentacja rastrowa")});

    // Kinds added later: the chooser's refresh keeps the chosen one, the combo lists all by id.
    Run("INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (7, 'Mapa zasadnicza – arkusz ''A''')");
    Run("INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (3, 'Szkic polowy')");
    Chooser().sbRefreshTypesBaza->click();
    EXPECT_EQ(vqtest::Texts(Chooser().LbsAvailableTypesBaza),
              (QStringList{QStringLiteral("Szkic polowy"), QStringLiteral("Mapa zasadnicza – arkusz 'A'")}));
    EXPECT_EQ(vqtest::Texts(Chooser().LbsChoosenTypesBaza), QStringList{QStringLiteral("Dokumentacja rastrowa")});
    EXPECT_EQ(Chooser().LbsAvailableTypesBaza->item(1)->data(Qt::UserRole).toInt(), 7);

    T_selBazaVQrast& selection = *Tree().imgfVQrast->selBazaVQrast;
    QComboBox* kinds = selection.cmbRodzaj;
    selection.chbIfRodzaj->click();
    selection.sbRefreshRodzaj->click();
    ASSERT_EQ(kinds->count(), 3);
    EXPECT_EQ(kinds->itemData(0).toInt(), 1);
    EXPECT_EQ(kinds->itemData(1).toInt(), 3);
    EXPECT_EQ(kinds->itemText(2), QStringLiteral("Mapa zasadnicza – arkusz 'A'"));
    EXPECT_EQ(kinds->currentIndex(), 0);
    EXPECT_TRUE(boxes_.empty()) << Texts();
}

TEST_F(CatalogueDatabase, HostNoticeFourChecksTheConnectionAgain) {
    ASSERT_TRUE(StartSession());
    Tree().show();
    ASSERT_EQ(Commands(), kOn) << Texts();

    // The session stopped: nothing to say, and the catalogue no longer holds it.
    session_.reset();
    CatalogueHostNotice(Tree(), 4);
    EXPECT_EQ(Commands(), kOff);
    EXPECT_FALSE(Settings().sbFindOnlyDefDok->isEnabled());
    EXPECT_TRUE(boxes_.empty()) << Texts();

    // A new session: the commands are back.
    ASSERT_TRUE(StartSession());
    CatalogueHostNotice(Tree(), 4);
    EXPECT_EQ(Commands(), kOn) << Texts();
    EXPECT_TRUE(Settings().sbFindOnlyDefDok->isEnabled());

    // The structure gone: with its warning asked for, one box; the commands go off.
    Run("DROP TABLE ULMA4.ARKV_RODZ");
    Settings().chbExclamIfNoStructInBase->setChecked(true);
    CatalogueHostNotice(Tree(), 4);
    EXPECT_EQ(Commands(), kOff);
    ASSERT_EQ(boxes_.size(), 1u) << Texts();
    EXPECT_EQ(boxes_[0].caption, "VADuravo");
    EXPECT_EQ(boxes_[0].text, ConnectStatusText(-3));
}

// The session's connection goes under it: its watch tells the catalogue (as the program running
// alone wires it), which turns the database commands off and says so, and, the database being
// there, opens it again and the commands come back with a word.
TEST_F(CatalogueDatabase, TheSessionWatchTurnsTheCommandsOffAndOnAgain) {
    ASSERT_TRUE(StartSession());
    Tree().show();
    ASSERT_EQ(Commands(), kOn) << Texts();
    win::HMODULE zqsm = win::GetModuleHandle("zqsm.dll");
    using Sink = void (*)(void*, int);
    const auto watch = reinterpret_cast<void (*)(Sink, void*)>(win::GetProcAddress(zqsm, "zqsm_SetConnectionSink"));
    const auto check = reinterpret_cast<int (*)()>(win::GetProcAddress(zqsm, "zqsm_CheckConnection"));
    ASSERT_TRUE(watch && check);
    std::vector<std::vector<bool>> commands;
    QStringList status;
    std::function<void(bool)> changed = [&](bool connected) {
        Tree().DatabaseConnectionChanged(connected);
        commands.push_back(Commands());
        status << Tree().statBar->currentMessage();
    };
    watch([](void* user, int connected) { (*static_cast<std::function<void(bool)>*>(user))(connected != 0); },
          &changed);
    GetHostSession()->Close();
    EXPECT_EQ(check(), 1);
    watch(nullptr, nullptr);
    EXPECT_EQ(commands, (std::vector<std::vector<bool>>{kOff, kOn}));
    ASSERT_EQ(status.size(), 2);
    EXPECT_TRUE(status[0].startsWith(QStringLiteral("Utracono połączenie z bazą danych"))) << status[0].toStdString();
    EXPECT_EQ(status[1], QStringLiteral("Przywrócono połączenie z bazą danych"));
    EXPECT_EQ(Commands(), kOn);
    EXPECT_TRUE(boxes_.empty()) << Texts();
}

}  // namespace
