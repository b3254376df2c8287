#pragma once
#include <string>

namespace orrin {

class LocalizedText;

// The player's language and the string tables: assets/Locale/<lang>/*.json,
// flat objects of key to text, every file of a language merged. A key the
// language lacks falls back to English, then to the key itself (warned once
// per key).
class Localization {
public:
    static const std::string& Language();  // "en" or "zh-Hans"
    // Loads that language's table and re-texts every live LocalizedText at
    // once; an unknown code falls back to "en" with a log line.
    static void SetLanguage(const std::string& code);
    // From LC_ALL / LC_MESSAGES / LANG: "zh*" gives "zh-Hans", anything else "en".
    static std::string SystemLanguage();
    static const std::string& Get(const std::string& key);

private:
    friend class LocalizedText;
    static void Join(LocalizedText* text);
    static void Leave(LocalizedText* text);
};

}  // namespace orrin
