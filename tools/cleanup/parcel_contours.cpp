/*
 * Turns a click into highlighted outlines drawn as new lines. The pick's callback makes a run and
 * looks up the outline at the point through a database finder, which is created when first needed
 * and then kept. The outline is drawn first; its row then yields the parcel id, by which the
 * contours are fetched and drawn. A click that finds nothing leaves the pick running as long as
 * the finder exists.
 */
#include "tools/cleanup/parcel_contours.h"

#include "tools/core/cleanup_run.h"
#include "tools/core/dictionary_feature.h"
#include "doa/doa.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "tools/core/object_codes.h"
#include "tools/core/outside_bindings.h"
#include "vqad/state/global.h"
#include "vqad/tools/picks.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "tools/core/vqdbgraf.h"

namespace {


// A line of the type through the points, added to the drawing and drawn in the active view.
void AddTypedLine(TCleanupRun& run, const DPoint2dVector& points, std::uint16_t type) {
    // Fewer than two points make no line, so an empty polygon adds nothing.
    if (points.size() < 2) return;
    auto line = std::make_unique<TMBLineElement>();
    line->Assignp(points);
    ApplyDictionaryFeature(*line, type);
    line->obiekt_typid = type;
    line->Adjust(nullptr, 0);
    // Ownership passes to the run in the next step, so a plain pointer is kept for drawing. It is
    // used only when the add succeeded.
    TMBLineElement* stored = line.get();
    if (run.Add(line.release()) == 0) return;
    if (TVFrm* view = VQadGlobal().GetFACTIVEVIEW()) stored->Draw2Buff(view, 0, false, nullptr, 0);
}

// The parcel id of an outline's mslink; 0 without a row.
double ParcelIdOf(TGrafDB& db, std::int64_t mslink) {
    // Gives 0 without a query object too. The query is shared through the finder, so old variables
    // are cleared first and it is closed after reading.
    TOracleQuery* q = db.Query();
    if (!q) return 0;
    q->SQL = "select dzialka_id from ulma4.obszar where mslink = :MSLINK";
    q->DeleteVariables();
    q->SetVariable("MSLINK", QVariant(static_cast<qlonglong>(mslink)));
    q->Execute();
    const double id = q->Eof() ? 0 : q->FieldAsFloat("dzialka_id");
    q->Close();
    return id;
}

}  // namespace

// Defined here, as is the destructor, because the header only declares TGrafDB and the owning
// pointer needs the full type to delete it.
TParcelContourSearch::TParcelContourSearch() = default;

TParcelContourSearch::~TParcelContourSearch() = default;

bool TParcelContourSearch::Start(std::string caption) {
    TVQadPickContext* ctx = TPickHolder::NewContext();
    if (!ctx) return false;
    // Every click is offered, a point inside a parcel hits no element.
    ctx->optionFlag = 1;
    caption_ = std::move(caption);
    // The callback holds this object's address, so the object must outlive the pick. Each click
    // works with a run of its own.
    return pick_.Run(ctx, [this](TVQadPickContext* c) {
        TCleanupRun run;
        const bool found = OnFindContourPick(run, DPoint2d(c->point.x, c->point.y)) != 0;
        // No finder (its library missing, said once): further clicks could find nothing either.
        const bool end = found || !grafDb_;
        if (end) pick_.Stop();
        return end;
    }, "Wskaż punkt wewnątrz działki");
}

// When no finder can be made, grafDb_ stays null, and the pick's callback takes that as the sign
// to stop. A point without an outline gives an error box but keeps the finder.
bool TParcelContourSearch::FindOutline(const DPoint2d& at, DPoint2dVector& outline) {
    if (!grafDb_) {
        TvqdbgrafAbstract* g = BindVqdbgraf(0, 2);
        if (!g) return false;
        grafDb_ = g->NewGrafDB();
        if (!grafDb_) return false;
    }
    if (grafDb_->ObrysDlaPunktu(outline, nullptr, nullptr, at, 1) != 0) return true;
    ErrorBox("We wskazanym punkcie działka nie ma adresu !", "");
    return false;
}

int TParcelContourSearch::OnFindContourPick(TCleanupRun& run, const DPoint2d& at) {
    DPoint2dVector outline;
    if (!FindOutline(at, outline)) return 0;
    AddTypedLine(run, outline, objtype::kParcelHighlight);
    if (TvqdbgrafAbstract* g = BindVqdbgraf(0, 2)) {
        // OutlineMslink takes no point: it relies on the search just made by the same finder, so
        // it has to come after FindOutline.
        const double parcel = ParcelIdOf(*grafDb_, grafDb_->OutlineMslink());
        for (const TGrafKey& key : g->ContourKeys({parcel})) {
            DPoint2dVector points;
            g->ContourPolygon(key).calosc(points);
            AddTypedLine(run, points, objtype::kContourHighlight);
        }
    }
    // Marked after the outline and the contours, so one undo removes them together.
    run.MarkUndo(caption_);
    return 1;
}
