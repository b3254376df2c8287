#include "Android/StoreSettings.h"

#include <mutex>

#include "Android/SettingsReader.h"
#include "Android/SystemBrowser.h"
#include "Core/JsonText.h"
#include "Core/Log.h"
#include "Scene/Resources.h"

namespace orrin {

bool StoreSettings::IsDecimal(std::string_view s, size_t digits) {
    if (s.size() != digits) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool StoreSettings::IsHex(std::string_view s, size_t digits) {
    if (s.size() != digits) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

bool StoreSettings::IsPackageName(std::string_view s) {
    // Java package rules: two or more dot-separated segments, each starting
    // with a letter, then letters, digits or underscores.
    int segments = 0;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find('.', start);
        if (end == std::string_view::npos) end = s.size();
        std::string_view seg = s.substr(start, end - start);
        if (seg.empty()) return false;
        auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        if (!isLetter(seg[0])) return false;
        for (char c : seg)
            if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
        ++segments;
        start = end + 1;
    }
    return segments >= 2;
}

std::optional<StoreSettings> StoreSettings::Parse(std::string_view text, std::string& error) {
    error.clear();
    SettingsReader::Json json;
    if (std::string why; !JsonText::Parse(text, json, why)) {
        error = "not valid JSON";
        return std::nullopt;
    }
    StoreSettings s;
    SettingsReader r(json, "", error);
    r.Require("appId", s.appId);
    r.Require("appKey", s.appKey);
    r.Require("packageId", s.packageId);
    r.Require("adUnitTagId", s.adUnitTagId);
    r.Require("privacyPolicyUrl", s.privacyPolicyUrl);
    r.Finish();
    if (r.Ok() && !IsDecimal(s.appId, 19)) r.Fail("appId", "expected 19 decimal digits");
    if (r.Ok() && !IsDecimal(s.appKey, 13)) r.Fail("appKey", "expected 13 decimal digits");
    if (r.Ok() && !IsPackageName(s.packageId)) r.Fail("packageId", "expected a package name such as com.example.game");
    if (r.Ok() && !IsHex(s.adUnitTagId, 32)) r.Fail("adUnitTagId", "expected 32 hexadecimal digits");
    if (r.Ok() && !SystemBrowser::IsWebAddress(s.privacyPolicyUrl))
        r.Fail("privacyPolicyUrl", "expected an http or https address");
    if (!r.Ok()) return std::nullopt;
    return s;
}

std::optional<StoreSettings> StoreSettings::Load() {
    const std::string file = std::string(ResourcePath) + ".json";
    auto path = Resources::Find(ResourcePath, {".json"});
    if (!path) {
        Log::Error("Store settings: " + file + " not found; the game runs without the store");
        return std::nullopt;
    }
    auto text = Resources::ReadText(*path);
    std::string error = "cannot be read";
    std::optional<StoreSettings> settings;
    if (text) settings = Parse(*text, error);
    if (!settings) Log::Error("Store settings: " + file + ": " + error + "; the game runs without the store");
    return settings;
}

namespace {
struct Cached {
    std::mutex mutex;
    bool loaded = false;
    std::optional<StoreSettings> settings;
};
Cached& Cache() {
    static Cached c;
    return c;
}
}  // namespace

const StoreSettings* StoreSettings::Get() {
    Cached& c = Cache();
    std::lock_guard lock(c.mutex);
    if (!c.loaded) {
        c.settings = Load();
        c.loaded = true;
    }
    return c.settings ? &*c.settings : nullptr;
}

void StoreSettings::ResetForTests() {
    Cached& c = Cache();
    std::lock_guard lock(c.mutex);
    c.loaded = false;
    c.settings.reset();
}

}  // namespace orrin
