/*
 * Runs a two-click rectangle tool as a small state machine. Start enters the first-corner state;
 * the first data point stores the corner and moves on, cursor movement redraws the band, and the
 * second data point hands the rectangle to the callback and starts over. Enter is the one place
 * where the state and its handlers change, so they stay in step.
 */
#include "tools/selection/selobszar.h"

#include "vqad/model/mb_line.h"
#include "vqad/state/global.h"

TMBToolSelObszar::TMBToolSelObszar(SelectFn select) : select_(std::move(select)) {
    name = "select area";
    caption = "Wybierz w obszarze";
    commandId = 0;
    VQadGlobal().RegisterZewnTool(this);
}

// Undoes the constructor's registration, so the global state does not keep a pointer to a
// destroyed tool.
TMBToolSelObszar::~TMBToolSelObszar() { VQadGlobal().UnRegisterZewnTool(this); }

// Handlers of each state, installed in one place; the reset is the tool's own.
void TMBToolSelObszar::Enter(State s) {
    state_ = s;
    OnReset = nullptr;
    OnElementAccepted = nullptr;
    switch (s) {
        case State::FirstCorner:
            band_.reset();
            OnDynamics = nullptr;
            break;
        case State::SecondCorner:
            OnDynamics = [this](DPoint3d* p, int mode) { Generate(p, mode); };
            break;
    }
    OnDataPoint = [this](DPoint3d* p) { DataPoint(p); };
}

int TMBToolSelObszar::Start() {
    SetCursor(crSelectArea);
    Enter(State::FirstCorner);
    return 0;
}

void TMBToolSelObszar::DataPoint(DPoint3d* p) {
    if (!p) return;
    if (state_ == State::FirstCorner) {
        first_ = *p;
        Enter(State::SecondCorner);
        return;
    }
    // Rebuilt from the click itself, so the result does not depend on an earlier cursor movement.
    UpdateBand(*p);
    // The callback may use the shape only during the call, since Start below frees the band.
    if (select_) select_(band_.get());
    Start();
}

void TMBToolSelObszar::UpdateBand(const DPoint3d& cursor) {
    MBRange r(first_.x, first_.y, cursor.x, cursor.y);
    // Lets the corners come in any order: (8,2) then (3,6) gives origin (3,2), width 5 and height
    // 4.
    r.normalize();
    if (!band_) band_ = std::make_unique<TMBLineElement>(MBK_SHAPE);
    band_->Prostokat(DPoint3d{r.xlow, r.ylow, 0.0}, r.xhigh - r.xlow, r.yhigh - r.ylow);
    band_->Refresh();
}

void TMBToolSelObszar::Generate(DPoint3d* p, int mode) {
    if (!p || state_ != State::SecondCorner) return;
    UpdateBand(*p);
    band_->Draw2Buff(view, mode);
}

void TMBToolSelObszar::Reset() { StartDefaultCommand(view); }
