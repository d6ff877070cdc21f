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
#include "fence_commands.h"
#include "raster/forms/selbaza_vqrast.h"
#include "tree_vqrast.h"

namespace {

T_msettingVQrast& SettingsOf(T_treeVQrast& tree) {
    T_msettingVQrast* settings = tree.Settings();
    if (!settings) throw std::runtime_error("Brak okna ustawień ogólnych");
    return *settings;
}

// A refresh button's failure (no connection, a bad stored kind list) is shown, never thrown on.
template <class F>
void Shown(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        win::MessageBox(e.what(), "VADuravo", win::MB_OK | win::MB_ICONERROR);
    }
}

}  // namespace

int T_treeVQrast::ConnectDatabase() { return rasterStore ? rasterStore->ConnectDatabase() : -1; }

void T_treeVQrast::DatabaseConnectionChanged(bool connected) {
    CatalogueHostNotice(*this, 4);
    if (!statBar) return;
    if (connected)
        statBar->showMessage(QStringLiteral("Przywrócono połączenie z bazą danych"), 15000);
    else
        statBar->showMessage(QStringLiteral("Utracono połączenie z bazą danych - polecenia bazy są wyłączone do "
                                            "czasu jego przywrócenia"));
}

void T_treeVQrast::SayDone(const std::string& text) {
    if (statBar) statBar->showMessage(QString::fromStdString(text), 30000);
}

void T_treeVQrast::LoadDocumentTypes() {
    if (rasterStore) rasterStore->LoadDocumentTypes();
}

void T_treeVQrast::FillDocumentKindCombo() {
    if (rasterStore && imgfVQrast && imgfVQrast->selBazaVQrast)
        rasterStore->FillDocumentKindCombo(imgfVQrast->selBazaVQrast->cmbRodzaj);
}

void T_treeVQrast::SetDatabaseControlsEnabled(bool on) {
    for (QToolButton* b : {sbImportRastBaza, sbImportRastBazaWskaz, sbDeleteRastBaza}) b->setEnabled(on);
    pmiZapiszRasterDoBazy->setEnabled(on);
}

void T_treeVQrast::ActivateDocKindFilter() {
    T_msettingVQrast& settings = SettingsOf(*this);
    settings.sbFindOnlyDefDok->setEnabled(true);
    settings.sbFindOnlyDefDok->setChecked(DocKindFilterDown);
    settings.AdjustHeight();
}

void T_treeVQrast::DeactivateDocKindFilter() {
    T_msettingVQrast& settings = SettingsOf(*this);
    settings.sbFindOnlyDefDok->setChecked(false);
    settings.sbFindOnlyDefDok->setEnabled(false);
    settings.AdjustHeight();
}

bool T_treeVQrast::ShowsStructureWarnings() const {
    const RasterSettings* settings = SettingValues();
    return settings && settings->ReportNoStructure && isVisible();
}

QListWidget* T_treeVQrast::AvailableTypes() { return SettingsOf(*this).ch_doktype->LbsAvailableTypesBaza; }

QListWidget* T_treeVQrast::ChosenTypes() { return SettingsOf(*this).ch_doktype->LbsChoosenTypesBaza; }

std::string T_treeVQrast::ChosenDocKindsText() const { return ::ChosenDocKindsText.toStdString(); }

void T_treeVQrast::WireDatabaseControls() {
    rasterStore = new TRasterStore(this, this);
    if (T_msettingVQrast* settings = Settings())
        connect(settings->ch_doktype->sbRefreshTypesBaza, &QToolButton::clicked, this,
                [this] { Shown([this] { LoadDocumentTypes(); }); });
    if (imgfVQrast && imgfVQrast->selBazaVQrast)
        connect(imgfVQrast->selBazaVQrast->sbRefreshRodzaj, &QToolButton::clicked, this,
                [this] { Shown([this] { FillDocumentKindCombo(); }); });
}
