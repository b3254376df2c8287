/*
 * Owns the current store and keeps its runtime installed in JavaRuntime. Switching stores takes
 * the old one down before the new one is created, and a reference returned by either Use method is
 * good until the next switch or Shutdown.
 */
#include "Android/AndroidBridge.h"

#include "Android/JavaRuntime.h"
#include "Android/Simulator/StoreSimulator.h"

namespace orrin {

AndroidBridge::AndroidBridge() {
    Install(StoreControl::CreateFromFile());
}

AndroidBridge::~AndroidBridge() {
    Uninstall();
}

StoreSimulator* AndroidBridge::Simulator() const {
    return dynamic_cast<StoreSimulator*>(store_.get());
}

StoreSimulator& AndroidBridge::UseSimulator(std::optional<StoreSimulatorSettings> settings) {
    Uninstall();
    auto sim = StoreSimulator::Create(std::move(settings));
    Install(sim);
    return *sim;
}

StoreControl& AndroidBridge::UseStore(JavaBackend backend, std::optional<StoreSimulatorSettings> settings) {
    Uninstall();
    Install(StoreControl::Create(backend, std::move(settings)));
    return *store_;
}

void AndroidBridge::Shutdown() {
    Uninstall();
}

void AndroidBridge::Install(std::shared_ptr<StoreControl> store) {
    store_ = std::move(store);
    JavaRuntime::Install(store_->Runtime());
}

void AndroidBridge::Uninstall() {
    if (!store_) return;
    // A runtime installed by someone else since then is left in place.
    if (JavaRuntime::Current() == store_->Runtime()) JavaRuntime::Install(nullptr);
    // Join the store's threads here, on the main thread, so none of them
    // is left holding the last reference.
    store_->Stop();
    // With store_ empty, a later call returns at once, so the destructor may follow Shutdown.
    store_.reset();
}

}  // namespace orrin
