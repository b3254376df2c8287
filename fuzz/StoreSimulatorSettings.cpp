// The store simulator's outcomes and delays (settings/StoreSimulator.json).
#include <cmath>
#include <string>

#include "Android/Simulator/StoreSimulatorSettings.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string error;
    const auto settings = orrin::StoreSimulatorSettings::Parse(fuzz::Text(data, size), error);
    if (!settings) {
        FUZZ_CHECK(!error.empty(), "refused without saying why");
        return 0;
    }
    FUZZ_CHECK(error.empty(), error);
    return 0;
}
