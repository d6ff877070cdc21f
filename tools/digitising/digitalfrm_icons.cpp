#include "digitising/digitalfrm_icons.h"

#include <QWidget>

#include "svg_icon.h"
#include "toolbar97.h"

namespace {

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

QIcon Image(const char* name) {
    return vcl::SvgIcon(QStringLiteral(":/icons/") + QString::fromLatin1(name) + QStringLiteral(".svg"));
}

// The image lists of the buttons whose image follows the boundary mode; they live as long as the window.
class ModeImages : public QObject {
public:
    explicit ModeImages(QObject* window) : QObject(window) {
        boundary = {{48, Image("boundary-parcel")},
                    {50, Image("boundary-contour")},
                    {61, Image("boundary-parcel-contour")},
                    {64, Image("boundary-land-use")}};
        area = {{65, Image("area-parcel")}, {72, Image("area-contour")}, {73, Image("area-land-use")}};
    }
    vcl::TImageList97 boundary;
    vcl::TImageList97 area;
};

}  // namespace

void SetDigitalFormImages(QWidget* window) {
    vcl::SetButtonImages(window, kImages, QStringLiteral(":/icons"));
    auto* lists = new ModeImages(window);
    if (auto* b = window->findChild<vcl::TToolbarButton97*>(QStringLiteral("GranicaTB"))) b->SetImageList(&lists->boundary);
    if (auto* b = window->findChild<vcl::TToolbarButton97*>(QStringLiteral("PoleTB"))) b->SetImageList(&lists->area);
}
