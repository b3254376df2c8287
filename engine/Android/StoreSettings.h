#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orrin {

// The identifiers the app store issued for this game. They live in
// assets/settings/Store.json, never in code, so a build for another store
// account changes one file.
class StoreSettings {
public:
    static constexpr const char* ResourcePath = "settings/Store";  // under the data folder, + ".json"

    std::string appId;             // 19 decimal digits
    std::string appKey;            // 13 decimal digits
    std::string packageId;         // the Android package name
    std::string adUnitTagId;       // 32 hexadecimal digits
    std::string privacyPolicyUrl;  // http or https

    // Every key is required and checked for its shape; an unknown key is a
    // fault too. On a fault: nothing, and `error` says what and where.
    static std::optional<StoreSettings> Parse(std::string_view text, std::string& error);
    // Reads the file; a fault is logged as an error and gives nothing.
    static std::optional<StoreSettings> Load();
    // Loaded on first use and kept; null when the file is missing or broken
    // (logged once). The store layer checks this at start-up and stays off
    // without it. Main thread.
    static const StoreSettings* Get();
    static void ResetForTests();

    static bool IsDecimal(std::string_view s, size_t digits);
    static bool IsHex(std::string_view s, size_t digits);
    static bool IsPackageName(std::string_view s);
};

}  // namespace orrin
