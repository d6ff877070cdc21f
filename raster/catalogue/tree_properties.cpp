// The raster-properties window driven for the catalogue: fill, preview, apply on OK, restore on
// any other close; and the GEO header texts of the selected rasters.
#include "tree_properties.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QToolButton>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue_context.h"
#include "command_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/core/georef_readers.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/msgbox.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/selbaza_vqrast.h"
#include "vcl/vcl.h"

namespace {

// Moves values between the selected rasters and the modal properties window. Filling the window
// also takes a snapshot of each selected raster, so it has to run before editing, which writes the
// snapshots back unless the user accepts. While the window is open, range edits, range sources and
// header-origin edits change its range and, with the preview on, write straight into the first
// selected raster. Two window members are shared by these steps: HandleChanges separates user
// edits from values set by code, and RememberedRange holds the last accepted range. The GEO header
// texts follow a plainer path of fill, then edit.
const char kCaption[] = "VADuravo";

void ShowError(const char* prefix, const std::exception& e) {
    ErrorBox(std::string(prefix) + e.what(), kCaption, BoxScope::Plain);
}

// Tells PropertiesRangeEdited which spin box changed. Width and height get special treatment
// there, because each can drive the other; the remaining three share the general path.
enum RangeField { kXLD, kYLD, kDW, kDH, kDK };

// Runs f with the window's change handling off, then puts it back on.
template <class F>
void Quietly(T_properVQrast* w, F&& f) {
    // A spin box emits valueChanged for setValue calls too, so without the flag a value written by
    // code would be handled as a user edit. The flag ends up on whatever it was before, so do not
    // call this inside a stretch that must keep it off.
    w->HandleChanges = false;
    f();
    w->HandleChanges = true;
}

// Null when the catalogue has no Imgf. The two entry points, WirePropertiesWindow and
// pmiWlasciwosciRastraClick, test for that; the other functions here use the result unchecked and
// rely on them.
T_properVQrast* PropertiesOf(CatalogueContext& catalogue) {
    T_imgfVQrast* imgf = catalogue.Imgf();
    return imgf ? imgf->properVQrast : nullptr;
}

// With "Podgląd" the first selected raster takes the window's values and the host shows it.
void Preview(CatalogueContext& catalogue, const std::vector<GFLIMG*>& selected) {
    // The values go into the real raster, not a copy, which is why a cancelled dialog has to
    // restore the snapshots. With several rasters selected, the others stay untouched until the
    // dialog is accepted.
    if (!PropertiesOf(catalogue)->Values().Preview || selected.empty()) return;
    ApplyPropertiesToRaster(catalogue, *selected.front());
    catalogue.RefreshHostView(false, false);
}

// Declared ahead because WirePropertiesWindow connects signals to them, while their bodies stand
// further down next to the range helpers they call.
void PropertiesRangeEdited(CatalogueContext& catalogue, int field);
void PropertiesRangeSource(CatalogueContext& catalogue, int kind);
void PropertiesProportionClicked(CatalogueContext& catalogue);
void PropertiesPreviewClicked(CatalogueContext& catalogue);

}  // namespace

void WirePropertiesWindow(CatalogueContext& catalogue) {
    T_properVQrast* w = PropertiesOf(catalogue);
    if (!w) return;
    CatalogueContext* c = &catalogue;
    // The owner is the context object of each connection, so Qt drops the connections when it is
    // destroyed. The lambdas hold a plain pointer to the catalogue, which must therefore live at
    // least as long as the owner.
    QWidget* owner = catalogue.DialogParent();
    QObject::connect(w->PobierzZMapy, &QAction::triggered, owner, [c] { PropertiesRangeSource(*c, kGeorefWindow); });
    QObject::connect(w->PobierzZPlikuGEO, &QAction::triggered, owner,
                     [c] { PropertiesRangeSource(*c, kGeorefCompanion); });
    QObject::connect(w->PobierzZNagwka, &QAction::triggered, owner, [c] { PropertiesRangeSource(*c, kGeorefHeader); });
    QObject::connect(w->PobierzzPlotu, &QAction::triggered, owner, [c] { PropertiesRangeSource(*c, kGeorefFence); });
    const std::pair<QDoubleSpinBox*, int> edits[] = {{w->seXLD, kXLD}, {w->seYLD, kYLD}, {w->seDW, kDW},
                                                     {w->seDH, kDH},   {w->seDK, kDK}};
    // The field is copied into the lambda under a new name, since capturing a structured binding
    // directly is not portable before C++20, and a reference would dangle once the loop ends.
    for (const auto& [edit, field] : edits)
        QObject::connect(edit, &QDoubleSpinBox::valueChanged, owner, [c, f = field] { PropertiesRangeEdited(*c, f); });
    // One handler serves the origin boxes, the unit boxes and the presets. It reads the current
    // state afresh when called, so it needs no argument saying which of them fired.
    const auto recompute = [c] { RecomputeHeaderGeoref(*c); };
    QObject::connect(w->seGOX, &QDoubleSpinBox::valueChanged, owner, recompute);
    QObject::connect(w->seGOY, &QDoubleSpinBox::valueChanged, owner, recompute);
    QObject::connect(w->seMU, &QSpinBox::valueChanged, owner, recompute);
    QObject::connect(w->seSU, &QSpinBox::valueChanged, owner, recompute);
    for (QAction* preset : {w->GOUkad2000, w->GOUkad1965_1_1, w->GOUkad1965_2_2, w->GOUkad1965_2150000_2150000,
                            w->GOUkad1965_214748365_214748365, w->GOUkad1965_3000000_3000000})
        QObject::connect(preset, &QAction::triggered, owner, recompute);
    QObject::connect(w->chbPropor, &QCheckBox::clicked, owner, [c] { PropertiesProportionClicked(*c); });
    QObject::connect(w->chbRefresh, &QCheckBox::clicked, owner, [c] { PropertiesPreviewClicked(*c); });
    // The database selection window's range items.
    T_imgfVQrast* imgf = catalogue.Imgf();
    // No null test is needed for imgf, because w was reached through it above. The selection
    // window is a separate member and may be absent.
    if (imgf->selBazaVQrast) {
        QObject::connect(imgf->selBazaVQrast->PobierzZMapy, &QAction::triggered, owner,
                         [imgf] { imgf->SelRangeFromWindow(nullptr); });
        QObject::connect(imgf->selBazaVQrast->PobierzzPlotu, &QAction::triggered, owner,
                         [imgf] { imgf->SelRangeFromFence(nullptr); });
    }
}

void pmiWlasciwosciRastraClick(CatalogueContext& catalogue) {
    if (!PropertiesOf(catalogue)) return;
    catalogue.ReadHostExtents();
    // Must precede EditRasterProperties: filling takes the snapshots that a cancelled dialog
    // writes back into the rasters.
    FillPropertiesWindow(catalogue);
    EditRasterProperties(catalogue);
    catalogue.RepaintList();
    catalogue.RefreshHostView(false, false);
}

// Treats three cases: one selected raster shows its own values, several leave just the view group
// available, and none shows neutral defaults. The snapshots are renewed at the end in each case.
void FillPropertiesWindow(CatalogueContext& catalogue) {
    T_properVQrast* w = PropertiesOf(catalogue);
    T_imgfVQrast* imgfVQrast = catalogue.Imgf();
    try {
        const std::vector<GFLIMG*> rows = catalogue.SelectedRasters();
        const size_t n = rows.size();
        if (n == 1) {
            const GFLIMG& r = *rows.front();
            if (r.IsMonochrome()) {
                // The stored components are cut to their low eight bits, because QColor takes
                // integers from 0 to 255.
                w->SetColour(QColor(static_cast<int>(r.ColourR) & 0xFF, static_cast<int>(r.ColourG) & 0xFF,
                                    static_cast<int>(r.ColourB) & 0xFF));
                w->RotationLocked = true;
            } else {
                w->SetColour(Qt::black);
                w->RotationLocked = false;
            }
            for (QCheckBox* b : {w->chbCzyWidok, w->chbCzyZakresy, w->chbCzyGO}) b->setEnabled(true);
            // Values other than 0 and 1 are not shown, so the window then keeps its previous
            // choice.
            if (r.Negative == 0 || r.Negative == 1) w->ShowNegative(r.Negative);
            if (r.Quality == 0 || r.Quality == 1) w->ShowQuality(r.Quality);
            imgfVQrast->ShowRangeKind(r.GeorefKindChosen);
            w->ShowGeoref(r.Georef);
            // Switched on after the raster's range has been shown, so edits made from here on
            // count as the user's. The range just shown becomes the fallback and the base for
            // proportional edits.
            w->HandleChanges = true;
            RememberPropertiesRange(catalogue);
            const bool fence = imgfVQrast->FencePresent;
            w->PobierzzPlotu->setEnabled(fence);
            w->PobierzzPlotu->setText(fence ? QStringLiteral("Pobierz z płotu")
                                            : QStringLiteral("Pobierz z płotu (brak płotu!)"));
            // A range at least as wide as it is high gets layout 1, otherwise 2; a square one gets
            // 1.
            w->PreviewLayout = r.Georef.Width >= r.Georef.Height ? 1 : 2;
            // Width over height in pixels, so 2000 by 1000 gives 2.0. A height of zero would
            // divide by zero and falls back to 1.0. PropertiesProportionClicked uses this ratio.
            w->PixelAspect = r.PixelHeight > 0 ? static_cast<double>(r.PixelWidth) / r.PixelHeight : 1.0;
            // Done quietly because each of these boxes is wired to RecomputeHeaderGeoref, which
            // would otherwise run up to four times on half-filled origin values.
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
            // True when nothing is selected, since exactly one raster was handled above. The range
            // and origin groups then stay available; with several rasters they are unchecked and
            // disabled, so one range cannot be applied to them all.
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
        // Cleared even with no selection, so that snapshots of an earlier selection cannot be
        // matched with other rasters.
        catalogue.PropertiesSnapshots().clear();
        if (n >= 1) SavePropertiesSnapshots(catalogue);
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy nadawaniu ustawień właściwości rastra(6), ERROR: ", e);
    }
}

void SavePropertiesSnapshots(CatalogueContext& catalogue) {
    std::vector<RasterPropertiesSnapshot>& snapshots = catalogue.PropertiesSnapshots();
    // The list runs parallel to SelectedRasters: entry i belongs to selected raster i, and
    // EditRasterProperties pairs them by index when it restores.
    snapshots.clear();
    for (const GFLIMG* r : catalogue.SelectedRasters()) {
        RasterPropertiesSnapshot s;
        // Kept so that ShowPropertiesSnapshot can recognise a one-bit raster from the snapshot
        // alone, without the raster itself.
        s.BitsPerComponent = r->FileInfo.BitsPerComponent;
        if (r->IsMonochrome()) {
            s.ColourR = r->ColourR;
            s.ColourG = r->ColourG;
            s.ColourB = r->ColourB;
        }
        s.Negative = r->Negative;
        s.Quality = r->Quality;
        // The axes are crossed here: SurveyX takes Georef.Y and SurveyY takes Georef.X. Code that
        // rebuilds a GEOREF_ passes SurveyY first and SurveyX second, so change both sides
        // together.
        s.SurveyX = r->Georef.Y;
        s.SurveyY = r->Georef.X;
        s.Width = r->Georef.Width;
        s.Height = r->Georef.Height;
        // One angle stands for both axes, as their mean: 0.2 and 0.4 are stored as 0.3, and that
        // value is used for both angles when the range is rebuilt.
        s.Angle = (r->Georef.AngleW + r->Georef.AngleH) / 2.0;
        s.RangeKind = r->GeorefKindChosen;
        s.GlobalOriginX = r->GlobalOriginX;
        s.GlobalOriginY = r->GlobalOriginY;
        s.MasterUnits = r->MasterUnits;
        s.SubUnits = r->SubUnits;
        snapshots.push_back(s);
    }
}

void EditRasterProperties(CatalogueContext& catalogue) {
    T_properVQrast* w = PropertiesOf(catalogue);
    try {
        // The selection is read before the window opens, so the rasters changed afterwards are
        // those the snapshots were taken from.
        const std::vector<GFLIMG*> rows = catalogue.SelectedRasters();
        const int result = w->exec();
        if (rows.empty()) return;
        if (result == QDialog::Accepted) {
            for (GFLIMG* row : rows) ApplyPropertiesToRaster(catalogue, *row);
            return;
        }
        const std::vector<RasterPropertiesSnapshot>& snapshots = catalogue.PropertiesSnapshots();
        // Both lengths bound the loop, so a raster without a snapshot is left as it is rather than
        // read past the end.
        for (size_t i = 0; i < rows.size() && i < snapshots.size(); ++i) {
            ShowPropertiesSnapshot(catalogue, static_cast<int>(i));
            RestoreRasterProperties(catalogue, *rows[i], snapshots[i]);
        }
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy zmianie atrybutów rastra(4), ERROR: ", e);
    }
}

// Called for the preview as well as on OK, so it may run many times on the same raster. Each group
// is written only if its box is checked, and the groups do not depend on one another.
void ApplyPropertiesToRaster(CatalogueContext& catalogue, GFLIMG& raster) {
    T_imgfVQrast* imgfVQrast = catalogue.Imgf();
    const T_properVQrast* w = imgfVQrast->properVQrast;
    const RasterPropertiesValues& v = w->Values();
    GFLIMG* r = &raster;
    try {
        if (v.ApplyView) {
            const QColor c = v.Colour;
            r->ColourR = c.red();
            r->ColourG = c.green();
            r->ColourB = c.blue();
            r->ColourA = 1.0;
            r->Negative = imgfVQrast->CurrentNegative();
            r->Quality = imgfVQrast->CurrentQuality();
        }
        // The origin and units go in only while the header is the chosen range source, since they
        // serve to compute a range from header data.
        if (v.ApplyGlobalOrigin && v.RangeKind == kGeorefHeader) {
            r->GlobalOriginX = v.GlobalOriginX;
            r->GlobalOriginY = v.GlobalOriginY;
            r->MasterUnits = v.MasterUnits;
            r->SubUnits = v.SubUnits;
        }
        // An invalid range skips this group alone; view and origin changes made above remain. The
        // old range moves to PrevGeoref before it is overwritten, so after a second call
        // PrevGeoref holds the range set by the first.
        if (v.ApplyRange && w->CheckRange() == 0) {
            r->PrevGeoref = r->Georef;
            r->Georef = v.Range;
            r->GeorefKindChosen = v.RangeKind;
            catalogue.ShowGeorefSourceColumn(*r);
            // Texture ranges are refilled after the new Georef is in place; monochrome rasters
            // skip this step here and in RestoreRasterProperties.
            if (!r->IsMonochrome()) imgfVQrast->FillTextureRanges(*r, nullptr);
        }
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy zmianie zaznaczonych atrybutów rastra(4), ERROR: ", e);
    }
}

void ShowPropertiesSnapshot(CatalogueContext& catalogue, int index) {
    T_properVQrast* w = PropertiesOf(catalogue);
    const std::vector<RasterPropertiesSnapshot>& snapshots = catalogue.PropertiesSnapshots();
    // An index outside the snapshots is ignored, leaving the window as it was.
    if (index < 0 || index >= static_cast<int>(snapshots.size())) return;
    try {
        const RasterPropertiesSnapshot& s = snapshots[static_cast<size_t>(index)];
        if (s.BitsPerComponent == 1)
            w->SetColour(QColor(static_cast<int>(s.ColourR) & 0xFF, static_cast<int>(s.ColourG) & 0xFF,
                                static_cast<int>(s.ColourB) & 0xFF));
        w->ShowNegative(s.Negative);
        w->ShowQuality(s.Quality);
        w->ShowRangeKind(s.RangeKind);
        // Without the quiet block, the range boxes would mark the range as modified and the origin
        // boxes would start a recomputation, both while old values are being put back.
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

void RestoreRasterProperties(CatalogueContext& catalogue, GFLIMG& raster, const RasterPropertiesSnapshot& s) {
    GFLIMG* r = &raster;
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
        // SurveyY comes first to undo the crossing made by SavePropertiesSnapshots. The range kind
        // is restored with the range, and the source column is redrawn from it afterwards.
        r->Georef = GEOREF_{s.SurveyY, s.SurveyX, s.Width, s.Height, s.Angle, s.Angle};
        r->GeorefKindChosen = s.RangeKind;
        catalogue.ShowGeorefSourceColumn(*r);
        if (!r->IsMonochrome()) catalogue.Imgf()->FillTextureRanges(*r, nullptr);
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy zmianie wszystkich atrybutów rastra(4), ERROR: ", e);
    }
}

void RememberPropertiesRange(CatalogueContext& catalogue) {
    T_properVQrast* w = PropertiesOf(catalogue);
    w->RememberedRange = w->Values().Range;
}

int CheckPropertiesRange(CatalogueContext& catalogue) {
    T_properVQrast* w = PropertiesOf(catalogue);
    const GEOREF_& shown = w->Values().Range;
    // Both extents must be above zero: 120 by 0 is refused, as is a negative width.
    // RememberedRange is renewed only after a change went through, so it is the range to return
    // to.
    if (shown.Width > 0.0 && shown.Height > 0.0) return 0;
    OkBox("Nieprawidłowy zakres, przywracam pierwotny!", kCaption, BoxScope::Plain);
    const GEOREF_ g = w->RememberedRange;
    // Quiet, because putting the old numbers back would otherwise re-enter PropertiesRangeEdited
    // and mark the range as modified.
    Quietly(w, [&] { w->ShowGeoref(g); });
    return -3;
}

namespace {

void PropertiesRangeEdited(CatalogueContext& catalogue, int field) {
    T_properVQrast* w = PropertiesOf(catalogue);
    if (!w->HandleChanges) return;
    if (CheckPropertiesRange(catalogue) == -3) return;
    const GEOREF_& rem = w->RememberedRange;
    const RasterPropertiesValues& v = w->Values();
    // Keeps the remembered ratio by computing the other side. With 200 by 100 remembered, a width
    // of 300 gives a height of 300 * (100 / 200) = 150. The remembered extents must be positive,
    // as they are divisors.
    if (v.Proportional && rem.Width > 0.0 && rem.Height > 0.0) {
        if (field == kDW) Quietly(w, [&] { w->seDH->setValue(v.Range.Width * (rem.Height / rem.Width)); });
        if (field == kDH) Quietly(w, [&] { w->seDW->setValue(v.Range.Height * (rem.Width / rem.Height)); });
    }
    PropertiesRangeModified(catalogue);
}

}  // namespace

void PropertiesRangeModified(CatalogueContext& catalogue) {
    T_properVQrast* w = PropertiesOf(catalogue);
    // The kind is set before the preview because ApplyPropertiesToRaster copies the window's kind
    // into the raster. The range is remembered last and becomes the base of the next proportional
    // edit.
    w->ShowRangeKind(kGeorefModified);
    w->DrawPreview();
    Preview(catalogue, catalogue.SelectedRasters());
    RememberPropertiesRange(catalogue);
}

namespace {

void PropertiesRangeSource(CatalogueContext& catalogue, int kind) {
    T_properVQrast* w = PropertiesOf(catalogue);
    T_imgfVQrast* imgfVQrast = catalogue.Imgf();
    const std::vector<GFLIMG*> rows = catalogue.SelectedRasters();
    if (catalogue.RowCount() == 0 || rows.empty()) return;
    GFLIMG& r = *rows.front();
    const bool proportional = w->Values().Proportional;
    // Off until the end, so that range boxes filled from a source do not count as manual edits and
    // turn the kind into kGeorefModified. There is no return between here and the line that
    // switches it back on; keep it so.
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
        // With an error code, is_directory reports a missing or unreadable folder as false instead
        // of throwing, and the dialog then gets no starting folder.
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(r.Path).parent_path();
        if (std::filesystem::is_directory(folder, ec)) call.directory = folder.string();
        call.filter = QtFilterText(QStringLiteral("Pliki GEO (*.GEO)|*.*|WSZYSTKIE PLIKI (*.*)|*.*")).toStdString();
        // A cancelled dialog leaves done false and shows no message, so the window and the raster
        // keep their range.
        if (const auto file = win::ShowFileDialog(call)) {
            MessageList messages;
            done = imgfVQrast->ReadCompanionGeoref(r, *file, proportional, true, false, &messages) == 0;
            if (!done)
                ShowCatalogueReport(catalogue,
                                    "Wystąpiły błędy lub ostrzeżenia w czasie importu pliku GEO, czy chcesz je zobaczyć?",
                                    messages);
        }
    }
    // Reached with done set only if the source returned 0. The given kind is shown rather than
    // kGeorefModified, because the numbers come from a source and not from the user.
    if (done) {
        w->ShowRangeKind(kind);
        w->DrawPreview();
        Preview(catalogue, rows);
        RememberPropertiesRange(catalogue);
    }
    w->HandleChanges = true;
}

void PropertiesProportionClicked(CatalogueContext& catalogue) {
    T_properVQrast* w = PropertiesOf(catalogue);
    const RasterPropertiesValues& v = w->Values();
    if (!v.Proportional) return;
    // Uses the pixel ratio, not the remembered one: a width of 500 with an aspect of 2.0 gives a
    // height of 250. An aspect that is not positive leaves the height alone.
    Quietly(w, [&] { w->seDH->setValue(w->PixelAspect > 0.0 ? v.Range.Width / w->PixelAspect : v.Range.Height); });
    Preview(catalogue, catalogue.SelectedRasters());
    RememberPropertiesRange(catalogue);
}

void PropertiesPreviewClicked(CatalogueContext& catalogue) { Preview(catalogue, catalogue.SelectedRasters()); }

}  // namespace

void RecomputeHeaderGeoref(CatalogueContext& catalogue) {
    T_properVQrast* w = PropertiesOf(catalogue);
    T_imgfVQrast* imgfVQrast = catalogue.Imgf();
    const std::vector<GFLIMG*> rows = catalogue.SelectedRasters();
    // The flag test stops runs caused by code filling the origin boxes, as in FillPropertiesWindow
    // and ShowPropertiesSnapshot.
    if (!w->HandleChanges || catalogue.RowCount() == 0 || rows.empty()) return;
    GFLIMG& r = *rows.front();
    // The new origin matters just for a range that came from the header; ranges from other sources
    // must not be replaced by it.
    if (r.GeorefKindChosen != kGeorefHeader) return;
    GEOREF_ g{};
    const std::string format = vcl::LowerCase(r.FileInfo.FormatName);
    // The name is lower-cased first, so the format is matched whatever its letter case. TIFF tags
    // and the other header matrix need different readers, but both work from the matrix kept in
    // the raster, without reopening the file.
    const DesignFileParams dp = imgfVQrast->DesignParams();
    if (format == "tiff")
        GeorefFromTifTags(r.HeaderMatrix.data(), r.HeaderUnitCode, r.FileInfo.Width, r.FileInfo.Height,
                          r.FileInfo.BitsPerComponent, g, nullptr, dp);
    else if (format == "ingr")
        GeorefFromCitMatrix(r.HeaderMatrix.data(), r.FileInfo.Width, r.FileInfo.Height, g, nullptr, dp);
    // Keeps range boxes that change during the call from coming back as manual edits.
    w->HandleChanges = false;
    imgfVQrast->SetGeorefVariant(r, g, kGeorefHeader, true, true, false);
    w->HandleChanges = true;
    w->ShowRangeKind(kGeorefHeader);
    w->DrawPreview();
    Preview(catalogue, rows);
    RememberPropertiesRange(catalogue);
}

void pmiWlasciwosciPlikuGEOClick(CatalogueContext& catalogue) {
    T_geoVQrast* g = catalogue.GeoWindow();
    if (!g) return;
    g->Mode = 0;
    FillGeoNames(catalogue);
    EditGeoNames(catalogue);
}

void FillGeoNames(CatalogueContext& catalogue) {
    T_geoVQrast* g = catalogue.GeoWindow();
    try {
        const std::vector<GFLIMG*> rows = catalogue.SelectedRasters();
        // The first selected raster supplies the texts; with no selection, four empty strings
        // clear the window.
        g->ShowHeaderTexts(rows.empty() ? std::array<std::string, 4>{} : rows.front()->GeoHeaderTexts);
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy nadawaniu ustawień(7), ERROR: ", e);
    }
}

void EditGeoNames(CatalogueContext& catalogue) {
    T_geoVQrast* g = catalogue.GeoWindow();
    try {
        if (g->exec() != QDialog::Accepted) return;
        const std::array<std::string, 4> texts = g->HeaderTexts();
        // The same four texts replace those of each selected raster. With three selected, the
        // second and third lose their own texts even if the user edited nothing before pressing
        // OK.
        for (GFLIMG* r : catalogue.SelectedRasters()) r->GeoHeaderTexts = texts;
    } catch (const std::exception& e) {
        ShowError("Nastąpił wyjątek przy zmianie atrybutów rastra(8), ERROR: ", e);
    }
}
