#pragma once
// One run of a clean-up tool over a drawing: the conventions every tool of the window keeps,
// held once. Progress with cancel (ended when the run goes), the shared scanner with its results
// copied, writes that hand their copies over to the drawing, scratch marks and one undo step.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/core/auditor_binding.h"
#include "tools/core/count_text.h"

class TMBElement;
class TMBFile;
class TVQStaticScanner;
class TVQadInterface;
using filefposTYP = std::uint32_t;

class TCleanupRun {
public:
    // drawing null: the host's active drawing.
    explicit TCleanupRun(TMBFile* drawing = nullptr);
    ~TCleanupRun();
    TCleanupRun(const TCleanupRun&) = delete;
    TCleanupRun& operator=(const TCleanupRun&) = delete;

    TMBFile* Drawing() const { return drawing_; }

    // Progress: position 0 and a gathering text; then a progress over n steps with its text.
    void Gathering(const std::string& text);
    void StartProgress(int n, const std::string& text);
    void ProgressText(const std::string& text);
    // Moves the progress; true when the user cancelled (the tool stops, keeping its work).
    bool Cancelled(int position);
    bool WasCancelled() const { return cancelled_; }
    // Ends the progress now, so that a closing box does not stand over it.
    void EndProgress();
    // The run's last word on the host's status line; a progress still open ends with it. A run
    // that says nothing empties the status line when it ends.
    void Say(const std::string& text);

    // The shared scanner bound to the active view and set to this run's drawing.
    TVQStaticScanner& Scanner(bool reset);
    // The scanner's found elements and positions, copied (the scanner is shared).
    std::vector<TMBElement*> Found() const;
    std::vector<filefposTYP> FoundPositions() const;

    // Writes. The element is handed over: the drawing keeps it on success, the run frees it on
    // failure. False / 0 when the drawing refused.
    bool Update(filefposTYP position, TMBElement* copy);
    filefposTYP Add(TMBElement* element);
    bool Delete(filefposTYP position);
    bool Delete(TMBElement* element);
    int Writes() const { return writes_; }

    // Clears every scratch mark of the drawing.
    void ClearScratchMarks();

    // Closes the run's writes as one undo step (an empty step records nothing).
    void MarkUndo(const std::string& caption);
    // Redraws the active view.
    void Redraw();

    // The run's findings: counted, and named in one box when the error list is missing.
    const TFindingRun& Findings() const { return findings_; }
    // The run checks the drawing: a clean result is shown on the error list.
    void Checking() { findings_.MarkCheck(); }

private:
    TMBFile* drawing_;
    TVQadInterface* progress_;
    bool started_ = false;
    bool cancelled_ = false;
    // The progress is handed on about a thousand times a run, not at every step.
    int progressStep_ = 1;
    int nextProgress_ = 0;
    bool said_ = false;
    int writes_ = 0;
    TFindingRun findings_;  // last: its box comes after the progress has closed
};
