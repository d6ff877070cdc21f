/*
 * Loads and starts the session library for a program running alone, and passes its connection
 * notices on to one callback. The handle module_ steers the rest: it stays null when the library
 * was already in the process or could not be loaded, and then watching and destruction do nothing.
 */
#include "pixora_database.h"

#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_session.h"
#include "vcl/vq_boxes.h"

PixoraSessionModule::PixoraSessionModule() {
    if (win::GetModuleHandle("zqsm.dll")) return;  // a host's
    module_ = win::LoadLibrary("zqsm.dll");
    if (!module_) return;  // the database commands stay off
    const auto start = reinterpret_cast<ZqsmStartFn>(win::GetProcAddress(module_, "zqsm_Start"));
    const auto lastError = reinterpret_cast<ZqsmLastErrorFn>(win::GetProcAddress(module_, "zqsm_LastError"));
    if (start && start(nullptr) != 0 && lastError) {
        char text[1024] = "";
        lastError(text, sizeof text);
        WarningBox(text, "Pixora", BoxScope::Plain);
    } else if (const auto describe =
                   reinterpret_cast<ZqsmOpenedDatabaseFn>(win::GetProcAddress(module_, "zqsm_OpenedDatabase"))) {
        char text[1024] = "";
        describe(text, sizeof text);
        // Copied out now, because the warning is read into the same buffer.
        opened_ = text;
        if (const auto warning = reinterpret_cast<ZqsmLastErrorFn>(win::GetProcAddress(module_, "zqsm_StartWarning"))) {
            warning(text, sizeof text);
            if (*text) WarningBox(text, "Pixora", BoxScope::Plain);
        }
    }
}

void PixoraSessionModule::WatchConnection(std::function<void(bool)> changed) {
    if (!module_) return;
    const auto watch =
        reinterpret_cast<ZqsmSetConnectionSinkFn>(win::GetProcAddress(module_, "zqsm_SetConnectionSink"));
    if (!watch) return;
    // Stored before registering, so a notice that comes at once finds it. An empty function
    // unregisters the sink.
    changed_ = std::move(changed);
    watch(changed_ ? &PixoraSessionModule::Changed : nullptr, this);
}

void PixoraSessionModule::Changed(void* self, int connected) {
    auto* module = static_cast<PixoraSessionModule*>(self);
    if (module->changed_) module->changed_(connected != 0);
}

PixoraSessionModule::~PixoraSessionModule() {
    if (!module_) return;
    // The sink is withdrawn first, so no notice reaches a dying object; the library is unloaded
    // last, since zqsm_Stop is its code.
    WatchConnection({});
    if (const auto stop = reinterpret_cast<ZqsmStopFn>(win::GetProcAddress(module_, "zqsm_Stop"))) stop();
    win::FreeLibrary(module_);
}
