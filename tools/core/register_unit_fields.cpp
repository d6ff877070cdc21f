/*
 * Builds the two labelled combos and refills them from string lists. The widgets get the given
 * parent, which owns them, so the struct only carries pointers and can be copied freely.
 */
#include "tools/core/register_unit_fields.h"

#include <QBoxLayout>
#include <QLabel>

#include "tools/core/drop_down_combo.h"
#include "tools/core/register_lists.h"

TRegisterUnitFields TRegisterUnitFields::Add(QWidget* parent, QBoxLayout* layout, std::function<void()> onDropDown) {
    TRegisterUnitFields f;
    layout->addWidget(new QLabel(QStringLiteral("Obręb [GUS]:"), parent));
    f.precinct = new QComboBox(parent);
    f.precinct->setObjectName(QStringLiteral("ObrebCmB"));
    f.precinct->setEditable(true);
    layout->addWidget(f.precinct);
    layout->addWidget(new QLabel(QStringLiteral("Jedn. Rej. [format SWDE]:"), parent));
    auto* unit = new TDropDownComboBox(parent);
    unit->OnDropDown = std::move(onDropDown);
    unit->setObjectName(QStringLiteral("JRCmB"));
    unit->setEditable(true);
    layout->addWidget(unit);
    f.unit = unit;
    return f;
}

void TRegisterUnitFields::ShowPrecincts(const std::vector<std::string>& precincts) const {
    precinct->clear();
    for (const std::string& p : precincts) precinct->addItem(QString::fromStdString(p));
    // The first item added to an empty combo becomes current and shows its text, so the text is
    // cleared after the loop.
    precinct->setEditText(QString());
}

void TRegisterUnitFields::ShowUnitsOfPrecinct() const {
    std::vector<std::string> units;
    FillRegisterUnitList(units, precinct->currentText().toStdString());
    // Read before clear(), which would wipe it, and put back after the items are added.
    const QString typed = unit->currentText();
    unit->clear();
    for (const std::string& u : units) unit->addItem(QString::fromStdString(u));
    unit->setEditText(typed);
}
