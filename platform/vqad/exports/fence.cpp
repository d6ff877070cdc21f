/*
 * Reads a fence polygon from text, writes it back and keeps it drawn in the host views. Loading
 * checks the whole file before touching the drawing, so a refused file leaves the old fence in
 * place. With redraw set, the order is erase, set, draw, notify. A file holds one "x y" vertex a
 * line, and saving leaves out a repeated closing vertex.
 */
#include <charconv>
#include <cmath>

#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vcl/text_file.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/hostnotice.h"

namespace {

bool ParseNumber(const char*& p, const char* end, double& out) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* start = p;
  // std::from_chars does not accept a leading plus, so it is skipped here.
  if (p < end && *p == '+') ++p;
  const auto [ptr, ec] = std::from_chars(p, end, out);
  // from_chars also reads "inf" and "nan", which the finite check turns away.
  if (ec != std::errc() || ptr == start || !std::isfinite(out)) return false;
  p = ptr;
  return true;
}

// "x y" with '.' decimals, blanks between; false for anything else.
bool ParseFenceLine(std::string line, DPoint2d& out) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const char* p = line.data();
  const char* end = p + line.size();
  if (!ParseNumber(p, end, out.x)) return false;
  // Without this check "1.5-2" would read as the two numbers 1.5 and -2.
  if (p == end || (*p != ' ' && *p != '\t')) return false;
  if (!ParseNumber(p, end, out.y)) return false;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p == end;
}

// Three decimals and '.', whatever the locale; no "-0.000".
std::string Fixed3(double v) {
  double r = std::round(v * 1000.0) / 1000.0;
  // -0.0 equals 0.0, so the assignment only drops the sign: -0.0004 rounds to -0.0 and prints as
  // "0.000".
  if (r == 0.0) r = 0.0;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 3);
  return std::string(buf, res.ptr);
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

std::vector<TVFrm*> HostViews() {
  std::vector<TVFrm*> out;
  for (int i = 0; i < 8; ++i)
    if (TVFrm* v = VQadGlobal().FindView(i)) out.push_back(v);
  return out;
}

// The fence's records in a view's markers layer (group 0).
void EraseFenceFrom(TVFrm* view) {
  if (vqad::ViewBuffer* b = view ? view->Buffer() : nullptr) b->ClearLayer(vqad::ViewLayer::Markers, 0);
}

}  // namespace

int _LoadFence(const std::string& fileName, TMBFile* drawing, int redraw, std::string* why) {
  // A million vertices of some 40 bytes a line: a fence that is larger is no fence.
  constexpr std::size_t kMaxFenceBytes = std::size_t{64} << 20;
  // "x y" with the longest doubles and some blanks.
  constexpr std::size_t kMaxFenceLine = 256;
  const auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return 1;
  };
  if (!drawing) return refuse("brak rysunku");
  // A pipe would block and a device never end: neither is a fence file.
  if (!vcl::IsRegularFile(fileName) || vcl::RegularFileSize(fileName) > kMaxFenceBytes)
    return refuse(vcl::ReadRefusal(fileName, kMaxFenceBytes));
  vcl::TextReader in;
  if (!in.Open(fileName)) return refuse(vcl::ReadRefusal(fileName, kMaxFenceBytes));
  DPoint2dVector pts;
  std::string line;
  std::size_t number = 0;
  while (in.ReadLine(line, kMaxFenceLine, true)) {
    ++number;
    const std::string where = "wiersz " + std::to_string(number);
    // A line without its newline is either the last one in the file or one cut at the limit, and
    // the length tells them apart.
    if (line.empty() || line.back() != '\n') {
      if (line.size() >= kMaxFenceLine) return refuse(where + " jest za długi");
    } else {
      line.pop_back();
    }
    // A UTF-8 byte order mark can stand only at the start of the file and would not parse as a
    // number.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (Blank(line)) continue;
    DPoint2d p;
    if (!ParseFenceLine(line, p)) return refuse(where + ": to nie są współrzędne \"x y\"");
    pts.push_back(p);
  }
  if (pts.size() >= 2 && pts.front() == pts.back()) pts.pop_back();
  std::size_t distinct = 0;
  // Counts points that differ from the one before, so A A B C gives 3 and passes, while A A B
  // gives 2 and is refused.
  for (std::size_t i = 0; i < pts.size(); ++i)
    if (i == 0 || !(pts[i] == pts[i - 1])) ++distinct;
  if (distinct < 3) return refuse("mniej niż trzy różne punkty");
  // Must come before SetFence, because erasing also clears the drawing's stored points.
  if (redraw) EraseFenceIfExists(drawing, false);
  drawing->SetFence(pts);
  if (redraw) {
    DrawFenceIfExists(drawing, nullptr);
    FenceChangedNotify(drawing);
  }
  return 0;
}

int _SaveFence(const std::string& fileName, TMBFile* drawing, int, int) {
  if (!drawing || fileName.empty()) return 1;
  DPoint2dVector pts;
  if (!drawing->GetFencePoints(pts) || pts.empty()) return 1;
  if (pts.size() >= 2 && pts.front() == pts.back()) pts.pop_back();
  std::string text;
  for (const DPoint2d& p : pts) {
    text += Fixed3(p.x);
    text += ' ';
    text += Fixed3(p.y);
    text += "\r\n";
  }
  return vcl::WriteFileReplacing(fileName, text) ? 0 : 1;
}

bool EraseFenceIfExists(TMBFile* drawing, bool redraw) {
  if (!drawing || !drawing->GetFence()) return false;
  for (TVFrm* v : HostViews()) {
    drawing->DrawFence2Buff(v, 1);
    EraseFenceFrom(v);
    if (redraw && v->Buffer()) v->Buffer()->Flush(vqad::FlushMark::ImmedFinish);
  }
  // The stored fence goes whatever redraw says; that flag only decides whether the views are
  // flushed at once.
  drawing->ClearFence();
  return true;
}

bool DrawFenceIfExists(TMBFile* drawing, TVFrm* view) {
  if (!drawing || !drawing->GetFence()) return false;
  const std::vector<TVFrm*> views = view ? std::vector<TVFrm*>{view} : HostViews();
  for (TVFrm* v : views) {
    // Clears the earlier records first so that repeated draws do not pile up.
    EraseFenceFrom(v);
    drawing->DrawFence(v);
  }
  return true;
}

void FenceChangedNotify(TMBFile*) { VQadGlobal().Notice(kNoticeFenceChanged, 0); }
