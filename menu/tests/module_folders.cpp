// Modules named by data load from the module folders only: the program's folder and the office's
// folders, never from a folder the name carries, nor a file that resolves elsewhere or that others
// may change. Each route that takes a name from a file is driven with the same names.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QSettings>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "menu/loader/loader.h"
#include "menu_test_support.h"
#include "menu/window/menufrm.h"
#include "win/module.h"
#include "vqad/host/modules.h"
#include "testing/test_support.h"
#include "vqad/intf/vqadintf.h"

namespace fs = std::filesystem;
using zrnmenu::TmenuFrm;

namespace {

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

class ModuleFolders : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path marker = ProgramFolder() / "libmenutestmarker.so";
        ASSERT_TRUE(fs::exists(marker));
        // Outside every module folder: a library under a name no module folder holds.
        fs::copy_file(marker, outside / "libplanted.so");
        // The office's folders: one only its owner may change, one anybody may, one its group may,
        // one in a folder anybody may write (who may then put another folder in its place) and one
        // in a sticky folder anybody may write, as /tmp, where no one renames what is not theirs.
        for (const auto& [folder, mode] : {std::pair{Folder(office), 0755}, {Folder(shared), 0777}, {Folder(group), 0775},
                                           {Folder(open / "o"), 0755}, {Folder(sticky / "s"), 0755}}) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms(mode));
        }
        fs::permissions(open / "o", fs::perms(0777));
        fs::permissions(sticky / "s", fs::perms(01777));
        fs::copy_file(marker, Office("libmarkeroffice.so"));
        for (const auto& [name, mode] : {std::pair{"libmarkerwritable.so", 0666}, {"libmarkergroupfile.so", 0664}}) {
            fs::copy_file(marker, Office(name));
            fs::permissions(Office(name), fs::perms(mode));
        }
        fs::create_symlink(outside / "libplanted.so", Office("libmarkerlinked.so"));
        fs::copy_file(marker, Folder(shared) / "libmarkershared.so");
        fs::copy_file(marker, Folder(group) / "libmarkergroup.so");
        fs::copy_file(marker, Folder(open / "o") / "libmarkerbelow.so");
        fs::copy_file(marker, Folder(sticky / "s") / "libmarkersticky.so");
        setenv("MENUTEST_MARKER", (outside / "ran.txt").c_str(), 1);
        setenv("VQAD_INI", (outside / "vqad.ini").c_str(), 1);
        QSettings ini(QString::fromStdString((outside / "vqad.ini").string()), QSettings::IniFormat);
        std::string folders;
        for (const fs::path& f : {Folder(office), Folder(shared), Folder(group), Folder(open / "o"), Folder(sticky / "s")})
            folders += (folders.empty() ? "" : ";") + f.string();
        ini.setValue("VQad/FolderyModulow", QString::fromStdString(folders));
        ini.sync();
        vqad::host::SetOfficeModuleFolders();
    }
    void TearDown() override {
        win::SetModuleFolders({});
        unsetenv("MENUTEST_MARKER");
        unsetenv("VQAD_INI");
    }
    static fs::path Folder(const fs::path& above) { return above / "m"; }
    static fs::path Folder(const vqtest::TempDir& above) { return above.path() / "m"; }
    fs::path Office(const std::string& name) const { return Folder(office) / name; }
    // The files whose code ran since the last call.
    std::string TakeRan() {
        const fs::path f = outside / "ran.txt";
        if (!fs::exists(f)) return {};
        std::string ran = vqtest::ReadFile(f);
        fs::remove(f);
        return ran;
    }
    vqtest::TempDir outside, office, shared, group, above, stickyAbove;
    const fs::path open = above.path(), sticky = stickyAbove.path();
    menutest::Boxes boxes;
};

TEST_F(ModuleFolders, NamesFromDataThroughEveryRoute) {
    const fs::path program = fs::canonical(ProgramFolder() / "libmenutestmarker.so");
    const fs::path relative = fs::relative(outside / "libplanted.so", fs::current_path());
    struct Case {
        std::string name;
        std::string ran;      // the file whose code runs; "" none
        std::string refusal;  // what the refusal names; "" when nothing is refused
    };
    const Case cases[] = {
        {(outside / "libplanted.so").string(), "", ""},
        {relative.string(), "", ""},
        {"c:\\obce\\planted.dll", "", ""},
        // The folder goes, the file name stays: the module folder's own file loads.
        {(outside / "menutestmarker.dll").string(), program.string(), ""},
        {"markeroffice.dll", fs::canonical(Office("libmarkeroffice.so")).string(), ""},
        {"markerlinked.dll", "", fs::canonical(outside / "libplanted.so").string() + ": plik leży poza folderami modułów"},
        {"markerwritable.dll", "", fs::canonical(Office("libmarkerwritable.so")).string() + ": mogą go zmieniać inni"},
        {"markershared.dll", "", fs::canonical(Folder(shared) / "libmarkershared.so").string() +
                                      ": jego folder mogą zmieniać inni"},
        {"markergroupfile.dll", "", fs::canonical(Office("libmarkergroupfile.so")).string() + ": mogą go zmieniać inni"},
        {"markergroup.dll", "", fs::canonical(Folder(group) / "libmarkergroup.so").string() +
                                     ": jego folder mogą zmieniać inni"},
        {"markerbelow.dll", "", fs::canonical(Folder(open / "o") / "libmarkerbelow.so").string() + ": folder " +
                                     fs::canonical(open / "o").string() + " mogą zmieniać inni"},
        {"markersticky.dll", fs::canonical(Folder(sticky / "s") / "libmarkersticky.so").string(), ""},
    };
    const fs::path list = outside / "ostatnie.txt";
    const std::pair<const char*, std::function<void(const std::string&)>> routes[] = {
        {"last-modules file",
         [&](const std::string& name) {
             vqtest::WriteFile(list, name + "\r\n");
             TmenuFrm w(false);
             zrnmenu::SetMenuWindow(&w);
             w.ReloadLastModules("vqad OSTATNIE=" + list.string());
             w.OdlaczWszystkoClick();
             zrnmenu::SetMenuWindow(nullptr);
         }},
        {"menu definition item",
         [&](const std::string& name) {
             TmenuFrm w(false);
             zrnmenu::SetMenuWindow(&w);
             w.BuildStaticMenuFromText("A|" + name + "|NOMENUOWNER|-|0|0|0|0|0|0|1|0\n", 7.3);
             QAction* item = w.Item("MA1");
             ASSERT_NE(item, nullptr);
             item->trigger();
             w.OdlaczWszystkoClick();
             zrnmenu::SetMenuWindow(nullptr);
         }},
        {"host INI list",
         [&](const std::string& name) {
             // The host alone: none of the suite's own modules where the host looks for them.
             std::string none;
             for (const char* m : {"vqtool", "zrnmenu", "vqdgn", "veduzor", "vqrast", "auditor"})
                 none += std::string(m) + ".dll=" + (outside / "brak" / m).string() + ";";
             setenv("VQ_MODULE_MAP", none.c_str(), 1);
             vqad::host::SetIniModules({name});
             vqad::host::LoadStartModules();
             vqad::intf::UnloadModules();
             unsetenv("VQ_MODULE_MAP");
         }},
    };
    for (const auto& [route, load] : routes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(route) + ": " + c.name);
            boxes.calls.clear();
            load(c.name);
            EXPECT_EQ(TakeRan(), c.ran.empty() ? "" : c.ran + "\n");
            // The refusal is told, naming the file and why: in the message or below it.
            std::string shown;
            for (const win::MessageBoxCall& b : boxes.calls) shown += b.text + "\n" + b.detail + "\n";
            if (!c.refusal.empty()) {
                EXPECT_NE(shown.find(c.refusal), std::string::npos) << c.refusal << "\n" << shown;
            }
        }
    }
}

}  // namespace
