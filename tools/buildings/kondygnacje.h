#pragma once
// Additional storeys of a part of a building: a value of attributes 1200-1299 of the building
// element (1072), an optional one-letter function code and a number of storeys in steps of 0.5,
// placed on the map by the attribute description tool.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tools/core/mbvqtool.h"

class TToolsWindow;
class TVQAtryb;

namespace kondygnacje {
// Nothing when the text is a valid storeys value, else the message that refuses it. The function
// check answers for a text beginning with something other than a decimal digit.
std::optional<std::string> StoreysError(const std::string& text,
                                        const std::function<bool(const std::string&)>& functionValid);
// The attribute id for a new value: the picked one when it is a storeys attribute, else the lowest
// of 1200-1299 that the set lacks once values without a placement are dropped; 0 when all are taken.
std::uint16_t ChooseAttribute(TVQAtryb& set, int pickedAttribute);
}  // namespace kondygnacje

class TMBModifyDodatkkondygn : public TMBVqTool {
public:
    explicit TMBModifyDodatkkondygn(TToolsWindow* form = nullptr);
    int Restart() override;
    void DataPoint(DPoint3d* p) override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;

    // Who places the accepted value (the attribute description tool); tests listen here.
    using DescriptionStarter = std::function<int(TMBElement* building, std::uint16_t attrId, const std::string& text,
                                                 const std::string& returnTool, TVFrm* view, TMBFile* drawing)>;
    static void SetDescriptionStarter(DescriptionStarter starter);
};
