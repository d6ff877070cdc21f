// The freeing worker: a queue of releases run in order on one thread.
#include "background_free.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// One mutex guards the queue, both counters and the ending flag, while the releases themselves run
// with it let go, so a slow one does not hold up callers of Add or Done.
class Freeing {
public:
    ~Freeing() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        // The worker leaves only when the queue is empty, so this join waits for every release
        // still queued; without any hand-over there is no thread to join.
        if (worker_.joinable()) worker_.join();
    }

    void Add(std::function<void()> release) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!ending_) {
                queue_.push_back(std::move(release));
                ++handed_;
                if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
                // A moved-from function is in an unspecified state, so it is emptied here; the
                // test below then fires only for a release that was not queued.
                release = {};
            }
        }
        if (release) release();  // the program ends: freed here
        wake_.notify_all();
    }

    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // handed_ is read afresh at each wake, so releases added by other threads meanwhile
        // lengthen the wait.
        done_.wait(lock, [&] { return freed_ == handed_; });
    }

    unsigned long long Done() {
        std::lock_guard<std::mutex> lock(mutex_);
        return freed_;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::function<void()> release = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            release();
            // Destroying the function lets go of what it captured, so it is done outside the lock
            // and before the count goes up: once Wait returns, the captures are gone too.
            release = {};
            lock.lock();
            ++freed_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::function<void()>> queue_;
    std::thread worker_;
    unsigned long long handed_ = 0, freed_ = 0;
    bool ending_ = false;
};

Freeing& Worker() {
    static Freeing freeing;
    return freeing;
}

}  // namespace

void FreeInBackground(std::function<void()> release) {
    if (release) Worker().Add(std::move(release));
}

void WaitForBackgroundFrees() { Worker().Wait(); }

unsigned long long BackgroundFreesDone() { return Worker().Done(); }
