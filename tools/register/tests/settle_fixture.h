#pragma once
// Parcels and land-use contours drawn by the test, a dictionary that knows a few land uses, and
// the settlement's marks read back from the drawing.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/tests/parcel_grid.h"
#include "tools/tests/plugin_fixture.h"
#include "resbank/rsc_dictionary.h"
#include "vqad/vqmodel/vqatryb.h"

// Land uses R, Ł, Ps and classes IIIa, IV, V; R goes with IIIa and IV, Ł with IV and V.
class LandUseDictionary : public rsc::TRscDictionary {
public:
    std::set<std::string> uses{"R", "Ł", "Ps"}, classes{"IIIa", "IV", "V"};
    std::set<std::pair<std::string, std::string>> pairs{{"R", "IIIa"}, {"R", "IV"}, {"Ł", "IV"}, {"Ł", "V"}};
    std::string GetLandUseList() override { return "R\r\nŁ\r\nPs"; }
    std::string GetLandClassList() override { return "IIIa\r\nIV\r\nV"; }
    bool CheckLandUse(const std::string& u) override { return uses.count(u) != 0; }
    bool CheckLandClass(const std::string& c) override { return c.empty() || classes.count(c) != 0; }
    bool CheckLandUseCombination(const std::string& u, const std::string& c) override {
        return CheckLandUse(u) && (c.empty() || pairs.count({u, c}) != 0);
    }
    // "use/class", or a use followed by its class.
    bool ParseLandUseLabel(const std::string& label, std::string& u, std::string& c) override {
        std::string a = label, b;
        if (auto slash = label.find('/'); slash != std::string::npos) {
            a = label.substr(0, slash);
            b = label.substr(slash + 1);
        } else {
            a.clear();
            for (const auto& known : uses)
                if (label.rfind(known, 0) == 0 && known.size() > a.size()) a = known;
            b = label.substr(a.size());
        }
        if (!CheckLandUse(a) || !CheckLandClass(b)) return false;
        u = a;
        c = b;
        return true;
    }
};

class SettleTest : public PluginTest {
protected:
    void SetUp() override {
        setenv("VQAD_MAIN_DIR", dir.path().c_str(), 1);
        PluginTest::SetUp();
        saved = rscLib;
        rscLib = &dictionary;
    }
    void TearDown() override {
        rscLib = saved;
        PluginTest::TearDown();
        unsetenv("VQAD_MAIN_DIR");
    }
    // A closed rectangle of lines of a type.
    void Rect(std::uint16_t type, double x0, double y0, double x1, double y1) {
        parcelgrid::AddLine(drawing, type, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    }
    filefposTYP Label(std::uint16_t type, double x, double y, const std::string& text) {
        return parcelgrid::AddText(drawing, type, {x, y}, text);
    }
    const TMBTextElement* Text(filefposTYP pos) const {
        return dynamic_cast<const TMBTextElement*>(drawing.getElement(pos));
    }
    std::string Attr(filefposTYP pos, std::uint16_t id) const {
        const TMBElement* e = drawing.getElement(pos);
        const TVQAtrybValue* v = e && e->Getmzatryb() ? e->Getmzatryb()->Find(id) : nullptr;
        return v ? v->text : "<none>";
    }
    std::vector<TVQadKlasouz> LandUse(filefposTYP pos) const {
        std::vector<TVQadKlasouz> out;
        vqObiekty->ReadLandUse(drawing.getElement(pos), out);
        return out;
    }
    // Texts of the markers (type 1901) in the drawing, in order.
    std::vector<std::string> Markers() const {
        std::vector<std::string> out;
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const auto* t = Text(p); t && !t->IsDeleted() && t->Getobiekt_typid() == 1901) out.push_back(t->text);
        return out;
    }
    std::filesystem::path Tmp(const std::string& file) const { return dir / "tmp" / file; }

    LandUseDictionary dictionary;
    TRscAbstract* saved = nullptr;
};
