// Label and text conversion into register attributes.
#include "vqad/exports/vqad_labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "vqad/exports/vqad_dictionary_port.h"
#include "vqad/model/mb_elements.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace vqad {

namespace {

// Attribute ids under which the conversions below store their values.
constexpr std::uint16_t kDescription = 1;
constexpr std::uint16_t kElevation = 2;
constexpr std::uint16_t kLowerElevation = 3;
constexpr std::uint16_t kLabel = 17;
constexpr std::uint16_t kSignature = 998;

// Both ends count. The answer decides which conversion runs and whether a line needs kElevation or
// kDescription.
bool IsContourType(int type) { return type >= 1839 && type <= 1846; }

// The early return for blank text matters, as npos can't serve as a start for substr.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// A decimal number ('.' or ',' as the point) in its '.' form and its value; false when the text
// is none.
bool NumberText(const std::string& text, std::string& out, double* value = nullptr) {
  // The number must take up the whole trimmed text: "12,5" gives "12.5", while "12.5 m" is
  // refused. from_chars also reads "inf" and "nan", hence the finite test. The text form is kept,
  // so "120.50" keeps its last zero, and on false neither output is touched.
  std::string s = Trimmed(text);
  std::replace(s.begin(), s.end(), ',', '.');
  double v = 0;
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  if (s.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
  out = s;
  if (value) *value = v;
  return true;
}

// Null for a null or deleted element as well as for one that isn't text, so callers need a single
// test.
TMBTextElement* AsText(TMBElement* el) { return el && !el->IsDeleted() ? dynamic_cast<TMBTextElement*>(el) : nullptr; }

// Distance along the polyline to the foot of p.
double Station(const DPoint2dVector& pts, const DPoint2d& p) {
  // For the polyline (0,0), (10,0), (10,10) and p (12,4), the nearest foot is (10,4) on the second
  // segment, where t is 0.4: the result is 10 + 4 = 14. The strict comparison below keeps the
  // earliest segment on a tie, and a zero-length segment uses its start point.
  double best = std::numeric_limits<double>::max(), at = 0, run = 0;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const double dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
    const double len2 = dx * dx + dy * dy, len = std::sqrt(len2);
    double t = len2 > 0 ? ((p.x - pts[i - 1].x) * dx + (p.y - pts[i - 1].y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double fx = pts[i - 1].x + t * dx - p.x, fy = pts[i - 1].y + t * dy - p.y;
    const double d = fx * fx + fy * fy;
    if (d < best) {
      best = d;
      at = run + t * len;
    }
    run += len;
  }
  return at;
}

void AddPlacement(TVQAtrybValue& v, const TMBTextElement& t) { v.AddPlacementAt(t.origin, t.angle, t.just); }

// The labels that hold a token the message quotes; all of them when none does.
std::vector<TMBElement*> Culprits(const std::vector<TMBTextElement*>& labels, const std::string& message) {
  // Relies on the converter putting the token it rejects in double quotes. A label is added once,
  // at its first quoted token.
  std::vector<TMBElement*> out;
  for (TMBTextElement* t : labels)
    for (const std::string& tok : Tokens(t->text))
      if (message.find('"' + tok + '"') != std::string::npos) {
        out.push_back(t);
        break;
      }
  if (out.empty())
    for (TMBTextElement* t : labels) out.push_back(t);
  return out;
}

int Fail(int code, const std::string& text, std::string& message) {
  message = text;
  return code;
}

int ContourHeight(const std::vector<TMBTextElement*>& labels, TVQAtryb& out, std::vector<TMBElement*>& problems,
                  std::string& message) {
  std::string height;
  double first = 0;
  // Heights are compared as numbers, so "120" and "120.0" agree and the first label's text is
  // stored. A label that is no number doesn't stop the loop, which lets the caller get them
  // together; two different heights end it at once and report the full set of labels.
  for (TMBTextElement* t : labels) {
    std::string n;
    double v = 0;
    if (!NumberText(t->text, n, &v)) {
      problems.push_back(t);
      continue;
    }
    if (height.empty()) {
      height = n;
      first = v;
    }
    if (v != first) {
      problems.assign(labels.begin(), labels.end());
      return Fail(kLabelNotInList, "Etykiety warstwicy podają różne wysokości", message);
    }
  }
  if (!problems.empty()) return Fail(kLabelNotInList, "Etykieta warstwicy nie jest liczbą", message);
  TVQAtrybValue* v = out.SetText(kElevation, height);
  for (TMBTextElement* t : labels) AddPlacement(*v, *t);
  return kLabelsOk;
}

int Description(int type, const std::vector<TMBTextElement*>& labels, bool sigBegin, bool sigEnd,
                TVQAtryb& out, std::vector<TMBElement*>& problems, std::string& message) {
  const HostDomainPort& port = VQadDomainPort();
  // Without a converter the description can't be checked, so the call fails before anything is
  // stored.
  if (!port.convertDescription) return Fail(kLabelUnparsable, "Słownik niedostępny", message);
  std::vector<std::string> tokens;
  // Labels arrive in order along the line, so a description split over several of them reads as
  // one text.
  for (TMBTextElement* t : labels)
    for (std::string& tok : Tokens(t->text)) tokens.push_back(std::move(tok));
  std::string signature;
  OperatLink link;
  // Without a parser no token counts as a signature and it stays in the description. The link is
  // filled only because the parser needs somewhere to write.
  auto isSignature = [&](const std::string& tok) { return port.parseSignature && port.parseSignature(tok, link); };
  // The size tests here and below leave at least one token for the description, even when it would
  // parse as a signature.
  if (sigBegin && tokens.size() > 1 && isSignature(tokens.front())) {
    signature = tokens.front();
    tokens.erase(tokens.begin());
  }
  if (sigEnd && tokens.size() > 1 && isSignature(tokens.back())) {
    signature = tokens.back();
    tokens.pop_back();
  }
  std::string text;
  for (const std::string& tok : tokens) text += (text.empty() ? "" : " ") + tok;
  std::string why;
  // The converter writes its values straight into out, which is the caller's scratch set, so a
  // failure here doesn't reach the line's attributes.
  const int code = port.convertDescription(static_cast<std::uint16_t>(type), text, why, out);
  if (code != kLabelsOk) {
    problems = Culprits(labels, why);
    return Fail(code, why.empty() ? "Nie można rozpoznać opisu \"" + text + "\"" : why, message);
  }
  // Placements go to the description value alone; the signature is stored without one.
  TVQAtrybValue* v = out.SetText(kDescription, text);
  for (TMBTextElement* t : labels) AddPlacement(*v, *t);
  if (!signature.empty()) out.SetText(kSignature, signature);
  return kLabelsOk;
}

// Copies the values of from into to (placements included).
void Merge(const TVQAtryb& from, TVQAtryb& to) {
  // A value in to with the same id is overwritten; values with other ids stay.
  for (const auto& v : from.Values()) to.GetOrCreate(v->id)->Assign(*v);
}

}  // namespace

int ConvertLabelToAttributes(TVQAtryb* set, TMBElement* line, const std::vector<TMBElement*>& labels, bool sigBegin,
                             bool sigEnd, std::vector<TMBElement*>& problems, std::string& message) {
  // Results are gathered in a local set and merged at the very end, so a failed call leaves the
  // attributes unchanged. With a null set, the line's own attributes are the target.
  problems.clear();
  message.clear();
  DPoint2dVector pts;
  if (!line || line->IsDeleted() || AsText(line) || line->Stroke2Points(pts, 0.01) != 0 || pts.size() < 2)
    return Fail(kLabelUnparsable, "Obiekt nie jest linią", message);
  std::vector<std::pair<double, TMBTextElement*>> along;
  // One label that is null, deleted or not a text fails the whole call.
  for (TMBElement* el : labels) {
    TMBTextElement* t = AsText(el);
    if (!t) return Fail(kLabelUnparsable, "Etykieta nie jest tekstem", message);
    along.emplace_back(Station(pts, t->origin), t);
  }
  const int type = line->Getobiekt_typid();
  const std::uint16_t described = IsContourType(type) ? kElevation : kDescription;
  if (along.empty()) {
    // Nothing to convert: fine for a line that has its description, a finding for one without.
    const TVQAtryb* has = set ? set : line->Getmzatryb();
    if (has && has->Find(described)) return kLabelsOk;
    return Fail(kLabelUnparsable,
                IsContourType(type) ? "Brak wysokości warstwicy: przy warstwicy nie znaleziono jej etykiety"
                                    : "Brak opisu przewodu: przy przewodzie nie znaleziono jego etykiety",
                message);
  }
  // The order decides how the description is put together. Labels at the same station keep the
  // order in which they were passed.
  std::stable_sort(along.begin(), along.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TMBTextElement*> ordered;
  for (const auto& a : along) ordered.push_back(a.second);

  TVQAtryb converted;
  const int code = IsContourType(type) ? ContourHeight(ordered, converted, problems, message)
                                       : Description(type, ordered, sigBegin, sigEnd, converted, problems, message);
  if (code != kLabelsOk) return code;
  // Createmzatryb is called only here, after success, so a failed conversion doesn't ask the line
  // for an attribute set.
  Merge(converted, set ? *set : *line->Createmzatryb());
  return kLabelsOk;
}

bool TextToAttributes(TVQAtryb& set, const std::vector<TMBElement*>& elements, int objectType,
                      std::vector<TMBElement*>& used, std::string& message) {
  used.clear();
  message.clear();
  const HostDomainPort& port = VQadDomainPort();
  TVQAtryb converted;
  // Each text is tried in turn as a pair of heights, a single height, a description and finally a
  // plain label, so a text that isn't blank always yields an attribute.
  for (TMBElement* el : elements) {
    TMBTextElement* t = AsText(el);
    const std::string text = t ? Trimmed(t->text) : std::string();
    if (text.empty()) continue;
    TVQAtryb one;
    std::string upper, lower, why;
    // "120.5/118,2" gives elevation 120.5 and lower elevation 118.2. When either half is no
    // number, the text goes on to the converter, since the slash rules out a single height.
    const auto slash = text.find('/');
    if (slash != std::string::npos && NumberText(text.substr(0, slash), upper) &&
        NumberText(text.substr(slash + 1), lower)) {
      one.SetText(kElevation, upper);
      one.SetText(kLowerElevation, lower);
    } else if (NumberText(text, upper)) {
      one.SetText(kElevation, upper);
    } else if (!port.convertDescription || objectType <= 0 || objectType > 0xFFFF ||
               port.convertDescription(static_cast<std::uint16_t>(objectType), text, why, one) != kLabelsOk) {
      // Drops whatever a failed converter may have left in one before the text is stored as a
      // label.
      one.Clear();
      one.SetText(kLabel, text);
    }
    // t can't be null here, because a null element gave an empty text and was skipped above.
    for (const auto& v : one.Values()) AddPlacement(*v, *t);
    // When two texts give the same attribute, the later one wins.
    Merge(one, converted);
    used.push_back(el);
  }
  // With nothing used the call fails and set isn't touched.
  if (used.empty()) {
    message = "Brak tekstów do przypisania";
    return false;
  }
  Merge(converted, set);
  return true;
}

}  // namespace vqad
