// The store simulator's outcomes and delays (settings/StoreSimulator.json).
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Android/Simulator/StoreSimulatorSettings.h"
#include "FuzzSupport.h"

// Runs the parser on the input, then parses the same text a second time as plain JSON and compares
// the two readings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string error;
    const auto settings = orrin::StoreSimulatorSettings::Parse(fuzz::Text(data, size), error);
    if (!settings) {
        FUZZ_CHECK(!error.empty(), "refused without saying why");
        return 0;
    }
    FUZZ_CHECK(error.empty(), error);

    // Every integer that was read is the number the file holds, not one
    // wrapped into the field's range.
    const auto doc = nlohmann::ordered_json::parse(fuzz::Text(data, size), nullptr, false);
    // Each row pairs a JSON pointer with the parsed field widened to 64 bits. An integer setting
    // without a row here is not compared.
    const std::pair<const char*, int64_t> integers[] = {
        {"/login/code", settings->login.code},
        {"/login/cancelCode", settings->login.cancelCode},
        {"/login/account/uid", settings->login.uid},
        {"/exit/exitCode", settings->exit.exitCode},
        {"/exit/stayCode", settings->exit.stayCode},
        {"/mediationInit/failCode", settings->mediationInit.failCode},
        {"/rewardVideo/loadErrorCode", settings->rewardVideo.loadErrorCode},
        {"/rewardVideo/showErrorCode", settings->rewardVideo.showErrorCode},
    };
    for (const auto& [pointer, value] : integers) {
        const nlohmann::ordered_json::json_pointer at(pointer);
        // A key the file leaves out has no number to compare with.
        if (doc.is_discarded() || !doc.contains(at)) continue;
        const auto& j = doc.at(at);
        // The library counts unsigned numbers as integers too, so this test comes first. Read as
        // signed, 18446744073709551615 would turn into -1 and agree with a field wrapped to -1;
        // the sign test and unsigned comparison catch that.
        if (j.is_number_unsigned())
            FUZZ_CHECK(value >= 0 && static_cast<uint64_t>(value) == j.get<uint64_t>(), pointer);
        else if (j.is_number_integer())
            FUZZ_CHECK(value == j.get<int64_t>(), pointer);
    }
    return 0;
}
