// The ".vqd" drawing file: UTF-8 text, tab-separated records, one element per line.
//
//   VQD 1
//   N  element count (positions run below it)
//   U  UOR per master, origin x y z, master and sub unit names (hex), sub per master
//   P  palette: 768 bytes hex (red, green, blue)
//   L  linkage block (hex)
//   W  import layer: number, name (hex), colour, weight, style, level
//   E  position, class tag, header fields, range, attribute set, extras, class fields
//   M  meta value: key and value (hex)
//   G  group number and its member positions
//   D  document id and its 36-byte record (hex)
//   END
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "win/file_mode.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vcl/file_replace.h"
#include "vcl/text_file.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/model/vqd_fields.h"

using namespace vqad::vqd;

namespace {

constexpr const char* kMagic = "VQD 1";

}  // namespace

// Builds a drawing from file lines; every check passes before the target changes.
class VqdReader {
 public:
  // `tick` (may be empty) gets the lines read and the file's line count now and then.
  static void Read(const std::string& content, TMBFile& into, const std::function<void(double, double, int, int)>& tick);
};

namespace {

// Lines or elements between two ticks of the progress hook.
constexpr std::size_t kTickEvery = 4096;

}  // namespace

void VqdReader::Read(const std::string& content, TMBFile& d, const std::function<void(double, double, int, int)>& tick) {
  // The lines are views into the file's content: a million elements are not copied twice.
  if (!content.empty() && content.back() != '\n') throw BadInput{"urwany plik (niedokończony ostatni wiersz)"};
  const std::size_t lineCount = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
  std::string_view rest(content);
  const auto nextLine = [&rest] {
    const std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  if (content.empty()) throw BadInput{"plik jest pusty"};
  if (lineCount == 0 || nextLine() != kMagic) throw BadInput{"to nie jest rysunek VQD 1"};
  {
    std::string_view last(content);
    last.remove_suffix(1);
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    const std::size_t nl = last.rfind('\n');
    if (lineCount < 2 || last.substr(nl == std::string_view::npos ? 0 : nl + 1) != "END")
      throw BadInput{"urwany plik (brak rekordu END)"};
  }

  bool haveCount = false;
  filefposTYP count = 0;
  std::vector<std::pair<std::uint32_t, OperatLink>> docs;
  std::map<std::uint32_t, std::vector<filefposTYP>> groups;
  std::vector<vqad::ElementIndex::Item> live;
  std::vector<std::string_view> t;
  for (std::size_t ln = 1; ln + 1 < lineCount; ++ln) {
    if (tick && ln % kTickEvery == 0) tick(static_cast<double>(ln), static_cast<double>(lineCount), 0, 0);
    try {
      Split(nextLine(), t);
      const std::string_view rec = t[0];
      Tokens tk(t, 1);
      if (rec == "N") {
        if (haveCount) throw BadInput{"drugi rekord N"};
        count = tk.i<filefposTYP>();
        if (count < 1 || count > TMBFile::kPosMask + 1) throw BadInput{"liczba elementów poza zakresem"};
        // Positions run below the count; a file cannot name more of them than it has records.
        if (count > lineCount) throw BadInput{"liczba elementów większa niż liczba rekordów pliku"};
        tk.end();
        haveCount = true;
        d.slots_.resize(count);
        live.reserve(count);
      } else if (rec == "U") {
        d.uorPerMaster = tk.num();
        d.globalOrigin.x = tk.num();
        d.globalOrigin.y = tk.num();
        d.globalOrigin.z = tk.num();
        d.masterUnitName = UnhexText(tk.next());
        d.subUnitName = UnhexText(tk.next());
        d.subPerMaster = tk.i<std::uint32_t>();
        tk.end();
        if (!(d.uorPerMaster > 0)) throw BadInput{"liczba UOR na jednostkę główną nie jest dodatnia"};
      } else if (rec == "P") {
        auto b = Unhex(tk.next());
        tk.end();
        if (b.size() != 768) throw BadInput{"paleta nie ma 768 bajtów"};
        std::memcpy(d.red.data(), b.data(), 256);
        std::memcpy(d.green.data(), b.data() + 256, 256);
        std::memcpy(d.blue.data(), b.data() + 512, 256);
      } else if (rec == "L") {
        d.linkageBlock = Unhex(tk.next());
        tk.end();
      } else if (rec == "W") {
        TWarImportV::TWarRecord w;
        w.number = tk.i<std::uint16_t>();
        w.name = UnhexText(tk.next());
        w.feature.color = tk.i<std::uint8_t>();
        w.feature.weight = tk.i<std::uint8_t>();
        w.feature.style = tk.i<std::uint16_t>();
        w.feature.level = tk.i<std::uint16_t>();
        tk.end();
        d.warImport_.Put(w);
      } else if (rec == "E") {
        if (!haveCount) throw BadInput{"element przed rekordem N"};
        const auto pos = tk.i<filefposTYP>();
        if (pos == 0 || pos >= count) throw BadInput{"pozycja " + std::to_string(pos) + " poza zakresem"};
        if (d.slots_[pos]) throw BadInput{"pozycja " + std::to_string(pos) + " dwa razy"};
        std::unique_ptr<TMBElement> e = ReadElement(tk, 0);
        e->fpos = pos;
        e->SetFile(&d);
        if (e->IsDeleted()) {
          d.deleted_.insert(pos);
        } else {
          live.push_back(TMBFile::IndexItem(pos, *e));
          ++d.live_;
        }
        if (e->mbgrupa) d.GroupAdd(e->mbgrupa, pos);
        d.slots_[pos] = std::move(e);
      } else if (rec == "M") {
        std::string k = UnhexText(tk.next());
        d.meta_[k] = UnhexText(tk.next());
        tk.end();
      } else if (rec == "G") {
        const auto g = tk.i<std::uint32_t>();
        auto& members = groups[g];
        for (std::size_t i = 2; i < t.size(); ++i) members.push_back(tk.i<filefposTYP>());
      } else if (rec == "D") {
        const auto id = tk.i<std::uint32_t>();
        auto b = Unhex(tk.next());
        tk.end();
        if (b.size() != OperatLink::kSize) throw BadInput{"rekord dokumentu nie ma 36 bajtów"};
        docs.emplace_back(id, OperatLink::ReadBytes(b.data(), b.size()));
      } else {
        throw BadInput{"nieznany rekord \"" + std::string(rec) + "\""};
      }
    } catch (const BadInput& e) {
      throw BadInput{"wiersz " + std::to_string(ln + 1) + ": " + e.what};
    }
  }
  if (!haveCount) throw BadInput{"brak rekordu N"};
  // The group records must agree with the element headers.
  for (auto& [g, members] : groups) {
    std::vector<filefposTYP> have = d.GroupMembers(g);
    std::sort(members.begin(), members.end());
    if (members != have) throw BadInput{"grupa " + std::to_string(g) + " nie zgadza się ze swoimi elementami"};
  }
  if (groups.size() != d.groups_.size()) throw BadInput{"elementy wskazują grupę bez rekordu G"};
  // Documents go into the process's index only now; ids held by other records are renumbered.
  std::map<std::uint32_t, std::uint32_t> remap;
  for (const auto& [id, rec] : docs)
    if (!::GetTMBDokIndeks().Put(id, rec)) remap[id] = ::GetTMBDokIndeks().Add(rec);
  if (!remap.empty())
    for (auto& s : d.slots_)
      if (s && remap.count(s->dokId)) s->dokId = remap[s->dokId];
  d.index_.Rebuild(live);
}

bool TMBFile::SaveVqd(const std::string& path, std::string* error) const {
  // The file is written as it is made, a few megabytes at a time: its memory stays that of a part.
  constexpr std::size_t kPart = std::size_t{4} << 20;
  vcl::FileReplacement file(path);
  std::string why;
  bool ok = true;
  std::string out;
  out.reserve(kPart + 4096);
  const auto flush = [&] {
    if (ok && !out.empty() && !file.Write(out, &why)) ok = false;
    out.clear();
  };
  auto line = [&](const std::string& s) {
    out += s;
    out += "\r\n";
    if (out.size() >= kPart) flush();
  };
  line(kMagic);
  line("N\t" + std::to_string(slots_.size()));
  line("U\t" + Num(uorPerMaster) + "\t" + Num(globalOrigin.x) + "\t" + Num(globalOrigin.y) + "\t" +
       Num(globalOrigin.z) + "\t" + Hex(masterUnitName) + "\t" + Hex(subUnitName) + "\t" +
       std::to_string(subPerMaster));
  std::vector<std::uint8_t> pal(768);
  std::memcpy(pal.data(), red.data(), 256);
  std::memcpy(pal.data() + 256, green.data(), 256);
  std::memcpy(pal.data() + 512, blue.data(), 256);
  line("P\t" + Hex(pal));
  line("L\t" + Hex(linkageBlock));
  for (const auto& w : warImport_.All())
    line("W\t" + std::to_string(w.number) + "\t" + Hex(w.name) + "\t" + std::to_string(w.feature.color) + "\t" +
         std::to_string(w.feature.weight) + "\t" + std::to_string(w.feature.style) + "\t" +
         std::to_string(w.feature.level));
  std::set<std::uint32_t> docIds;
  if (ProgressHook) ProgressHook(0, 1, 0, 0);
  for (filefposTYP p = 1; p < slots_.size(); ++p) {
    if (ProgressHook && p % kTickEvery == 0)
      ProgressHook(static_cast<double>(p), static_cast<double>(slots_.size()), 0, 0);
    const TMBElement* e = slots_[p].get();
    if (!e) continue;
    line("E\t" + std::to_string(p) + "\t" + ElementFields(*e));
    if (e->dokId) docIds.insert(e->dokId);
  }
  for (const auto& [k, v] : meta_) line("M\t" + Hex(k) + "\t" + Hex(v));
  for (const auto& [g, list] : groups_) {
    const std::vector<filefposTYP> m = GroupMembers(g);
    std::string s = "G\t" + std::to_string(g);
    for (auto p : m) {
      s += '\t';
      s += std::to_string(p);
    }
    line(s);
  }
  for (std::uint32_t id : docIds) {
    OperatLink rec;
    if (!::GetTMBDokIndeks().GetDok(id, &rec, 'K')) continue;
    std::uint8_t b[OperatLink::kSize];
    rec.WriteBytes(b, sizeof b);
    line("D\t" + std::to_string(id) + "\t" + Hex(b, sizeof b));
  }
  line("END");

  flush();
  const bool written = ok && file.Commit(&why);
  if (ProgressHook) ProgressHook(1, 1, 0, 0);
  if (!written) {
    if (error) *error = why;
    return false;
  }
  return true;
}

bool TMBFile::LoadVqd(const std::string& path, std::string* error) {
  // Only a regular file of a drawing's size: a pipe would block and a device never end. A million
  // elements at a few hundred bytes a line stay well under the cap.
  constexpr std::size_t kMaxVqdBytes = std::size_t{1} << 30;
  const auto refuse = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // The first line is looked at before the file is read whole.
  std::string head;
  if (vcl::ReadFileHead(path, 5, head) && vcl::RegularFileSize(path) <= kMaxVqdBytes && !head.empty() &&
      head != std::string(kMagic).substr(0, head.size()))
    return refuse("to nie jest rysunek VQD 1");
  // (a long read shows its progress from its start)
  if (ProgressHook) ProgressHook(0, 1, 0, 0);
  std::string content;
  if (!vcl::ReadWholeFile(path, kMaxVqdBytes, content)) return refuse(vcl::ReadRefusal(path, kMaxVqdBytes));
  TMBFile loaded(kind_);
  try {
    VqdReader::Read(content, loaded, ProgressHook);
  } catch (const BadInput& e) {
    if (error) *error = path + ": " + e.what;
    return false;
  } catch (const std::bad_alloc&) {
    if (error) *error = path + ": za mało pamięci, by odczytać rysunek";
    return false;
  }
  Swap(loaded);
  ClearUndo();
  return true;
}
