/*
 * Gives the tools window its pictures from two fixed tables, one keyed by button name and one by
 * image index. The name table goes to the shared button code as a whole. The index table is used
 * twice, as the image list of the cut mode button and as the source of the menu icons, so a mode
 * looks the same in the menu and on the button. The window's buttons and menu items must exist
 * before the call, since they are found among its children. A new button needs a line in the name
 * table, and a new cut mode needs one in the index table with the same index as its menu item.
 */
#include "tools/plugin/vqtmain_icons.h"

#include <QAction>
#include <QWidget>

#include "vcl/svg_icon.h"
#include "vcl/toolbar97.h"

namespace {

// Buttons whose caption is their content ("0.000", "#", "WL", "KU", ...) keep only the caption.
constexpr vcl::TButtonImage kImages[] = {
    {"curvN", "polyline-start"},
    {"curvP", "polyline-perpendicular-start"},
    {"curvArc", "polyline-arc"},
    {"curvBox", "polyline-rectangle"},
    {"curvBoxPrzylegle", "polyline-rectangle-adjacent"},
    {"curvWielok", "polyline-polygon"},
    {"curvWielokRadTB", "polyline-polygon-radius"},
    {"curvClose", "polyline-close"},
    {"curvUndoLastPoint", "polyline-undo-point"},
    {"curvReversePoints", "polyline-reverse"},
    {"curvSegP", "segment-perpendicular"},
    {"curvSegPLock", "segment-perpendicular-lock"},
    {"curvClosed", "polyline-closed"},
    {"prostopadleDo", "perpendicular-foot"},
    {"curvSegLenOn", "segment-length"},
    {"curvSegOrto", "segment-ortho"},
    {"curvTaktuj", "segment-multiple"},
    {"curvViewDlu", "segment-length-label"},
    {"curvSegAngleOn", "segment-bearing"},
    {"ToolbarButton9718", "history"},
    {"modVertRownolegleTB", "vertex-keep-angles"},
    {"modPunktUtworzKopieTB", "copy"},
    {"modElWiele", "many-at-once"},
    {"symbFill", "fill"},
    {"opisProsty", "text-plain"},
    {"opisNa", "text-on-line"},
    {"opisWzdluz", "text-along-line"},
    {"opis2pt", "text-two-points"},
    {"opisUlam", "text-fraction"},
    {"odnAuto", "leader-auto"},
    {"odnLeft", "leader-left"},
    {"odnRight", "leader-right"},
    {"opisNaLock", "text-on-line-lock"},
    {"OpisRot180TB", "text-rotate-180"},
    {"opisTxtJustTB", "text-justification"},
    {"symbNa", "symbol-on-line"},
    {"symbProsty", "symbol-free"},
    {"symb2pt", "symbol-two-points"},
    {"symbNaLock", "symbol-on-line-lock"},
    {"symbRot180", "symbol-rotate-180"},
    {"symbRzutuj", "symbol-project"},
    {"ToolbarButton9725", "text-move"},
    {"skarpGora", "escarpment-top"},
    {"skarpDol", "escarpment-bottom"},
    {"skarpUsunSegment", "escarpment-remove"},
    {"skarpPar", "escarpment-parameters"},
    {"skarpRefresh", "refresh"},
    {"skarpOK", "accept"},
    {"pomiarAreaTB", "area-registry"},
    {"pomiarStop", "stop"},
    {"PomiarAreaByPktUstTB", "area-presentation"},
    {"PomiarAreaByPktPrzecieciaTB", "area-by-point-crossing"},
    {"PomiarAreaByPktInfoTB", "area-by-point-info"},
    {"symbSetTB", "symbology-change"},
    {"symbUzgTB", "symbology-match"},
    {"symbDropFillTB", "fill-drop"},
    {"symbDropSzrafTB", "hatch-drop"},
    {"segmentLock", "segment-lock"},
    {"extLineLenTB", "segment-extend"},
    {"makeCopyTB", "copy"},
    {"PlotTB", "fence-place"},
    {"WstawPlotProstakatnyTB", "fence-rectangle"},
    {"ToolbarButton9729", "fence-from-polygon"},
    {"OpenFenceTB", "fence-open"},
    {"SaveFenceTB", "fence-save"},
    {"WytnijPlotemTB", "fence-cut"},
    {"WytnijPlotemModeTB", "fence-cut-mode"},
    {"WytnijPlotemSelTB", "fence-cut-selection"},
    {"TrwalyHiliteTB", "highlight-persistent"},
    {"TrwalyHiliteAddObTB", "highlight-add"},
    {"TrwalyHiliteDelTB", "highlight-delete"},
    {"PrzeliczRgRdTB", "heights-recalculate"},
    {"ToolbarButton9726", "attribute-move-to-point"},
    {"PoleTxtOpcjeTB", "text-field-options"},
    {"rotOb2ptTB", "rotate-two-points"},
    {"rotOb3ptTB", "rotate-three-points"},
    {"rotObValTB", "rotate-angle"},
    {"rotObUseSelTB", "rotate-selection"},
    {"rotObUseCenterTB", "rotate-centre"},
    {"WyroznienieSettingsTB", "highlight-settings"},
    {"WyroznienieWskObTB", "highlight-picked"},
    {"WyroznienieAreaPktTB", "highlight-area-point"},
    {"WyroznienieZarysTB", "highlight-outline"},
    {"Only1WyroznienieTB", "highlight-only-one"},
    {"ToolbarButton974", "highlight-layer-delete"},
    {"scaleObValTB", "scale-value"},
    {"scaleOb3ptTB", "scale-three-points"},
    {"scaleObUseCenterTB", "scale-centre"},
    {"scaleObUseSelTB", "scale-selection"},
    {"scaleLockTB", "scale-lock"},
};

// The fence cut modes, by the image index of their menu items; the mode button shows the chosen one.
constexpr vcl::TIndexedImage kCutModeImages[] = {
    {20, "fence-cut-inside"},         {21, "fence-cut-inside-contained"}, {22, "fence-cut-inside-crossing"},
    {23, "fence-cut-outside"},        {24, "fence-cut-outside-contained"}, {25, "fence-cut-outside-crossing"},
    {26, "fence-cut-split"},          {27, "fence-cut-intersections"}};

}  // namespace

// The window is only searched and changed here, never kept, so the call can be repeated after more
// children have been added.
void SetToolsWindowImages(QWidget* window) {
    const QString folder = QStringLiteral(":/icons");
    // The image names carry no folder; it is passed beside them, so both tables draw on the same
    // resource folder.
    vcl::SetButtonImages(window, kImages, folder);
    // This button gets a list in place of one fixed picture, because Rozcinanie1Click later
    // switches it by index. Its name also has a line in the table above, so it is handled in both
    // calls.
    vcl::SetButtonImageList(window->findChild<vcl::TToolbarButton97*>(QStringLiteral("WytnijPlotemModeTB")),
                            kCutModeImages, folder);
    // The search covers all actions below the window, not just the cut mode menu. An action
    // elsewhere in the window with an ImageIndex from 20 to 27 would therefore get a cut picture
    // too, so those numbers have to stay reserved for the cut modes.
    for (QAction* item : window->findChildren<QAction*>())
        for (const vcl::TIndexedImage& i : kCutModeImages)
            if (item->property("ImageIndex") == i.index)
                item->setIcon(vcl::SvgIcon(folder, i.image));
}
