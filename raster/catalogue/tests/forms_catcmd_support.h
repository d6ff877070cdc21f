#pragma once
// Fixture of the catalogue command tests: a fake catalogue with its dependent windows, its INI
// file in the test's folder, message boxes answered from a queue (OK when it runs dry), file
// dialogs answered from a queue, and modal windows answered in turn as they come up.
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raster/tests/core_export_support.h"
#include "raster/tests/helper_answers.h"
#include "raster/tests/helper_catalogue_context.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/export/raster_writers.h"

namespace catcmdtest {

namespace fs = std::filesystem;
using namespace exporttest;

// Answers modal windows as they come up, one queued action each, until the queue runs dry.
class ModalAnswers {
public:
    ModalAnswers() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || actions_.empty()) return;
            std::function<void(QWidget*)> action = std::move(actions_.front());
            actions_.pop_front();
            action(w);
        });
        timer_.start();
    }
    void Then(std::function<void(QWidget*)> action) { actions_.push_back(std::move(action)); }
    void Accept() {
        Then([](QWidget* w) { if (auto* d = qobject_cast<QDialog*>(w)) d->accept(); });
    }
    void Reject() {
        Then([](QWidget* w) { if (auto* d = qobject_cast<QDialog*>(w)) d->reject(); });
    }
    size_t Pending() const { return actions_.size(); }
    // Every modal window that shows up is cancelled (after the queued actions).
    void Clear() { actions_.clear(); }

private:
    QTimer timer_;
    std::deque<std::function<void(QWidget*)>> actions_;
};

class CatalogueCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ini_.Use(dir_ / "pixora.ini", true);
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& call) {
            boxes_.push_back(call);
            if (boxAnswers_.empty()) return static_cast<int>(win::IDOK);
            const int a = boxAnswers_.front();
            boxAnswers_.pop_front();
            return a;
        });
        vqtest::AnswerFileDialogs(dialogs_, fileAnswers_);
    }
    void TearDown() override {
        catalogue_.reset();
        win::SetFileDialogAnswerer({});
        win::SetMessageBoxAnswerer({});
        ini_.Restore();
    }

    vqtest::FakeCatalogue& Cat() {
        if (!catalogue_) catalogue_ = std::make_unique<vqtest::FakeCatalogue>();
        return *catalogue_;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A 1-bit (or colour) raster row of w x h at the georeference; with onDisk its file is
    // written first (TIFF through the export itself).
    GFLIMG& AddRaster(const std::string& name, bool selected, const GEOREF_& georef, bool onDisk = false,
                      gfl::BitmapType type = gfl::BitmapType::Binary, int w = 60, int h = 40) {
        auto raster = Raster(Picture(type, w, h), Path(name), georef);
        if (onDisk) {
            EKSP_ record(raster->Path, gfl::GetFormatIndexByName("tiff"));
            MessageList lines;
            EXPECT_EQ(WriteRasterFile(record, record.SaveOptions.get(), raster->Path, &lines, *raster), 0);
            raster->SavedPath.clear();
            raster->SavedName.clear();
            raster->Modified = 0;
        }
        return Cat().AddRow(std::move(raster), selected);
    }

    std::string ReportText() {
        T_raportVQrast* r = Cat().Report();
        return r ? r->memRap->toPlainText().toStdString() : std::string();
    }
    std::string BoxTexts() const {
        std::string all;
        for (const win::MessageBoxCall& b : boxes_) all += b.caption + ": " + b.text + "\n";
        return all;
    }

    vqtest::TempDir dir_;
    vqtest::ProgramIniSwap ini_;
    std::vector<win::MessageBoxCall> boxes_;
    std::deque<int> boxAnswers_;
    std::vector<win::FileDialogCall> dialogs_;
    std::deque<std::optional<std::string>> fileAnswers_;
    ModalAnswers modal_;
    std::unique_ptr<vqtest::FakeCatalogue> catalogue_;
};

}  // namespace catcmdtest
