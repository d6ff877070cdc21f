#pragma once
// The text-field tool "wstaw dymek": a small table of captions and values on the map, inside an
// optional frame, on an optional leader, placed by up to three points; built from a picked
// building's chosen attributes when the options window asks for a pick.
#include <string>

#include "tools/core/mbvqtool.h"
#include "vqad/model/mb_frame_field_tie.h"

class TToolsWindow;
class TPoleTekstoweOpcjeFrm;

class TMBWstawDymek : public TMBVqTool {
public:
    explicit TMBWstawDymek(TToolsWindow* form = nullptr);
    ~TMBWstawDymek() override;

    int Restart() override;

    void UpdateMode();
    void OnObjectPicked();
    void OnLeaderPoint(const DPoint3d& p);
    void OnPlacePoint(const DPoint3d& p);
    void OnFinalPoint(const DPoint3d& p);
    void SetAnchor(const DPoint3d& p, int mode);
    // mode -1 computes only, 0 places, another draws in that draw mode.
    void UpdateField(const DPoint3d& p, int mode);

    TMBPoleTekstoweElement field;
    bool pick = false;

private:
    TPoleTekstoweOpcjeFrm* Options() const;
    void Place();
};

// The table text of a text field: "~" + the first two characters of each caption + "|" + value.
std::string TextFieldRow(const std::string& caption, const std::string& value);
