#pragma once
// Loose label texts beside utility lines and contours turned into the lines' attributes: the lines
// of a drawing, the matching of texts to lines, the host's label parser and the reports to the
// auditor. No window here; the labels window and the element-to-attribute tool call these.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/core/auditor_binding.h"
#include "tools/core/object_codes.h"
#include "numerix/dpoint.h"

class TMBElement;
class TMBFile;
class TMBLineElement;
class TMBTextElement;
class TVQAtryb;
class TVQScanner;
class TVQadInterface;
struct RscTypeList;
using filefposTYP = std::uint32_t;

namespace labels {

// The validation-error codes the label commands report.
using errcode::kWrongDescription;
using errcode::kNoDescription;
using errcode::kDescriptionTooFar;

// A text at most this far from a line touches it.
constexpr double kTouching = 0.01;

bool IsContourType(std::uint16_t type);

// The lines of the drawing (kinds 3, 4 and 11) whose object type qualifies: utility-line types in
// lines mode, contour types 1839-1846 otherwise; in position order. Their number.
int CollectUtilityLines(std::vector<TMBLineElement*>& lines, bool linesMode, TMBFile* drawing = nullptr);

// One error to the auditor. Without points, one is made per position: the middle vertex of the
// element stroked at 0.25. Points go to the auditor in the drawing's storage units.
void ReportErrorAtElements(const std::vector<DPoint3d>* points, const std::vector<filefposTYP>& positions,
                           const std::string& text, int code, bool flag, TMBFile* drawing = nullptr);

// The host's label parser over one line copy: into set (null: the copy's own attributes). With
// points (a batch run) a failure goes to the auditor at the problem texts; without (a tool), the
// problem texts are shown highlighted with a box. True when the labels became attributes.
bool ConvertLineLabels(TVQAtryb* set, TMBElement* copy, filefposTYP position, std::vector<DPoint3d>* points,
                       bool sigBegin, bool sigEnd, const std::vector<TMBElement*>& labels);

// The host's progress over one command: a run that goes without its own ending is ended with no
// final text.
class TLabelProgress {
public:
    TLabelProgress();  // a check: its findings go to the error list
    ~TLabelProgress();
    TLabelProgress(const TLabelProgress&) = delete;
    TLabelProgress& operator=(const TLabelProgress&) = delete;
    // Position 0 and the text, before the run starts.
    void Gathering(const std::string& text);
    void Start(int n, const std::string& text);
    // Moves the progress; true when the user cancelled.
    bool Cancelled(int position);
    // Closes the progress with the text and, when the run sent findings to the error list, their count.
    void End(const std::string& text);

private:
    TVQadInterface* host_;
    bool open_ = false;
    TFindingRun findings_;
};

// Where a text was assigned during one run: its line (0: none, the text is ambiguous) and distance.
struct TLineOdl {
    filefposTYP line = 0;
    double odl = 0.0;
};

struct TLabelTolerances {
    double distance = 2.0;  // drawing units
    double angle = 0.0;     // radians
};

// The matching phase of one run. Tables are keyed by file position, so a repeated run over the
// same drawing assigns the same texts.
class TLabelMatcher {
public:
    TLabelMatcher(TMBFile* drawing, bool linesMode, const TLabelTolerances& tolerances);

    // Searches the line's range grown by the distance tolerance for texts of the listed object
    // types (scanner: kinds and filter prepared by the caller) and records their assignments.
    void MatchLine(const TMBLineElement& line, const std::vector<std::uint16_t>& types, TVQScanner& scanner);
    // Records one text against one line by the distance and angle rules.
    void Consider(const TMBLineElement& line, const TMBTextElement& text);

    // Text position -> assignment.
    std::map<filefposTYP, TLineOdl> Assignments() const;
    // Line position -> its texts, in text order.
    std::map<filefposTYP, std::vector<filefposTYP>> Group() const;

private:
    // Distance of the text to the line and the nearest segment; false when the text is out.
    bool Measure(const TMBLineElement& line, const TMBTextElement& text, double& d, int& seg);

    TMBFile* drawing_;
    bool linesMode_;
    TLabelTolerances tol_;
    struct Slot {
        TLineOdl to;
        bool set = false;
    };
    std::vector<Slot> textToLine_;  // by text position
};

// Options of a run of the labels window.
struct TLabelRunOptions {
    TLabelTolerances tolerances;
    bool sigBegin = false;
    bool sigEnd = false;
};

// How a run ended.
enum class TLabelRunEnd { NoLines, Cancelled, Done };

// The whole conversion over the active drawing: match, then convert each line (its labels
// deleted when the line was rewritten); one undo step "ETYK -> ATRYB".
TLabelRunEnd ConvertLabels(bool linesMode, const TLabelRunOptions& options);

}  // namespace labels
