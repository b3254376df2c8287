#pragma once
#include <functional>
#include <string>
#include <vector>

namespace orrin {

class LocalizedText;

// The player-facing texts by key, in the chosen language. Tables live under
// assets/Locale/<language>/ as flat JSON objects ({"key": "text"}, UTF-8);
// every file of a language's folder is merged, so each screen keeps its own
// file. A key the chosen language lacks falls back to English, then to the
// key itself (with one warning per key), so a gap shows up as a readable
// placeholder instead of an empty label. Texts with placeholders keep their
// "{0}" form; callers format after the lookup. Main thread only.
class Localization {
public:
    static constexpr const char* kEnglish = "en";
    static constexpr const char* kChinese = "zh-Hans";

    static const std::string& Language();  // "en" or "zh-Hans"
    // Loads that language's tables and re-texts every live LocalizedText at
    // once; an unknown code (or one without tables) gives English and a log line.
    static void SetLanguage(const std::string& code);
    // From LC_ALL, LC_MESSAGES or LANG (the first one set, as the C library
    // reads them): "zh…" gives "zh-Hans", anything else "en".
    static std::string SystemLanguage();
    static const std::string& Get(const std::string& key);

    // Whether the current language or English has the key (no warning).
    static bool Has(const std::string& key);
    // The text of `key`, or `otherwise` without a warning when no table has
    // it: for data assets that carry their own English texts.
    static const std::string& GetOr(const std::string& key, const std::string& otherwise);
    // Every key and text of one language's tables, as loaded from its folder
    // (tests and tools; the current tables are not touched).
    static std::vector<std::pair<std::string, std::string>> ReadTables(const std::string& code);
    // Drops the loaded tables, so the next lookup reads them again from the
    // data folder (tests that point the data folder elsewhere).
    static void Reload();

    // Told after every language change, once the live labels are re-texted:
    // for labels the code formats itself. One callback per owner.
    static void AddListener(const void* owner, std::function<void()> onChange);
    static void RemoveListener(const void* owner);

private:
    friend class LocalizedText;
    static void Track(LocalizedText* text);
    static void Untrack(LocalizedText* text);
};

}  // namespace orrin
