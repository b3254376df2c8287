// The store-issued identifiers (settings/Store.json): every key checked for
// its shape, a fault named and nothing half-read.
#include <string>

#include "Android/StoreSettings.h"
#include "FuzzSupport.h"

// Parse has two legal outcomes: no settings and a reason in error, or settings and an empty error.
// Accepted settings then have each identifier tested again here, independently of the parser, with
// the offending value as the failure message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string error;
    const auto settings = orrin::StoreSettings::Parse(fuzz::Text(data, size), error);
    if (!settings) {
        FUZZ_CHECK(!error.empty(), "refused without saying why");
        return 0;
    }
    FUZZ_CHECK(error.empty(), error);
    FUZZ_CHECK(orrin::StoreSettings::IsDecimal(settings->appId, 19), settings->appId);
    FUZZ_CHECK(orrin::StoreSettings::IsDecimal(settings->appKey, 13), settings->appKey);
    FUZZ_CHECK(orrin::StoreSettings::IsHex(settings->adUnitTagId, 32), settings->adUnitTagId);
    FUZZ_CHECK(orrin::StoreSettings::IsPackageName(settings->packageId), settings->packageId);
    return 0;
}
