#include "modules.h"
#include "raster_binding.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "win/module.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"
#include "vqad/intf/vqadintf.h"

namespace vqad::host {

namespace {

constexpr const char* kModulesKey = "VQad/Moduly";
constexpr const char* kFoldersKey = "VQad/FolderyModulow";
// Each plug-in of the suite joins this list as it lands.
constexpr const char* kSuite[] = {"vqtool.dll", "zrnmenu.dll", "vqdgn.dll", "veduzor.dll", "vqrast.dll",
                                  "auditor.dll"};

QSettings Ini() { return QSettings(QString::fromStdString(VQadGlobal().IniFileName()), QSettings::IniFormat); }

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// The file a suite module loads from: the stand-in a test maps for it, else the one beside the program.
std::filesystem::path SuiteModuleFile(const std::string& name) {
  const std::string lib = win::ModuleFileName(name);
  const std::string mapped = win::MappedModule(lib);
  return mapped.empty() ? ProgramFolder() / lib : std::filesystem::path(mapped);
}

// Loads a module: empty when loaded, else the loader's reason without the module's name in front.
std::string TryLoadModule(const std::string& name) {
  TVQadInterface* vqi = NewTVQadInterface();
  if (vqi && vqi->LoadModule(name) == 0) {
    // A module carrying the raster engine draws into the views from now on.
    BindRasterEngines();
    VQadGlobal().SBI("Wczytano moduł " + name);
    return {};
  }
  std::string why = vqad::intf::LastModuleError();
  VQadGlobal().LogFileError("moduł " + (why.empty() ? name : why));
  if (why.rfind(name + ": ", 0) == 0) why.erase(0, name.size() + 2);
  return why.empty() ? "nie wczytano" : why;
}

}  // namespace

SuiteInstall FindSuiteModules() {
  SuiteInstall out;
  for (const char* m : kSuite) {
    std::error_code ec;
    (std::filesystem::is_regular_file(SuiteModuleFile(m), ec) ? out.present : out.missing).emplace_back(m);
  }
  return out;
}

std::vector<std::string> IniModules() {
  std::vector<std::string> out;
  const QString list = Ini().value(kModulesKey).toString();
  for (const QString& m : list.split(';', Qt::SkipEmptyParts))
    if (!m.trimmed().isEmpty()) out.push_back(m.trimmed().toStdString());
  return out;
}

void SetIniModules(const std::vector<std::string>& modules) {
  QStringList list;
  for (const auto& m : modules) list << QString::fromStdString(m);
  QSettings s = Ini();
  s.setValue(kModulesKey, list.join(';'));
}

void SetOfficeModuleFolders() {
  std::vector<std::string> folders;
  for (const QString& f : Ini().value(kFoldersKey).toString().split(';', Qt::SkipEmptyParts))
    if (!f.trimmed().isEmpty()) folders.push_back(f.trimmed().toStdString());
  win::SetModuleFolders(folders);
}

bool LoadModuleWithMessage(const std::string& name) {
  const std::string why = TryLoadModule(name);
  if (why.empty()) return true;
  win::ErrorBox("Nie można wczytać modułu " + name, why, name);
  return false;
}

void LoadStartModules() {
  const SuiteInstall suite = FindSuiteModules();
  std::vector<std::string> all, failed, reasons;
  // With none of the suite beside it the host runs alone (built on its own, or a test program);
  // with some there, a missing one is a broken install.
  if (!suite.present.empty()) all.assign(std::begin(kSuite), std::end(kSuite));
  for (const auto& m : IniModules())
    if (std::find(all.begin(), all.end(), m) == all.end()) all.push_back(m);
  for (const auto& m : all) {
    std::string why;
    if (std::find(suite.missing.begin(), suite.missing.end(), m) != suite.missing.end()) {
      why = SuiteModuleFile(m).string() + ": brak pliku";
      VQadGlobal().LogFileError("moduł " + m + ": " + why);
    } else {
      why = TryLoadModule(m);
    }
    if (why.empty()) continue;
    failed.push_back(m);
    reasons.push_back(std::move(why));
  }
  if (failed.empty()) return;
  // One box for them all: the modules named in the message, each one's reason below.
  std::string names, detail;
  for (std::size_t i = 0; i < failed.size(); ++i) {
    names += (i ? ", " : "") + failed[i];
    detail += (i ? "\n" : "") + reasons[i];
  }
  win::ErrorBox((failed.size() == 1 ? "Nie można wczytać modułu " : "Nie można wczytać modułów pakietu: ") + names,
                detail);
}

QWidget* ShowMenuWindow() {
  win::HMODULE menu = win::GetModuleHandle("zrnmenu.dll");
  if (!menu) return nullptr;
  const auto show = reinterpret_cast<int (*)(int)>(win::GetProcAddress(menu, "_dll_menuLaduj"));
  if (!show || show(1) != 0) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("menuFrm")) return w;
  return nullptr;
}

}  // namespace vqad::host
