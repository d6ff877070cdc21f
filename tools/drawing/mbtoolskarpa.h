#pragma once
// The escarpment tool "ccplace skarpa icon": hachure between a top and a bottom edge, driven by
// the tools window's bar skarpaTB. First home: identity, the pick mode, the spacing question and
// the operations the bar calls; the edges and ticks come with the escarpment's own work.
#include "mbvqtool.h"

class TMBToolSkarpa : public TMBVqTool {
public:
    enum class PickMode { Top, Bottom, Remove };

    TMBToolSkarpa();

    int Restart() override;

    // The pick mode of the pressed button of the bar's group (top, bottom, remove).
    void SelectPickMode();
    // Asks for the spacing until it is a number of 0 or more; Cancel keeps it.
    void AskSpacing();
    void Compute();
    void Accept();

    PickMode pickMode = PickMode::Top;
    double spacing = 0.0;  // 0: the computed one
};
