#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace orrin {

// Counts the simulator's work in flight (queued or running) over all its
// threads, so tests can wait until the store has nothing left to say.
class SimActivity {
public:
    void Begin();
    void End();
    // False when work was still in flight after `timeoutSeconds`.
    bool WaitIdle(double timeoutSeconds);
    int Outstanding() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int outstanding_ = 0;
};

// One thread of the simulated Java side with a queue of timed tasks, like
// an Android Looper: tasks run in due order, equal times in posting order.
class SimThread {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    SimThread(std::string name, SimActivity& activity);
    ~SimThread();
    SimThread(const SimThread&) = delete;
    SimThread& operator=(const SimThread&) = delete;

    // Runs `task` on this thread after `delaySeconds` (0: as soon as it is
    // free). Returns an id for Cancel; 0 when the thread has stopped.
    uint64_t Post(double delaySeconds, std::function<void()> task);
    // Drops a task that has not started; false when it ran or is running.
    bool Cancel(uint64_t id);
    // Joins the thread; tasks not yet run are dropped. Idempotent.
    void Stop();
    bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
    const std::string& Name() const { return name_; }

    // The simulator thread the caller runs on, or null.
    static const SimThread* CurrentThread();

private:
    void Run();

    std::string name_;
    SimActivity& activity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::pair<TimePoint, uint64_t>, std::function<void()>> tasks_;
    uint64_t nextSeq_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace orrin
