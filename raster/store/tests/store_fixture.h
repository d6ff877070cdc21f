#pragma once
// A raster store on a fresh database with the session library started, and a catalogue stand-in.
#include <QListWidget>

#include "zqsm/tests/dbtest_support.h"
#include "win/msgbox.h"
#include "raster/store/raster_store.h"
#include "raster/store/stored_rasters.h"

class FakeCatalogue : public TRasterStoreUi {
public:
    void SetDatabaseControlsEnabled(bool on) override { controls = on; }
    void ActivateDocKindFilter() override { ++activated; }
    void DeactivateDocKindFilter() override { ++deactivated; }
    bool ShowsStructureWarnings() const override { return warnings; }
    QListWidget* AvailableTypes() override { return &available; }
    QListWidget* ChosenTypes() override { return &chosen; }
    std::string ChosenDocKindsText() const override { return stored; }

    QListWidget available, chosen;
    bool controls = true, warnings = true;
    int activated = 0, deactivated = 0;
    std::string stored;
};

class StoreTest : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    void Run(const std::string& sql);
    std::string One(const std::string& sql);  // first column "V" of the first row
    std::vector<std::string> Items(const QListWidget& list) const;

    dbtest::TestDatabase db_{GetParam()};
    FakeCatalogue ui_;
    std::unique_ptr<TRasterStore> store_;
    std::vector<win::MessageBoxCall> boxes_;
};

// The store connected, with its stored-raster documents.
class ConnectedStoreTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TStoredRasters> docs_;
};
