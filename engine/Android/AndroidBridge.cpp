#include "Android/AndroidBridge.h"

#include "Android/JavaRuntime.h"
#include "Android/Simulator/StoreSimulator.h"

namespace orrin {

AndroidBridge::AndroidBridge() { Install(StoreSimulator::CreateFromFile()); }

AndroidBridge::~AndroidBridge() { Uninstall(); }

StoreSimulator& AndroidBridge::UseSimulator(std::optional<StoreSimulatorSettings> settings) {
    Uninstall();
    Install(StoreSimulator::Create(std::move(settings)));
    return *simulator_;
}

void AndroidBridge::Shutdown() { Uninstall(); }

void AndroidBridge::Install(std::shared_ptr<StoreSimulator> simulator) {
    simulator_ = std::move(simulator);
    JavaRuntime::Install(simulator_);
}

void AndroidBridge::Uninstall() {
    if (!simulator_) return;
    if (JavaRuntime::Current() == simulator_) JavaRuntime::Install(nullptr);
    // Join the store's threads here, on the main thread, so none of them
    // is left holding the last reference.
    simulator_->Stop();
    simulator_.reset();
}

}  // namespace orrin
