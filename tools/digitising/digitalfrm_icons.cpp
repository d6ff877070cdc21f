/*
 * Puts the pictures from the ":/icons" resources on the digitising window's buttons. One table
 * pairs button names with image names for the whole window, and two short lists hold the numbered
 * images of the boundary and area buttons. The buttons are looked up among the window's children
 * at the time of the call, so the toolbars have to be built first.
 */
#include "tools/digitising/digitalfrm_icons.h"

#include <QIcon>
#include <QWidget>

#include "vcl/svg_icon.h"
#include "vcl/toolbar97.h"

namespace {

// The left name is a button's object name and has to match the one given where the button is
// built; "WrysujTB", for example, is built with an empty caption.
constexpr vcl::TButtonImage kImages[] = {
    {"WybVeduzorTB", "layers"},
    {"WybWskTB", "layer-pick"},
    {"ToolbarButton972", "layer-again"},
    {"ModAtrybTB", "attributes"},
    {"ZmienWarTB", "layer-change"},
    {"AktOperatTB", "survey-work"},
    {"ToolbarButton971", "point-search"},
    {"ToolbarButton973", "coordinates"},
    {"DefPktSPBCTB", "point-defaults"},
    {"OtworzPlikPikietTB", "points-open-file"},
    {"LadujzBazyTB", "points-open-database"},
    {"ToolbarButton976", "points-edit"},
    {"ZapiszDoBazyTB", "drawing-save-database"},
    {"FileInfoTB", "drawing-info"},
    {"ToolbarButton9723", "editor"},
    {"ToolbarButton975", "boundary-point"},
    {"GranicaTB", "boundary-parcel"},
    {"ToolbarButton979", "address-parcel"},
    {"ToolbarButton9715", "address-building"},
    {"PRzehaczenieTB", "parcel-hook"},
    {"PoleTB", "area-parcel"},
    {"PoleBTB", "area-building"},
    {"RozliczTB", "area-settle"},
    {"JakoYQTB", "building-to-map"},
    {"JakoMZTB", "building-to-register"},
    {"SchodyBudynkuTB", "stairs"},
    {"ToolbarButton9718", "building-number"},
    {"SpocznikiReczneTB", "stairs-landings-drawn"},
    {"ToolbarButton9713", "building-place"},
    {"ToolbarButton9714", "stairs-landings"},
    {"ToolbarButton9717", "building-storeys"},
    {"ToolbarButton9719", "point-modify"},
    {"ToolbarButton9721", "annex-attach"},
    {"ToolbarButton9722", "annex-detach"},
    {"ToolbarButton974", "attributes"},
    {"ToolbarButton9712", "address-edit"},
    {"symbolRzutujTB", "symbol-project"},
    {"WrysujTB", "point-draw"},
    {"TransfTB", "transform-on-the-fly"},
    {"Pik2XYTB", "point-to-command"},
};

// The images that follow the boundary mode.
constexpr vcl::TIndexedImage kBoundaryImages[] = {
    {48, "boundary-parcel"}, {50, "boundary-contour"}, {61, "boundary-parcel-contour"}, {64, "boundary-land-use"}};
// The first entry, 65, repeats the image that kImages gives PoleTB.
constexpr vcl::TIndexedImage kAreaImages[] = {{65, "area-parcel"}, {72, "area-contour"}, {73, "area-land-use"}};

}  // namespace

void SetDigitalFormImages(QWidget* window) {
    const QString folder = QStringLiteral(":/icons");
    vcl::SetButtonImages(window, kImages, folder);
    // Finds a button by both type and object name.
    const auto button = [window](const char* name) {
        return window->findChild<vcl::TToolbarButton97*>(QString::fromLatin1(name));
    };
    // GranicaTB and PoleTB also stand in kImages, so their numbered lists are set after the single
    // images.
    vcl::SetButtonImageList(button("GranicaTB"), kBoundaryImages, folder);
    vcl::SetButtonImageList(button("PoleTB"), kAreaImages, folder);
}

QIcon RecentTypesImage() { return vcl::SvgIcon(QStringLiteral(":/icons"), "history"); }
