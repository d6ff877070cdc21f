/*
 * Runs the catalogue against a raster store by working its actions and dialogs. SetUp points the
 * data and cache folders at the test's folder, opens the subclass's session and checks that the
 * catalogue sees it. The helpers then queue an answer for the next modal dialog and trigger the
 * command that opens it. TearDown closes the session and restores the environment.
 */
#include "forms_store_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <cstdlib>

#include "raster/forms/baza_vqrast.h"
#include "raster/catalogue/blockbaza_vqrast.h"
#include "doa/doa.h"
#include "raster/store/host_session.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/raster_rows.h"

namespace cattest {

namespace {

// SetUp fills before_ in this order and TearDown reads it back by the same index.
const char* const kFolders[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME"};

}  // namespace

void StoreCatalogueTest::SetUp() {
    CatalogueTest::SetUp();
    // Lets TearDown return at once when a subclass leaves its own SetUp before calling this one.
    started_ = true;
    for (const char* name : kFolders) {
        const char* v = std::getenv(name);
        // An unset variable is kept apart from an empty one, so that TearDown can unset it again.
        before_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        setenv(name, dir_.path().c_str(), 1);
    }
    OpenSession();
    ASSERT_TRUE(GetHostSession() && GetHostSession()->Connected());
    Tree().show();
    ASSERT_TRUE(Tree().pmiZapiszRasterDoBazy->isEnabled()) << Texts();
    Tree().Settings()->sbFindOnlyDefDok->setChecked(false);  // every kind
}

void StoreCatalogueTest::TearDown() {
    if (!started_) return;
    CatalogueTest::TearDown();
    CloseSession();
    for (size_t i = 0; i < before_.size(); ++i) {
        if (before_[i]) setenv(kFolders[i], before_[i]->c_str(), 1);
        else unsetenv(kFolders[i]);
    }
}

// The query must name its result column V, as in "select count(*) V from ...".
std::string StoreCatalogueTest::One(const std::string& sql) {
    TOracleQuery q;
    q.Session = GetHostSession();
    q.SQL = sql;
    q.Execute();
    return q.Eof() ? "<none>" : q.FieldAsString("V");
}

void StoreCatalogueTest::Import(const std::string& path) {
    // The answer is queued first because a modal dialog holds up the import call until it closes.
    OnNextModal([](QWidget* modal) {
        if (auto* b = modal->findChild<QPushButton*>(QStringLiteral("btnGeoOutside"))) b->click();
    });
    ImportFromDisk({path});
}

void StoreCatalogueTest::Trigger(QAction* a) { a->trigger(); }

// The command works on the current selection; row just says whose id to read, so the caller must
// have selected that same row.
int StoreCatalogueTest::StoreSelectedRow(int row) {
    OnNextModal([](QWidget* modal) {
        if (auto* baza = qobject_cast<T_bazaVQrast*>(modal)) baza->btOk->click();
    });
    Trigger(Tree().pmiZapiszRasterDoBazy);
    return Raster(row)->DbRasterId;
}

void StoreCatalogueTest::FromLockMenu(QAction* a) {
    // The popup handler runs first, as it would when a user opens the menu, so the item is
    // triggered in the state it sets.
    Tree().pmModyfBazaPopup();
    a->trigger();
}

void StoreCatalogueTest::UnlockDialog(bool saveBack, bool unlock, const std::string& reason) {
    OnNextModal([saveBack, unlock, reason](QWidget* modal) {
        auto* dialog = qobject_cast<T_delblockbazaVQrast*>(modal);
        ASSERT_TRUE(dialog);
        dialog->chbSaveRasterBaza->setChecked(saveBack);
        dialog->chbUsunBlok->setChecked(unlock);
        // On an editable box this types the reason in; on a fixed list it can only pick an entry
        // with that text.
        dialog->cmbPowodKasBlokada->setCurrentText(QString::fromStdString(reason));
        dialog->btOk->click();
    });
    FromLockMenu(Tree().pmi_DelBlockRastBaza);
}

std::vector<uint8_t> StoreCatalogueTest::Pixels(int row) {
    // The bytes are copied, so they can be compared after the row is reloaded or removed.
    const gfl::GflBitmap& b = *Raster(row)->Bitmaps.at(0);
    return std::vector<uint8_t>(b.Data, b.Data + b.DataSize());
}

// Deleting an item also takes it out of the tree, so index 0 is the next one each time.
void StoreCatalogueTest::RemoveAllRows() {
    while (List().topLevelItemCount() > 0) delete List().topLevelItem(0);
}

void StoreCatalogueTest::PickAt(double x, double y) {
    // The click makes the host store a callback; calling it below stands for the user's point in
    // the drawing.
    Tree().sbImportRastBazaWskaz->click();
    ASSERT_TRUE(host_.Picked);
    host_.Picked(host_.PickContext, x, y, 0.0);
}

int StoreCatalogueTest::RowOfDocument(int documentId) {
    for (int row = 0; row < List().topLevelItemCount(); ++row)
        if (Raster(row)->DbRasterId == documentId) return row;
    return -1;
}

}  // namespace cattest
