/*
 * Decides whether edited attribute values may be stored and writes them one at a time into a
 * TVQAtryb set. CheckAttributeValues reads through a callback and writes to no set, while
 * StoreAttributeValue updates both the set and the remembered values handed to it.
 * AttributeChanged then tells, for one attribute, whether a set differs from its copy.
 */
#include "tools/attributes/attr_store.h"

#include <cmath>

#include "tools/core/object_codes.h"
#include "resbank/rsc_abstract.h"
#include "vcl/text_to_float.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Stops at the first refusal, in the order year, walls, function, storeys, underground storeys. An
// empty year is accepted, and empty storeys end the checks before the underground ones are read.
std::string CheckBuilding(const TEditorReader& value, int currentYear, bool& storeysEmpty) {
    storeysEmpty = false;
    if (const std::string year = value(120); !year.empty()) {
        int y = -1;
        if (!vcl::TryStrToInt(year, y) || y == -1) return "Nieprawidłowa wartość roku !";
        if (y < 1000 || y > currentYear)
            return "Nieprawidłowy rok (musi być czterocyfrowy i nie może wybiegać w przyszłość) !";
    }
    if (value(116) == "0") return "Wybierz materiał ścian budynku !";
    if (value(117) == "0") return "Wybierz funkcję budynku !";
    const std::string storeys = value(118);
    if (storeys.empty()) {
        storeysEmpty = true;
        return {};
    }
    // 2.5 leaves a fraction of 0.5 and passes; 2.3 fails on its fraction and 0.5 on being below 1.
    // A text that is no number reads as 0 and fails too.
    const double n = vcl::TextToFloatDef(storeys, 0.0);
    const double frac = n - std::floor(n);
    if ((frac != 0.0 && frac != 0.5) || n < 1)
        return "Nieprawidłowa wartość atrybutu 'Ilość kondygnacji' - dopuszczalne - liczba całkowita 1...n (+ 0.5 "
               "dla poddasza) !";
    const std::string under = value(119);
    if (under.empty()) return {};
    const double u = vcl::TextToFloatDef(under, 0.0);
    if (u - std::floor(u) != 0.0 || u < 0)
        return "Nieprawidłowa wartość atrybutu 'Ilość kondygnacji podziemnych' - dopuszczalne - liczba całkowita "
               "0...n !";
    return {};
}

bool HasPlacements(const TVQAtrybValue* v) { return v && v->PlacementCount() > 0; }

}  // namespace

std::string CheckAttributeValues(const std::string& group, const TEditorReader& value, int currentYear) {
    if (group == "BUDYNEK") {
        // Empty storeys end the building checks only: elevations and the signature are still checked.
        bool storeysEmpty = false;
        if (std::string m = CheckBuilding(value, currentYear, storeysEmpty); !m.empty()) return m;
    }
    const std::string upperText = value(2);
    // A missing lower elevation reads as -999999 and so does not exceed an ordinary upper one.
    // Equal values pass; lower 102 with upper 101.5 is refused.
    const double upper = vcl::TextToFloatDef(upperText, -999999.0);
    const double lower = vcl::TextToFloatDef(value(3), -999999.0);
    if (!upperText.empty() && lower > upper) return "Rzędna dolna jest większa od rzędnej górnej !";
    return {};
}

bool StoreAttributeValue(TVQAtryb& set, const TAttrDefinition& d, std::string e, const std::string& group,
                         std::uint16_t t, TRememberedValues& remembered, TRscAbstract* rsc) {
    const std::uint16_t a = d.id;
    TVQAtrybValue* v = set.get(a);
    if (e.empty()) e = d.defWartosc;
    // "Bd - Brak danych" stands for the default, except in the dictionaries of 15 and 16.
    if (d.typ == "SLO_ID" && e == "0" && a != 15 && a != 16) e = d.defWartosc;
    // Done before the comparison with the default and before the dictionary's formatting, so
    // defaults are remembered too, and elevations in the form the editor gave.
    remembered[RememberKey(t, a)] = e;

    constexpr double kNone = -1999999999.0;
    // STRING values compare as text, the others as numbers, so "2.0" equals a default of "2".
    const bool same = (e.empty() && d.defWartosc.empty()) || (d.typ == "STRING" && e == d.defWartosc) ||
                      (d.typ != "STRING" && vcl::TextToFloatDef(e, kNone) == vcl::TextToFloatDef(d.defWartosc, kNone));
    // Back at its default, a value goes unless its description is placed: then it stays, at the default.
    if (v && same) {
        if (!HasPlacements(v)) {
            set.Remove(a);
            v = nullptr;
        } else if (v->text != d.defWartosc) {
            v->text = d.defWartosc;
            return true;
        }
    }
    if (same) {
        // These two attributes stay in the set even at their default, so one just removed above is
        // written again.
        if ((group == "1123" && a == 1) || (group == "BUDYNEK" && a == attrid::kFunction)) {
            set.SetText(a, e);
            return true;
        }
        return false;
    }
    constexpr double kNoNumber = -3.4028234663852886e38;
    if ((a == 2 || a == 3) && rsc && vcl::TextToFloatDef(e, kNoNumber) != kNoNumber)
        e = rsc->FormatDictionaryValue(e, t);
    set.SetText(a, e);
    return true;
}

// Only presence and text count; a difference in placements alone is not reported.
bool AttributeChanged(const TVQAtryb& set, const TVQAtryb& copy, std::uint16_t attribute) {
    const TVQAtrybValue* a = set.get(attribute);
    const TVQAtrybValue* b = copy.get(attribute);
    if (!a && !b) return false;
    if (!a || !b) return true;
    return a->text != b->text;
}
