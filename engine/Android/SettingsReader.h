#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace orrin {

// Reads one JSON object of a settings file against the keys the code knows.
// A key of the wrong type, a missing required key or a key nobody knows (a
// typo would otherwise pass silently) sets `error` to a text naming the JSON
// pointer of the fault; the first fault wins. Absent optional keys keep the
// value the caller preset.
class SettingsReader {
public:
    using Json = nlohmann::ordered_json;

    SettingsReader(const Json& object, std::string pointer, std::string& error);

    bool Ok() const { return error_.empty(); }

    void Read(const char* key, double& out);
    void Read(const char* key, int32_t& out);
    void Read(const char* key, int64_t& out);
    void Read(const char* key, bool& out);
    // null reads as "".
    void Read(const char* key, std::string& out);
    void Read(const char* key, std::vector<std::string>& out);
    void Require(const char* key, std::string& out);
    // A nested object; an absent key gives a reader over nothing.
    SettingsReader Child(const char* key);
    // Reports keys that no Read, Require or Child asked for.
    void Finish();

    void Fail(const char* key, const std::string& why);

private:
    const Json* Find(const char* key);

    const Json* object_;
    std::string pointer_;
    std::string& error_;
    std::vector<std::string> seen_;
};

}  // namespace orrin
