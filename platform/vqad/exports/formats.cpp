/*
 * Maps file extensions to import and export handlers and routes opening and saving through them. A
 * registered handler comes first, even for .vqd; without one only .vqd is handled, by the
 * drawing's own loader and saver. Extensions are compared in lower case, and the registry keeps
 * handler pointers without owning them, so a handler must outlive its registration.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "vqad/exports/vqad_formats.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"

// The base version reads nothing: it only remembers the drawing.
int TVQadFormat::Import(TMBFile* target, const std::string&, int, int, int) {
  targetDrawing = target;
  return 0;
}

int TVQadFormat::Export(const std::string&, TMBFile* target, int, TVQadSaveRequest*) {
  targetDrawing = target;
  return 0;
}

namespace vqad {

namespace {

std::vector<FormatEntry>& Registry() {
  static auto* r = new std::vector<FormatEntry>;
  return *r;
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string ExtensionOf(const std::string& fileName) {
  return Lower(std::filesystem::path(fileName).extension().string());
}

bool ValidExt(const std::string& ext) {
  // Wildcards, blanks and semicolons would break the patterns FormatFilter builds.
  return ext.size() >= 2 && ext[0] == '.' && ext.find_first_of("/\\ *?;") == std::string::npos;
}

constexpr const char* kOwnExt = ".vqd";

}  // namespace

bool RegisterFormat(TVQadFormat* handler, const std::string& ext, const std::string& description) {
  if (!handler || !ValidExt(ext)) return false;
  auto& r = Registry();
  const std::string key = Lower(ext);
  for (auto& e : r) {
    if (Lower(e.ext) == key) {
      // Registering an extension again replaces its entry in place, so its order in the filter
      // stays.
      e = {ext, description, handler};
      return true;
    }
  }
  r.push_back({ext, description, handler});
  return true;
}

bool UnregisterFormat(const std::string& ext) {
  const std::string key = Lower(ext);
  return std::erase_if(Registry(), [&](const FormatEntry& e) { return Lower(e.ext) == key; }) > 0;
}

std::vector<FormatEntry> Formats() { return Registry(); }

TVQadFormat* FormatForFile(const std::string& fileName) {
  const std::string ext = ExtensionOf(fileName);
  if (ext.empty()) return nullptr;
  for (const auto& e : Registry())
    if (Lower(e.ext) == ext) return e.handler;
  return nullptr;
}

std::string FormatFilter() {
  // One line a description, with the patterns of every extension registered under it; a pattern
  // list the description brings itself gives way to ours.
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& e : Registry()) {
    std::string text = e.description;
    // "Mapa (*.abc)" is reduced to "Mapa"; a description without a closing bracket at its end
    // stays whole.
    if (const auto open = text.rfind(" ("); open != std::string::npos && !text.empty() && text.back() == ')')
      text.erase(open);
    const std::string pattern = "*" + e.ext;
    auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == text; });
    // Entries with the same text share one line: .abc and .xyz under "Mapa" give "Mapa (*.abc
    // *.xyz)".
    if (it == lines.end())
      lines.emplace_back(text, pattern);
    else
      it->second += " " + pattern;
  }
  std::string out = "Rysunek VQad (*.vqd)";
  for (const auto& [text, patterns] : lines) out += ";;" + text + " (" + patterns + ")";
  return out;
}

int OpenDrawingFile(TMBFile& drawing, const std::string& fileName) {
  if (fileName.empty()) return kFileNotOpened;
  if (TVQadFormat* h = FormatForFile(fileName)) {
    int rc = kFileNotOpened;
    try {
      rc = h->Import(&drawing, fileName, 0, 0, 0);
    } catch (const std::exception& e) {
      VQadGlobal().LogFileError(fileName + ": " + e.what());
      rc = kFileNotOpened;
    }
    // Handler codes other than kFileOk are folded into one failure value, and the name is set here
    // only after success.
    if (rc != kFileOk) return kFileNotOpened;
    drawing.name = fileName;
    return kFileOk;
  }
  // Reached only when no handler is registered for the extension.
  if (ExtensionOf(fileName) != kOwnExt) return kFileNotOpened;
  std::string error;
  if (!drawing.LoadVqd(fileName, &error)) {
    VQadGlobal().LogFileError(fileName + ": " + error);
    return kFileNotOpened;
  }
  drawing.name = fileName;
  return kFileOk;
}

int SaveDrawingFile(TMBFile& drawing, const std::string& fileName, TVQadSaveRequest* request) {
  if (fileName.empty()) return kFileCancelled;
  if (TVQadFormat* h = FormatForFile(fileName)) {
    // Stands in when the caller passes no request, so the handler gets a valid pointer either way.
    TVQadSaveRequest local;
    try {
      const int rc = h->Export(fileName, &drawing, 0, request ? request : &local);
      return rc == kFileOk ? kFileOk : kFileCancelled;
    } catch (const std::exception& e) {
      VQadGlobal().LogFileError(fileName + ": " + e.what());
      return kFileCancelled;
    }
  }
  if (ExtensionOf(fileName) != kOwnExt) return kFileCancelled;
  std::string error;
  if (!drawing.SaveVqd(fileName, &error)) {
    VQadGlobal().LogFileError(fileName + ": " + error);
    return kFileCancelled;
  }
  return kFileOk;
}

}  // namespace vqad
