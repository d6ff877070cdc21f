/*
 * Chooses where copies of the generated pages are written and writes them. Each path function asks
 * the host's ini file for its own key and falls back to a file in the user's state directory.
 * WriteDebugCopy converts the text before writing and is given the path by its caller.
 */
#include "tools/information/history_debug.h"

#include <QSettings>
#include <filesystem>

#include "vqshared/host_binding.h"
#include "vcl/text_file.h"
#include "win/user_dirs.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/vqffile.h"

namespace {

std::string DebugPath(const char* key, const char* defaultName) {
    std::string ini;
    if (TVQadInterface* intf = BindVQadInterface()) intf->GetIniFileName(ini);
    if (!ini.empty()) {
        const QSettings s(QString::fromStdString(ini), QSettings::IniFormat);
        // With an ini entry a,b.html QSettings returns the list "a" and "b.html"; joining restores
        // "a,b.html".
        const QVariant raw = s.value(QStringLiteral("Parametry/") + QString::fromLatin1(key));
        // An unquoted comma makes the value a list.
        const QString v = (raw.typeId() == QMetaType::QStringList ? raw.toStringList().join(QLatin1Char(','))
                                                                  : raw.toString())
                              .trimmed();
        if (!v.isEmpty()) return v.toStdString();
    }
    const std::filesystem::path dir = win::UserDir("XDG_STATE_HOME", ".local/state") / "vqtool";
    std::error_code ec;
    // The error_code overload reports failure without throwing; a directory that could not be made
    // shows up later as a failed write.
    std::filesystem::create_directories(dir, ec);
    return (dir / defaultName).string();
}

}  // namespace

std::string HistoryDebugPath() { return DebugPath("historyDebugPath", "historiainfo_test.html"); }

std::string InfoDebugPath() { return DebugPath("infoDebugPath", "historiainfo_info_test.html"); }

bool WriteDebugCopy(const std::string& path, const std::string& page) {
    return WriteTextFile(path, vcl::EncodeWindows1250(page));
}
