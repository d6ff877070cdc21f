/*
 * Checks document signatures with the dictionary, either one typed by the user or those of the
 * documents used in the drawing. The typed one is parsed and shown as put together again. For the
 * drawing, elements are grouped by document so that each signature is validated once and its
 * message is reported for all the elements carrying it.
 */
#include "tools/cleanup/signatures.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "tools/core/auditor_binding.h"
#include "tools/core/object_codes.h"
#include "tools/core/cleanup_run.h"
#include "vqad/exports/vqad_domain_work.h"
#include "vqshared/host_binding.h"
#include "vcl/input_box.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/operatlink.h"

namespace {
using errcode::kBadSignature;

// The last signature typed, for as long as the plug-in is loaded.
std::string& LastSignature() {
    // Returned by reference, so the caller can both read the text and store a new one.
    static std::string last;
    return last;
}
}  // namespace

void TestSignature(const std::string& caption) {
    std::string text = LastSignature();
    if (!vcl::InputQuery(caption, "Podaj sygnaturę:", text)) return;
    // Stored before parsing, so a signature the dictionary objects to is offered again for
    // correction. Cancelling the box keeps the earlier one.
    LastSignature() = text;
    OperatLink link;
    if (rscLib) rscLib->ParseOperatLink(text, link);
    const std::string message = rscLib ? rscLib->GetLastMessage() : std::string();
    if (!message.empty())
        ErrorBox(message, caption);
    else
        InfoBox("Po analizie i złożeniu: " + link.ToText(), caption);
}

void CheckDrawingSignatures(TCleanupRun& run) {
    run.Checking();
    TMBFile* d = run.Drawing();
    if (!d || !rscLib) return;
    std::vector<std::uint32_t> all;
    VqFillAllElements4File(all, d);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;  // document, position
    for (std::uint32_t pos : all)
        if (const TMBElement* e = d->getElement(pos); e && e->dokId != 0) pairs.emplace_back(e->dokId, pos);
    // Sorting makes each document one unbroken stretch: (7,120), (3,40), (7,15) become (3,40),
    // (7,15), (7,120), and document 7 is validated once for positions 15 and 120.
    std::sort(pairs.begin(), pairs.end());
    for (auto first = pairs.begin(); first != pairs.end();) {
        const std::uint32_t doc = first->first;
        auto last = std::find_if(first, pairs.end(), [doc](const auto& p) { return p.first != doc; });
        OperatLink link;
        d->GetTMBDokIndeks().GetDok(doc, &link, 75);
        std::string message;
        const bool ok = rscLib->ValidateOperatText(link.ToText(), message, 0);
        // The message decides whether to report, not the result: an accepted signature with a
        // message is listed too, with 0 in place of 2 as the last argument.
        if (!message.empty()) {
            std::vector<std::uint32_t> positions;
            for (auto it = first; it != last; ++it) positions.push_back(it->second);
            ReportControlErrors(positions, message.c_str(), kBadSignature, ok ? 0 : 2);
        }
        first = last;
    }
}
