#pragma once
// Detaching building additions from their group: the joining tool's picks and selection, every
// listed element then leaves its group.
#include "tools/buildings/dodajdodatki.h"

class TMBToolUsunDodatki : public TMBToolDodajDodatki {
public:
    explicit TMBToolUsunDodatki(TToolsWindow* form = nullptr);
    int Restart() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    void ApplyGroup() override;
};
