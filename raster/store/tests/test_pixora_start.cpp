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

TEST(PixoraStart, AloneItMakesItsSqliteDatabaseAndOpensIt) {
    vqtest::TempDir data;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    {
        const PixoraSessionModule session;
        ASSERT_NE(GetHostSession(), nullptr);
        EXPECT_TRUE(GetHostSession()->Connected());
        EXPECT_GT(GetHostSession()->Tag, 0);
        EXPECT_TRUE(std::filesystem::exists(data / "pixora" / "database" / "pixora.sqlite"));
    }
    EXPECT_EQ(GetHostSession(), nullptr);
}

TEST(PixoraStart, AnUnreachableServerIsNamedOnce) {
    {
        QSettings ini(QString::fromStdString(vcl::ProgramIniFile().string()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/Driver"), QStringLiteral("postgresql"));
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
        ASSERT_NE(GetHostSession(), nullptr);
        EXPECT_FALSE(GetHostSession()->Connected());
    }
    win::SetMessageBoxAnswerer({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("/nonexistent/pixora-socket"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("biuro"), std::string::npos) << boxes[0].text;
}

}  // namespace
