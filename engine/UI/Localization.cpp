/*
 * Keeps the text tables and everything that must hear about a language change in one shared State.
 * Tables load on the first lookup or in SetLanguage, and Get searches the current language, then
 * English, then the missing keys. SetLanguage loads first, then re-texts the tracked labels, then
 * calls the listeners, so a listener already sees the new texts everywhere.
 */
#include "UI/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Scene/Resources.h"
#include "UI/LocalizedText.h"

namespace orrin {

namespace fs = std::filesystem;

namespace {

using Table = std::unordered_map<std::string, std::string>;

struct State {
    std::string language = Localization::kEnglish;
    bool loaded = false;
    // While English is the language, current stays empty and lookups fall through to english.
    Table current, english;
    // Keys that are in no table: they show as themselves, logged once each.
    Table missing;
    // These are plain pointers that own nothing, so a label has to be untracked before it is
    // destroyed.
    std::vector<LocalizedText*> live;
    std::vector<std::pair<const void*, std::function<void()>>> listeners;
};

State& S() {
    static State s;
    return s;
}

fs::path Folder(const std::string& code) {
    return fs::path(Application::DataPath()) / "Locale" / code;
}

bool HasTables(const std::string& code) {
    std::error_code ec;
    // The error_code overload makes a missing folder answer false instead of throwing.
    return fs::is_directory(Folder(code), ec);
}

// The files of a language's folder in name order, so a key that two files
// give resolves the same way on every machine.
std::vector<fs::path> TableFiles(const std::string& code) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(Folder(code), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// One table file's entries; `log` reports what cannot be used.
std::vector<std::pair<std::string, std::string>> ReadFile(const fs::path& file, bool log) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto text = Resources::ReadText(file.string());
    // Parsing runs with exceptions off: broken JSON gives a discarded value and an unreadable file
    // a null one. Neither is an object, so both end in the same branch below.
    const auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
        if (log)
            Log::Error("Texts: " + file.string() +
                       " should be one JSON object of key and text pairs; its texts are left out");
        return out;
    }
    for (const auto& [key, value] : j.items()) {
        if (value.is_string())
            out.emplace_back(key, value.get<std::string>());
        else if (log)
            Log::Warning("Texts: " + file.string() + ": '" + key + "' is not a text; left out");
    }
    return out;
}

Table Load(const std::string& code) {
    Table table;
    for (const fs::path& file : TableFiles(code))
        for (auto& [key, text] : ReadFile(file, true)) {
            // Files come in name order and the later one overwrites: a key in both a.json and
            // b.json takes its text from b.json.
            if (table.count(key)) {
                Log::Warning("Texts: '" + key + "' given twice in " + code + "; " + file.filename().string() +
                             " wins");
            }
            table[key] = std::move(text);
        }
    return table;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    // The flag goes up even if no table is found, so an empty folder is not searched again at each
    // lookup.
    s.loaded = true;
    s.english = Load(Localization::kEnglish);
    s.current = s.language == Localization::kEnglish ? Table() : Load(s.language);
}

}  // namespace

const std::string& Localization::Language() {
    return S().language;
}

void Localization::SetLanguage(const std::string& code) {
    State& s = S();
    std::string chosen = code;
    // English is accepted even without a folder, since it is the last resort; Chinese needs its
    // folder to exist.
    if (chosen != kEnglish && (chosen != kChinese || !HasTables(chosen))) {
        Log::Info("Texts: no '" + code + "' texts; using English");
        chosen = kEnglish;
    }
    s.language = chosen;
    s.loaded = false;
    EnsureLoaded();
    // A label may disable another while it is re-texted: walk a copy.
    const std::vector<LocalizedText*> live = s.live;
    // A label untracked by an earlier Apply is looked up in the real list and skipped, so its old
    // pointer is not followed.
    for (LocalizedText* t : live)
        if (std::find(s.live.begin(), s.live.end(), t) != s.live.end()) t->Apply();
    // Callbacks also run from a copy, so one may add or remove listeners without upsetting the
    // loop. Such a change counts from the next language change.
    const auto listeners = s.listeners;
    for (const auto& [owner, onChange] : listeners)
        if (onChange) onChange();
}

std::string Localization::SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        // An empty variable counts as unset, and the first one set decides alone: LC_ALL=en_US
        // with LANG=zh_CN gives English. Only the prefix is compared.
        return std::string(v).rfind("zh", 0) == 0 ? kChinese : kEnglish;
    }
    return kEnglish;
}

// The reference points into a table. Later lookups leave it valid, but SetLanguage and Reload can
// end it, so copy the text to keep it longer.
const std::string& Localization::Get(const std::string& key) {
    State& s = S();
    EnsureLoaded();
    if (auto it = s.current.find(key); it != s.current.end()) return it->second;
    if (auto it = s.english.find(key); it != s.english.end()) return it->second;
    auto it = s.missing.find(key);
    if (it == s.missing.end()) {
        Log::Warning("Texts: no text for '" + key + "'; showing the key");
        it = s.missing.emplace(key, key).first;
    }
    return it->second;
}

bool Localization::Has(const std::string& key) {
    State& s = S();
    EnsureLoaded();
    return s.current.count(key) || s.english.count(key);
}

// The result may be `otherwise` itself, so a temporary passed there must outlive the use of the
// result.
const std::string& Localization::GetOr(const std::string& key, const std::string& otherwise) {
    return Has(key) ? Get(key) : otherwise;
}

std::vector<std::pair<std::string, std::string>> Localization::ReadTables(const std::string& code) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const fs::path& file : TableFiles(code))
        for (auto& entry : ReadFile(file, false)) out.push_back(std::move(entry));
    return out;
}

// Keeps the language, the labels and the listeners, and does not re-text anything. Clearing the
// missing keys lets their warnings appear again.
void Localization::Reload() {
    State& s = S();
    s.loaded = false;
    s.current.clear();
    s.english.clear();
    s.missing.clear();
}

void Localization::AddListener(const void* owner, std::function<void()> onChange) {
    State& s = S();
    // An owner that registers again replaces its callback in place and keeps its turn in the
    // order.
    for (auto& [o, f] : s.listeners)
        if (o == owner) {
            f = std::move(onChange);
            return;
        }
    s.listeners.emplace_back(owner, std::move(onChange));
}

void Localization::RemoveListener(const void* owner) {
    auto& l = S().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [&](const auto& e) { return e.first == owner; }), l.end());
}

void Localization::Track(LocalizedText* text) {
    auto& live = S().live;
    if (std::find(live.begin(), live.end(), text) == live.end()) live.push_back(text);
}

void Localization::Untrack(LocalizedText* text) {
    auto& live = S().live;
    live.erase(std::remove(live.begin(), live.end(), text), live.end());
}

}  // namespace orrin
