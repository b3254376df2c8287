/*
 * Loads a text resource into a list of names and draws one at random. A list that can't be found
 * or read gives a null pointer, while an empty one is still returned with a warning; drawing from
 * an empty list gives no name.
 */
#include "Kits/NameGenerator.h"

#include "Core/Log.h"
#include "Core/Random.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {
std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

NameGenerator NameGenerator::Parse(std::string_view text) {
    NameGenerator g;
    // A byte-order mark from an editor is not part of the first name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // Without a final newline the rest of the text is the last line, and emptying text ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // "Ann\r\n# x\n Bo" leaves Ann and Bo; a repeated name is kept and so is drawn more often.
        g.names_.emplace_back(line);
    }
    return g;
}

std::shared_ptr<NameGenerator> NameGenerator::LoadResource(const std::string& path) {
    const auto file = Resources::Find(path, {".txt"});
    if (!file) return nullptr;
    const auto text = Resources::ReadText(*file);
    if (!text) return nullptr;
    auto g = std::make_shared<NameGenerator>(Parse(*text));
    if (g->names_.empty()) Log::Warning("Names list '" + path + "' holds no names");
    return g;
}

std::optional<std::string> NameGenerator::Next() const {
    if (names_.empty()) return std::nullopt;
    // Relies on Range leaving out its upper bound: with 3 names the index is 0 to 2.
    return names_[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(names_.size())))];
}

std::optional<std::string> NameGenerator::RandomName(const std::string& path) {
    const auto g = Resources::Load<NameGenerator>(path);
    return g ? g->Next() : std::nullopt;
}

}  // namespace orrin
