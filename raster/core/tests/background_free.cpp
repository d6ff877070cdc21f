// A deleted raster record returns at once; its tiles are freed on the freeing worker.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "raster/core/background_free.h"
#include "raster/core/gflimg.h"

namespace {

// Holds the freeing worker until opened.
class Gate {
public:
    void Hold() {
        FreeInBackground([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            opened_.wait(lock, [&] { return open_; });
        });
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// A record with level-0 tiles, level-1 tiles and an edge strip of the given edge.
GFLIMG* RecordWithTiles(int edge) {
    auto* raster = new GFLIMG;
    raster->TextureTiles.resize(2);
    for (int level = 0; level < 2; ++level)
        for (int c = 0; c < 2; ++c) {
            raster->TextureTiles[level].emplace_back();
            for (int r = 0; r < 2; ++r)
                raster->TextureTiles[level].back().push_back(
                    gfl::BitmapPtr(gfl::AllocBitmap(gfl::BitmapType::RGB, edge >> level, edge >> level, 4)));
        }
    raster->TextureStrips.push_back(gfl::BitmapPtr(gfl::AllocBitmap(gfl::BitmapType::RGB, edge, 8, 4)));
    return raster;
}

// Deleting records while the worker is held returns with their tiles still held; they are freed
// in order once it goes on, and a wait for the frees returns when all of them are.
TEST(BackgroundFree, ADeletedRecordLeavesItsTilesToTheWorker) {
    Gate gate;
    const unsigned long long before = BackgroundFreesDone();
    gate.Hold();
    DeleteRasterRecord(RecordWithTiles(512));
    DeleteRasterRecord(RecordWithTiles(256));
    DeleteRasterRecord(nullptr);  // nothing handed over
    EXPECT_EQ(BackgroundFreesDone(), before);  // the caller did not free them
    gate.Open();
    WaitForBackgroundFrees();
    EXPECT_EQ(BackgroundFreesDone(), before + 3);
}

}  // namespace
