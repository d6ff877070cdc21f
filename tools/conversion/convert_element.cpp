/*
 * Tests an element against a conversion rule and builds the elements that replace it. Apply
 * compares layer, kind, colour, weight, style and cell name, then ConvertElement picks a path by
 * kind: symbols through SymbolPath, ellipses and texts through PointFrom, lines and stroked curves
 * through LineFrom, with a plain text copy as the last resort. Results gather in out, which may
 * already hold elements, so its size on entry marks where the new ones start. Finish then gives
 * those new ones their type, attributes and layer, after the geometry is settled.
 */
#include "tools/conversion/convert_element.h"

#include <cmath>
#include <cstdio>

#include "tools/core/dictionary_feature.h"
#include "tools/core/element_kinds.h"
#include "tools/core/object_codes.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "tools/conversion/linkages.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "numerix/numerix.h"
#include "tools/conversion/obiektowanie_item.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/cell_libs.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/vqatryb.h"

namespace convkind {
bool IsLine(std::uint8_t k) { return IsLineOrCurveKind(k); }
bool IsSymbol(std::uint8_t k) { return k == 2 || k == 35 || k == 50; }
}  // namespace convkind

using convkind::IsLine;
using convkind::IsSymbol;

namespace {

bool IsEscarpment(std::uint16_t t) { return objtype::IsEscarpment(t); }
bool IsPointType(std::uint16_t t) { return t == objtype::kPointSymbol || t == objtype::kSurveyPoint; }

// The parts of a symbol that its drawing holds (missing and deleted ones left out).
std::vector<TMBElement*> Parts(const TMBCellElement& cell) {
    std::vector<TMBElement*> parts;
    // The parts are stored as positions in the symbol's file, so a symbol without a file gives an
    // empty list.
    TMBFile* f = cell.GetFile();
    if (!f) return parts;
    for (filefposTYP pos : cellGetKomponenty(cell))
        if (TMBElement* p = f->getElement(pos); p && !p->IsDeleted()) parts.push_back(p);
    return parts;
}

const TMBTextElement* AsText(const TMBElement* el) {
    // The kind is tested before the cast: null, or an element of another kind, gives null.
    return el && el->Gettype() == MBK_TEXT ? dynamic_cast<const TMBTextElement*>(el) : nullptr;
}

// A new element "made from" the source: its header, attribute set and data.
template <class T>
T* MadeFrom(const TMBElement& src, std::uint8_t kind) {
    // The caller owns the result. Settype comes after AssignMBEl so that the requested kind wins
    // over the copied header, and the component flag is cleared because the new element stands
    // alone, even when src was a part of a symbol.
    T* el = new T();
    el->AssignMBEl(src);
    el->Settype(kind);
    el->SetComplexComponent(false);
    return el;
}

// A point or symbol made from a symbol keeps its placement and definition.
template <class T>
T* CellFrom(const TMBCellElement& cell, std::uint8_t kind) {
    T* el = new T();
    // Assigns just the TMBCellElement part of T. The file pointer is then cleared, since the copy
    // is not stored in the source's drawing, and the kind is set last for the same reason as in
    // MadeFrom.
    static_cast<TMBCellElement&>(*el) = cell;
    el->SetFile(nullptr);
    el->Settype(kind);
    el->SetComplexComponent(false);
    return el;
}

TMBTextElement* TextFromSymbol(const TMBCellElement& cell, const std::string& text) {
    auto* t = MadeFrom<TMBTextElement>(cell, MBK_TEXT);
    t->origin = cell.origin;
    t->text = text;
    return t;
}

// Step "ODN": the numbers of the leader label joined by "|", at the leader's first point.
TMBTextElement* LeaderLabel(const TMBCellElement& cell) {
    // The parts are read by place: a number, an optional second number, then the leader. "12.5",
    // "3.0", line gives "12.5|3.0"; "12.5", line gives "12.5|", cut to "12.5". With no number at
    // all the text shrinks to nothing and null is returned, so SymbolPath goes on with its other
    // branches.
    const std::vector<filefposTYP> positions = cellGetKomponenty(cell);
    // Unlike Parts, a deleted part gives null here and keeps its slot, so the parts after it do
    // not move to a lower index.
    auto part = [&](size_t i) -> TMBElement* {
        if (i >= positions.size() || !cell.GetFile()) return nullptr;
        TMBElement* p = cell.GetFile()->getElement(positions[i]);
        return p && !p->IsDeleted() ? p : nullptr;
    };
    auto number = [&](size_t i) -> const TMBTextElement* {
        const TMBTextElement* t = AsText(part(i));
        return t && IsFloatText(t->text) ? t : nullptr;
    };
    std::string text;
    if (const TMBTextElement* t = number(0)) text = t->text;
    text += '|';
    TMBElement* leader;
    if (const TMBTextElement* t = number(1)) {
        text += t->text;
        leader = part(2);
    } else {
        leader = part(1);
    }
    if (!text.empty() && text.back() == '|') text.pop_back();
    if (text.empty()) return nullptr;
    TMBTextElement* label = TextFromSymbol(cell, text);
    const auto* line =
        leader && IsPlainLineKind(leader->Gettype()) ? dynamic_cast<const TMBLineElement*>(leader) : nullptr;
    if (line && line->GetnumPoints() > 0) {
        const DPoint2dVector& pts = line->Points();
        label->origin = pts[0];
        // Keeps bit 7 and sets the low bits to 1. With three or more points, 4 is added when the
        // third lies to the right of the second, else 2: a value of 0x80 becomes 0x81, then 0x85
        // or 0x83.
        label->leader = static_cast<std::uint8_t>((label->leader & 0x80) | 1);
        if (pts.size() < 3) {
            label->Setodnosnik(pts[0]);
        } else {
            label->Setodnosnik(pts[1]);
            label->leader = static_cast<std::uint8_t>(label->leader + (pts[2].x > pts[1].x ? 4 : 2));
        }
    }
    return label;
}

// Text mode: the symbol's own text, else its name without the first character in lower case.
TMBTextElement* SymbolText(const TMBCellElement& cell, const std::string& name) {
    const std::vector<filefposTYP> positions = cellGetKomponenty(cell);
    std::string text;
    bool found = false;
    // A symbol with exactly one stored part is judged by that part alone; its definition is
    // consulted when the count differs from one. If neither yields a text, the name is used:
    // "KRZAK" gives "rzak", while a one-letter name gives nothing and so null.
    if (positions.size() == 1) {
        TMBElement* p = cell.GetFile() ? cell.GetFile()->getElement(positions[0]) : nullptr;
        if (const TMBTextElement* t = p && !p->IsDeleted() ? AsText(p) : nullptr) text = t->text, found = true;
    } else if (const TMBCellDef* def = cell.Getcelldef(); def && def->parts.size() == 1) {
        if (const TMBTextElement* t = AsText(def->parts[0].get())) text = t->text, found = true;
    }
    if (!found) text = name.empty() ? std::string() : vcl::LowerCase(name.substr(1));
    if (text.empty()) return nullptr;
    return TextFromSymbol(cell, text);
}

TMBPunktElement* SurveyPointSymbol(const TMBCellElement& cell) {
    auto* pt = CellFrom<TMBPunktElement>(cell, MBK_PUNKT);
    TMBFile* f = cell.GetFile();
    const filefposTYP p = cell.GetFpos() & TMBFile::kPosMask;
    // The parts are taken to follow the symbol's own position directly, and partCount includes
    // that position: at 100 with partCount 4 the loop reads 101, 102 and 103. A position of 0 or a
    // symbol without a file skips the loop, and the point stays a plain copy.
    for (filefposTYP i = 1; f && p && i < pt->partCount; ++i) {
        TMBElement* part = f->getElement(p + i);
        if (!part || part->IsDeleted()) continue;  // a position without an element is passed over
        if (const TMBTextElement* t = AsText(part)) {
            pt->Createmzatryb()->SetText(attrid::kPointNumber, t->text)->AddPlacementAt(t->origin, 0.0, 15);
            // Colour 0 counts as not set. The first text with a non-zero colour fills it in, and
            // later texts no longer change it.
            if (pt->color == 0) pt->color = t->color;
        } else if (IsSymbol(part->Gettype())) {
            // The inner symbol marks the exact spot of the point. With several of them, the last
            // one decides.
            if (const auto* c = dynamic_cast<const TMBCellElement*>(part)) pt->Setorigin(c->Getorigin());
        }
    }
    return pt;
}

// A label of the symbol's attribute: a text of the target type with its description feature.
void AddLabel(std::vector<TMBElement*>& out, const TMBCellElement& cell, std::uint16_t target, std::uint16_t attribute,
              const std::string& text, const DPoint2d& at) {
    auto* t = MadeFrom<TMBTextElement>(cell, MBK_TEXT);
    t->obiekt_typid = target;
    t->text = text;
    t->origin = at;
    if (const RscFeature* f = rscLib->GetDescriptionFeature(target, attribute)) {
        // The justification is saved around FromFeat, so the label keeps its own whatever the
        // feature brings.
        const std::uint8_t just = t->just;
        t->FromFeat(FeatureOver(*f, *t));
        t->just = just;
    }
    out.push_back(t);
}

// The symbol's texts as attributes of the target type, with the labels the type does not keep.
// False when the texts give no attribute set (the caller goes on with the copy of the symbol).
bool SymbolAttributes(const TMBCellElement& cell, std::uint16_t target, std::vector<TMBElement*>& out, TVQAtryb& set) {
    const std::vector<TMBElement*> parts = Parts(cell);
    std::vector<TMBElement*> used;
    std::string message;
    if (!vqi || !vqi->TextToAttributes(set, parts, target, used, message)) return false;
    // Options 2 and 17 of the target type tell whether it keeps these attributes. One that is not
    // kept is drawn as labels in out and then taken out of the set. Attribute 3 goes along with 2
    // as the second text of the same description.
    const bool keeps2 = rscLib->GetObjectTypeOption(target, 2) != 0;
    const bool keeps17 = rscLib->GetObjectTypeOption(target, 17) != 0;
    const TVQAtrybValue* v3 = set.Find(3);
    for (const auto& value : set.Values()) {
        // May be null when the value has no placement; attribute 17 then gets its label at the
        // symbol's origin, while attribute 2 gets no drawing.
        const TVQAtrybXYElement* first = value->GetPlacement(0);
        if (value->id == 17 && !keeps17 && !value->text.empty())
            AddLabel(out, cell, target, 17, value->text, first ? first->point : cell.origin);
        if (value->id == 2 && !keeps2 && first && first->HasAnchor() && vqObiekty) {
            DPoint2d a, b, leader[3];
            if (!vqObiekty->LayoutAnchoredDescription(a, b, leader, value->text, v3 ? v3->text : std::string(), 2,
                                                      first, &cell))
                continue;
            auto* line = new TMBLineElement();
            line->AssignMBEl(cell);
            line->Settype(MBK_LINESTRING);
            // The header copy brings the symbol's attributes along, and the leader line must not
            // repeat them.
            line->Deletemzatryb();
            line->obiekt_typid = target;
            // A leader whose first two points coincide within 1e-8 loses the first, so no
            // zero-length segment is drawn there: (0,0), (0,0), (5,0) becomes a line of two
            // points.
            const int from = rowneDPointXYeps(leader[0], leader[1], 1e-8) ? 1 : 0;
            for (int i = from; i < 3; ++i) line->add(leader[i]);
            if (const RscFeature* f = rscLib->GetFeature(target)) line->FromFeatMBEl(FeatureOver(*f, *line));
            out.push_back(line);
            if (v3) AddLabel(out, cell, target, 2, v3->text, b);
            if (!value->text.empty()) AddLabel(out, cell, target, 2, value->text, a);
        }
    }
    // The removals wait until the loop is over, because it walks the set's values and v3 comes
    // from the same set.
    if (!keeps2) {
        set.Remove(2);
        set.Remove(3);
    }
    if (!keeps17) set.Remove(17);
    return true;
}

// The symbol path; the point element it leaves (owned), and a result in result when it makes text.
TMBElement* SymbolPath(const TMBCellElement& cell, std::uint16_t target, bool textMode, std::vector<TMBElement*>& out,
                       size_t before, TMBElement*& result) {
    // At most one of the returned point and result is non-null. Both stay null when the symbol
    // gave just labels in out, or nothing usable. The order of the branches matters: "ODN" is
    // tried first in both modes, and text mode ends here, with a text or with an unchanged clone.
    const std::string name = SymbolName(cell);
    if (name == "ODN") result = LeaderLabel(cell);
    if (!result && textMode) {
        result = SymbolText(cell, name);
        return result ? nullptr : cell.Clone();
    }
    if (result) return nullptr;
    TMBElement* point = nullptr;
    const TMBCellDef* def = cell.Getcelldef();
    if (name == "PKT EW" || name == "PKT_EW" || name == "PIK") {
        point = SurveyPointSymbol(cell);
    } else if (IsPointType(target)) {
        point = CellFrom<TMBPunktElement>(cell, MBK_PUNKT);
    } else if (def && def->name != VQadGlobal().defaultCell) {
        point = cell.Clone();
    } else if (TMBCellElement* lib =
                   VQadGlobal().CellLibs().getCellInLibraryFile(name, nullptr, VQadGlobal().GetCellLibrary())) {
        // The library cell takes over as the definition, so the source's scale no longer applies
        // and is set back to 1. The kind MBK_CELL also matters later: Finish runs the full type
        // assignment for it even though the source is a symbol.
        auto* copy = static_cast<TMBCellElement*>(cell.Clone());
        copy->Setcelldef(lib);
        copy->scaleX = copy->scaleY = 1.0;
        copy->Settype(MBK_CELL);
        point = copy;
    } else if (Parts(cell).empty()) {
        point = cell.Clone();
    } else {
        TVQAtryb set;
        const bool converted = SymbolAttributes(cell, target, out, set);
        const RscTypeList layers = rscLib->GetLayerList(target);
        // The symbol itself is kept just when its texts gave no labels and the target has no layer
        // list. Otherwise point stays null and the labels, if there are some, are the whole
        // result.
        if (out.size() == before && layers.count <= 0) {
            TMBElement* copy = cell.Clone();
            // AssignMBEl after the dictionary feature lets the source's header have the last word.
            // The attributes read from the texts are assigned after it, or the header copy would
            // replace them with the source's own set.
            ApplyDictionaryFeature(*copy, target);
            copy->AssignMBEl(cell);
            if (converted && set.Count() > 0) copy->Assignmzatryb(&set);
            point = copy;
        }
    }
    if (point) KonwertujPunktLink2TVQAtryb(point);
    return point;
}

// Point path of ellipses and texts.
TMBElement* PointFrom(const TMBElement& src, std::uint16_t target) {
    TMBCellElement* p = IsPointType(target) ? MadeFrom<TMBPunktElement>(src, MBK_PUNKT)
                                            : MadeFrom<TMBCellElement>(src, MBK_SYMBOL);
    if (const auto* e = dynamic_cast<const TMBEllipseElement*>(&src)) p->Setorigin(e->centre);
    if (const TMBTextElement* t = AsText(&src)) {
        p->Setorigin(t->origin);
        // The text's old attributes go first, so the point starts with its number alone, taken
        // from the text's content and placed where the text stood.
        p->Deletemzatryb();
        p->Createmzatryb()->SetText(attrid::kPointNumber, t->text)->AddPlacementAt(t->origin, 0.0, 15);
    }
    return p;
}

// Line path: a copy of a line, or the stroked ellipse or arc.
TMBElement* LineFrom(const TMBElement& src) {
    const std::uint8_t k = src.Gettype();
    if (IsLine(k)) return src.Clone();
    if (k != MBK_ELLIPSE && k != MBK_ARC) return nullptr;
    auto* line = MadeFrom<TMBLineElement>(src, MBK_LINESTRING);
    DPoint2dVector pts;
    // A non-zero return means the stroking failed, and fewer than two points make no line. In both
    // cases the new line is freed here, as nobody else holds it yet.
    if (src.Stroke2Points(pts, 0.0, true, nullptr, nullptr, false) != 0 || pts.size() < 2) {
        delete line;
        return nullptr;
    }
    line->Assignp(pts);
    // The stroked line must not carry on the style name that came with the curve's data.
    line->DeleteAttrib(convlink::kStyleName);
    return line;
}

bool Degenerate(const TMBElement& src) {
    const auto* e = dynamic_cast<const TMBEllipseElement*>(&src);
    // Written as a negated "all is fine" so that NaN is caught too, since NaN > 0 is false. An
    // axis of 0 also counts as degenerate; elements without an ellipse class pass.
    return e && !(e->primary > 0 && e->secondary > 0 && std::isfinite(e->primary) && std::isfinite(e->secondary) &&
                  std::isfinite(e->centre.x) && std::isfinite(e->centre.y));
}

std::string RealText(double v) {
    char buf[40];
    // Fifteen significant digits hide the binary tail, so 0.1 stays "0.1". The dot then becomes
    // the host's decimal separator: 12.5 reads "12,5" where that is a comma.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = vcl::DecimalSeparator();
    return s;
}

void GiveType(TMBElement* el, std::uint16_t target) {
    auto* text = el->Gettype() == MBK_TEXT ? dynamic_cast<TMBTextElement*>(el) : nullptr;
    // Assigning a type can change the size and justification of a text. Its snap point is
    // therefore read first, and afterwards the origin is worked out again from it with the old
    // justification, so the text stays in place.
    const DPoint2d snap = text ? text->snapPoint() : DPoint2d{};
    const std::uint8_t just = text ? text->just : 0;
    // When there is no assigning object, or it returns 0, the type number is written directly, so
    // the element ends up with the target type either way.
    if (!vqObiekty || vqObiekty->AssignObjectType(target, 0, el) == 0) el->obiekt_typid = target;
    if (text) {
        text->just = just;
        text->snapPoint2Origin(snap, just);
    }
}

void Finish(TMBElement* el, const TMBElement& src, std::uint16_t target, std::uint16_t k1, std::uint16_t konstr,
            const TConversionOptions& options) {
    const std::uint8_t k = el->Gettype();
    const auto* cell = dynamic_cast<const TMBCellElement*>(el);
    const bool nullCell = k == MBK_SYMBOL && cell && cell->Getcelldef() && cell->Getcelldef()->name == "!!NULL";
    // Full type assignment restyles the element. It runs for non-symbol sources unless the
    // original look is to be kept, and in any case for library cells and the "!!NULL" symbol.
    // Otherwise only the type number changes, so a symbol with a real definition keeps its look.
    if ((!options.zachowSymb && !IsSymbol(src.Gettype())) || k == MBK_CELL || nullCell)
        GiveType(el, target);
    else
        el->obiekt_typid = target;
    // A code of 0 means none and leaves no attribute; the same holds for konstr below.
    if (k1 != 0) el->Createmzatryb()->SetText(16, std::to_string(k1));
    if (KeepsConstruction(target)) {
        if (konstr != 0) el->Createmzatryb()->SetText(116, std::to_string(konstr));
        if (auto b = convlink::Building(src)) {
            TVQAtryb* set = el->Createmzatryb();
            if (b->hasA) set->SetText(121, RealText(b->a));
            if (b->hasB) set->SetText(122, RealText(b->b));
            if (b->hasC) set->SetText(119, std::to_string(b->c));
            if (b->hasD) set->SetText(120, std::to_string(b->d));
        }
    }
    // Comes after GiveType on purpose: elements of this type take back the source's look and
    // layer, overwriting what the type assignment set.
    if (target == objtype::kOther) {
        el->color = src.color;
        el->style = src.style;
        el->weight = src.weight;
        el->warstwa = src.warstwa;
    }
    if (options.zachowImp && src.warstwa != 0) {
        // Layer numbers belong to one file, so the layer is carried over by name. Number 7 in the
        // source may be number 12 in the main drawing; a name not found there gives 0. This runs
        // last and overrides the layer set above.
        const std::string name = src.GetFile() ? src.GetFile()->WarImport().getWarNazwa(src.warstwa) : std::string();
        TMBFile* main = VQadGlobal().GetF();
        const TWarImportV::TWarRecord* w = main && !name.empty() ? main->WarImport().War(name, true, nullptr) : nullptr;
        el->warstwa = w ? w->number : 0;
    }
    el->Refresh();
}

}  // namespace

std::string SymbolName(const TMBElement& el) {
    const auto* cell = dynamic_cast<const TMBCellElement*>(&el);
    if (!cell) return {};
    if (!cell->name.empty() || !cell->Getcelldef()) return cell->name;
    return cell->Getcelldef()->name;
}

bool ElementStyleName(const TMBElement& el, const std::string& zeroName, std::string& out) {
    // A non-zero style number settles it: its host name is returned even when that is empty, and
    // the linkage is not read.
    if (el.style != 0) {
        out = vcl::Trim(VQadGlobal().StylID2Nazwa(el.style));
        return true;
    }
    if (auto s = convlink::StyleName(el)) {
        out = *s;
        return true;
    }
    out = zeroName;
    return !zeroName.empty();
}

TMBElement* ConvertElement(const TObiektowanieItem* rule, TMBElement* source, std::vector<TMBElement*>& out,
                           std::uint16_t target, std::uint16_t k1, std::uint16_t konstr, bool textMode,
                           const TConversionOptions& options) {
    // These checks come before out is touched, so a refused element leaves it as it was.
    if (!source || !rscLib || !rscLib->GetLayerParams(target) || !rscLib->GetFeature(target)) return nullptr;
    if (Degenerate(*source)) return nullptr;
    const std::uint8_t kind = source->Gettype();
    const auto* cell = IsSymbol(kind) ? dynamic_cast<const TMBCellElement*>(source) : nullptr;
    const size_t before = out.size();

    // Escarpment symbols: their tick lines join into one segment-coded line.
    if (cell && IsEscarpment(source->obiekt_typid) && cell->name == "SKARP") {
        TMBLineJezElement* ticks = nullptr;
        for (TMBElement* part : Parts(*cell)) {
            if (!IsPlainLineKind(part->Gettype())) continue;
            const auto* line = dynamic_cast<const TMBLineElement*>(part);
            if (!line) continue;
            // Lines of another type inside the symbol are not ticks; they are copied one by one
            // and later get the target type like the rest.
            if (!IsEscarpment(part->obiekt_typid)) {
                out.push_back(part->Clone());
                continue;
            }
            // The first tick supplies the header of the joined line. Each segment is added with
            // its own code from segwar, which is how one line can hold ticks of different kinds.
            if (!ticks) {
                ticks = new TMBLineJezElement();
                ticks->AssignMBEl(*part);
                ticks->Settype(MBK_LINEJEZ);
                ticks->SetComplexComponent(false);
            }
            for (int i = 0; i < line->segmentCount(); ++i) {
                DPoint2d seg[2];
                if (line->segment(i, seg[0], seg[1])) ticks->addSegment(seg, line->segwar(i));
            }
        }
        if (ticks) out.push_back(ticks);
    }

    TMBElement* result = nullptr;
    TMBElement* point = nullptr;
    if (cell) {
        point = SymbolPath(*cell, target, textMode, out, before, result);
    } else if ((kind == MBK_TEXT && IsPointType(target)) || (kind == MBK_ELLIPSE && target != objtype::kOther)) {
        point = PointFrom(*source, target);
    }
    if (!result && point) {
        result = point;
        point = nullptr;
        auto* c = dynamic_cast<TMBCellElement*>(result);
        // obrot is in degrees and the factor is pi/180, so 90 adds about 1.5708 to the angle. The
        // turn applies to a point or symbol, not to a text result, and not without a rule.
        if (rule && rule->obrot != 0 && c) c->SetAngle(c->angle + rule->obrot * 0.017453292519943295);
    }
    delete point;
    // Symbols never fall through to the line path, and elements already put in out make both
    // fallbacks unnecessary.
    if (!result && out.size() == before && !cell && kind != MBK_TEXT) result = LineFrom(*source);
    if (!result && out.size() == before && kind == MBK_TEXT) result = source->Clone();
    if (!result && out.size() == before) return nullptr;
    // Elements already in out take precedence: a single result made beside them, as after the
    // escarpment step above, is freed instead of added.
    if (out.size() == before)
        out.push_back(result);
    else
        delete result;
    for (size_t i = before; i < out.size(); ++i) {
        Finish(out[i], *source, target, k1, konstr, options);
    }
    return out.back();
}

TMBElement* TObiektowanieItem::Apply(std::vector<TMBElement*>& out, TMBElement* source,
                                     const TConversionOptions& options) const {
    if (!source) return nullptr;
    const std::uint8_t kind = source->Gettype();
    // Set by each criterion that was really tested and matched. A rule with no criterion switched
    // on therefore converts nothing, rather than everything.
    bool applied = false;
    if (uWarstwa) {
        const std::string name = source->GetFile() ? source->GetFile()->WarImport().getWarNazwa(source->warstwa) : "";
        if (name != warstwa) return nullptr;
        applied = true;
    }
    if (uTyp) {
        const std::uint8_t t = static_cast<std::uint8_t>(typ);
        // Line kinds match each other, and so do symbol kinds: a rule for 3 accepts a source of
        // 11, and a rule for 2 accepts 35. Other kinds must be equal, so 17 accepts just 17.
        if (!((IsLine(t) && IsLine(kind)) || (IsSymbol(t) && IsSymbol(kind)) || typ == kind)) return nullptr;
        applied = true;
    }
    if (uKolor) {
        if (source->color != kolor) return nullptr;
        applied = true;
    }
    if (uGrubosc) {
        if (int(source->weight) != int(grubosc)) return nullptr;
        applied = true;
    }
    if (uStyl) {
        // Style number 0 is the solid style "0"; another name only through the element's own linkage.
        if (source->style != 0) {
            if (vcl::Trim(VQadGlobal().StylID2Nazwa(source->style)) != styl) return nullptr;
        } else if (styl != "0") {
            auto own = convlink::StyleName(*source);
            if (!own || *own != styl) return nullptr;
        }
        applied = true;
    }
    // For a non-symbol this criterion is passed over and does not count as applied. A rule with
    // cell name and colour can still take a line of that colour; one with the cell name alone
    // cannot.
    if (uCellNm && IsSymbol(kind)) {
        const auto* c = dynamic_cast<const TMBCellElement*>(source);
        // Only the element's name is trimmed and upper-cased, so cellNm must already be stored in
        // that form to match.
        if (!c || vcl::UpperCase(vcl::Trim(c->name)) != cellNm) return nullptr;
        applied = true;
    }
    if (!applied) return nullptr;
    return ConvertElement(this, source, out, obiekt, pochK1, konstr, false, options);
}
