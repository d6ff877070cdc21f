// The catalogue the program makes: the catalogue window with its menu items, tool buttons and its
// dependent windows' controls bound to the commands, one row a menu item.
#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <exception>
#include <stdexcept>
#include <string>

#include "calibration_commands.h"
#include "command_support.h"
#include "coordinate_system_command.h"
#include "denoise_commands.h"
#include "export_manager.h"
#include "fence_commands.h"
#include "save_commands.h"
#include "tree_commands.h"
#include "tree_effects.h"
#include "tree_import.h"
#include "tree_locks.h"
#include "tree_properties.h"
#include "tree_store.h"
#include "tree_store_load.h"
#include "tree_vqrast.h"
#include "vector_to_raster.h"

// The catalogue constructed last, or null once that one is destroyed. It does not own the window.
T_treeVQrast* TreeVQrast = nullptr;

namespace {

// A menu item of the window, by its object name, and the command it runs.
struct MenuCommand {
    // Must equal the object name of a QAction in the window; BindMenus throws when there is none.
    const char* Item;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what a
    // command needs besides the catalogue is written into its row.
    void (*Run)(T_treeVQrast& catalogue);
};

// A new menu item needs just a row here and a QAction of that name. The lambdas even out the
// commands' differing signatures, such as the extra FenceEdit argument. Two items may share a
// command, as Pokapalet1 and pmiWlasciwosciRastra do.
constexpr MenuCommand kMenuCommands[] = {
    {"Pokapalet1", [](T_treeVQrast& c) { pmiWlasciwosciRastraClick(c); }},
    {"pmiManagerZapisu", [](T_treeVQrast& c) { pmiManagerZapisuClick(c); }},
    {"pmiZapiszRaster", [](T_treeVQrast& c) { pmiZapiszRasterClick(c); }},
    {"pmiZapiszGEO", [](T_treeVQrast& c) { pmiZapiszGEOClick(c); }},
    {"pmiZapiszPunktyDostosowania", [](T_treeVQrast& c) { pmiZapiszPunktyDostosowaniaClick(c); }},
    {"pmiZapiszRasterDoBazy", [](T_treeVQrast& c) { pmiZapiszRasterDoBazyClick(c); }},
    {"pmi_KopiujRastDoPlikuZFence", [](T_treeVQrast& c) { CopyRasterPartInFence(c); }},
    {"pmiUstawieniaOglne", [](T_treeVQrast& c) { pmiUstawieniaOglneClick(c); }},
    {"pmiWlasciwosciRastra", [](T_treeVQrast& c) { pmiWlasciwosciRastraClick(c); }},
    {"pmiWlasciwosciPlikuGEO", [](T_treeVQrast& c) { pmiWlasciwosciPlikuGEOClick(c); }},
    {"pmi_WymazAktywnyRasterZOgrodzenia", [](T_treeVQrast& c) { EraseOrFillInFence(c, FenceEdit::Erase); }},
    {"pmi_WypelnijAktywnyRasterWOgrodzeniu", [](T_treeVQrast& c) { EraseOrFillInFence(c, FenceEdit::Fill); }},
    {"pmi_ChangeMipMapLevel", [](T_treeVQrast& c) { pmi_ChangeMipMapLevelClick(c); }},
    {"pmi_VectorToRaster", [](T_treeVQrast& c) { VectorToRasterBySetting(c); }},
    {"pmi_W2RAlgorytmOkregow", [](T_treeVQrast& c) { StartVectorToRaster(c, kHalfCircles); }},
    {"pmi_W2RAlgorytmOdleglosciOdProstej", [](T_treeVQrast& c) { StartVectorToRaster(c, kDistanceFromLine); }},
    {"pmi_PunktyDostosowaniaDoKalibracji", [](T_treeVQrast& c) { pmi_PunktyDostosowaniaDoKalibracjiClick(c); }},
    {"pmi_KalibrujRastry", [](T_treeVQrast& c) { pmi_KalibrujRastryClick(c); }},
    {"pmi_KalibrujWstepnieRastry", [](T_treeVQrast& c) { pmi_KalibrujWstepnieRastryClick(c); }},
    {"pmi_ModyfGeoRefRast", [](T_treeVQrast& c) { pmi_ModyfGeoRefRastClick(c); }},
    {"pmi_TransfRastUklad", [](T_treeVQrast& c) { pmi_TransfRastUkladClick(c); }},
    {"pmi_BlockRastBaza", [](T_treeVQrast& c) { pmi_BlockRastBazaClick(c); }},
    {"pmi_DelBlockRastBaza", [](T_treeVQrast& c) { pmi_DelBlockRastBazaClick(c); }},
    {"pmi_ListBlockRastBaza", [](T_treeVQrast& c) { pmi_ListBlockRastBazaClick(c); }},
};

}  // namespace

// An exception in one binding step skips the steps after it: a menu item missing in BindMenus also
// leaves the tool bar and the dependent windows unbound. The error is shown and the window is
// still constructed.
T_treeVQrast::T_treeVQrast(QWidget* owner) : CatalogueWindow(owner) {
    try {
        BindMenus();
        BindToolBar();
        BindDependentWindows();
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastąpił wyjątek przy alokacji formatek zależnych i funkcji zależnych w kartotece "
                             "rastrów (konstruktor), ERROR: ") +
                     e.what(),
                 kCatalogueCaption, BoxScope::Plain);
    }
    // Set after the bindings, so code running during them still sees the previous value.
    TreeVQrast = this;
}

T_treeVQrast::~T_treeVQrast() {
    // The test matters when two catalogues exist: destroying the older one must not clear the
    // pointer to the newer.
    if (TreeVQrast == this) TreeVQrast = nullptr;
}

void T_treeVQrast::BindMenus() {
    for (const MenuCommand& command : kMenuCommands) {
        QAction* item = findChild<QAction*>(QString::fromLatin1(command.Item));
        // Stops at the first missing name; the constructor catches this and shows the name in its
        // message box.
        if (!item) throw std::logic_error(std::string("brak pozycji menu ") + command.Item);
        // Copies the function pointer, so the slot does not depend on the loop variable. With this
        // as the receiver, the connection ends with the window.
        const auto run = command.Run;
        connect(item, &QAction::triggered, this, [this, run] { run(*this); });
    }
    // The vector menu's items carry their algorithm.
    findChild<QAction*>(QStringLiteral("pmi_W2RAlgorytmOkregow"))->setData(kHalfCircles);
    // Neither lookup is tested for null, because both names are in kMenuCommands and the loop
    // above would have thrown. Keep these lines after the loop and both rows in the table.
    findChild<QAction*>(QStringLiteral("pmi_W2RAlgorytmOdleglosciOdProstej"))->setData(kDistanceFromLine);
    // The denoising sub-menu closes the fence menu; its ten entries share one command.
    pmi_OdszumRastraMono = BuildDenoiseMenu(pmModyfRast, [this](int kind) { pmi_CommonOdszumianie(*this, kind); });
    pmModyfRast->addMenu(pmi_OdszumRastraMono);
    // The lock items are worked out each time the menu is about to open, so they need no updating
    // when the selection or the connection changes.
    connect(pmModyfBaza, &QMenu::aboutToShow, this, &T_treeVQrast::pmModyfBazaPopup);
    connect(tlvRast, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (tlvRast->topLevelItemCount() > 0) pmiWlasciwosciRastraClick(*this);
        tlvRast->viewport()->update();
    });
}

void T_treeVQrast::BindToolBar() {
    connect(sbImportRastKatal, &QToolButton::clicked, this, [this] { sbImportRastKatalClick(*this); });
    connect(p, &QToolButton::clicked, this, [this] { pClick(*this); });
    connect(sbImportRastBaza, &QToolButton::clicked, this, [this] { sbImportRastBazaClick(*this); });
    connect(sbImportRastBazaWskaz, &QToolButton::clicked, this, [this] { sbImportRastBazaWskazClick(*this); });
    connect(sbDeleteRastBaza, &QToolButton::clicked, this, [this] { sbDeleteRastBazaClick(*this); });
    connect(sbShowErrWarnInf, &QToolButton::clicked, this, [this] { sbShowErrWarnInfClick(*this); });
    connect(sbShowRasterCoordinates, &QToolButton::clicked, this, &T_treeVQrast::CursorPixelClicked);
}

void T_treeVQrast::BindDependentWindows() {
    WirePropertiesWindow(*this);
    WireEffectsWindow(*this);
    BindCalibPointButtons(*this);
    // The bindings above work without a database. If even one of these four objects is missing,
    // neither the store commands nor the lock list's refresh is connected.
    if (!rasterStore || !storedRasters || !managerBazaVQrast || !blockbazaListVQrast) return;
    WireStoreCommands(*this, sbDeleteRastBaza);
    // The lock list follows the selection.
    connect(tlvRast, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshLockList(*this); });
}

// Qt toggles a checkable button before it emits clicked, so isChecked() is already the new state:
// checked starts the tracking, unchecked stops it. When the start fails the button is released
// again; setChecked does not emit clicked, so this slot is not entered a second time.
void T_treeVQrast::CursorPixelClicked() {
    if (!sbShowRasterCoordinates->isChecked())
        StopCursorPixel(*this);
    else if (!StartCursorPixel(*this))
        sbShowRasterCoordinates->setChecked(false);
}

// The host notice goes out first, whether or not there is a status bar. The message of a restored
// connection disappears after 15000 ms, while that of a lost one has no timeout and stays until
// another replaces it.
void T_treeVQrast::DatabaseConnectionChanged(bool connected) {
    CatalogueHostNotice(*this, 4);
    if (!statBar) return;
    if (connected)
        statBar->showMessage(QStringLiteral("Przywrócono połączenie z bazą danych"), 15000);
    else
        statBar->showMessage(QStringLiteral("Utracono połączenie z bazą danych - polecenia bazy są wyłączone do "
                                            "czasu jego przywrócenia"));
}

void T_treeVQrast::pmModyfBazaPopup() {
    // Everything starts disabled, so an item is offered only after AllowedLockCommands has
    // answered for it.
    for (QAction* a : {pmi_BlockRastBaza, pmi_DelBlockRastBaza, pmi_ListBlockRastBaza}) a->setEnabled(false);
    const LockCommands allowed = AllowedLockCommands(*this);
    pmi_BlockRastBaza->setEnabled(allowed.Lock);
    pmi_DelBlockRastBaza->setEnabled(allowed.Unlock);
    pmi_ListBlockRastBaza->setEnabled(allowed.List);
}
