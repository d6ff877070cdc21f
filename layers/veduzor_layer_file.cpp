// The layer file: a line per register entry, the number and its state in views 0-7.
#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/text_file.h"
#include "vcl/text_words.h"
#include "vcl/vcl.h"
#include "veduzor_internal.h"
#include "vcl/vq_boxes.h"

namespace veduzor {
namespace {

// A whole layer file is about 1.3 MB; anything far larger is not one.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Lines as the class library's string list splits text: CR LF, LF or CR; no empty line after a
// final line end.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The first nine words of a line; the ones it lacks stay empty.
std::array<std::string_view, 9> Words(std::string_view line) {
  std::array<std::string_view, 9> words{};
  const std::vector<std::string_view> found = vcl::SplitWords(line, ",; ", words.size());
  std::copy(found.begin(), found.end(), words.begin());
  return words;
}

// A word that is no number stops the reading; the user reads why in Polish.
class BadWord : public std::runtime_error {
 public:
  explicit BadWord(std::string_view word)
      : std::runtime_error("'" + std::string(word) + "' nie jest prawidłową liczbą całkowitą") {}
};

// The class library's conversion; plain decimal words skip the copy it needs.
int ToInt(std::string_view word) {
  int v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec == std::errc() && end == word.data() + word.size() && !word.empty()) return v;
  if (!vcl::TryStrToInt(std::string(word), v)) throw BadWord(word);
  return v;
}

// Restores the register's current view however the caller leaves.
class CurrentViewKeeper {
 public:
  explicit CurrentViewKeeper(rejestr_warstw& reg) : reg_(reg), view_(reg.current) {}
  ~CurrentViewKeeper() {
    if (view_ >= 0) reg_.SetView(static_cast<std::uint16_t>(view_));
  }
  CurrentViewKeeper(const CurrentViewKeeper&) = delete;
  CurrentViewKeeper& operator=(const CurrentViewKeeper&) = delete;

 private:
  rejestr_warstw& reg_;
  std::int32_t view_;
};

}  // namespace

int ApplyLayerFileText(rejestr_warstw& reg, std::string_view text, std::string& message) {
  const CurrentViewKeeper keep(reg);
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t i = lines.size(); i-- > 0;) {
    try {
      const std::array<std::string_view, 9> words = Words(lines[i]);
      const int n = ToInt(words[0]);
      for (int v = 0; v < 8; ++v) {
        const int state = ToInt(words[v + 1]);
        reg.SetView(static_cast<std::uint16_t>(v));
        reg.SetInView(static_cast<std::uint32_t>(n), state);
      }
    } catch (const std::exception& e) {
      message = std::string(e.what()) + " (linia:" + std::to_string(i + 1) + ")";
      return 1;
    }
  }
  return 0;
}

}  // namespace veduzor

namespace {

// The lines of the register entries; with a wanted table, only the entries it marks and those
// not shown in some view.
int WriteLayerFile(const char* path, const std::vector<bool>* wanted) {
  if (!_veduzor || !path || !*path) return 1;
  rejestr_warstw& reg = *_veduzor;
  std::vector<std::string> lines;
  if (!wanted) lines.reserve(static_cast<std::size_t>(reg.count));
  const std::int32_t keep = reg.current;
  for (std::int32_t p = 0; p < reg.count; ++p) {
    const std::uint32_t n = reg.numbers[p];
    if (n == 0) continue;
    std::string line = std::to_string(n) + ' ';
    bool allShown = true;
    for (int v = 0; v < 8; ++v) {
      reg.SetView(static_cast<std::uint16_t>(v));
      const bool shown = reg.IsShown(p) != 0;
      allShown = allShown && shown;
      line += shown ? "1 " : "0 ";
    }
    if (wanted && allShown && (n >= wanted->size() || !(*wanted)[n])) continue;
    lines.push_back(std::move(line));
  }
  if (keep >= 0) reg.SetView(static_cast<std::uint16_t>(keep));
  // Written beside the file and renamed over it: a failed write leaves the old file as it was.
  return vcl::WriteTextLines(path, lines, true) ? 0 : 1;
}

}  // namespace

int _dllw_ZapiszDoPlikuWarstw(const char* path) { return WriteLayerFile(path, nullptr); }

int _dllw_ZapiszDoPlikuWarstwDla(const char* path, const std::uint16_t* layers, int count) {
  std::vector<bool> wanted(65536, false);
  for (int i = 0; layers && i < count; ++i) wanted[layers[i]] = true;
  return WriteLayerFile(path, &wanted);
}

int _dllw_CzytajZPlikuWarstw(const char* path) {
  if (!_veduzor) return 1;
  std::string message;
  std::string bytes;
  const std::string name = path ? path : "";
  if (name.empty() || !vcl::ReadWholeFile(name, veduzor::kMaxFileBytes, bytes))
    message = "Nie można otworzyć pliku \"" + name + "\" (linia:0)";
  else if (veduzor::ApplyLayerFileText(*_veduzor, bytes, message) == 0)
    return 0;
  ErrorBox(message, "Błąd przy odczycie z pliku !", BoxScope::Plain);
  return 1;
}
