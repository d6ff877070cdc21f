#pragma once
// The converter window: a list of raster files and the batch operations over its selected rows.
// It also creates and owns the hidden forms the rest of the raster program stands on.
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "mrdn/mrdn_binding.h"
#include "win/module.h"

enum class RowImage : int;
struct ConverterReadOptions;
class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class T_PixoraUstawienia;
class T_imgfVQrast;
class T_transfVQrast;
class T_treeVQrast;
class T_chGeoRefVQrast;
namespace vcl { class FormStorage; }

class T_PixoraMain : public QMainWindow {
    Q_OBJECT
public:
    // Throws EMrdnVersion when the coordinate library is too old (the program then ends).
    explicit T_PixoraMain(QWidget* owner = nullptr);
    ~T_PixoraMain() override;

    // --- Own fields ------------------------------------------------------------------------
    bool GflReady = false;   // image library started and companion forms created
    AbstractMRDNS Mrdns;
    T_PixoraUstawienia* Ustawienia = nullptr;
    T_imgfVQrast* Imgf = nullptr;
    T_transfVQrast* Transf = nullptr;
    T_treeVQrast* Tree = nullptr;  // raster catalogue (hidden until a host shows it)
    double Pi = 3.141592653589793;

    // --- Methods other windows use ---------------------------------------------------------
    int SelectedCount() const;
    static double Determinant3(const double m[3][3]);
    static void SetColumn3(double m[3][3], const double v[3], int column);
    static void CopyMatrix3(const double source[3][3], double target[3][3]);

    // Row image of a list row (Qt::UserRole of column 0): 0 done, 1 failed, 2 not processed.
    static int RowImageIndex(const QTreeWidgetItem* row);
    void SetRowImage(QTreeWidgetItem* row, int index);

    // --- Handlers ----------------------------------------------------------------------------
    void FormResize();
    void Dodajpliki1Click();
    void Ustawienia1Click();
    void Koniec1Click();
    void Usuzaznaczone1Click();
    void Zaznacz1Click();
    void Odznacz1Click();
    void Odwrzaznaczenie1Click();
    void EkstrakcjaGEO1Click(QAction* sender);
    void EkstrakcjaWlasciwosciRastrowClick();
    void EkstrakcjaGEOzCIT1Click();
    void EkstrakcjaGEOzTFW1Click();
    void TransfRastKolorOnlyGEOClick();
    void TransfRastMonoAffine1Click();
    void MozaikHeaderRasterClick();
    void EkstrachujtagizGEOTIFF1Click();

    // --- Controls ----------------------------------------------------------------------------
    QTreeWidget* TLVConv = nullptr;
    QStatusBar* statBar = nullptr;
    QProgressBar* progBar = nullptr;
    QList<QIcon> imList;
    QMenuBar* mmRast = nullptr;
    QMenu* Dane1 = nullptr;
    QMenu* Operacje1 = nullptr;
    QAction* Dodajpliki1 = nullptr;
    QAction* Ustawienia1 = nullptr;
    QAction* Koniec1 = nullptr;
    QAction* EkstrakcjaGEO1 = nullptr;
    QAction* EkstrakcjaTFW1 = nullptr;
    QAction* EkstrakcjaGEOzCIT1 = nullptr;
    QAction* EkstrakcjaGEOzTFW1 = nullptr;
    QAction* EkstrakcjaWlasciwosciRastrow = nullptr;
    QAction* TransfRastKolorOnlyGEO = nullptr;
    QAction* TransfRastMonoAffine1 = nullptr;
    QAction* MozaikHeaderRaster = nullptr;
    QAction* EkstrachujtagizGEOTIFF1 = nullptr;
    QMenu* pmRast = nullptr;
    std::unique_ptr<vcl::FormStorage> fStorage_main;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Per-row work of a batch operation: the row's path in, what the row shows out.
    using RowWork = std::function<RowImage(const std::string& path)>;
    struct BatchFrame {
        bool progress = true;           // the bar follows the selected rows
        bool markUnselected = false;    // unselected rows get image 1
    };

    void BuildControls();
    void BuildMenus();
    void CreateCompanionForms();
    bool NothingSelected(const char* message);
    void RunBatch(const BatchFrame& frame, const RowWork& work);
    void SetProgressBar(int position);  // the converter's own bar (progBar)
    void ExtractHeader(int tag, const char* nothingSelectedMessage);
    ConverterReadOptions ReadOptions() const;

    bool batchRunning_ = false;
};

// Program-wide variables of the raster program: its converter window, the georeference-source
// dialog and the loaded coordinate library ("meridian.dll").
extern T_PixoraMain* PixoraMain;
extern T_chGeoRefVQrast* ChGeoRefVQrast;
extern win::HMODULE MeridianModule;
