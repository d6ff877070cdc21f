/*
 * Lets a test draw cells, texts and shapes, run the clean-up on them and read back attributes and
 * findings. The Add functions return the element's position in the drawing, and the reading
 * helpers take that position. Dictionary questions go through rscLib, which SetUp() points at the
 * fixture's own RegisterDictionary. A test therefore fills that dictionary's tables before it
 * starts the code under test.
 */
#pragma once
// The clean-up window's register-preparation buttons over a small drawing made by the test, with a
// dictionary that answers the label questions from the test's own tables.
#include <optional>

#include "tools/tests/test_cleanup_fixture.h"
#include "vqad/vqmodel/vqatryb.h"

class RegisterDictionary : public CleanupDictionary {
public:
    std::map<std::uint16_t, std::vector<int>> typesOfAttribute;        // attribute -> object types
    std::map<std::pair<int, int>, std::uint16_t> textType;              // (type, attribute) -> text type
    std::map<std::uint16_t, std::vector<std::uint16_t>> labels;         // object type -> label types
    std::set<std::uint16_t> described;                                  // label types with an "extra" list
    // Every text given to FillIdList(), in order, including those that matched no attribute.
    std::vector<std::string> queries;

    // Nothing is parsed: the whole text is compared with the query built for each attribute in the
    // table, so a change in spacing or case finds nothing. An unknown query still succeeds, with
    // an empty list. The types come back in the order the test stored them, whatever the "order
    // by" says.
    bool FillIdList(const std::string& sql, std::vector<int>& ids) override {
        queries.push_back(sql);
        ids.clear();
        for (const auto& [attribute, types] : typesOfAttribute)
            if (sql == "select OBIEKT_NR_W from ULMA4.MZ_ATRYB_VEDUZOR_OPISOW where MZATRYBUT_ID = " +
                           std::to_string(attribute) + " order by OBIEKT_NR_W")
                ids = types;
        return true;
    }
    std::uint16_t GetAttributeTextType(std::uint16_t type, std::uint16_t attribute) override {
        // A pair that the test did not enter answers 0.
        auto it = textType.find({type, attribute});
        return it == textType.end() ? 0 : it->second;
    }
    RscTypeList GetDescriptionLayer(std::uint16_t type) override {
        RscTypeList l;
        if (auto it = labels.find(type); it != labels.end()) {
            l.types = it->second;
            // The count is kept apart from the vector and has to agree with its size.
            l.count = static_cast<int>(l.types.size());
        }
        return l;
    }
    RscTypeList GetObjectTypeExtra(std::uint16_t type) override {
        RscTypeList l;
        if (described.count(type)) {
            l.count = 1;
            l.types = {1};
        }
        return l;
    }
    std::string GetObjectTypeName(std::uint16_t type) override { return "typ " + std::to_string(type); }
};

class RegisterTest : public CleanupTest {
public:
    void SetUp() override {
        CleanupTest::SetUp();
        // Comes after the base class's SetUp(), so that this dictionary replaces whatever was set
        // there.
        rscLib = &labels;
    }

    // A point has a class of its own, while the other kinds share the cell class and differ by the
    // kind passed in. The local element is destroyed on return, so callers must go on with the
    // returned position.
    std::uint32_t AddCell(DPoint2d at, std::uint16_t type, const std::string& name = {}, int kind = MBK_SYMBOL) {
        std::unique_ptr<TMBCellElement> c(kind == MBK_PUNKT ? new TMBPunktElement() : new TMBCellElement(kind));
        c->origin = at;
        c->name = name;
        c->obiekt_typid = type;
        c->Refresh();
        return drawing.addElement(c.get());
    }
    std::uint32_t AddText(DPoint2d at, const std::string& text, std::uint16_t type, double angle = 0.0) {
        TMBTextElement t;
        t.origin = at;
        t.text = text;
        t.obiekt_typid = type;
        t.SetAngle(angle);
        t.height = 1.0;
        t.width = 0.5;
        t.Refresh();
        return drawing.addElement(&t);
    }
    std::uint32_t AddShape(const MBRange& r, std::uint16_t type) {
        TMBLineElement l(MBK_SHAPE);
        l.Prostokat(r);
        l.obiekt_typid = type;
        l.Refresh();
        return drawing.addElement(&l);
    }
    // Starts as the single point (x0, y0) and is then widened to take in the second corner.
    static MBRange Box(double x0, double y0, double x1, double y1) {
        MBRange r(DPoint2d{x0, y0});
        r.RangeUnion(DPoint2d{x1, y1});
        return r;
    }
    TMBElement* El(std::uint32_t pos) { return drawing.getElement(pos); }
    // Null when the element is not a text, so a test can also use it to check the kind.
    TMBTextElement* Text(std::uint32_t pos) { return dynamic_cast<TMBTextElement*>(drawing.getElement(pos)); }
    // A deleted element can still be found at its position, so both the pointer and the flag are
    // checked.
    bool Alive(std::uint32_t pos) { return El(pos) && !El(pos)->IsDeleted(); }
    // The attribute's text, nullopt when absent.
    std::optional<std::string> Attr(std::uint32_t pos, std::uint16_t id) {
        const TMBElement* e = El(pos);
        const TVQAtrybValue* v = e && e->Hasmzatryb() ? e->Getmzatryb()->Find(id) : nullptr;
        return v ? std::optional<std::string>(v->text) : std::nullopt;
    }
    // Gives the attribute record itself, for checks beyond its text. Null when the element, its
    // attributes or this one attribute is absent.
    const TVQAtrybValue* Value(std::uint32_t pos, std::uint16_t id) {
        const TMBElement* e = El(pos);
        return e && e->Hasmzatryb() ? e->Getmzatryb()->Find(id) : nullptr;
    }
    // One entry for each finding, in their order, so a code reported twice appears twice.
    std::vector<int> Codes() {
        std::vector<int> out;
        for (const FakeFinding& f : Findings()) out.push_back(f.code);
        return out;
    }
    // Positions reported with a code.
    std::vector<std::uint32_t> Reported(int code) {
        // Positions of all findings with the code are joined in order, and repeats are kept.
        std::vector<std::uint32_t> out;
        for (const FakeFinding& f : Findings())
            if (f.code == code) out.insert(out.end(), f.positions.begin(), f.positions.end());
        return out;
    }

    RegisterDictionary labels;
};
