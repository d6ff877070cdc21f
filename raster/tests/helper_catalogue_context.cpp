/*
 * Stands in for the catalogue window so that its commands can be tested without it. Rows hold raw
 * pointers to raster records that the catalogue owns, and the selection is a flag on the row.
 * Column texts land in a map, while the steps a real window would carry out are logged as strings
 * in Calls. The dependent windows are real ones, wired to each other in the constructor, or all
 * null when built without windows.
 */
#include "helper_catalogue_context.h"

#include "raster/forms/eksport_vqrast.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/transf_vqrast.h"
#include "raster/forms/host_services.h"

namespace vqtest {

FakeCatalogue::FakeCatalogue(bool withWindows) {
    if (!withWindows) return;
    imgf_ = new T_imgfVQrast(nullptr);
    transf_ = new T_transfVQrast(nullptr);
    // The transformation window borrows the other window and its settings by pointer, so a setting
    // changed in one place is seen in both.
    transf_->imgfVQrast = imgf_;
    transf_->settings = &imgf_->settings;
    eksport_ = new T_eksportVQrast(nullptr);
}

FakeCatalogue::~FakeCatalogue() {
    // Windows go in the reverse order of their making: transf_ points into imgf_ and must be gone
    // before it. The records follow, once no window is left that could refer to them.
    delete eksport_;
    delete transf_;
    delete imgf_;
    for (Row& r : rows_) DeleteRasterRecord(r.Raster);
}

GFLIMG& FakeCatalogue::AddRow(std::unique_ptr<GFLIMG> raster, bool selected) {
    // Ownership passes to the row until the destructor frees the record. The returned reference
    // survives later AddRow calls, because a growing vector moves the pointers and not the
    // records.
    rows_.push_back({raster.release(), selected});
    return *rows_.back().Raster;
}

// Clearing first makes the list the whole selection, so an empty list selects nothing. An index
// outside the rows throws from at().
void FakeCatalogue::Select(const std::vector<int>& rows) {
    for (Row& r : rows_) r.Selected = false;
    for (int i : rows) rows_.at(static_cast<size_t>(i)).Selected = true;
}

std::string FakeCatalogue::Column(int row, int subItem) const {
    // Looked up with find, so that asking for a column no command wrote leaves the map unchanged
    // and gives an empty text.
    const auto r = Columns.find(row);
    if (r == Columns.end()) return {};
    const auto c = r->second.find(subItem);
    return c == r->second.end() ? std::string() : c->second;
}

// Rows are matched by the record's address, not its contents. A record without a row gives -1,
// which then shows up in the log as "RefreshRow -1".
int FakeCatalogue::RowOf(const GFLIMG& raster) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Raster == &raster) return static_cast<int>(i);
    return -1;
}

int FakeCatalogue::RowCount() const { return static_cast<int>(rows_.size()); }

std::vector<CatalogueRow> FakeCatalogue::Rows() const {
    std::vector<CatalogueRow> rows;
    for (const Row& r : rows_) rows.push_back({r.Raster, true, r.Selected});
    return rows;
}

GFLIMG* FakeCatalogue::SingleSelectedRaster() const {
    const std::vector<GFLIMG*> selected = SelectedRasters();
    // No selection and a multiple selection both give null.
    return selected.size() == 1 ? selected.front() : nullptr;
}

void FakeCatalogue::ImportRasterFiles(const std::vector<std::string>& files, MessageList&) {
    // The log keeps the number of files; nothing is read and no row is added.
    Calls.push_back("ImportRasterFiles " + std::to_string(files.size()));
}

int FakeCatalogue::ConnectDatabase() {
    Calls.push_back("ConnectDatabase");
    return -1;
}

void FakeCatalogue::SetColumnText(GFLIMG& raster, int subItem, const std::string& text) {
    Columns[RowOf(raster)][subItem] = text;
}

void FakeCatalogue::RefreshRow(GFLIMG& raster) { Calls.push_back("RefreshRow " + std::to_string(RowOf(raster))); }

void FakeCatalogue::ShowGeorefSourceColumn(GFLIMG& raster) {
    Calls.push_back("ShowGeorefSourceColumn " + std::to_string(RowOf(raster)));
}

void FakeCatalogue::RefreshHostView(int first, int second) {
    Calls.push_back("RefreshHostView " + std::to_string(first) + " " + std::to_string(second));
}

void FakeCatalogue::ReadHostExtents() { Calls.push_back("ReadHostExtents"); }

// The ratio is left out of the log, so a test can't check it there.
void FakeCatalogue::StartInteractiveGeoref(GFLIMG& raster, double) {
    Calls.push_back("StartInteractiveGeoref " + std::to_string(RowOf(raster)));
}

QWidget* FakeCatalogue::DialogParent() { return nullptr; }
// The report window belongs to transf_, while the settings and georeference windows below come
// from imgf_.
T_raportVQrast* FakeCatalogue::Report() { return transf_ ? transf_->raportVQrast : nullptr; }
int FakeCatalogue::ReportLevel() const { return Level; }
T_transfVQrast* FakeCatalogue::Transf() { return transf_; }
T_imgfVQrast* FakeCatalogue::Imgf() { return imgf_; }
T_eksportVQrast* FakeCatalogue::Export() { return eksport_; }
const RasterSettings* FakeCatalogue::SettingValues() const { return imgf_ ? &imgf_->settings : nullptr; }
T_msettingVQrast* FakeCatalogue::Settings() { return imgf_ ? imgf_->msettingVQrast : nullptr; }
T_geoVQrast* FakeCatalogue::GeoWindow() { return imgf_ ? imgf_->geoVQrast : nullptr; }
T_chGeoRefVQrast* FakeCatalogue::GeorefSourceDialog() { return imgf_ ? imgf_->chGeoRefVQrast : nullptr; }
win::FileDialogCall& FakeCatalogue::SaveDialog() { return svDial; }
win::FileDialogCall& FakeCatalogue::SaveDialogGeo() { return svDialGEO; }
// Each call returns a fresh description by value, unlike the save dialogs, whose public fields
// keep what a command changed.
win::FileDialogCall FakeCatalogue::OpenDialog() const {
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Open;
    return call;
}
std::vector<RasterPropertiesSnapshot>& FakeCatalogue::PropertiesSnapshots() { return snapshots_; }
void FakeCatalogue::SetPickedPoint(const HostPoint&) { Calls.push_back("SetPickedPoint"); }

}  // namespace vqtest
