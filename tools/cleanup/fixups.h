#pragma once
// Element fix-ups: by pick (background flag, elevation description angles) and by selection
// (text justification, origin "z digitalizacji", position suffix of texts).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/core/pick_holder.h"

class TCleanupRun;

// A pick run of the host's pick context: waiting for a click, then the work on the picked
// positions; the click's writes are one undo step (unless the tool writes in place).
class TFixupPick {
public:
    enum class State { Idle, Picking };
    using Work = std::function<void(TCleanupRun&, const std::vector<std::uint32_t>&)>;
    // False when the host offers no pick.
    bool Start(Work work);
    State GetState() const { return pick_.Picking() ? State::Picking : State::Idle; }

private:
    Work work_;
    TPickHolder pick_;
};

// The picked elements lose their background bit: through copies and one undo step, or with
// noUndo in place.
void ClearBackground(TCleanupRun& run, const std::vector<std::uint32_t>& picked, bool noUndo,
                     const std::string& caption);
// Placements of attribute 2 without a leader anchor get angle 0.
void StraightenElevations(TCleanupRun& run, const std::vector<std::uint32_t>& picked, const std::string& caption);

// The selected texts take the justification code, keeping their anchor point. False when the
// selection holds no element.
bool SetTextJustification(TCleanupRun& run, int code);
// Origin attribute (15 network objects, 16 others) "4" on the selection, or cleared with clear.
bool SetDigitisedOrigin(TCleanupRun& run, bool clear, bool overwrite);
// "_" + position appended to the selected texts that lack it.
bool AppendPositionToTexts(TCleanupRun& run);
