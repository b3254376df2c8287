#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace orrin {

// Reads JSON text for the readers of shipped and stored files. Nothing is
// thrown: text that does not parse, a number beyond what a double holds
// (1e999) and nesting deeper than kMaxDepth all give false and a text for the
// reader's log line. The depth limit keeps everything that later walks the
// document recursively (copies, dumps, the node builder) off the stack's edge.
class JsonText {
public:
    using Json = nlohmann::ordered_json;

    static constexpr int kMaxDepth = 512;

    static bool Parse(std::string_view text, Json& out, std::string& error);

    // Arrays and objects inside one another: 0 for a plain value, 1 for [1].
    // Where `pointer` is given, it gets the JSON pointer of the first value
    // deeper than `limit`.
    static int Depth(const Json& j, int limit = kMaxDepth, std::string* pointer = nullptr);
};

}  // namespace orrin
