#pragma once
// The precinct and register-unit fields of a building or parcel: "Obręb [GUS]:" `ObrebCmB` and
// "Jedn. Rej. [format SWDE]:" `JRCmB`, both editable; the unit combo offers the units of the typed
// precinct when it drops down.
#include <functional>
#include <string>
#include <vector>

class QBoxLayout;
class QComboBox;
class QWidget;

struct TRegisterUnitFields {
    QComboBox* precinct = nullptr;
    QComboBox* unit = nullptr;

    // Labels and combos added to the layout in that order; onDropDown runs before the unit list opens.
    static TRegisterUnitFields Add(QWidget* parent, QBoxLayout* layout, std::function<void()> onDropDown);
    // The precinct list as the combo's items, its text cleared.
    void ShowPrecincts(const std::vector<std::string>& precincts) const;
    // The unit combo's items := the register units of the typed precinct; the typed unit stays.
    void ShowUnitsOfPrecinct() const;
};
