// The catalogue's side of the raster store: its database controls, the document-kind filter of
// the settings window, the chooser's lists and the refresh buttons of the kinds.
#include <QAction>
#include <QCheckBox>
#include <QStatusBar>
#include <QToolButton>
#include <exception>

#include "raster/forms/chdoktype_vqrast.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/selbaza_vqrast.h"
#include "tree_vqrast.h"
#include "vcl/vq_boxes.h"

namespace {

// Connects the catalogue window to the raster store and to the settings window's document-kind
// controls. WireDatabaseControls creates the store; until then the forwarding methods do nothing
// and ConnectDatabase gives -1. Methods that cannot work without the settings window reach it
// through SettingsOf, which throws, so their callers must expect an exception. The refresh buttons
// run their work inside Shown, which turns such exceptions into an error box.
T_msettingVQrast& SettingsOf(CatalogueWindow& tree) {
    T_msettingVQrast* settings = tree.Settings();
    if (!settings) throw std::runtime_error("Brak okna ustawień ogólnych");
    return *settings;
}

// A refresh button's failure (no connection, a bad stored kind list) is shown, never thrown on.
template <class F>
void Shown(F&& step) {
    // Qt does not support exceptions leaving a slot through its event loop, so a button's step has
    // to be caught here.
    try {
        step();
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "VADuravo", BoxScope::Plain);
    }
}

}  // namespace

int CatalogueWindow::ConnectDatabase() { return rasterStore ? rasterStore->ConnectDatabase() : -1; }

void CatalogueWindow::SayDone(const std::string& text) {
    // The timeout is in milliseconds: the text disappears after 30 seconds.
    if (statBar) statBar->showMessage(QString::fromStdString(text), 30000);
}

void CatalogueWindow::LoadDocumentTypes() {
    if (rasterStore) rasterStore->LoadDocumentTypes();
}

void CatalogueWindow::FillDocumentKindCombo() {
    if (rasterStore && imgfVQrast && imgfVQrast->selBazaVQrast)
        rasterStore->FillDocumentKindCombo(imgfVQrast->selBazaVQrast->cmbRodzaj);
}

void CatalogueWindow::SetDatabaseControlsEnabled(bool on) {
    // The buttons and the menu action are used without a test, so they must have been created
    // before this is called.
    for (QToolButton* b : {sbImportRastBaza, sbImportRastBazaWskaz, sbDeleteRastBaza}) b->setEnabled(on);
    pmiZapiszRasterDoBazy->setEnabled(on);
}

// One button answers for the whole group, which holds as long as SetDatabaseControlsEnabled is the
// way they are switched. Qt also reports a button as disabled when its parent is disabled.
bool CatalogueWindow::DatabaseCommandsEnabled() const { return sbImportRastBaza && sbImportRastBaza->isEnabled(); }

void CatalogueWindow::ActivateDocKindFilter() {
    T_msettingVQrast& settings = SettingsOf(*this);
    settings.sbFindOnlyDefDok->setEnabled(true);
    // The pressed state comes from DocKindFilterDown and not from the button, which
    // DeactivateDocKindFilter leaves unchecked.
    settings.sbFindOnlyDefDok->setChecked(DocKindFilterDown);
    settings.AdjustHeight();
}

void CatalogueWindow::DeactivateDocKindFilter() {
    T_msettingVQrast& settings = SettingsOf(*this);
    settings.sbFindOnlyDefDok->setChecked(false);
    settings.sbFindOnlyDefDok->setEnabled(false);
    settings.AdjustHeight();
}

bool CatalogueWindow::ShowsStructureWarnings() const {
    const RasterSettings* settings = SettingValues();
    // Without settings, or while the catalogue window is hidden, the answer is false whatever the
    // option says.
    return settings && settings->ReportNoStructure && isVisible();
}

QListWidget* CatalogueWindow::AvailableTypes() { return SettingsOf(*this).ch_doktype->LbsAvailableTypesBaza; }

QListWidget* CatalogueWindow::ChosenTypes() { return SettingsOf(*this).ch_doktype->LbsChoosenTypesBaza; }

// The leading :: is needed: without it the name would mean this method and not the global text.
std::string CatalogueWindow::ChosenDocKindsText() const { return ::ChosenDocKindsText.toStdString(); }

void CatalogueWindow::WireDatabaseControls() {
    // Call this once, after the settings and store-chooser windows exist. A window missing now
    // gets no connection later, and a second call would make another store and run every refresh
    // click twice.
    rasterStore = new TRasterStore(this, this);
    // With this as the context object, Qt drops the connection when the catalogue window is
    // destroyed, so the captured pointer is not used after that.
    if (T_msettingVQrast* settings = Settings())
        connect(settings->ch_doktype->sbRefreshTypesBaza, &QToolButton::clicked, this,
                [this] { Shown([this] { LoadDocumentTypes(); }); });
    if (imgfVQrast && imgfVQrast->selBazaVQrast)
        connect(imgfVQrast->selBazaVQrast->sbRefreshRodzaj, &QToolButton::clicked, this,
                [this] { Shown([this] { FillDocumentKindCombo(); }); });
}
