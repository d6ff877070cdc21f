/*
 * Picks raster records out of the catalogue's rows through one shared filter, and hands the
 * commands' messages to the report window.
 */
#include "catalogue_context.h"

#include "raster/forms/raport_vqrast.h"

namespace {

// Take receives each row and decides whether its record is kept. Row order is preserved, and the
// pointers still belong to the catalogue, so the caller must not delete them.
template <class Take>
std::vector<GFLIMG*> RastersOf(const CatalogueContext& context, Take take) {
    std::vector<GFLIMG*> rasters;
    for (const CatalogueRow& row : context.Rows())
        if (take(row)) rasters.push_back(row.Raster);
    return rasters;
}

}  // namespace

std::vector<GFLIMG*> CatalogueContext::AllRasters() const {
    return RastersOf(*this, [](const CatalogueRow&) { return true; });
}

std::vector<GFLIMG*> CatalogueContext::CheckedRasters() const {
    return RastersOf(*this, [](const CatalogueRow& row) { return row.Checked; });
}

std::vector<GFLIMG*> CatalogueContext::SelectedRasters() const {
    return RastersOf(*this, [](const CatalogueRow& row) { return row.Selected; });
}

void ShowCatalogueReport(CatalogueContext& context, const std::string& question, const MessageList& list) {
    if (T_raportVQrast* report = context.Report()) report->ShowReport(question, list, false, context.ReportLevel());
}
