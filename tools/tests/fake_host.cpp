// Stand-ins for the host's libraries in the attach tests, built in several variants: an engine
// of some version, an interface library without a factory or with an incompatible object, and
// dictionaries of some version, without a version or without a factory.
#include <dlfcn.h>

#include <QIcon>
#include <cstdint>

#include "vqad/intf/vqadintf.h"

namespace {
// A procedure of the real library the variant stands in front of.
template <typename Fn>
Fn Real(const char* lib, const char* name) {
    // RTLD_NOLOAD only finds a library that is already in the process, so the real one must have
    // been loaded before. The dlclose below gives back just the reference taken here; the
    // procedure stays usable as long as the library is held elsewhere.
    void* h = dlopen(lib, RTLD_LAZY | RTLD_NOLOAD);
    Fn fn = h ? reinterpret_cast<Fn>(dlsym(h, name)) : nullptr;
    if (h) dlclose(h);
    return fn;
}
}  // namespace

extern "C" {

#ifdef FAKE_HOST_VERSION
// Exported only when the build defines the macro. A variant built without it has no such symbol,
// which is how a library lacking a version or a factory is imitated.
double _GetVQadVersion() { return FAKE_HOST_VERSION; }
#endif
#ifdef FAKE_OBIEKTY_VERSION
int _TVQadObiektyWersja() { return FAKE_OBIEKTY_VERSION; }
// Only the version is made up in this variant; the object comes from the real library, so an
// accepted version leads to a working object.
void* _NewTVQadObiekty(std::uint8_t flag) {
    return Real<void* (*)(std::uint8_t)>("libvqad.so", "_NewTVQadObiekty")(flag);
}
void* VQadNewFileStatic(int kind) { return Real<void* (*)(int)>("libvqad.so", "VQadNewFileStatic")(kind); }
#endif

#ifdef FAKE_INTF_VQI
TVQadInterface* NewTVQadInterface() {
    // The function has the same name as the one it calls. Looking it up through the real library's
    // own handle keeps the call from coming back here.
    return Real<TVQadInterface* (*)()>("libvqadintf.so", "NewTVQadInterface")();
}
#endif
#ifdef FAKE_INTF_INCOMPATIBLE
// Answers every question as the real object does but reports itself incompatible.
TVQadInterface* NewTVQadInterface();
#endif

#ifdef FAKE_RSC_VERSION
int _TRscWersja() { return FAKE_RSC_VERSION; }
#endif
#ifdef FAKE_RSC_FACTORY
// Version and factory have separate macros, so a dictionary can be built with either one alone.
void* NewTRscAbstractStaticObiect() {
    return Real<void* (*)()>("libresbank.so", "NewTRscAbstractStaticObiect")();
}
#endif
}

#ifdef FAKE_INTF_INCOMPATIBLE
namespace {
// What counts is the 0 from IsCompatible. The other members give fixed answers and keep nothing,
// so the object can stand in wherever the interface is asked for.
class Incompatible final : public TVQadInterface {
public:
    std::uint8_t IsCompatible() const override { return 0; }
    void ShowStatusText(const std::string&) override {}
    void ShowActiveLayerText(const std::string&) override {}
    void SetMainCaption(const std::string&) override {}
    std::string GetActiveLayerText() const override { return {}; }
    std::string GetMainCaption() const override { return {}; }
    void StartProgress(int, int, bool, int) override {}
    bool SetProgress(int) override { return false; }
    void SetProgressText(const std::string&) override {}
    void EndProgress(const std::string&) override {}
    void ResetProgress(int) override {}
    bool IsProgressCancelled() override { return false; }
    void CancelProgress() override {}
    void ScriptCancelAt(int) override {}
    // Emptied so that the caller doesn't take its own earlier text for an answer.
    void GetIniFileName(std::string& out) override { out.clear(); }
    std::string GetWorkDirectory() override { return {}; }
    TOGlPaint* GetToolStarter() override { return nullptr; }
    void RegisterToolForm(int, QWidget*) override {}
    void UnregisterToolForm(int, QWidget*) override {}
    void AttachForm(QWidget*) override {}
    bool IsToolFormRegistered(const QWidget*) const override { return false; }
    int RunCommand(const std::string&) override { return 1; }
    int LoadModule(const std::string&) override { return 1; }
    int RunModuleAction(const std::string&, const std::string&) override { return 1; }
    void RegisterModuleAction(const std::string&, const std::string&, std::function<void()>) override {}
    void UnregisterModuleAction(const std::string&, const std::string&) override {}
    void BroadcastNotice(int, const THostNotice&) override {}
    // Every sink gets the same number and none is kept, so a notice sent through this object
    // reaches nobody.
    int RegisterNoticeSink(THostNoticeSink) override { return 1; }
    void UnregisterNoticeSink(int) override {}
    // The range isn't written, so with false the caller's array still holds its earlier values.
    bool GetViewRange(double[4]) override { return false; }
    bool GetFenceRange(double[4]) override { return false; }
    bool GetFencePolygon(DPoint2dVector&, int&) override { return false; }
    bool GetSectionFramePolygon(DPoint2dVector&, int&) override { return false; }
    void ShowRange(const MBRange&, TVFrm*, int, int, int) override {}
    // All four values are written, giving an empty rectangle at the origin.
    void GetMainWindowRect(int& l, int& t, int& w, int& h) override { l = t = w = h = 0; }
    bool FocusActiveView() override { return false; }
    QIcon GetImage(int) override { return {}; }
    bool ProcessElementList(const std::vector<std::uint32_t>&, int) override { return false; }
    int ConvertLabelToAttributes(TVQAtryb*, TMBElement*, const std::vector<TMBElement*>&, bool, bool,
                                 std::vector<TMBElement*>&, std::string&, int) override {
        // The output list and text stay as the caller passed them; only the returned code tells
        // the outcome.
        return 5000;
    }
    bool TextToAttributes(TVQAtryb&, const std::vector<TMBElement*>&, int, std::vector<TMBElement*>&,
                          std::string&) override {
        return false;
    }
    int ChooseOperatDocuments(std::vector<std::uint32_t>&, const OperatLink&) override { return 0; }
};
}  // namespace

// Defined down here because the class must be complete first; the declaration inside the extern
// "C" block above gives it the C name that a lookup by name needs.
TVQadInterface* NewTVQadInterface() {
    // Built on the first call and shared by all later ones. The library owns it, so a caller must
    // not delete it.
    static Incompatible object;
    return &object;
}
#endif
