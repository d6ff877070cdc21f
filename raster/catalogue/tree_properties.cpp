// The raster-properties window driven by the catalogue: fill, preview, apply on OK, restore on
// any other close; and the GEO header texts of the selected rasters.
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>

#include "command_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/core/georef_readers.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/msgbox.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/selbaza_vqrast.h"
#include "tree_vqrast.h"
#include "vcl/vcl.h"

namespace {

const char kCaption[] = "VADuravo";

void ShowError(const char* prefix, const std::exception& e) {
    win::MessageBox(std::string(prefix) + e.what(), kCaption, win::MB_OK | win::MB_ICONERROR);
}

enum RangeField { kXLD, kYLD, kDW, kDH, kDK };

// Runs f with the window's change handling off, then puts it back on.
template <class F>
void Quietly(T_properVQrast* w, F&& f) {
    w->HandleChanges = false;
    f();
    w->HandleChanges = true;
}

}  // namespace

void T_treeVQrast::WirePropertiesWindow() {
    T_properVQrast* w = imgfVQrast->properVQrast;
    if (!w) return;
    connect(w->PobierzZMapy, &QAction::triggered, this, [this] { PropertiesRangeSource(kGeorefWindow); });
    connect(w->PobierzZPlikuGEO, &QAction::triggered, this, [this] { PropertiesRangeSource(kGeorefCompanion); });
    connect(w->PobierzZNagwka, &QAction::triggered, this, [this] { PropertiesRangeSource(kGeorefHeader); });
    connect(w->PobierzzPlotu, &QAction::triggered, this, [this] { PropertiesRangeSource(kGeorefFence); });
    const std::pair<QDoubleSpinBox*, int> edits[] = {{w->seXLD, kXLD}, {w->seYLD, kYLD}, {w->seDW, kDW},
                                                     {w->seDH, kDH},   {w->seDK, kDK}};
    for (const auto& [edit, field] : edits)
        connect(edit, &QDoubleSpinBox::valueChanged, this, [this, f = field] { PropertiesRangeEdited(f); });
    connect(w->seGOX, &QDoubleSpinBox::valueChanged, this, &T_treeVQrast::RecomputeHeaderGeoref);
    connect(w->seGOY, &QDoubleSpinBox::valueChanged, this, &T_treeVQrast::RecomputeHeaderGeoref);
    connect(w->seMU, &QSpinBox::valueChanged, this, &T_treeVQrast::RecomputeHeaderGeoref);
    connect(w->seSU, &QSpinBox::valueChanged, this, &T_treeVQrast::RecomputeHeaderGeoref);
    for (QAction* preset : {w->GOUkad2000, w->GOUkad1965_1_1, w->GOUkad1965_2_2, w->GOUkad1965_2150000_2150000,
                            w->GOUkad1965_214748365_214748365, w->GOUkad1965_3000000_3000000})
        connect(preset, &QAction::triggered, this, &T_treeVQrast::RecomputeHeaderGeoref);
    connect(w->chbPropor, &QCheckBox::clicked, this, &T_treeVQrast::PropertiesProportionClicked);
    connect(w->chbRefresh, &QCheckBox::clicked, this, &T_treeVQrast::PropertiesPreviewClicked);
    // The database selection window's range items.
    if (imgfVQrast->selBazaVQrast) {
        connect(imgfVQrast->selBazaVQrast->PobierzZMapy, &QAction::triggered, this,
                [this] { imgfVQrast->SelRangeFromWindow(nullptr); });
        connect(imgfVQrast->selBazaVQrast->PobierzzPlotu, &QAction::triggered, this,
                [this] { imgfVQrast->SelRangeFromFence(nullptr); });
    }
}

void T_treeVQrast::FillPropertiesWindow() {
    T_properVQrast* w = imgfVQrast->properVQrast;
    try {
        const auto rows = SelectedRows();
        const size_t n = rows.size();
        if (n == 1) {
            const GFLIMG& r = *RasterOfRow(rows.front());
            if (r.IsMonochrome()) {
                w->SetColour(QColor(static_cast<int>(r.ColourR) & 0xFF, static_cast<int>(r.ColourG) & 0xFF,
                                    static_cast<int>(r.ColourB) & 0xFF));
                w->RotationLocked = true;
            } else {
                w->SetColour(Qt::black);
                w->RotationLocked = false;
            }
            for (QCheckBox* b : {w->chbCzyWidok, w->chbCzyZakresy, w->chbCzyGO}) b->setEnabled(true);
            if (r.Negative == 0 || r.Negative == 1) w->ShowNegative(r.Negative);
            if (r.Quality == 0 || r.Quality == 1) w->ShowQuality(r.Quality);
            imgfVQrast->ShowRangeKind(r.GeorefKindChosen);
            w->ShowGeoref(r.Georef);
            w->HandleChanges = true;
            RememberPropertiesRange();
            const bool fence = imgfVQrast->FencePresent;
            w->PobierzzPlotu->setEnabled(fence);
            w->PobierzzPlotu->setText(fence ? QStringLiteral("Pobierz z płotu")
                                            : QStringLiteral("Pobierz z płotu (brak płotu!)"));
            w->PreviewLayout = r.Georef.Width >= r.Georef.Height ? 1 : 2;
            w->PixelAspect = r.PixelHeight > 0 ? static_cast<double>(r.PixelWidth) / r.PixelHeight : 1.0;
            Quietly(w, [&] {
                w->seGOX->setValue(r.GlobalOriginX);
                w->seGOY->setValue(r.GlobalOriginY);
                w->seMU->setValue(r.MasterUnits);
                w->seSU->setValue(r.SubUnits);
            });
        } else {
            w->chbCzyWidok->setEnabled(true);
            w->SetColour(Qt::white);
            w->ShowNegative(0);
            w->ShowQuality(0);
            const bool single = n == 0;
            if (!single) {
                // Only the view attributes can change for several rasters.
                w->chbCzyZakresy->setChecked(false);
                w->chbCzyGO->setChecked(false);
            }
            w->chbCzyZakresy->setEnabled(single);
            w->chbCzyGO->setEnabled(single);
        }
        w->UpdateEnabling();
        PropertiesSnapshots.clear();
        if (n >= 1) SavePropertiesSnapshots();
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy nadawaniu ustawień właściwości rastra(6), ERROR: ", e);
    }
}

void T_treeVQrast::SavePropertiesSnapshots() {
    PropertiesSnapshots.clear();
    for (QTreeWidgetItem* row : SelectedRows()) {
        const GFLIMG* r = RasterOfRow(row);
        if (!r) continue;
        RasterPropertiesSnapshot s;
        s.BitsPerComponent = r->FileInfo.BitsPerComponent;
        if (r->IsMonochrome()) {
            s.ColourR = r->ColourR;
            s.ColourG = r->ColourG;
            s.ColourB = r->ColourB;
        }
        s.Negative = r->Negative;
        s.Quality = r->Quality;
        s.SurveyX = r->Georef.Y;
        s.SurveyY = r->Georef.X;
        s.Width = r->Georef.Width;
        s.Height = r->Georef.Height;
        s.Angle = (r->Georef.AngleW + r->Georef.AngleH) / 2.0;
        s.RangeKind = r->GeorefKindChosen;
        s.GlobalOriginX = r->GlobalOriginX;
        s.GlobalOriginY = r->GlobalOriginY;
        s.MasterUnits = r->MasterUnits;
        s.SubUnits = r->SubUnits;
        PropertiesSnapshots.push_back(s);
    }
}

void T_treeVQrast::EditRasterProperties() {
    T_properVQrast* w = imgfVQrast->properVQrast;
    try {
        const auto rows = SelectedRows();
        const int result = w->exec();
        if (rows.empty()) return;
        if (result == QDialog::Accepted) {
            for (QTreeWidgetItem* row : rows) ApplyPropertiesToRaster(row);
            return;
        }
        for (size_t i = 0; i < rows.size() && i < PropertiesSnapshots.size(); ++i) {
            ShowPropertiesSnapshot(static_cast<int>(i));
            RestoreRasterProperties(rows[i], PropertiesSnapshots[i]);
        }
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy zmianie atrybutów rastra(4), ERROR: ", e);
    }
}

void T_treeVQrast::ApplyPropertiesToRaster(QTreeWidgetItem* row) {
    T_properVQrast* w = imgfVQrast->properVQrast;
    GFLIMG* r = RasterOfRow(row);
    if (!r) return;
    try {
        if (w->chbCzyWidok->isChecked()) {
            const QColor c = w->Colour();
            r->ColourR = c.red();
            r->ColourG = c.green();
            r->ColourB = c.blue();
            r->ColourA = 1.0;
            r->Negative = imgfVQrast->CurrentNegative();
            r->Quality = imgfVQrast->CurrentQuality();
        }
        if (w->chbCzyGO->isChecked() && imgfVQrast->CurrentRangeKind() == kGeorefHeader) {
            r->GlobalOriginX = w->seGOX->value();
            r->GlobalOriginY = w->seGOY->value();
            r->MasterUnits = w->seMU->value();
            r->SubUnits = w->seSU->value();
        }
        if (w->chbCzyZakresy->isChecked() && w->CheckRange() == 0) {
            r->PrevGeoref = r->Georef;
            const double angle = w->seDK->value();
            r->Georef = GEOREF_{w->seYLD->value(), w->seXLD->value(), w->seDW->value(), w->seDH->value(), angle, angle};
            r->GeorefKindChosen = imgfVQrast->CurrentRangeKind();
            ShowGeorefSourceColumn(row);
            if (!r->IsMonochrome()) imgfVQrast->FillTextureRanges(*r, nullptr);
        }
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy zmianie zaznaczonych atrybutów rastra(4), ERROR: ", e);
    }
}

void T_treeVQrast::ShowPropertiesSnapshot(int index) {
    T_properVQrast* w = imgfVQrast->properVQrast;
    if (index < 0 || index >= static_cast<int>(PropertiesSnapshots.size())) return;
    try {
        const RasterPropertiesSnapshot& s = PropertiesSnapshots[static_cast<size_t>(index)];
        if (s.BitsPerComponent == 1)
            w->SetColour(QColor(static_cast<int>(s.ColourR) & 0xFF, static_cast<int>(s.ColourG) & 0xFF,
                                static_cast<int>(s.ColourB) & 0xFF));
        w->ShowNegative(s.Negative);
        w->ShowQuality(s.Quality);
        imgfVQrast->ShowRangeKind(s.RangeKind);
        Quietly(w, [&] {
            w->ShowGeoref(GEOREF_{s.SurveyY, s.SurveyX, s.Width, s.Height, s.Angle, s.Angle});
            w->seGOX->setValue(s.GlobalOriginX);
            w->seGOY->setValue(s.GlobalOriginY);
            w->seMU->setValue(static_cast<int>(s.MasterUnits));
            w->seSU->setValue(static_cast<int>(s.SubUnits));
        });
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy nadawaniu ustawień właściwości rastra w formatce właściwości(9), ERROR: ", e);
    }
}

void T_treeVQrast::RestoreRasterProperties(QTreeWidgetItem* row, const RasterPropertiesSnapshot& s) {
    GFLIMG* r = RasterOfRow(row);
    if (!r) return;
    try {
        // Straight from the snapshot: a preview leaves no trace, whatever the window shows now.
        if (r->IsMonochrome()) {
            r->ColourR = s.ColourR;
            r->ColourG = s.ColourG;
            r->ColourB = s.ColourB;
        }
        r->ColourA = 1.0;
        r->Negative = s.Negative;
        r->Quality = s.Quality;
        r->GlobalOriginX = s.GlobalOriginX;
        r->GlobalOriginY = s.GlobalOriginY;
        r->MasterUnits = static_cast<int>(s.MasterUnits);
        r->SubUnits = static_cast<int>(s.SubUnits);
        r->Georef = GEOREF_{s.SurveyY, s.SurveyX, s.Width, s.Height, s.Angle, s.Angle};
        r->GeorefKindChosen = s.RangeKind;
        ShowGeorefSourceColumn(row);
        if (!r->IsMonochrome()) imgfVQrast->FillTextureRanges(*r, nullptr);
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy zmianie wszystkich atrybutów rastra(4), ERROR: ", e);
    }
}

void T_treeVQrast::RememberPropertiesRange() {
    T_properVQrast* w = imgfVQrast->properVQrast;
    // In the layout of GEOREF_: X is the drawing X, shown in the surveyors' Y field.
    w->RememberedRange = GEOREF_{w->seYLD->value(), w->seXLD->value(), w->seDW->value(),
                                                        w->seDH->value(), w->seDK->value(), w->seDK->value()};
}

int T_treeVQrast::CheckPropertiesRange() {
    T_properVQrast* w = imgfVQrast->properVQrast;
    if (w->seDW->value() > 0.0 && w->seDH->value() > 0.0) return 0;
    win::MessageBox("Nieprawidłowy zakres, przywracam pierwotny!", kCaption, win::MB_OK);
    const GEOREF_ g = w->RememberedRange;
    Quietly(w, [&] { w->ShowGeoref(g); });
    return -3;
}

void T_treeVQrast::PropertiesRangeEdited(int field) {
    T_properVQrast* w = imgfVQrast->properVQrast;
    if (!w->HandleChanges) return;
    if (CheckPropertiesRange() == -3) return;
    const GEOREF_& rem = w->RememberedRange;
    if (w->chbPropor->isChecked() && rem.Width > 0.0 && rem.Height > 0.0) {
        if (field == kDW) Quietly(w, [&] { w->seDH->setValue(w->seDW->value() * (rem.Height / rem.Width)); });
        if (field == kDH) Quietly(w, [&] { w->seDW->setValue(w->seDH->value() * (rem.Width / rem.Height)); });
    }
    PropertiesRangeModified();
}

void T_treeVQrast::PropertiesRangeModified() {
    T_properVQrast* w = imgfVQrast->properVQrast;
    w->SetRangeCaption(QString::fromUtf8(GeorefRangeCaption(kGeorefModified)));
    w->DrawPreview();
    const auto rows = SelectedRows();
    if (w->chbRefresh->isChecked() && !rows.empty()) {
        ApplyPropertiesToRaster(rows.front());
        RefreshHostView(false, false);
    }
    RememberPropertiesRange();
}

void T_treeVQrast::PropertiesRangeSource(int kind) {
    T_properVQrast* w = imgfVQrast->properVQrast;
    const auto rows = SelectedRows();
    if (tlvRast->topLevelItemCount() == 0 || rows.empty()) return;
    GFLIMG& r = *RasterOfRow(rows.front());
    const bool proportional = w->chbPropor->isChecked();
    w->HandleChanges = false;
    bool done = false;
    if (kind == kGeorefWindow || kind == kGeorefFence) {
        const int code = kind == kGeorefWindow ? imgfVQrast->SetWindowGeorefVariant(r, nullptr, proportional, true, false)
                                               : imgfVQrast->SetFenceGeorefVariant(r, nullptr, proportional, true, false);
        done = code == 0;
        if (!done)
            WarningBox(kind == kGeorefWindow ? "Nie można zmienić zakresu rastra z okna widoku!"
                                             : "Nie można zmienić zakresu rastra z płotu!",
                       kCatalogueCaption, BoxScope::Plain);
    } else if (kind == kGeorefHeader) {
        done = imgfVQrast->ReadHeaderGeoref(r, "", true, false, nullptr) == 0;
        if (!done) InfoBox("Brak informacji o georeferencji w nagłówku rastra.", kCatalogueCaption, BoxScope::Plain);
    } else {
        // The dialog opens in the raster's folder; the process's current directory stays.
        win::FileDialogCall call;
        call.kind = win::FileDialogKind::Open;
        call.title = "Pliki GEO";
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(r.Path).parent_path();
        if (std::filesystem::is_directory(folder, ec)) call.directory = folder.string();
        call.filter = QtFilterText(QStringLiteral("Pliki GEO (*.GEO)|*.*|WSZYSTKIE PLIKI (*.*)|*.*")).toStdString();
        if (const auto file = win::ShowFileDialog(call)) {
            MessageList messages;
            done = imgfVQrast->ReadCompanionGeoref(r, *file, proportional, true, false, &messages) == 0;
            if (!done)
                ShowReport("Wystąpiły błędy lub ostrzeżenia w czasie importu pliku GEO, czy chcesz je zobaczyć?",
                           messages);
        }
    }
    if (done) {
        imgfVQrast->ShowRangeKind(kind);
        w->DrawPreview();
        if (w->chbRefresh->isChecked()) {
            ApplyPropertiesToRaster(rows.front());
            RefreshHostView(false, false);
        }
        RememberPropertiesRange();
    }
    w->HandleChanges = true;
}

void T_treeVQrast::PropertiesProportionClicked() {
    T_properVQrast* w = imgfVQrast->properVQrast;
    if (!w->chbPropor->isChecked()) return;
    Quietly(w, [&] { w->seDH->setValue(w->PixelAspect > 0.0 ? w->seDW->value() / w->PixelAspect : w->seDH->value()); });
    const auto rows = SelectedRows();
    if (w->chbRefresh->isChecked() && !rows.empty()) {
        ApplyPropertiesToRaster(rows.front());
        RefreshHostView(false, false);
    }
    RememberPropertiesRange();
}

void T_treeVQrast::PropertiesPreviewClicked() {
    const auto rows = SelectedRows();
    if (imgfVQrast->properVQrast->chbRefresh->isChecked() && !rows.empty()) {
        ApplyPropertiesToRaster(rows.front());
        RefreshHostView(false, false);
    }
}

void T_treeVQrast::RecomputeHeaderGeoref() {
    T_properVQrast* w = imgfVQrast->properVQrast;
    const auto rows = SelectedRows();
    if (!w->HandleChanges || tlvRast->topLevelItemCount() == 0 || rows.empty()) return;
    GFLIMG& r = *RasterOfRow(rows.front());
    if (r.GeorefKindChosen != kGeorefHeader) return;
    GEOREF_ g{};
    const std::string format = vcl::LowerCase(r.FileInfo.FormatName);
    const DesignFileParams dp = imgfVQrast->DesignParams();
    if (format == "tiff")
        GeorefFromTifTags(r.HeaderMatrix.data(), r.HeaderUnitCode, r.FileInfo.Width, r.FileInfo.Height,
                          r.FileInfo.BitsPerComponent, g, nullptr, dp);
    else if (format == "ingr")
        GeorefFromCitMatrix(r.HeaderMatrix.data(), r.FileInfo.Width, r.FileInfo.Height, g, nullptr, dp);
    w->HandleChanges = false;
    imgfVQrast->SetGeorefVariant(r, g, kGeorefHeader, true, true, false);
    w->HandleChanges = true;
    w->SetRangeCaption(QString::fromUtf8(GeorefRangeCaption(kGeorefHeader)));
    w->DrawPreview();
    if (w->chbRefresh->isChecked()) {
        ApplyPropertiesToRaster(rows.front());
        RefreshHostView(false, false);
    }
    RememberPropertiesRange();
}

void T_treeVQrast::FillGeoNames() {
    T_geoVQrast* g = imgfVQrast->geoVQrast;
    try {
        QLineEdit* edits[4] = {g->edRaster, g->edUklad, g->edDod1, g->edDod2};
        QCheckBox* boxes[4] = {g->chbRaster, g->chbUklad, g->chbDod1, g->chbDod2};
        for (QLineEdit* e : edits) e->clear();
        const auto rows = SelectedRows();
        if (rows.empty()) return;
        const GFLIMG* r = RasterOfRow(rows.front());
        for (int i = 0; i < 4 && r; ++i)
            if (boxes[i]->isChecked()) edits[i]->setText(QString::fromStdString(r->GeoHeaderTexts[i]));
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy nadawaniu ustawień(7), ERROR: ", e);
    }
}

void T_treeVQrast::EditGeoNames() {
    T_geoVQrast* g = imgfVQrast->geoVQrast;
    try {
        if (g->exec() != QDialog::Accepted) return;
        const QLineEdit* edits[4] = {g->edRaster, g->edUklad, g->edDod1, g->edDod2};
        const QCheckBox* boxes[4] = {g->chbRaster, g->chbUklad, g->chbDod1, g->chbDod2};
        for (QTreeWidgetItem* row : SelectedRows()) {
            GFLIMG* r = RasterOfRow(row);
            if (!r) continue;
            for (int i = 0; i < 4; ++i)
                r->GeoHeaderTexts[i] = boxes[i]->isChecked() ? edits[i]->text().toStdString() : std::string();
        }
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy zmianie atrybutów rastra(8), ERROR: ", e);
    }
}
