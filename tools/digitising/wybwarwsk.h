#pragma once
// "wybierz warstwe": the type of the object pointed at, or the number keyed in, becomes the active
// object type with its placing command.
#include "tools/core/mbvqtool.h"

class TToolsWindow;

class TMBWybWarWsk : public TMBVqTool {
public:
    explicit TMBWybWarWsk(TToolsWindow* form = nullptr);
    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    void DataPoint(DPoint3d* p) override;
};

// The object type of a "wybierz warstwe" key-in: the last word as an integer in 1..65535, else 0.
int KeyInObjectType(const std::string& keyin);
