#pragma once
// A pure shift in place of the coordinate library (northing first, as the library takes points).
#include "meridian/abstract_mrdn.h"

namespace vqtest {

class ShiftMrdn : public AbstractMRDN {
public:
    ShiftMrdn(double dx, double dy) : dx_(dx), dy_(dy) {}
    int SetSystems(int, int) override { return 0; }
    int TransformPoint(double first, double second, double* outFirst, double* outSecond) override {
        *outFirst = first + dy_;
        *outSecond = second + dx_;
        return 0;
    }
    void ChosenSystems(int* s, int* t) const override { *s = *t = 0; }
    int ChooseSystems(int, const char*) override { return 0; }

private:
    double dx_, dy_;
};

}  // namespace vqtest
