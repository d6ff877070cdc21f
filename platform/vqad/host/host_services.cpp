/*
 * Loads the database session and dictionary modules at run time, binds their exports by name and
 * keeps the resulting pointers and flags in one static record. Starting takes the session first,
 * then the dictionary; a failure in one is logged and shown but does not keep the other from being
 * tried. Later connection changes come back through a callback that updates the record, the status
 * line and the broadcast notice. Stopping works from the same record, dictionary before session.
 */
#include "host_services.h"

#include "dictionary_windows.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "vcl/vq_boxes.h"
#include "resbank/resbank_exports.h"
#include "resbank/rsc_abstract.h"
#include "resbank/rsc_ui.h"
#include "vqad/state/global.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_session.h"

namespace vqad::host {

namespace {

// The default values mean nothing is started, and StopServices returns to them. A stop pointer may
// be set while its flag is false, after a start that failed.
struct Services {
  ZqsmStopFn stopSession = nullptr;
  ZqsmSetConnectionSinkFn watchSession = nullptr;
  bool connected = false;
  std::string inUse;  // the database the status line names
  ddlRSC_UnInitFn stopDictionary = nullptr;
  bool dictionaryReady = false;
  rsc::UiPort* ui = nullptr;
};

Services& S() {
  static Services s;
  return s;
}

void Fail(const std::string& text, const std::string& detail = {}, const std::string& file = {}) {
  VQadGlobal().LogFileError(detail.empty() ? text : text + ": " + detail);
  win::ErrorBox(text, detail, file);
}

// The cast checks nothing, so Fn must match the export's real signature. Callers test for null,
// which marks a missing export.
template <typename Fn>
Fn Bind(win::HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(win::GetProcAddress(module, name));
}

void Notify(int value) {
  if (TVQadInterface* vqi = NewTVQadInterface())
    vqi->BroadcastNotice(kHostNoticeBroadcast, THostNotice(kNoticeDatabaseChanged, value));
}

void SessionStateChanged(void*, int connected) {
  // A repeated report of the same state ends here, so each change is logged and broadcast once;
  // any nonzero value counts as connected.
  if ((connected != 0) == S().connected) return;
  S().connected = connected != 0;
  if (!S().connected) {
    VQadGlobal().LogFileError("Utracono połączenie z bazą danych");
    VQadGlobal().SBI("Utracono połączenie z bazą danych");
    // The name stays in inUse during the loss, so the reconnect branch can show it again.
    VQadGlobal().ShowDatabase(S().inUse.empty() ? std::string() : S().inUse + " (brak połączenia)");
  } else {
    VQadGlobal().LogFileString("Przywrócono połączenie z bazą danych");
    VQadGlobal().SBI("Przywrócono połączenie z bazą danych");
    VQadGlobal().ShowDatabase(S().inUse);
  }
  Notify(connected != 0 ? 1 : 0);
}

void StartSession(const std::string& name) {
  win::HMODULE m = win::LoadLibrary(name);
  if (!m) return Fail("Nie można wczytać modułu " + name, win::LastLoadError(), name);
  const auto start = Bind<ZqsmStartFn>(m, "zqsm_Start");
  const auto stop = Bind<ZqsmStopFn>(m, "zqsm_Stop");
  const auto lastError = Bind<ZqsmLastErrorFn>(m, "zqsm_LastError");
  if (!start || !stop || !lastError) return Fail("Moduł " + name + " nie jest modułem sesji bazy danych");
  // Kept before start runs, so StopServices calls stop even when the start failed.
  S().stopSession = stop;
  if (start(VQadGlobal().IniFileName().c_str()) != 0) {
    char why[1024] = {};
    lastError(why, sizeof why);
    return Fail("Nie można połączyć się z bazą danych", why);
  }
  S().connected = true;
  // Which database, and from which settings.
  char opened[1024] = "Połączono z bazą danych";
  // The exports from here on are optional: without one, its buffer keeps the initial text.
  if (const auto describe = Bind<ZqsmOpenedDatabaseFn>(m, "zqsm_OpenedDatabase")) describe(opened, sizeof opened);
  VQadGlobal().LogFileString(opened);
  VQadGlobal().SBI(opened);
  char inUse[1024] = "";
  if (const auto name = Bind<ZqsmLastErrorFn>(m, "zqsm_DatabaseInUse")) name(inUse, sizeof inUse);
  S().inUse = inUse;
  VQadGlobal().ShowDatabase(S().inUse);
  char warning[1024] = "";
  if (const auto amiss = Bind<ZqsmLastErrorFn>(m, "zqsm_StartWarning")) amiss(warning, sizeof warning);
  if (*warning) {
    VQadGlobal().LogFileString("W " + std::string(warning));
    WarningBox(warning, "VQad", BoxScope::Plain);
  }
  Notify(1);
  // A connection lost meanwhile (or a module's log-out) is told to every sink as well.
  if (const auto watch = Bind<ZqsmSetConnectionSinkFn>(m, "zqsm_SetConnectionSink")) {
    S().watchSession = watch;
    watch(&SessionStateChanged, nullptr);
  }
}

void StartDictionary(const std::string& name) {
  win::HMODULE m = win::LoadLibrary(name);
  if (!m) return Fail("Nie można wczytać modułu " + name, win::LastLoadError(), name);
  const auto init = Bind<ddlRSC_InitFn>(m, "_ddlRSC_Init");
  const auto uninit = Bind<ddlRSC_UnInitFn>(m, "_ddlRSC_UnInit");
  const auto object = Bind<NewTRscAbstractStaticObiectFn>(m, "NewTRscAbstractStaticObiect");
  const auto port = Bind<RscUiPortFn>(m, "RscUiPort");
  if (!init || !uninit || !object) return Fail("Moduł " + name + " nie jest słownikiem");
  // The port is optional too; when present, its windows are installed before init runs.
  if (port) {
    S().ui = port();
    InstallDictionaryWindows(*S().ui);
  }
  S().stopDictionary = uninit;
  // Only a result of exactly 1 counts as started.
  S().dictionaryReady = init(0, true) == 1;
  if (!S().dictionaryReady) {
    TRscAbstract* d = object();
    Fail("Nie można uruchomić słownika", d ? d->GetLastMessage() : std::string());
  }
}

}  // namespace

void StartServices(const ServiceModules& modules) {
  StartSession(modules.session);
  StartDictionary(modules.dictionary);
}

void StopServices() {
  Services& s = S();
  if (s.stopDictionary) s.stopDictionary(0);
  if (s.ui) {
    CloseDictionaryWindows();
    *s.ui = {};
  }
  // The sink goes before the session stops, so the stop is not reported as a lost connection and
  // listeners get a single 0 notice.
  if (s.watchSession) s.watchSession(nullptr, nullptr);
  if (s.connected) Notify(0);
  if (s.stopSession) s.stopSession();
  // After this reset a second call only clears the status line.
  s = {};
  VQadGlobal().ShowDatabase({});
}

// Follows the sink, so it can change while the program runs.
bool SessionConnected() { return S().connected; }
bool DictionaryStarted() { return S().dictionaryReady; }

}  // namespace vqad::host
