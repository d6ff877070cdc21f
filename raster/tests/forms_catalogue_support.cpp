/*
 * Runs the catalogue window under test against private settings and scripted answers. SetUp
 * replaces process-wide state and TearDown puts it back, while the window itself is built by the
 * first call to Tree(). Tests write small rasters, import them through the window's own button,
 * then read the rows, status panels and recorded boxes.
 */
#include "forms_catalogue_support.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <sstream>

#include "vcl/form_storage.h"
#include "forms_imgf_support.h"
#include "helper_answers.h"
#include "raster/core/pixel_world.h"
#include "raster/forms/raster_rows.h"
#include "vcl/vcl.h"

namespace cattest {

void CatalogueTest::SetUp() {
    iniBefore_ = vcl::ProgramIniFile();
    vcl::SetProgramIniFile(dir_ / "pixora.ini");
    separator_ = vcl::DecimalSeparator();
    vcl::SetDecimalSeparator('.');
    vqtest::RecordMessageBoxes(boxes_, &answer_);
    vqtest::AnswerFileDialogs(dialogs_, dialogAnswers_);
}

void CatalogueTest::TearDown() {
    // The window goes first, so its destruction still meets the private INI file and the
    // answerers.
    tree_.reset();
    win::SetMessageBoxAnswerer({});
    win::SetFileDialogAnswerer({});
    vcl::SetDecimalSeparator(separator_);
    vcl::SetProgramIniFile(iniBefore_);
}

T_treeVQrast& CatalogueTest::Tree() {
    if (!tree_) tree_ = std::make_unique<T_treeVQrast>(nullptr);
    return *tree_;
}

// Reads tree_ directly, so Tree() or List() must have been called before; the same holds for the
// panels.
GFLIMG* CatalogueTest::Raster(int row) const { return RasterOfRow(tree_->tlvRast->topLevelItem(row)); }

std::string CatalogueTest::MonoTiff(const std::string& name, int width, int height) {
    imgftest::WriteTiff(dir_ / name, {width, height, true, 0.0f});
    return (dir_ / name).string();
}

std::string CatalogueTest::ColourTiff(const std::string& name, int width, int height) {
    imgftest::WriteTiff(dir_ / name, {width, height, false, 0.0f});
    return (dir_ / name).string();
}

void CatalogueTest::WriteGeo(const std::string& rasterPath, double x0, double y0, double x1, double y1) {
    std::ostringstream geo;
    // Fixed notation keeps large coordinates out of exponent form: 5500000.25 is written as
    // 5500000.250, not 5.5e+06.
    geo.setf(std::ios::fixed);
    geo.precision(3);
    // Corners lower-left, upper-left, upper-right, lower-right.
    geo << x0 << ' ' << y0 << '\n' << x0 << ' ' << y1 << '\n' << x1 << ' ' << y1 << '\n' << x1 << ' ' << y0 << '\n';
    vqtest::WriteFile(fs::path(ChangeFileExtension(rasterPath, ".GEO")), geo.str());
}

void CatalogueTest::ImportFromDisk(const std::vector<std::string>& paths) {
    std::string joined;
    for (const std::string& p : paths) joined += (joined.empty() ? "" : "\n") + p;
    // The answer must be queued before the click, which opens the dialog and takes it. Several
    // paths travel as one answer, parted by line feeds.
    dialogAnswers_.push_back(joined);
    Tree().sbImportRastKatal->click();
}

void CatalogueTest::Select(std::initializer_list<int> rows) {
    // Clearing first leaves just the given rows selected; each index must name an existing
    // top-level row.
    List().clearSelection();
    for (int r : rows) List().topLevelItem(r)->setSelected(true);
}

QString CatalogueTest::Panel0() const { return tree_->statBar->findChild<QLabel*>("statPanel0")->text(); }
QString CatalogueTest::Panel1() const { return tree_->statBar->findChild<QLabel*>("statPanel1")->text(); }

std::string CatalogueTest::Texts() const {
    std::string all;
    for (const win::MessageBoxCall& b : boxes_) all += b.caption + ": " + b.text + "\n";
    return all;
}

}  // namespace cattest
