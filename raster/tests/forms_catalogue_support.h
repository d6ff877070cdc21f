#pragma once
// Shared fixture of the catalogue window tests: a private INI file, answered message boxes and
// file dialogs, the catalogue, and small rasters written in the test.
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raster/core/gflimg.h"
#include "helper_modal.h"
#include "win/msgbox.h"
#include "testing/test_support.h"
#include "raster/catalogue/tree_vqrast.h"

class QWidget;

namespace cattest {

namespace fs = std::filesystem;

using vqtest::OnNextModal;

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    T_treeVQrast& Tree();
    QTreeWidget& List() { return *Tree().tlvRast; }
    GFLIMG* Raster(int row) const;

    // A 1-bit or 8-bit RGB TIFF in the test's folder; its full path.
    std::string MonoTiff(const std::string& name, int width = 16, int height = 8);
    std::string ColourTiff(const std::string& name, int width = 16, int height = 8);
    // A GEO file beside a raster: lower-left (x0, y0), upper-right (x1, y1).
    void WriteGeo(const std::string& rasterPath, double x0, double y0, double x1, double y1);

    // "Dodaj rastry z dysku" with the file dialog answering these paths.
    void ImportFromDisk(const std::vector<std::string>& paths);
    void Select(std::initializer_list<int> rows);
    QString Panel0() const;
    QString Panel1() const;
    std::string Texts() const;  // "caption: text" of every box shown, one a line

    vqtest::TempDir dir_;
    std::vector<win::MessageBoxCall> boxes_;
    int answer_ = win::IDOK;
    std::vector<win::FileDialogCall> dialogs_;
    std::deque<std::optional<std::string>> dialogAnswers_;

private:
    std::unique_ptr<T_treeVQrast> tree_;
    fs::path iniBefore_;
    char separator_ = '.';
};

}  // namespace cattest
