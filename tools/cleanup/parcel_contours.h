#pragma once
// "Znajdź kontury": a click finds the parcel outline at the point in the graphic database, draws it
// (object type 2418) and the land-use contours of that parcel (2419). The finder is made on the first
// click and kept for the window's life.
#include <memory>
#include <string>

#include "numerix/dpoint.h"
#include "tools/core/pick_holder.h"

class TCleanupRun;
class TGrafDB;

class TParcelContourSearch {
public:
    enum class State { Idle, Picking };
    TParcelContourSearch();
    ~TParcelContourSearch();
    TParcelContourSearch(const TParcelContourSearch&) = delete;
    TParcelContourSearch& operator=(const TParcelContourSearch&) = delete;

    // Starts the pick; each change is one undo step under the caption. False when the host offers
    // no pick.
    bool Start(std::string caption);
    State GetState() const { return pick_.Picking() ? State::Picking : State::Idle; }
    // One click: 1 when an outline was found (the pick ends), else 0 (it goes on while there is a
    // finder).
    int OnFindContourPick(TCleanupRun& run, const DPoint2d& at);

private:
    bool FindOutline(const DPoint2d& at, DPoint2dVector& outline);
    std::string caption_;
    TPickHolder pick_;
    std::unique_ptr<TGrafDB> grafDb_;
};
