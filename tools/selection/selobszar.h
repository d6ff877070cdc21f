#pragma once
// "select area": two data points span a rectangle whose elements the selection window selects; the
// rectangle follows the cursor between them, drawn in the view's dynamics, never in the drawing.
#include <functional>
#include <memory>

#include "numerix/dpoint.h"
#include "vqad/tools/tool.h"

class TMBLineElement;

class TMBToolSelObszar : public TMBTool {
public:
    enum class State { FirstCorner, SecondCorner };
    using SelectFn = std::function<bool(TMBLineElement* shape)>;

    // select runs on the finished rectangle (the selection window's SelectInShape).
    explicit TMBToolSelObszar(SelectFn select);
    ~TMBToolSelObszar() override;

    int Start() override;
    void DataPoint(DPoint3d* p) override;
    void Generate(DPoint3d* p, int mode) override;
    void Reset() override;

    State GetState() const { return state_; }
    // The rubber-band rectangle of the last dynamics (null before the first).
    const TMBLineElement* RubberBand() const { return band_.get(); }

private:
    void Enter(State s);
    void UpdateBand(const DPoint3d& cursor);

    SelectFn select_;
    State state_ = State::FirstCorner;
    DPoint3d first_;
    std::unique_ptr<TMBLineElement> band_;
};
