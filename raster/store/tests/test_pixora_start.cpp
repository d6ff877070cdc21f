// The program alone loads the session library at start and opens the database of its settings.
#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "doa/doa.h"
#include "vcl/form_storage.h"
#include "raster/store/host_session.h"
#include "win/msgbox.h"
#include "raster/store/pixora_database.h"
#include "testing/test_support.h"

namespace {

// Starts the program's database by building a PixoraSessionModule and ends it by leaving the
// block, and looks at the host session, the files and the message boxes in between. The settings
// must be on disk before the module is built, since its start uses them. Temporary folders stand
// in for the user's own, so real settings and databases stay out of the tests. The cases run from
// no settings at all, through a choice between two settings files, to a folder open to others and
// a server that cannot be reached.
TEST(PixoraStart, AloneItMakesItsSqliteDatabaseAndOpensIt) {
    vqtest::TempDir data, config;
    // Declared before the variables that point to them, so the folders are deleted only after the
    // environment is put back.
    const vqtest::ScopedEnv dataHome("XDG_DATA_HOME", data.path().string());
    const vqtest::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
    {
        const PixoraSessionModule session;
        ASSERT_NE(GetHostSession(), nullptr);
        EXPECT_TRUE(GetHostSession()->Connected());
        EXPECT_GT(GetHostSession()->Tag, 0);
        EXPECT_TRUE(std::filesystem::exists(data / "pixora" / "database" / "pixora.sqlite"));
    }
    // Checked outside the block: the host session must be gone once the module is.
    EXPECT_EQ(GetHostSession(), nullptr);
}

// Alone or inside the host, the office's database settings are the suite's ([Database] of
// zrn.ini); a program's own INI file with a section of its own still wins. The start names the
// database it opened and where the settings came from.
TEST(PixoraStart, TheSuitesSettingsChooseTheDatabaseAndTheStartNamesIt) {
    vqtest::TempDir home;
    // Kept for the end of the test; an unset variable becomes an empty text, which the XDG rules
    // treat alike.
    const std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    // The log goes under the state folder, so it is moved too and can be read back below.
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    const std::filesystem::path suite = home / "zrn" / "zrn.ini";
    std::filesystem::create_directories(suite.parent_path());
    {
        // The block matters: QSettings writes its pending values at the latest when it is
        // destroyed, so the file is complete before the start.
        QSettings ini(QString::fromStdString(suite.string()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/Driver"), QStringLiteral("sqlite"));
        ini.setValue(QStringLiteral("Database/Folder"), QString::fromStdString((home / "biuro").string()));
    }
    // The order counts. The program's own section, once written, stays in its file and would win
    // in the other case too.
    const struct {
        const char* what;
        bool ownSection;
        std::filesystem::path folder, settings;
    } cases[] = {
        {"the suite's settings", false, home / "biuro", suite},
        {"the program's own section", true, home / "wlasna", vcl::ProgramIniFile()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ownSection) {
            QSettings ini(QString::fromStdString(vcl::ProgramIniFile().string()), QSettings::IniFormat);
            // Only the folder is set here, and the start still opens an SQLite file in it.
            ini.setValue(QStringLiteral("Database/Folder"), QString::fromStdString(c.folder.string()));
        }
        const PixoraSessionModule session;
        ASSERT_NE(GetHostSession(), nullptr);
        EXPECT_TRUE(GetHostSession()->Connected());
        EXPECT_TRUE(std::filesystem::exists(c.folder / "pixora.sqlite"));
        const std::string opened = session.Opened();
        EXPECT_EQ(opened.rfind("Otwarto bazę danych: plik " + (c.folder / "pixora.sqlite").string(), 0), 0u) << opened;
        EXPECT_NE(opened.find("z pliku " + c.settings.string()), std::string::npos) << opened;
        // The sentence that names the database also goes to the log, word for word.
        EXPECT_NE(vqtest::ReadFile(home / "state" / "zrn" / "zqsm.log").find(opened), std::string::npos);
    }
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
}

// A database folder that exists keeps its mode; one others may write is named in a warning at
// every start, with how to close it.
TEST(PixoraStart, AFolderOthersMayWriteIsNamedInAWarning) {
    vqtest::TempDir dir;
    std::vector<win::MessageBoxCall> boxes;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
        boxes.push_back(c);
        return win::IDOK;
    });
    // Both turns write the folder into the same settings file, so the second start sees only the
    // second folder.
    for (const auto mode : {std::filesystem::perms(0777), std::filesystem::perms(0700)}) {
        const std::filesystem::path folder = dir / (mode == std::filesystem::perms(0777) ? "wspolny" : "wlasny");
        std::filesystem::create_directory(folder);
        // Set apart from the creation, because the process's umask would take bits away from a
        // mode given there.
        std::filesystem::permissions(folder, mode);
        {
            QSettings ini(QString::fromStdString(vcl::ProgramIniFile().string()), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Database/Folder"), QString::fromStdString(folder.string()));
        }
        // The count must be that of this start alone.
        boxes.clear();
        {
            const PixoraSessionModule session;
            ASSERT_TRUE(GetHostSession() && GetHostSession()->Connected());
        }
        if (mode == std::filesystem::perms(0700)) {
            // The text after the check is evaluated only when it fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(boxes.empty()) << boxes.front().text;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(folder.string() + " mogą zapisywać także inni użytkownicy (uprawnienia 0777)"),
                  std::string::npos)
            << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("chmod 700 " + folder.string()), std::string::npos) << boxes[0].text;
    }
    win::SetMessageBoxAnswerer({});
    // This test uses the program's usual settings file and removes it, or a later start would read
    // a folder that is already deleted.
    std::filesystem::remove(vcl::ProgramIniFile());
}

TEST(PixoraStart, AnUnreachableServerIsNamedOnce) {
    vqtest::TempDir config;
    const vqtest::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
    {
        QSettings ini(QString::fromStdString(vcl::ProgramIniFile().string()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/Driver"), QStringLiteral("postgresql"));
        // A host that begins with a slash is a socket folder to PostgreSQL. This one does not
        // exist, so the connection fails without any network.
        ini.setValue(QStringLiteral("Database/Host"), QStringLiteral("/nonexistent/pixora-socket"));
        ini.setValue(QStringLiteral("Database/Name"), QStringLiteral("biuro"));
    }
    std::vector<win::MessageBoxCall> boxes;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
        boxes.push_back(c);
        return win::IDOK;
    });
    {
        const PixoraSessionModule session;
        // A failed connection still leaves a session object, so a caller must ask Connected() and
        // not only test the pointer.
        ASSERT_NE(GetHostSession(), nullptr);
        EXPECT_FALSE(GetHostSession()->Connected());
    }
    // Taken out before the checks, because a failed ASSERT returns at once and the answerer refers
    // to the local boxes.
    win::SetMessageBoxAnswerer({});
    // One start gives one box, and that box must name both the server and the database.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("/nonexistent/pixora-socket"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("biuro"), std::string::npos) << boxes[0].text;
}

}  // namespace
