#include "modules.h"
#include "raster_binding.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "module.h"
#include "msgbox.h"
#include "tools/global.h"
#include "vqadintf.h"

namespace vqad::host {

namespace {

constexpr const char* kModulesKey = "VQad/Moduly";

QSettings Ini() { return QSettings(QString::fromStdString(VQadGlobal().IniFileName()), QSettings::IniFormat); }

bool BesideProgram(const std::string& name) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return !ec && std::filesystem::is_regular_file(exe.parent_path() / win::ModuleFileName(name), ec);
}

}  // namespace

std::vector<std::string> SuiteModules() {
  // Each plug-in of the suite joins this list as it lands.
  static const char* kSuite[] = {"vqtool.dll", "zrnmenu.dll", "vqdgn.dll", "veduzor.dll", "vqrast.dll"};
  std::vector<std::string> out;
  for (const char* m : kSuite)
    if (BesideProgram(m)) out.emplace_back(m);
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

bool LoadModuleWithMessage(const std::string& name) {
  TVQadInterface* vqi = NewTVQadInterface();
  if (vqi && vqi->LoadModule(name) == 0) {
    // A module carrying the raster engine draws into the views from now on.
    BindRasterEngines();
    VQadGlobal().SBI("Wczytano moduł " + name);
    return true;
  }
  const std::string why = vqad::intf::LastModuleError();
  VQadGlobal().LogFileError("moduł " + (why.empty() ? name : why));
  win::ErrorBox("Nie można wczytać modułu " + name, why, name);
  return false;
}

void LoadStartModules() {
  std::vector<std::string> all = SuiteModules();
  for (const auto& m : IniModules())
    if (std::find(all.begin(), all.end(), m) == all.end()) all.push_back(m);
  for (const auto& m : all) LoadModuleWithMessage(m);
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
