/*
 * Keeps a form's geometry, chosen control properties and single settings in an INI file. Stored
 * names are split at the last dot into a control and a property; saving goes through ReadProperty,
 * restoring through WriteProperty, and the two must agree on names and types. The entries of one
 * FormStorage sit under its section. Each access first passes IniFileRefused and then opens its
 * own QSettings. The path is taken when the object is built, so SetProgramIniFile has to run
 * before that; SetIniFileName changes it for one object.
 */
#include "form_storage.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QSettings>
#include <QSpinBox>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "win/module_unload.h"

namespace vcl {

namespace {

// Guards g_iniOverride, which SetProgramIniFile writes and ProgramIniFile copies out under the
// lock.
std::mutex g_iniMutex;
std::optional<std::filesystem::path> g_iniOverride;

QString ToQString(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }


// The form itself may be named, as for its own Tag; otherwise children at any depth are searched,
// and null means no such control.
QWidget* FindControl(QWidget* form, const QString& name) {
    if (form->objectName() == name) return form;
    return form->findChild<QWidget*>(name);
}

// A control's "text" property when it has a writable one (line edits and edits built on them).
bool HasTextProperty(const QWidget* w) {
    const int idx = w->metaObject()->indexOfProperty("text");
    return idx >= 0 && w->metaObject()->property(idx).isWritable();
}

// The int property a stored name maps to ("Tag" -> "tag"), or null when it is not a plain int one.
const char* IntPropertyName(const QString& prop) {
    if (prop == QLatin1String("Tag")) return "tag";
    if (prop == QLatin1String("ImageIndex")) return "imageIndex";
    return nullptr;
}

// The value the control shows for one stored property; invalid when the control does not keep it.
QVariant ReadProperty(QWidget* w, const QString& prop) {
    if (const char* name = IntPropertyName(prop)) {
        // A property the control does not have comes back invalid, so it is not stored as 0.
        const QVariant held = w->property(name);
        if (held.typeId() == QMetaType::Int) return held;
    } else if (prop == QLatin1String("Checked") || prop == QLatin1String("Down")) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked();
    } else if (prop == QLatin1String("Value")) {
        if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
        if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) return d->value();
    } else if (prop == QLatin1String("ItemIndex")) {
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    } else if (prop == QLatin1String("Position")) {
        if (auto* s = qobject_cast<QAbstractSlider*>(w)) return s->value();
    } else if (prop == QLatin1String("Text")) {
        // A control's text may be a literal of the module that made it; Qt's cache of settings
        // files outlives the module.
        if (auto* e = qobject_cast<QLineEdit*>(w)) return win::OwnedText(e->text());
        if (HasTextProperty(w)) return win::OwnedText(w->property("text").toString());
    } else if (prop == QLatin1String("Color")) {
        // Pickers keep their chosen value (an index) as their colour.
        const QVariant held = w->property("color");
        if (held.typeId() == QMetaType::Int) return held;
        const QColor c = held.value<QColor>();
        // Opaque red is stored as #ff0000, half-transparent red as #80ff0000.
        if (c.isValid()) return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    }
    return {};
}

// Values read from an INI file arrive as text, so numbers, truth values and colours are parsed
// here and applied only if that succeeds; otherwise the control keeps what it shows.
void WriteProperty(QWidget* w, const QString& prop, const QVariant& v) {
    bool ok = false;
    if (const char* name = IntPropertyName(prop)) {
        if (w->property(name).typeId() == QMetaType::Int) {
            const int i = v.toInt(&ok);
            if (ok) w->setProperty(name, i);
        }
    } else if (prop == QLatin1String("Checked") || prop == QLatin1String("Down")) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (prop == QLatin1String("Down") && !b->isCheckable()) return;
            // Only a stored truth value counts; any other text leaves the control as it is.
            const QString t = v.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("1")) b->setChecked(true);
            else if (t == QLatin1String("false") || t == QLatin1String("0")) b->setChecked(false);
        }
    } else if (prop == QLatin1String("Value")) {
        if (auto* s = qobject_cast<QSpinBox*>(w)) {
            const int i = v.toInt(&ok);
            if (ok) s->setValue(i);
        } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
            const double x = v.toDouble(&ok);
            if (ok) d->setValue(x);
        }
    } else if (prop == QLatin1String("ItemIndex")) {
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            const int i = v.toInt(&ok);
            // -1 selects nothing. With 3 items, -1 to 2 are taken and 3 is dropped, so the list
            // must be filled before the restore.
            if (ok && i >= -1 && i < c->count()) c->setCurrentIndex(i);
        }
    } else if (prop == QLatin1String("Position")) {
        if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
            const int i = v.toInt(&ok);
            if (ok) s->setValue(i);
        }
    } else if (prop == QLatin1String("Text")) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(v.toString());
        else if (HasTextProperty(w))
            w->setProperty("text", v.toString());
    } else if (prop == QLatin1String("Color")) {
        // The type the control holds now picks the reading: an int for pickers that keep an index,
        // otherwise a colour name.
        if (w->property("color").typeId() == QMetaType::Int) {
            const int i = v.toInt(&ok);
            if (ok) w->setProperty("color", i);
            return;
        }
        const QColor c = QColor::fromString(v.toString());
        if (c.isValid()) w->setProperty("color", c);
    }
}

}  // namespace

// An override wins whatever the program name. Otherwise program abc gets abc/abc.ini under
// XDG_CONFIG_HOME, or under ~/.config when that is unset or not an absolute path.
std::filesystem::path ProgramIniFile(const QString& program) {
    {
        std::lock_guard lock(g_iniMutex);
        if (g_iniOverride) return *g_iniOverride;
    }
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        base = std::filesystem::path(QDir::homePath().toStdString()) / ".config";
    }
    const std::string name = program.toStdString();
    return base / name / (name + ".ini");
}

void SetProgramIniFile(const std::filesystem::path& path) {
    std::lock_guard lock(g_iniMutex);
    g_iniOverride = path;
}

// Empty means the file may be used, and that includes a file that does not exist yet, so a first
// save can create it. file_size fails on a folder, which gives the first text; exactly 8388608
// bytes still pass.
std::string IniFileRefusal(const std::filesystem::path& ini) {
    // Placements and settings of a program fill kilobytes; a larger file is no INI file of ours.
    constexpr std::uintmax_t kMaxIniBytes = std::uintmax_t{8} << 20;
    std::error_code ec;
    if (!std::filesystem::exists(ini, ec)) return {};
    const std::uintmax_t size = std::filesystem::file_size(ini, ec);
    if (ec) return "to nie jest zwykły plik";
    return size > kMaxIniBytes ? "plik jest za duży (ponad 8 MB)" : std::string();
}

// Refusal is checked and logged at each access; the callers then go on as if nothing was stored
// and leave the file unwritten.
bool IniFileRefused(const std::filesystem::path& ini) {
    const std::string why = IniFileRefusal(ini);
    if (why.empty()) return false;
    qWarning("Plik ustawień %s pominięty: %s", qUtf8Printable(ToQString(ini)), why.c_str());
    return true;
}

FormStorage::FormStorage(QWidget* form, QStringList storedProps, QString section)
    : form_(form), props_(std::move(storedProps)), section_(std::move(section)), ini_(ProgramIniFile()) {
    // Forms with the same object name or, lacking one, the same class share a section; a section
    // passed in keeps them apart.
    if (section_.isEmpty() && form_) {
        section_ = form_->objectName();
        if (section_.isEmpty()) section_ = QString::fromLatin1(form_->metaObject()->className());
    }
}

void FormStorage::SetIniFileName(const std::filesystem::path& path) { ini_ = path; }

void FormStorage::RestoreFormPlacement() {
    if (!form_ || IniFileRefused(ini_)) return;
    QSettings ini(ToQString(ini_), QSettings::IniFormat);
    ini.beginGroup(section_);
    const QByteArray geometry = ini.value(QStringLiteral("Geometry")).toByteArray();
    if (!geometry.isEmpty()) form_->restoreGeometry(geometry);
    for (const QString& stored : props_) {
        // Edit1.Text gives control Edit1 and property Text. The last dot is used, so a control
        // name may itself hold dots; a name with no dot, or with its last dot at the start, is
        // skipped.
        const qsizetype dot = stored.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0) continue;
        const QVariant v = ini.value(stored);
        if (!v.isValid()) continue;  // never stored: the control keeps its value
        if (QWidget* w = FindControl(form_, stored.left(dot))) WriteProperty(w, stored.mid(dot + 1), v);
    }
}

void FormStorage::SaveFormPlacement() {
    if (!form_ || IniFileRefused(ini_)) return;
    std::error_code ec;
    std::filesystem::create_directories(ini_.parent_path(), ec);
    QSettings ini(ToQString(ini_), QSettings::IniFormat);
    ini.beginGroup(section_);
    ini.setValue(QStringLiteral("Geometry"), form_->saveGeometry());
    for (const QString& stored : props_) {
        const qsizetype dot = stored.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0) continue;
        QWidget* w = FindControl(form_, stored.left(dot));
        if (!w) continue;
        const QVariant v = ReadProperty(w, stored.mid(dot + 1));
        // A control or property that gives no value leaves its earlier entry in the file
        // untouched.
        if (v.isValid()) ini.setValue(stored, v);
    }
    ini.endGroup();
    ini.sync();
}

// Reads from the same section as the placement, so a key should not repeat a stored name or
// Geometry. A missing or non-numeric entry gives def: 12 reads as 12, abc as def.
int FormStorage::ReadInteger(const QString& key, int def) const {
    if (IniFileRefused(ini_)) return def;
    QSettings ini(ToQString(ini_), QSettings::IniFormat);
    bool ok = false;
    const int v = ini.value(section_ + QLatin1Char('/') + key).toInt(&ok);
    return ok ? v : def;
}

// Works without a form, as only the section and the path are used; with a refused file the value
// is dropped.
void FormStorage::WriteInteger(const QString& key, int value) {
    if (IniFileRefused(ini_)) return;
    std::error_code ec;
    std::filesystem::create_directories(ini_.parent_path(), ec);
    QSettings ini(ToQString(ini_), QSettings::IniFormat);
    ini.setValue(section_ + QLatin1Char('/') + key, value);
    ini.sync();
}

QString FormStorage::ReadString(const QString& key, const QString& def) const {
    if (IniFileRefused(ini_)) return def;
    QSettings ini(ToQString(ini_), QSettings::IniFormat);
    const QVariant v = ini.value(section_ + QLatin1Char('/') + key);
    // A stored empty string is returned as such; only a missing key gives def.
    return v.isValid() ? v.toString() : def;
}

void FormStorage::WriteString(const QString& key, const QString& value) {
    if (IniFileRefused(ini_)) return;
    std::error_code ec;
    std::filesystem::create_directories(ini_.parent_path(), ec);
    QSettings ini(ToQString(ini_), QSettings::IniFormat);
    // OwnedText is used for the same reason as in ReadProperty: Qt's cache of the file may live
    // longer than the module the text came from.
    ini.setValue(section_ + QLatin1Char('/') + key, win::OwnedText(value));
    ini.sync();
}

}  // namespace vcl
