#pragma once
// The catalogue connected to a raster store, driven as a user: the cache and data folders in the
// test's folder, a recording host for picked points and fences. A subclass opens the database
// session the catalogue connects through.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms_catalogue_support.h"
#include "helper_fake_host.h"

class QAction;

namespace cattest {

class StoreCatalogueTest : public CatalogueTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void OpenSession() = 0;
    virtual void CloseSession() = 0;

    static std::string One(const std::string& sql);  // first column "V" of the first row, "<none>"
    // "Dodaj rastry z dysku" of one file, its georeference from outside the file.
    void Import(const std::string& path);
    void Trigger(QAction* a);
    // "Zapisz raster do bazy" of the selected row, the dialog confirmed: the row's document id.
    int StoreSelectedRow(int row);
    // An item of the lock menu, enabled as the menu shows it.
    void FromLockMenu(QAction* a);
    // "Zdejmij blokadę rastra w bazie/zapisz raster do bazy" with the boxes and the reason given.
    void UnlockDialog(bool saveBack, bool unlock, const std::string& reason = "zakończenie");
    std::vector<uint8_t> Pixels(int row);  // the row's level-0 bytes
    void RemoveAllRows();
    void PickAt(double x, double y);  // "Dodaj rastry z bazy przez wskazanie w grafice"
    // The row of the document, -1 when none shows it.
    int RowOfDocument(int documentId);

    vqtest::RecordingHost host_;

private:
    std::vector<std::optional<std::string>> before_;
    bool started_ = false;
};

}  // namespace cattest
