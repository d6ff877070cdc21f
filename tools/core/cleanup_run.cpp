/*
 * Carries the state of one clean-up run: its drawing, the host's progress display, the count of
 * successful writes and the findings. A tool usually scans, copies the results, writes through
 * Update, Add or Delete while asking Cancelled, then marks the undo step. The destructor closes an
 * open progress and clears the status line if nothing was said.
 */
#include "tools/core/cleanup_run.h"

#include <algorithm>
#include <memory>

#include "tools/core/cleanup_shared.h"
#include "vqad/exports/vqad_register_helpers.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"

TCleanupRun::TCleanupRun(TMBFile* drawing)
    : drawing_(drawing ? drawing : VQadGlobal().GetF()), progress_(vqi ? vqi : BindVQadInterface()) {}

TCleanupRun::~TCleanupRun() {
    EndProgress();
    // A run that said nothing leaves no earlier run's word standing.
    if (!said_) VQadGlobal().SBI("");
}

void TCleanupRun::EndProgress() {
    // started_ keeps this to one call per StartProgress, so the destructor may follow an explicit
    // end.
    if (progress_ && started_) progress_->EndProgress("");
    started_ = false;
}

void TCleanupRun::Say(const std::string& text) {
    said_ = said_ || !text.empty();
    if (progress_ && started_) {
        progress_->EndProgress(text);
        started_ = false;
    } else if (!text.empty()) {
        VQadGlobal().SBI(text);
    }
}

void TCleanupRun::Gathering(const std::string& text) {
    if (!progress_) return;
    progress_->SetProgress(0);
    progress_->SetProgressText(text);
}

void TCleanupRun::StartProgress(int n, const std::string& text) {
    if (!progress_) return;
    progress_->StartProgress(1, n, true, 0);
    progress_->SetProgressText(text);
    started_ = true;
    // For n = 10240 the step is 10; for n = 500 the division gives 0, raised to 1 so that the
    // threshold still moves.
    progressStep_ = std::max(1, n / 1024);
    nextProgress_ = 0;
}

void TCleanupRun::ProgressText(const std::string& text) {
    if (progress_) progress_->SetProgressText(text);
}

bool TCleanupRun::Cancelled(int position) {
    // A cancel sticks: later calls, even after another StartProgress, return true without asking
    // the host.
    if (!progress_ || cancelled_) return cancelled_;
    // A position behind the last one handed on starts the count again (a second pass).
    if (position < nextProgress_ - progressStep_ || position >= nextProgress_) {
        if (progress_->SetProgress(position)) cancelled_ = true;
        // With step 10, position 0 is passed on and sets 10, so 1 to 9 are skipped. At a threshold
        // of 50, any position below 40 counts as a new pass.
        nextProgress_ = position + progressStep_;
    }
    return cancelled_;
}

TVQStaticScanner& TCleanupRun::Scanner(bool reset) {
    TVQStaticScanner* s = NewStaticScannerForView(reset);
    if (!s) s = &TVQStaticScanner::Instance();  // the plug-in always runs inside the host
    // Without reset the file is left as it is, so such a call relies on an earlier one with reset.
    if (reset) s->SetFile(drawing_);
    return *s;
}

std::vector<TMBElement*> TCleanupRun::Found() const { return TVQStaticScanner::Instance().GetElements(); }

std::vector<filefposTYP> TCleanupRun::FoundPositions() const { return TVQStaticScanner::Instance().GetPositions(); }

bool TCleanupRun::Update(filefposTYP position, TMBElement* copy) {
    // Frees the copy on every failing path; release comes only after the drawing has accepted it,
    // or it would be freed twice.
    std::unique_ptr<TMBElement> owned(copy);
    if (!drawing_ || !copy || drawing_->updateElement(position, copy, false) == 0) return false;
    owned.release();
    ++writes_;
    return true;
}

filefposTYP TCleanupRun::Add(TMBElement* element) {
    std::unique_ptr<TMBElement> owned(element);
    const filefposTYP pos = drawing_ && element ? drawing_->addElement(element, nullptr, false) : 0;
    if (pos != 0) {
        owned.release();
        ++writes_;
    }
    return pos;
}

bool TCleanupRun::Delete(filefposTYP position) {
    if (!drawing_ || drawing_->delElement(position) == 0) return false;
    ++writes_;
    return true;
}

bool TCleanupRun::Delete(TMBElement* element) {
    // Goes to the element's own file, which need not be this run's drawing.
    TMBFile* f = element ? element->GetFile() : nullptr;
    if (!f || f->delElement(element) == 0) return false;
    ++writes_;
    return true;
}

void TCleanupRun::ClearScratchMarks() { UstawPadded2(drawing_); }

void TCleanupRun::MarkUndo(const std::string& caption) {
    if (drawing_) drawing_->MarkUndo(caption);
}

void TCleanupRun::Redraw() {
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->Redraw();
}
