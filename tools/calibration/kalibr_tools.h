#pragma once
// The tie-point tools: "kalibracja dodaj" pairs a point clicked on the raster with a map point (the
// active grid point in grid mode, else a second click) and stores the pair as a tie point;
// "kalibracja kasuj punkty" deletes every tie point, after a question when keyed in with "pytaj".
#include <memory>

#include "tools/core/mbvqtool.h"

class TToolsWindow;
class TMBLineElement;
class TMBLacznyPunktElement;

class TMBDodajPunktKalibracji : public TMBVqTool {
public:
    enum class Stage { RasterPoint, MapPoint };

    explicit TMBDodajPunktKalibracji(TToolsWindow* form);
    ~TMBDodajPunktKalibracji() override;

    int Restart() override;
    void Redraw(TVFrm* view, int status) override;
    void KeyDown(TVFrm* sender, std::uint16_t& key, TShiftState shift) override;

    Stage GetStage() const { return stage_; }
    // Stores the pair (raster point, m) as a new tie point, after asking about one already on m;
    // false when the user kept the old one or the drawing refused.
    bool Commit(const DPoint2d& m);

private:
    void Enter(Stage s);
    void OnRasterPoint(const DPoint3d& p);
    void OnMapPoint(const DPoint3d& q);
    void DrawCrosshair(const DPoint3d& at, int mode);
    void DrawTiePoint(const DPoint2d& map, int mode);
    void BringActivePointIntoView();

    Stage stage_ = Stage::RasterPoint;
    DPoint2d raster_;
    std::unique_ptr<TMBLineElement> cross_;
    std::unique_ptr<TMBLacznyPunktElement> tie_;
};

class TMBKasujPunktyDoKalibracji : public TMBVqTool {
public:
    explicit TMBKasujPunktyDoKalibracji(TToolsWindow* form);
    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
    bool Asks() const { return ask_; }

private:
    bool ask_ = false;
};
