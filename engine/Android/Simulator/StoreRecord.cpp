/*
 * Keeps a growing list of events behind one mutex until Clear empties it. Readers get copies or
 * counts taken under the lock, so a result stays valid while other threads go on adding. Add also
 * wakes the threads blocked in WaitFor, which then count the matching events again.
 */
#include "Android/Simulator/StoreRecord.h"

#include <algorithm>
#include <chrono>

namespace orrin {

const char* StoreEventKindName(StoreEventKind kind) {
    switch (kind) {
        case StoreEventKind::Construct: return "construct";
        case StoreEventKind::StaticCall: return "static call";
        case StoreEventKind::Call: return "call";
        case StoreEventKind::GetField: return "get field";
        case StoreEventKind::SetField: return "set field";
        case StoreEventKind::Callback: return "callback";
        case StoreEventKind::Refused: return "refused";
    }
    return "?";
}

void StoreRecord::Add(StoreEvent event) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    added_.notify_all();
}

std::vector<StoreEvent> StoreRecord::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

// Skips callbacks, which go from the store to the game, and refused calls, so a gated call that
// was turned down does not show up here.
std::vector<std::string> StoreRecord::SdkCalls() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const StoreEvent& e : events_)
        if (e.sdk && e.kind != StoreEventKind::Callback && e.kind != StoreEventKind::Refused) out.push_back(e.name);
    return out;
}

std::vector<std::string> StoreRecord::Names(StoreEventKind kind) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const StoreEvent& e : events_)
        if (e.kind == kind) out.push_back(e.name);
    return out;
}

int StoreRecord::Count(StoreEventKind kind, std::string_view name) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [&](const StoreEvent& e) { return e.kind == kind && e.name == name; }));
}

// Counts the whole record, including events added before the wait: with count 2 and one match
// already there, one more is enough. A count of 0 returns true at once.
bool StoreRecord::WaitFor(StoreEventKind kind, std::string_view name, int count, double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return added_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        return std::count_if(events_.begin(), events_.end(),
                             [&](const StoreEvent& e) { return e.kind == kind && e.name == name; }) >= count;
    });
}

void StoreRecord::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

}  // namespace orrin
