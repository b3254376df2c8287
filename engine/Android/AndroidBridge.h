#pragma once
#include <memory>
#include <optional>

#include "Runtime/Engine.h"

namespace orrin {

class StoreSimulator;
struct StoreSimulatorSettings;

// Starts the Java side for this engine and stops it with the engine. On the
// desktop that is the store simulator, configured by
// assets/settings/StoreSimulator.json. Created on first use (the first
// JavaClass or JavaObject opened on the main thread), or explicitly with
// Engine::GetSystem<AndroidBridge>().
class AndroidBridge : public EngineSystem {
public:
    AndroidBridge();
    ~AndroidBridge() override;

    // The simulator behind the bridge; null once shut down.
    StoreSimulator* Simulator() const { return simulator_.get(); }
    // Replaces the simulator by one with these settings (nothing: the store
    // is off). Tests use it to choose outcomes.
    StoreSimulator& UseSimulator(std::optional<StoreSimulatorSettings> settings);

    // The store's threads must not call into a world that is going away.
    void Shutdown() override;

private:
    void Install(std::shared_ptr<StoreSimulator> simulator);
    void Uninstall();

    std::shared_ptr<StoreSimulator> simulator_;
};

}  // namespace orrin
