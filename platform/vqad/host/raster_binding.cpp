/*
 * Finds raster engines by symbol lookup and wraps each in an adapter that the views can draw
 * through. Binding tries the program first, then the loaded modules in their listed order. One
 * shared list owns the adapters, and its first entry is the engine reported to callers.
 */
#include "raster_binding.h"

#include <dlfcn.h>

#include <memory>
#include <vector>

#include "vqad/exports/vqad_exports.h"
#include "win/module.h"
#include "vqad/vaduravo_lib.h"
#include "vqad/views/raster_engines.h"
#include "vqad/intf/vqadintf.h"

namespace vqad::host {

namespace {

class PixoraEngine final : public TVQadRasterEngine {
 public:
  explicit PixoraEngine(TVADuravoLib* lib) : lib_(lib) {}
  void Draw(HostView* view) override { lib_->Draw(view); }
  TVADuravoLib* Lib() const { return lib_; }

 private:
  TVADuravoLib* lib_;
};

// Never freed, so no adapter is destroyed during program exit.
std::vector<std::unique_ptr<PixoraEngine>>& Bound() {
  static auto* engines = new std::vector<std::unique_ptr<PixoraEngine>>;
  return *engines;
}

// The entry of one module (null: the program and the modules it loaded globally).
TVADuravoLib* EngineOf(void* module) {
  void* handle = module ? module : RTLD_DEFAULT;
  const auto entry = reinterpret_cast<NewVADuravoLibFn>(dlsym(handle, "NewVADuravoLib"));
  if (!entry) return nullptr;
  const auto version = reinterpret_cast<VQrastVersionAktualnaFn>(dlsym(handle, "VQrastVersionAktualna"));
  // A missing version function is accepted; only an answer of 0 refuses the engine.
  if (version && version(_GetVQadVersion()) == 0) return nullptr;
  return entry();
}

bool Register(TVADuravoLib* lib) {
  if (!lib) return false;
  // Two lookups can reach the same engine, which must not be registered twice.
  for (const auto& e : Bound())
    if (e->Lib() == lib) return false;
  // The registry gets a raw pointer, which stays valid when the vector grows.
  Bound().push_back(std::make_unique<PixoraEngine>(lib));
  RegisterRasterEngine(Bound().back().get());
  return true;
}

}  // namespace

int BindRasterEngines() {
  int bound = Register(EngineOf(nullptr)) ? 1 : 0;
  for (const std::string& name : vqad::intf::LoadedModules()) {
    win::HMODULE h = win::GetModuleHandle(name);
    if (h && Register(EngineOf(h))) ++bound;
  }
  return bound;
}

void UnbindRasterEngines() {
  // Unregister before clearing, which destroys the adapters.
  for (const auto& e : Bound()) UnregisterRasterEngine(e.get());
  Bound().clear();
}

TVADuravoLib* BoundRasterEngine() { return Bound().empty() ? nullptr : Bound().front()->Lib(); }

}  // namespace vqad::host
