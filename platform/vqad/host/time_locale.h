// The time locale the host starts with: dates in its file dialogs in Polish, as its texts.
#pragma once

#include <functional>
#include <string>

namespace vqad::host {

// The LC_TIME value to set before the application starts, or "" to leave the environment as it
// is: a locale the user forces on everything (LC_ALL), or no Polish locale on the machine (the C
// library would then refuse the whole environment, not only the dates). `env` reads a variable
// ("" when unset), `installed` says whether the machine has a locale.
std::string PolishTimeLocale(const std::function<std::string(const char*)>& env,
                             const std::function<bool(const std::string&)>& installed);
// The same over the process's environment and the machine's locales.
std::string PolishTimeLocale();
bool LocaleInstalled(const std::string& name);

}  // namespace vqad::host
