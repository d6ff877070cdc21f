#pragma once
// The store's controls when no window shows them: command-line users of the store (a second
// session, benchmarks) keep its type lists here and answer no filter or warning. The run's folder
// with unsaved edits is kept unless removeUnsavedFolder is set.
#include <QListWidget>
#include <string>
#include <vector>

#include "raster_store.h"

class HeadlessStoreUi : public TRasterStoreUi {
public:
    void SetDatabaseControlsEnabled(bool) override {}
    void ActivateDocKindFilter() override {}
    void DeactivateDocKindFilter() override {}
    bool ShowsStructureWarnings() const override { return false; }
    QListWidget* AvailableTypes() override { return &available; }
    QListWidget* ChosenTypes() override { return &chosen; }
    std::string ChosenDocKindsText() const override { return {}; }
    bool ConfirmRemoveUnsavedFolder(const std::string& question) override {
        questions.push_back(question);
        return removeUnsavedFolder;
    }

    QListWidget available, chosen;
    bool removeUnsavedFolder = false;
    std::vector<std::string> questions;
};
