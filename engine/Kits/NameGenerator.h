#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrin {

// Random display names from a names list: a UTF-8 text resource with one name
// per line ("Names" is assets/Names.txt); blank lines and lines starting with
// '#' are skipped.
class NameGenerator {
public:
    static constexpr const char* kDefaultList = "Names";

    // One random name from the list at `path`; none when the list is missing or empty.
    static std::optional<std::string> RandomName(const std::string& path = kDefaultList);

    static std::shared_ptr<NameGenerator> LoadResource(const std::string& path);
    static NameGenerator Parse(std::string_view text);

    // One random name of this list (the engine's generator draws it); none when empty.
    std::optional<std::string> Next() const;
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace orrin
