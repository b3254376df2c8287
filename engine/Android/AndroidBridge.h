#pragma once
#include <memory>
#include <optional>

#include "Android/StoreControl.h"
#include "Runtime/Engine.h"

namespace orrin {

class StoreSimulator;
struct StoreSimulatorSettings;

// Starts the Java side for this engine and stops it with the engine: the
// store simulator, or the JVM with the store's stand-in classes
// (StoreControl::DefaultBackend), configured by
// assets/settings/StoreSimulator.json. Created on first use (the first
// JavaClass or JavaObject opened on the main thread), or explicitly with
// Engine::GetSystem<AndroidBridge>().
class AndroidBridge : public EngineSystem {
public:
    AndroidBridge();
    ~AndroidBridge() override;

    // The store behind the bridge, whichever back end runs it; null once shut down.
    StoreControl* Store() const { return store_.get(); }
    std::shared_ptr<StoreControl> SharedStore() const { return store_; }
    // The simulator behind the bridge; null when the JVM runs the store.
    StoreSimulator* Simulator() const;
    // Replaces the store by one with these settings (nothing: the store
    // is off). Tests use it to choose outcomes.
    StoreSimulator& UseSimulator(std::optional<StoreSimulatorSettings> settings);
    StoreControl& UseStore(JavaBackend backend, std::optional<StoreSimulatorSettings> settings);

    // The store's threads must not call into a world that is going away.
    void Shutdown() override;

private:
    void Install(std::shared_ptr<StoreControl> store);
    void Uninstall();

    std::shared_ptr<StoreControl> store_;
};

}  // namespace orrin
