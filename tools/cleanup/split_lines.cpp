/*
 * Breaks selected linear objects into separate two-point pieces. Each piece starts as a clone of
 * the source and has its vertices replaced, so it keeps the source's other properties. The source
 * is deleted after its last segment, since the pieces are read from it.
 */
#include "tools/cleanup/split_lines.h"

#include <memory>

#include "tools/core/cleanup_run.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"

void SplitSelectedLines(TCleanupRun& run) {
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetTypes({MBK_LINESTRING, MBK_SHAPE, MBK_LINEJEZ}, true);
    s.SetType(255, true);
    s.Run(true);
    for (TMBElement* el : run.Found()) {
        auto* e = dynamic_cast<TMBLineElement*>(el);
        // A line with a single segment is already as small as a piece and stays untouched.
        if (!e || !e->IsSelected() || e->segmentCount() < 2) continue;
        for (int i = 0; i < e->segmentCount(); ++i) {
            DPoint2d a, b;
            if (!e->segment(i, a, b)) continue;
            std::unique_ptr<TMBLineElement> piece(static_cast<TMBLineElement*>(e->Clone()));
            // A shape's segment is an open two-point line, never a two-point shape.
            if (piece->Gettype() == MBK_SHAPE) piece->Settype(MBK_LINE);
            piece->SetSelected(e->IsSelected());
            piece->clear();
            piece->add(a);
            piece->add(b);
            // The piece has one segment, so the code of the source's segment i, say 3, moves to
            // index 0.
            if (piece->IsSegmentCoded()) piece->setSegwar(0, e->segwar(i));
            piece->Refresh();
            run.Add(piece.release());
        }
        run.Delete(e);
    }
    run.MarkUndo("Rozbijanie zaznaczonych obiektów liniowych");
}
