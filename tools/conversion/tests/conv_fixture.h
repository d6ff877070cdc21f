/*
 * Supplies conversion tests with an in-memory dictionary and builders for imported drawings. SetUp
 * installs the dictionary and fills it with types; a test then attaches drawings through Ref,
 * stores elements in them with Add or Symbol, and runs a rule or a whole conversion with the
 * shared options. The fixture owns the reference drawings while the main drawing only has them
 * attached, so TearDown detaches them first.
 */
#pragma once
// The plug-in attached with a small dictionary for the object conversion: a few object types with
// their allowed kinds, K1 origins, wall constructions and cell names as K1 codes; a main drawing
// with reference drawings in slots.
#include <map>
#include <memory>
#include <vector>

#include "tools/conversion/conversion_options.h"
#include "tools/tests/fixture_parts.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "tools/conversion/obiektowanie_item.h"
#include "tools/tests/plugin_fixture.h"

// Answers from maps that a test may change at any moment, even between two conversions.
class ConvDictionary : public TypeTableDictionary {
public:
    std::map<int, std::uint16_t> byCode;
    // Keyed by type and attribute. A missing pair answers 1, so a test enters only the exceptions,
    // such as {1001, 17} = 0.
    std::map<std::pair<std::uint16_t, std::uint16_t>, int> options;
    std::uint16_t chosen = 0;

    // Fills both the layer and the feature table; a second call for the same type replaces its
    // entries.
    void AddType(std::uint16_t t, bool symbols, bool lines, bool texts, int color = 1) {
        RscLayerParams p;
        p.objectType = t;
        p.name = "typ " + std::to_string(t);
        p.symbols = symbols;
        p.lines = lines;
        p.texts = texts;
        layers[t] = p;
        RscFeature f;
        f.color = color;
        f.weight = 2;
        f.style = 0;
        features[t] = f;
    }
    std::uint16_t GetObjectTypeByCode(int k1) override {
        auto it = byCode.find(k1);
        return it == byCode.end() ? 0 : it->second;
    }
    int GetObjectTypeOption(std::uint16_t t, std::uint16_t a) override {
        auto it = options.find({t, a});
        return it == options.end() ? 1 : it->second;
    }
    RscTypeList GetLayerList(std::uint16_t) override { return {}; }
    const RscFeature* GetDescriptionFeature(std::uint16_t t, std::uint16_t) override { return GetFeature(t); }
    // Attribute 15 has names for 1 to 14 except 3, and attribute 116 for 1 to 3; any other code
    // gives an empty string.
    std::string FormatAttribute(std::uint16_t attribute, int code, int) override {
        if (attribute == 15 && code >= 1 && code <= 14 && code != 3) return "poch " + std::to_string(code);
        if (attribute == 116 && code >= 1 && code <= 3) return "konstr " + std::to_string(code);
        return {};
    }
    std::uint16_t ChooseLayer(std::uint16_t) override { return chosen; }
};

class ConvTest : public PluginTest, protected WithTestDictionary {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        VQadGlobal().View(0);
        UseDictionary(dictionary);
        UseDomainPort(dictionary);
        // The colour is the type modulo 200, which differs for each of these types (1001 gives 1,
        // 1928 gives 128), so a result's colour shows where it came from.
        for (std::uint16_t t : {1001, 1060, 1072, 1900, 1902, 1915, 1928, 1850})
            dictionary.AddType(t, true, true, true, static_cast<int>(t % 200));
        dictionary.AddType(1500, true, true, false, 5);  // no texts
        dictionary.AddType(1600, true, false, true, 6);  // no lines
        dictionary.byCode = {{4321, 1915}};
    }
    void TearDown() override {
        // Every slot is emptied while refs still holds the files, so the drawing is not left
        // pointing at destroyed ones.
        for (int s = 1; s <= 255; ++s) drawing.DetachReference(s);
        RestoreDictionary();
        PluginTest::TearDown();
        VQadGlobal().CloseView(0);
    }
    // A reference drawing in a slot, with its import layers.
    TMBFile& Ref(int slot, const std::string& name = "ref.dgn") {
        // Held by pointer, so the returned reference stays valid when later calls make the vector
        // grow.
        refs.push_back(std::make_unique<TMBFile>(TMBFile::Reference));
        TMBFile& f = *refs.back();
        f.name = name;
        drawing.AttachReference(slot, &f);
        return f;
    }
    // Takes over the element: when the file refuses it (position 0) it is deleted here, and the
    // caller must not touch it again.
    static filefposTYP Add(TMBFile& f, TMBElement* el) {
        const filefposTYP p = f.addElement(el, nullptr, false);
        if (!p) delete el;
        return p;
    }
    static TMBLineElement* Line(std::vector<DPoint2d> pts, std::uint8_t color = 3, std::uint8_t kind = MBK_LINESTRING) {
        auto* l = new TMBLineElement(kind);
        for (const DPoint2d& p : pts) l->add(p);
        l->color = color;
        return l;
    }
    static TMBTextElement* Text(const std::string& s, DPoint2d at, std::uint8_t color = 4) {
        auto* t = new TMBTextElement();
        t->text = s;
        t->origin = at;
        t->color = color;
        return t;
    }
    static TMBEllipseElement* Circle(DPoint2d c, double r) {
        auto* e = new TMBEllipseElement();
        e->centre = c;
        e->primary = e->secondary = r;
        e->color = 7;
        return e;
    }
    // A symbol and its parts stored after it.
    static filefposTYP Symbol(TMBFile& f, const std::string& name, DPoint2d at, std::vector<TMBElement*> parts,
                              std::uint16_t type = 0) {
        auto* c = new TMBCellElement(MBK_CELL);
        c->name = name;
        c->origin = at;
        c->obiekt_typid = type;
        // The count includes the symbol itself: two parts give 3.
        c->partCount = static_cast<std::uint16_t>(parts.size() + 1);
        // The head is stored first so that its parts take the positions after it; tests reach the
        // first part as the returned position + 1.
        const filefposTYP p = Add(f, c);
        for (TMBElement* part : parts) {
            // Marked as a component before it is stored, so the file never holds it as an element
            // of its own.
            part->SetComplexComponent(true);
            c->parts.push_back(Add(f, part));
        }
        return p;
    }
    static std::vector<TMBElement*> Live(const TMBFile& f) { return LiveElements(f); }
    // Sets the target only. A rule without a filter matches nothing, so a test has to switch one
    // on before applying it.
    static TObiektowanieItem Rule(std::uint16_t target) {
        TObiektowanieItem r;
        r.obiekt = target;
        return r;
    }
    ConvDictionary dictionary;
    std::vector<std::unique_ptr<TMBFile>> refs;
    TConversionOptions options;
};
