#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orrin {

enum class StoreEventKind {
    Construct,   // new X(...)
    StaticCall,  // X.m(...)
    Call,        // x.m(...)
    GetField,
    SetField,
    Callback,    // the store calling one of the game's listeners
    Refused,     // an SDK call the store turned down (no consent yet, or the store is off)
};

const char* StoreEventKindName(StoreEventKind kind);

// One line of the record. `name` is "SimpleClass.member" ("MiCommplatform.miLogin",
// "MMAdConfig.viewWidth", "MMAdRewardVideo.<init>") or, for callbacks,
// "SimpleInterface.method" ("OnLoginProcessListener.finishLoginProcess").
struct StoreEvent {
    StoreEventKind kind;
    std::string name;
    std::string args;    // the values, as "1080" or "\"2882303761520123456\", ..."
    std::string thread;  // "main", a simulator thread's name, or "other"
    bool sdk = false;    // a call into a store SDK (com.xiaomi.*)
};

// Everything the game asked of the simulated Java side and everything it was
// told back, in order, from every thread.
class StoreRecord {
public:
    void Add(StoreEvent event);
    std::vector<StoreEvent> Events() const;
    // Names of calls, constructions and field accesses into the store SDKs, in order.
    std::vector<std::string> SdkCalls() const;
    std::vector<std::string> Names(StoreEventKind kind) const;
    int Count(StoreEventKind kind, std::string_view name) const;
    bool Has(StoreEventKind kind, std::string_view name) const { return Count(kind, name) > 0; }
    // Waits until `name` was recorded `count` times; false on timeout.
    bool WaitFor(StoreEventKind kind, std::string_view name, int count, double timeoutSeconds) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<StoreEvent> events_;
};

}  // namespace orrin
