#pragma once
// The drive-in to an underground level: a wall is picked, the first side stands on it, the second
// side sets the width, and the arrow between them points at the wall.
#include "tools/buildings/placebudynek.h"

class TMBToolPlaceWjazd : public TMBToolPlaceBudynek {
public:
    explicit TMBToolPlaceWjazd(TToolsWindow* form = nullptr);
    int Start() override;
    int Restart() override;

    void OnWallAccepted();
    void OnFirstSide(DPoint3d* p);
    void OnFinish(DPoint3d* p);
    // The side at the cursor: foot on the wall and outer end (the lock holds the foot on the wall).
    void ProjectSide(const DPoint2d& p, DPoint2d& foot, DPoint2d& outer);
    void BuildFirstSide(const DPoint2d& p, int mode);
    void BuildSymbol(const DPoint2d& p, int mode);

    TMBLineJezElement entrance;
    filefposTYP wall = 0;
    DPoint2d side1Foot;
};
