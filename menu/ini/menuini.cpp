/*
 * Stores window geometry and single values in INI files through QSettings. The file-based calls go
 * through WithSection, which opens the file, enters the section's group and hands the settings
 * object to a lambda. Nothing is kept between calls, so each one sees what the file holds at that
 * moment.
 */
#include "menuini.h"

#include <QSettings>
#include <QWidget>

#include "vcl/form_storage.h"

namespace zrnmenu {
namespace {

// One leading dot is dropped: ".Main" gives "Main" and "..Main" gives ".Main".
QString SectionName(const std::string& section) {
    QString s = QString::fromStdString(section);
    if (s.startsWith('.')) s.remove(0, 1);
    return s;
}

// Opens the file with the section as the group, runs fn, and saves when fn wrote; a file that is
// no INI file of ours gives the fallback untouched.
template <typename R, typename Fn>
R WithSection(const std::string& iniFile, const QString& section, R fallback, Fn fn) {
    // Returning here skips fn altogether, so a refused file is neither read nor written and a
    // window keeps its placement.
    if (vcl::IniFileRefused(iniFile)) return fallback;
    QSettings ini(QString::fromStdString(iniFile), QSettings::IniFormat);
    ini.beginGroup(section);
    return fn(ini);
}

// Minimised wins when both flags are set; states with neither flag, full screen among them, are
// stored as 0.
int StateCode(Qt::WindowStates s) { return s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0; }
Qt::WindowStates StateOf(int code) {
    return code == 1 ? Qt::WindowMinimized : code == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
}

}  // namespace

void FormPlacementIni(const std::string& iniFile, const std::string& section, QWidget* window, bool position,
                      bool size, bool store) {
    if (!window) return;
    const QString name = section.empty() ? window->objectName() : SectionName(section);
    WithSection(iniFile, name, 0, [&](QSettings& ini) {
        if (store) {
            if (position) {
                ini.setValue("Left", window->x());
                ini.setValue("Top", window->y());
            }
            if (size) {
                ini.setValue("Height", window->height());
                ini.setValue("Width", window->width());
                if (window->isWindow()) ini.setValue("WState", StateCode(window->windowState()));
            }
            ini.sync();
            return 0;
        }
        // The state is set before the size and position. A missing key falls back to the window's
        // current value, so a partly filled section changes just what it names.
        if (size) {
            if (window->isWindow())
                window->setWindowState(StateOf(ini.value("WState", StateCode(window->windowState())).toInt()));
            window->resize(ini.value("Width", window->width()).toInt(), ini.value("Height", window->height()).toInt());
        }
        if (position) window->move(ini.value("Left", window->x()).toInt(), ini.value("Top", window->y()).toInt());
        return 0;
    });
}

bool IniBool(const std::string& iniFile, const std::string& section, const std::string& key, bool value, bool write) {
    return IniInt(iniFile, section, key, value ? 1 : 0, write) != 0;
}

int IniInt(const std::string& iniFile, const std::string& section, const std::string& key, int value, bool write) {
    return WithSection(iniFile, SectionName(section), value, [&](QSettings& ini) {
        bool ok = false;
        int result = ini.value(QString::fromStdString(key)).toInt(&ok);
        // Text that does not convert to an int counts as missing.
        if (!ok) result = value;
        // The old value is already in result: with 5 stored, writing 7 returns 5 and leaves 7 in
        // the file.
        if (write) {
            ini.setValue(QString::fromStdString(key), value);
            ini.sync();
        }
        return result;
    });
}

std::string IniText(const std::string& iniFile, const std::string& section, const std::string& key,
                    const std::string& value, bool write) {
    return WithSection(iniFile, SectionName(section), value, [&](QSettings& ini) {
        const std::string result =
            ini.value(QString::fromStdString(key), QString::fromStdString(value)).toString().toStdString();
        if (write) {
            ini.setValue(QString::fromStdString(key), QString::fromStdString(value));
            ini.sync();
        }
        return result;
    });
}

// The text needs no terminating zero, but at least length characters must be readable.
std::string TextOfLength(const TextSpan& span) {
    if (!span.text || span.length <= 0) return {};
    return std::string(span.text, static_cast<std::size_t>(span.length));
}

}  // namespace zrnmenu
