/*
 * Chooses the time locale from two answers, what the environment forces and what the machine has,
 * both passed in as functions so the choice can run without the real process.
 */
#include "time_locale.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace vqad::host {

namespace {
constexpr const char* kPolish = "pl_PL.UTF-8";
}

std::string PolishTimeLocale(const std::function<std::string(const char*)>& env,
                             const std::function<bool(const std::string&)>& installed) {
  if (!env("LC_ALL").empty()) return {};
  return installed(kPolish) ? kPolish : std::string();
}

std::string PolishTimeLocale() {
  return PolishTimeLocale(
      [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
      },
      LocaleInstalled);
}

bool LocaleInstalled(const std::string& name) {
  // Building and freeing a locale object tests the name without changing the process's own locale.
  const locale_t l = newlocale(LC_TIME_MASK, name.c_str(), nullptr);
  if (!l) return false;
  freelocale(l);
  return true;
}

}  // namespace vqad::host
