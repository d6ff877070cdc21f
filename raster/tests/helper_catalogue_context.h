#pragma once
// A catalogue for the catalogue commands' tests: rows of raster records with their selection and
// the columns the commands write, the dependent windows, and the calls of the host steps.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "raster/catalogue/catalogue_context.h"
#include "win/msgbox.h"

class QWidget;

namespace vqtest {

class FakeCatalogue : public CatalogueContext {
public:
    // withWindows false: no dependent window at all (the commands' paths without them).
    explicit FakeCatalogue(bool withWindows = true);
    ~FakeCatalogue() override;
    FakeCatalogue(const FakeCatalogue&) = delete;
    FakeCatalogue& operator=(const FakeCatalogue&) = delete;

    // A row for the record (owned from now on); returns it.
    GFLIMG& AddRow(std::unique_ptr<GFLIMG> raster, bool selected);
    void Select(const std::vector<int>& rows);  // exactly these rows selected

    // Column texts as written by the commands: [row][subItem].
    std::map<int, std::map<int, std::string>> Columns;
    std::string Column(int row, int subItem) const;
    // Calls of the window's own steps, e.g. "RefreshHostView 0 1", "RefreshRow 2", "ReadHostExtents".
    std::vector<std::string> Calls;

    int RowCount() const override;
    std::vector<CatalogueRow> Rows() const override;  // every row checked
    GFLIMG* SingleSelectedRaster() const override;
    void ImportRasterFiles(const std::vector<std::string>& files, MessageList& messages) override;
    void SetColumnText(GFLIMG& raster, int subItem, const std::string& text) override;
    void RefreshRow(GFLIMG& raster) override;
    void ShowGeorefSourceColumn(GFLIMG& raster) override;
    void RepaintList() override { Calls.push_back("RepaintList"); }
    void RefreshHostView(int first, int second) override;
    void ReadHostExtents() override;
    void StartInteractiveGeoref(GFLIMG& raster, double ratio) override;
    int ConnectDatabase() override;
    void SetPickedPoint(const HostPoint& point) override;
    bool ErasesContinuously() const override { return false; }
    int RasterisationWidth() const override { return 1; }
    QWidget* DialogParent() override;
    T_raportVQrast* Report() override;
    int ReportLevel() const override;
    T_transfVQrast* Transf() override;
    T_imgfVQrast* Imgf() override;
    T_eksportVQrast* Export() override;
    const RasterSettings* SettingValues() const override;
    T_msettingVQrast* Settings() override;
    T_geoVQrast* GeoWindow() override;
    T_chGeoRefVQrast* GeorefSourceDialog() override;
    T_blendVQrast* Effects() override { return nullptr; }
    T_ijShowVQrast* PixelWindow() override { return nullptr; }
    win::FileDialogCall& SaveDialog() override;
    win::FileDialogCall& SaveDialogGeo() override;
    win::FileDialogCall OpenDialog() const override;
    std::vector<RasterPropertiesSnapshot>& PropertiesSnapshots() override;

    win::FileDialogCall svDial;
    win::FileDialogCall svDialGEO;
    int Level = 3;  // report level: every line

private:
    int RowOf(const GFLIMG& raster) const;

    struct Row {
        GFLIMG* Raster;
        bool Selected;
    };
    std::vector<Row> rows_;
    T_imgfVQrast* imgf_ = nullptr;
    T_transfVQrast* transf_ = nullptr;
    T_eksportVQrast* eksport_ = nullptr;
    std::vector<RasterPropertiesSnapshot> snapshots_;
};

}  // namespace vqtest
