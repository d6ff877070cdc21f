#pragma once
// Raster engine window: the list of formats a raster can be saved in with their save options,
// and the owner of the raster operations (loading, georeference variants, header and companion
// georeference) and of the windows they read their settings from.
#include <QDialog>
#include <QMetaType>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "raster/core/georef.h"
#include "raster/core/georef_readers.h"
#include "gfl/gfl.h"
#include "raster/core/gflimg.h"
#include "raster/core/raster_settings.h"
#include "raster/core/report_messages.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class T_properVQrast;
class T_geoVQrast;
class T_bazaVQrast;
class T_msettingVQrast;
class T_selBazaVQrast;
class T_chGeoRefVQrast;
class T_setMMLevelVQrast;
namespace vcl { class FormStorage; }

// One entry of the save-format list, as the image library gives it.
struct FORMAT_ {
    int Index = -1;
    std::string Name;
    std::string Description;
    std::string DefaultExtension;
};
Q_DECLARE_METATYPE(FORMAT_)

// Colours shared by the fence and vector painting: fill black, erase white (alpha 0 both).
extern gfl::GflColor FillColour;
extern gfl::GflColor EraseColour;

// Size of a raster in bits (bits per component x components x width x height, in floating
// point) and whether it is over the very-large threshold.
double RasterSizeBits(const gfl::GflFileInfo& info);
bool IsVeryLargeRaster(const gfl::GflFileInfo& info);

// How LoadRaster reads the pixels of a file.
enum class RasterLoadPath {
    Library,   // the image library
    LibTiff,   // a very large TIFF: tags and pixels straight through libtiff
    TooLarge,  // a very large file of another format: refused (-9)
};
RasterLoadPath ChooseRasterLoadPath(const gfl::GflFileInfo& info);

// A very large TIFF: the tags into the record (size, depth, resolution) and the pixels into
// level 0 of Bitmaps (bottom row first). Bitmaps must have its entries. 0, -4 (not opened, not
// loaded, no memory), -5 (pixel size differs from the tags), -100 (exception reading the tags).
int LoadVeryLargeTiff(GFLIMG& raster, const std::string& path, MessageList& messages);

class T_imgfVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_imgfVQrast(QWidget* owner = nullptr);
    ~T_imgfVQrast() override;

    // --- Format list ---------------------------------------------------------------------
    void LsbFormatyClick();
    void trbJPEGKompresjaChange();
    static FORMAT_ FormatOf(const QListWidgetItem* item);  // empty FORMAT_ for null

    // Frees the section frame and the fence polygon (counts to 0).
    void FreeSectionFrame();

    // --- Raster loading ------------------------------------------------------------------
    // New record and catalogue row; 0 or a negative code. A raster given its place (a stored
    // raster by its journal) takes it as its companion variant and current georeference,
    // whatever the reading settings and its own header say.
    int LoadRaster(const std::string& path, QTreeWidget* listView, double archiveDocId, int archival,
                   const std::string& lockText, int dbRasterId, MessageList* messages,
                   const GEOREF_* placed = nullptr);
    // Fills the caller's record without a row; 0 or a negative code.
    int LoadRasterRecord(const std::string& path, MessageList* messages, GFLIMG& raster);
    int SetStandardAttributes(GFLIMG& raster, MessageList* messages, double archiveDocId, int archival,
                              bool keepLevels, int levelCount, int dbRasterId, const std::string& path);
    int ApplyHeaderOrientation(GFLIMG& raster, MessageList* messages, const std::string& path);
    int ReadPointsFile(GFLIMG& raster, const std::string& path, MessageList* messages);
    int SetDisplaySettings(const std::string& path, GFLIMG& raster, MessageList* messages);
    int FillListColumns(QTreeWidgetItem* row, GFLIMG& raster, const std::string& lockText,
                        MessageList* messages);

    // --- Georeference variants -----------------------------------------------------------
    void EnableGeorefButtons(const std::array<uint8_t, kGeorefKindCount>& present);
    void MakeGeorefCurrent(GFLIMG& raster, const GEOREF_& georef, bool show, int kind);
    void SetGeorefVariant(GFLIMG& raster, const GEOREF_& georef, int kind, bool show, bool makeCurrent,
                          bool store);
    void ApplyGeorefVariant(GFLIMG& raster, int kind);
    void ChooseGeorefByPriority(GFLIMG& raster);
    int SetWindowGeorefVariant(GFLIMG& raster, MessageList* messages, bool proportional, bool show,
                               bool makeCurrent);
    int SetFenceGeorefVariant(GFLIMG& raster, MessageList* messages, bool proportional, bool show,
                              bool makeCurrent);
    int GeorefFromFenceAndFrame(GFLIMG& raster, MessageList* messages);
    void ShowRangeKind(int kind);
    int CurrentRangeKind() const;
    int CurrentQuality() const;
    int CurrentNegative() const;
    int SelRangeFromWindow(MessageList* messages);
    int SelRangeFromFence(MessageList* messages);
    int ShowSelRange(MessageList* messages);
    int HeaderGeorefHitsPoint(const std::string& path, MessageList* messages, const gfl::GflFileInfo& info,
                              double x, double y);

    // --- Resolution levels and texture tiles -------------------------------------------------
    // Thin wrappers of the operations in raster_levels.h, with the codes documented there.
    int AllocMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages);
    int ResizeMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages);
    int KeepFullResolutionBitmap(GFLIMG& raster, MessageList* messages);
    int CreateBitmapMatrix(GFLIMG& raster, MessageList* messages);
    int SetBitmapMatrixLevels(GFLIMG& raster, int levels, MessageList* messages);
    int CreateTextureMatrix(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages);
    int SetResolutionLevels(GFLIMG& raster, int levels, MessageList* messages);
    int ComputeTextureSizes(GFLIMG& raster, int oldLevelCount, MessageList* messages);
    int FillTextureRanges(GFLIMG& raster, MessageList* messages);
    int AllocMainTextureTable(GFLIMG& raster, MessageList* messages);
    int FreeMainTextureTable(GFLIMG& raster, MessageList* messages);
    int FillTextureMemory(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages);
    int AssembleRasterBitmap(GFLIMG& raster, gfl::BitmapPtr& slot, MessageList* messages);
    // Flips bitmap top-bottom in place, or a flipped copy into *target when one is given; 0 or -17.
    int FlipVertical(gfl::GflBitmap* bitmap, gfl::BitmapPtr* target, MessageList* messages);
    static unsigned GlPixelFormat(gfl::BitmapType type);

    // --- Header and companion georeference ------------------------------------------------
    // tags, when given, are the GeoTIFF tags of raster.Path already read with its file information.
    int ReadHeaderGeoref(GFLIMG& raster, const std::string& pathOverride, bool show, bool makeCurrent,
                         MessageList* messages, const georef_io::TifTags* tags = nullptr);
    int ReadCitHeader(double matrix[16], const std::string& path, const gfl::GflFileInfo& info,
                      GEOREF_& result, MessageList* messages);
    int ReadTifHeader(double matrix[16], const std::string& path, const gfl::GflFileInfo& info,
                      GEOREF_& result, MessageList* messages, const georef_io::TifTags* tags = nullptr);
    int ReadCompanionGeoref(GFLIMG& raster, const std::string& file, bool checkProportions,
                            bool showOnProperties, bool makeCurrent, MessageList* messages);
    int CompanionFileKind(const std::string& file) const;
    int ReadGeoFile(const std::string& file, MessageList* messages, GeoTexts* texts, GEOREF_& g,
                    bool checkProportions, gfl::GflFileInfo info);
    int ReadWorldFile(const std::string& file, MessageList* messages, GEOREF_& g, bool checkProportions,
                      gfl::GflFileInfo info);
    int ReadJgwFile(const std::string& file, MessageList* messages, GEOREF_& g, bool checkProportions,
                    gfl::GflFileInfo info);
    int ReadDanFile(const std::string& file, MessageList* messages, DanTexts* texts, GEOREF_& g,
                    bool checkProportions, gfl::GflFileInfo info);
    int ReadTafFile(const std::string& file, MessageList* messages, TafTexts& texts, GEOREF_& g,
                    bool checkProportions, gfl::GflFileInfo info);
    int CompanionGeorefHitsPoint(const std::string& rasterFile, MessageList* messages, double x, double y,
                                 const gfl::GflFileInfo& info);
    // The readers' settings as the windows hold them now.
    CompanionReadOptions CompanionOptions() const;
    DesignFileParams DesignParams() const;
    // Design-file settings of the window that drives this engine (the converter's own), used in
    // place of the properties window's while set.
    std::optional<DesignFileParams> DesignOverride;

    // --- Controls --------------------------------------------------------------------------
    QListWidget* LsbFormaty = nullptr;  // item data (Qt::UserRole): FORMAT_
    QPlainTextEdit* memFormat = nullptr;
    QGroupBox* gbOpcje = nullptr;       // "Opcje zapisu:"
    QWidget* pnTIFF = nullptr;
    QComboBox* cmbTIFFKopresja = nullptr;
    QWidget* pnJPEG = nullptr;
    QSlider* trbJPEGKompresja = nullptr;
    QLabel* LbQKVal = nullptr;
    QCheckBox* chbJPEGProresive = nullptr;
    QCheckBox* chbJPEGHuffman = nullptr;
    QWidget* pnPNG = nullptr;
    QSpinBox* sePNGKompresja = nullptr;
    QWidget* pnRAW = nullptr;
    QComboBox* cmbRAWKanaly = nullptr;
    QComboBox* cmbRAWOrder = nullptr;
    QWidget* pnGIF = nullptr;
    QCheckBox* chbGIFPrzeplatany = nullptr;
    QWidget* pnPNM = nullptr;
    QCheckBox* chbPNMTrybAscii = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    std::unique_ptr<vcl::FormStorage> fStorage_imgf;

    // --- Dependent windows, created and owned here ---------------------------------------
    T_properVQrast* properVQrast = nullptr;
    T_geoVQrast* geoVQrast = nullptr;
    T_bazaVQrast* bazaVQrast = nullptr;
    T_msettingVQrast* msettingVQrast = nullptr;
    // The settings' values, kept current by msettingVQrast; what the raster work reads.
    RasterSettings settings;
    T_selBazaVQrast* selBazaVQrast = nullptr;
    T_chGeoRefVQrast* chGeoRefVQrast = nullptr;
    T_setMMLevelVQrast* setMMLevelVQrast = nullptr;

    // --- Host extents, copied in by the catalogue before an operation --------------------
    struct Range2 {
        double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
    };
    struct Point3 {
        double X = 0.0, Y = 0.0, Z = 0.0;
    };
    struct SectionRange {  // one entry of the section frame: low and high point
        Point3 Low;
        Point3 High;
    };
    Range2 ViewWindow;
    bool ViewWindowPresent = false;
    Range2 Fence;
    bool FencePresent = false;
    std::vector<Point3> FencePolygon;  // the count is its size
    bool FencePolygonPresent = false;
    std::vector<SectionRange> SectionFrame;
    bool SectionFramePresent = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The save-option panels, each by the upper-case name of the format it serves.
    std::vector<std::pair<std::string, QWidget*>> optionPanels_;

    void BuildControls();
    void CreateDependentWindows();
    void FillFormatList();
    void ReadIniSettings();
    void WriteIniSettings();
    void ShowGeorefOnProperties(const GEOREF_& georef, int kind);
    bool ProportionalChecked() const;  // properties window "Proporcje"
    int SettingsLevelCount() const;    // levels when "Stosuj N poziomów rozdz.:" is checked, else 1
    int AllocBitmapTable(GFLIMG& raster, const std::string& path, MessageList& messages);
    int LoadLevel0(GFLIMG& raster, const std::string& path, bool compareSize, MessageList& messages);
    int OfferGeorefVariants(GFLIMG& raster, MessageList* messages, const georef_io::TifTags* tags = nullptr,
                            const GEOREF_* placed = nullptr);
    // Level bitmaps of a monochrome raster, texture tiles (from level 0) of any other.
    int BuildLevelMatrices(GFLIMG& raster, MessageList* messages);
    // Tile corners follow the current georeference when the raster has tiles.
    void RefreshTileCorners(GFLIMG& raster, MessageList* messages);
    int SetRangeVariant(GFLIMG& raster, MessageList* messages, const Range2& range, int kind,
                        bool proportional, bool show, bool makeCurrent, const char* failure);
    void ShowSelRangeFrom(const Range2& range, int kind);
};
