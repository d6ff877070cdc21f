/*
 * Holds the host state that needs no tool code: the active drawing, status and error texts, the
 * log, style names, ini settings and default cell libraries. Errors, status texts, the database
 * and notices go into the records first and then to a port if one is set, so the object also works
 * with empty ports. The log and settings paths are worked out from the environment on each call.
 * VQadGlobal makes the one shared instance on first use.
 */
#include "vqad/state/global.h"

#include <QSettings>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "vcl/form_storage.h"
#include "win/msgbox.h"
#include "win/user_dirs.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/hostnotice.h"
#include "vcl/vq_boxes.h"

TVQadGlobal& VQadGlobal() {
  // Never destroyed: tools of plug-ins may go away after the host's statics.
  static TVQadGlobal* global = new TVQadGlobal;
  return *global;
}

TVQadGlobal::TVQadGlobal() {
  errorBox = [](const std::string& text, const std::string& caption) {
    ErrorBox(text, caption, BoxScope::Plain);
  };
}

TVQadGlobal::~TVQadGlobal() = default;

// The record and the log line come before the box, so the error is kept even when no box port is
// set or the box throws.
void TVQadGlobal::ShowError(const std::string& text) {
  records_.errors.push_back(text);
  LogFileError(text);
  if (errorBox) errorBox(text, "VQad");
}

// ---------------------------------------------------------------------------------------------
// The active drawing

void TVQadGlobal::SetF(TMBFile* file) {
  // Setting the same drawing again sends no notice. The pointer changes before the notice, so a
  // sink that asks GetF sees the new drawing.
  if (file == file_) return;
  file_ = file;
  Notice(kNoticeActiveChanged, 0);
}

TVFrm* TVQadGlobal::GetFACTIVEVIEW() const { return activeView_; }

// ---------------------------------------------------------------------------------------------
// Names, texts, settings

std::string TVQadGlobal::StylID2Nazwa(int id) const {
  if (id >= 0 && id <= 7) return std::to_string(id);
  return styleName ? styleName(id) : std::string();
}

int TVQadGlobal::Nazwa2StylID(const std::string& name) const {
  // Exactly one digit 0-7 is answered here; "8" or "07" goes to the port. Without a port the
  // answer is 0, the same as for style "0".
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '7') return name[0] - '0';
  return styleId ? styleId(name) : 0;
}

int TVQadGlobal::UstawFeature(int type) {
  // Without a dictionary the range 1-65535 is what fits the 16-bit type below. With no active
  // drawing a known type still returns 0.
  const bool known = objectTypeKnown ? objectTypeKnown(type) : (type > 0 && type <= 0xFFFF);
  if (!known) return 2;
  if (TMBFile* f = GetF()) f->SetAktywnaWarstwa(static_cast<std::uint16_t>(type), true);
  return 0;
}

void TVQadGlobal::SBI(const std::string& text) {
  records_.statusTexts.push_back(text);
  if (statusSink) statusSink(text);
}

void TVQadGlobal::SBM(const std::string& text) { SBI(text); }

// Empties the sink only; the recorded status texts stay.
void TVQadGlobal::ClearStatus() {
  if (statusSink) statusSink({});
}

void TVQadGlobal::ShowDatabase(const std::string& text) {
  records_.database = text;
  if (databaseSink) databaseSink(text);
}

void TVQadGlobal::LogFileString(const std::string& text) {
  records_.log.push_back(text);
  const std::filesystem::path dir = win::UserDir("XDG_STATE_HOME", ".local/state") / "vqad";
  std::error_code ec;
  // The error code overload keeps a failed directory creation from throwing. The text is then
  // missing from the file but stays in the records.
  std::filesystem::create_directories(dir, ec);
  std::ofstream out(dir / "vqad.log", std::ios::app | std::ios::binary);
  if (out) out << text << "\r\n";
}

void TVQadGlobal::LogFileError(const std::string& text) { LogFileString("E " + text); }

std::string TVQadGlobal::IniFileName() const {
  if (const char* v = std::getenv("VQAD_INI"); v && *v) return v;
  return (win::UserDir("XDG_CONFIG_HOME", ".config") / "vqad" / "vqad.ini").string();
}

int TVQadGlobal::ReadInteger(const std::string& key, int def) const { return ReadInteger("Parametry", key, def); }

void TVQadGlobal::WriteInteger(const std::string& key, int value) { WriteInteger("Parametry", key, value); }

namespace {
// QSettings separates groups with a slash, so section "A\B" and key "K" become "A/B/K".
QString SettingsKey(const std::string& section, const std::string& key) {
  QString s = QString::fromStdString(section);
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return s + QLatin1Char('/') + QString::fromStdString(key);
}
}  // namespace

int TVQadGlobal::ReadInteger(const std::string& section, const std::string& key, int def) const {
  if (vcl::IniFileRefused(IniFileName())) return def;
  QSettings s(QString::fromStdString(IniFileName()), QSettings::IniFormat);
  bool ok = false;
  // A stored value that does not parse as an integer gives def, like a missing key.
  const int v = s.value(SettingsKey(section, key), def).toInt(&ok);
  return ok ? v : def;
}

void TVQadGlobal::WriteInteger(const std::string& section, const std::string& key, int value) {
  if (vcl::IniFileRefused(IniFileName())) return;
  QSettings s(QString::fromStdString(IniFileName()), QSettings::IniFormat);
  s.setValue(SettingsKey(section, key), value);
}

std::string TVQadGlobal::ResolveFileName(const std::string& name) const {
  static const std::string kMainDir = "$(_main_dir_)";
  std::string dir;
  if (const char* v = std::getenv("VQAD_MAIN_DIR"); v && *v)
    dir = v;
  else
    dir = (win::UserDir("XDG_DATA_HOME", ".local/share") / "vqad").string();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::string out = name;
  // The search resumes behind the inserted directory, so a directory that itself contains the
  // placeholder cannot loop forever. With VQAD_MAIN_DIR=/opt/vq, "$(_main_dir_)a.vqd" becomes
  // "/opt/vq/a.vqd".
  for (auto at = out.find(kMainDir); at != std::string::npos; at = out.find(kMainDir, at + dir.size())) {
    out.replace(at, kMainDir.size(), dir);
  }
  return out;
}

void TVQadGlobal::SetScaleIndex(int index) {
  // An index out of range leaves the old one, so GetCellLibrary keeps a valid slot.
  if (index >= 0 && index < static_cast<int>(cellLibraries_.size())) scaleIndex_ = index;
}

TMBFile* TVQadGlobal::GetDefaultCellLibrary(int index) const {
  return index >= 0 && index < static_cast<int>(cellLibraries_.size()) ? cellLibraries_[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

void TVQadGlobal::SetDefaultCellLibrary(int index, TMBFile* library) {
  if (index >= 0 && index < static_cast<int>(cellLibraries_.size()))
    cellLibraries_[static_cast<std::size_t>(index)] = library;
}

std::string TVQadGlobal::ActiveDrawingPath() const { return file_ ? file_->name : std::string(); }

void TVQadGlobal::Notice(int code, int value) {
  records_.notices.emplace_back(code, value);
  if (noticeSink) noticeSink(code, value);
}
