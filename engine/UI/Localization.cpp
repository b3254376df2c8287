#include "UI/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/Application.h"
#include "Core/Log.h"
#include "UI/LocalizedText.h"

namespace orrin {
namespace {

using Table = std::unordered_map<std::string, std::string>;

struct State {
    std::string language = "en";
    Table current;
    Table english;
    bool loaded = false;
    std::unordered_set<std::string> warned;
    std::vector<LocalizedText*> live;
};

State& S() {
    static State s;
    return s;
}

bool Known(const std::string& code) { return code == "en" || code == "zh-Hans"; }

// Every file of the language's folder, in name order so a key given twice
// resolves the same way on every machine.
Table LoadTable(const std::string& code) {
    namespace fs = std::filesystem;
    Table table;
    const fs::path dir = fs::path(Application::DataPath()) / "Locale" / code;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (!doc.is_object()) {
            Log::Warning("String table " + file.string() + " is not a JSON object; skipped");
            continue;
        }
        for (const auto& [key, value] : doc.items())
            if (value.is_string()) table[key] = value.get<std::string>();
    }
    return table;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    s.english = LoadTable("en");
    s.current = s.language == "en" ? s.english : LoadTable(s.language);
    s.loaded = true;
}

}  // namespace

const std::string& Localization::Language() { return S().language; }

void Localization::SetLanguage(const std::string& code) {
    State& s = S();
    std::string lang = code;
    if (!Known(lang)) {
        Log::Warning("Unknown language '" + code + "'; using en");
        lang = "en";
    }
    s.language = lang;
    s.loaded = false;  // the data folder may have changed since the last load
    EnsureLoaded();
    // A copy: a label's refresh may enable or disable others.
    const std::vector<LocalizedText*> live = s.live;
    for (LocalizedText* text : live)
        if (std::find(s.live.begin(), s.live.end(), text) != s.live.end()) text->Refresh();
}

std::string Localization::SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        return std::string(value).rfind("zh", 0) == 0 ? "zh-Hans" : "en";
    }
    return "en";
}

const std::string& Localization::Get(const std::string& key) {
    EnsureLoaded();
    State& s = S();
    if (auto it = s.current.find(key); it != s.current.end()) return it->second;
    if (auto it = s.english.find(key); it != s.english.end()) return it->second;
    if (s.warned.insert(key).second) Log::Warning("No text for '" + key + "' in " + s.language);
    return *s.warned.find(key);
}

void Localization::Join(LocalizedText* text) {
    State& s = S();
    if (std::find(s.live.begin(), s.live.end(), text) == s.live.end()) s.live.push_back(text);
}

void Localization::Leave(LocalizedText* text) { std::erase(S().live, text); }

}  // namespace orrin
