#include "module_unload.h"

#include <dlfcn.h>
#include <link.h>

#include <QMetaType>

#include <cstdint>
#include <utility>

namespace win {

namespace {

using Span = std::pair<std::uintptr_t, std::uintptr_t>;

struct Search {
    std::uintptr_t base = 0;
    std::vector<Span> segments;
};

// The module's loaded segments.
std::vector<Span> Segments(void* module) {
    link_map* map = nullptr;
    if (!module || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
    Search search{map->l_addr, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_addr != s->base) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& h = info->dlpi_phdr[i];
                if (h.p_type == PT_LOAD) s->segments.push_back({info->dlpi_addr + h.p_vaddr, info->dlpi_addr + h.p_vaddr + h.p_memsz});
            }
            return 1;
        },
        &search);
    return search.segments;
}

// Qt warns of every id it has no type for, as a look-up of one is a fault elsewhere; here it is how
// the end of the ids is found.
QtMessageHandler g_previous = nullptr;
void QuietAboutMissingIds(QtMsgType type, const QMessageLogContext& where, const QString& text) {
    if (text.startsWith(QLatin1String("Trying to construct an instance of an invalid type"))) return;
    if (g_previous) g_previous(type, where, text);
}

bool Inside(const void* p, const std::vector<Span>& segments) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    for (const Span& s : segments)
        if (at >= s.first && at < s.second) return true;
    return false;
}

}  // namespace

QtTypeInterfaces WithdrawQtTypes(void* module) {
    QtTypeInterfaces found;
    const std::vector<Span> segments = Segments(module);
    if (segments.empty()) return found;
    // Ids of custom types follow QMetaType::User; a withdrawn one leaves a gap.
    constexpr int kGap = 256;
    g_previous = qInstallMessageHandler(QuietAboutMissingIds);
    for (int id = QMetaType::User + 1, misses = 0; misses < kGap; ++id) {
        QMetaType type(id);
        if (!type.isValid()) {
            ++misses;
            continue;
        }
        misses = 0;
        if (Inside(type.iface(), segments)) found.push_back(type.iface());
    }
    qInstallMessageHandler(g_previous);
    for (const QtPrivate::QMetaTypeInterface* t : found) QMetaType::unregisterMetaType(QMetaType(t));
    return found;
}

void RegisterQtTypesAgain(const QtTypeInterfaces& types) {
    for (const QtPrivate::QMetaTypeInterface* t : types) QMetaType(t).id();
}

QString OwnedText(const QString& text) { return QString(text.constData(), text.size()); }

}  // namespace win
