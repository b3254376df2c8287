/*
 * Runs timed tasks on a dedicated thread and counts them from posting until they have finished or
 * been dropped. Post raises the shared count, and Run, Cancel or Stop lowers it once per task, so
 * WaitIdle returns true only when no task is queued or running on the threads sharing that
 * SimActivity. Tasks run and are destroyed without the queue mutex held, which lets them call Post
 * or Cancel on their own thread.
 */
#include "Android/Simulator/SimThread.h"

#include <algorithm>
#include <vector>

#include "Core/Log.h"

namespace orrin {

namespace {
thread_local const SimThread* tCurrent = nullptr;
}

void SimActivity::Begin() {
    std::lock_guard lock(mutex_);
    ++outstanding_;
}

void SimActivity::End() {
    std::lock_guard lock(mutex_);
    if (--outstanding_ == 0) idle_.notify_all();
}

bool SimActivity::WaitIdle(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return outstanding_ == 0; });
}

int SimActivity::Outstanding() const {
    std::lock_guard lock(mutex_);
    return outstanding_;
}

SimThread::SimThread(std::string name, SimActivity& activity) : name_(std::move(name)), activity_(activity) {
    thread_ = std::thread([this] { Run(); });
}

SimThread::~SimThread() { Stop(); }

const SimThread* SimThread::CurrentThread() { return tCurrent; }

uint64_t SimThread::Post(double delaySeconds, std::function<void()> task) {
    const auto due = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0));
    // Ids start at 1, so 0 is free to mean that nothing was queued.
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return 0;
        // Counted while the queue is still locked, so Run cannot finish the task and call End
        // first.
        activity_.Begin();
        id = nextSeq_++;
        tasks_.emplace(std::make_pair(due, id), std::move(task));
    }
    wake_.notify_one();
    return id;
}

bool SimThread::Cancel(uint64_t id) {
    std::function<void()> dropped;
    {
        std::lock_guard lock(mutex_);
        // The map is ordered by due time first, so finding an id takes a linear search.
        auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const auto& entry) { return entry.first.second == id; });
        if (it == tasks_.end()) return false;
        dropped = std::move(it->second);
        tasks_.erase(it);
    }
    dropped = nullptr;
    activity_.End();
    return true;
}

void SimThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        if (IsCurrent())
            thread_.detach();
        else
            thread_.join();
    }
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, task] : tasks_) dropped.push_back(std::move(task));
        tasks_.clear();
    }
    // Dropped tasks may hold the last handle of a listener: release them
    // outside the lock.
    for (size_t i = 0; i < dropped.size(); ++i) activity_.End();
    dropped.clear();
}

void SimThread::Run() {
    tCurrent = this;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = tasks_.begin();
        const TimePoint due = first->first.first;
        if (std::chrono::steady_clock::now() < due) {
            // Wakes early when a task is posted or the thread is stopped; the loop then looks at
            // the first entry again, which may now be an earlier one.
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        tasks_.erase(first);
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            // On a phone an uncaught exception here would crash the app.
            Log::Error("StoreSimulator: uncaught exception on thread " + name_ + ": " + e.what());
        } catch (...) {
            Log::Error("StoreSimulator: uncaught exception on thread " + name_);
        }
        // Destroys what the task captured before End, so its captures are already released when
        // WaitIdle sees the count reach zero.
        task = nullptr;
        activity_.End();
        lock.lock();
    }
}

}  // namespace orrin
