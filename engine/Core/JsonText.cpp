#include "Core/JsonText.h"

#include <vector>

namespace orrin {

bool JsonText::Parse(std::string_view text, Json& out, std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Parse errors and numbers out of range (1e999) alike.
        error = e.what();
        return false;
    }
    std::string where;
    if (Depth(doc, kMaxDepth, &where) > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels at " + where;
        return false;
    }
    out = std::move(doc);
    return true;
}

int JsonText::Depth(const Json& j, int limit, std::string* pointer) {
    if (!j.is_structured()) return 0;
    // Without recursion: the document may be as deep as the text allowed. A
    // frame's iterator stays on the child being walked until that child is done,
    // so the frames spell out the path to where the walk is.
    struct Frame {
        Json::const_iterator it, end;
        size_t index;
        bool object;
    };
    std::vector<Frame> frames;
    auto path = [&] {
        if (!pointer) return;
        pointer->clear();
        for (const Frame& f : frames) {
            *pointer += '/';
            if (!f.object) {
                *pointer += std::to_string(f.index);
                continue;
            }
            for (char c : f.it.key()) *pointer += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        }
        if (pointer->empty()) *pointer = "/";
    };
    if (limit < 1) {
        path();
        return 1;
    }
    frames.push_back({j.cbegin(), j.cend(), 0, j.is_object()});
    int deepest = 1;
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (f.it == f.end) {
            frames.pop_back();
            if (!frames.empty()) {
                ++frames.back().it;
                ++frames.back().index;
            }
            continue;
        }
        const Json& v = *f.it;
        if (!v.is_structured()) {
            ++f.it;
            ++f.index;
            continue;
        }
        const int depth = static_cast<int>(frames.size()) + 1;
        if (depth > deepest) deepest = depth;
        if (depth > limit) {
            path();
            return depth;
        }
        frames.push_back({v.cbegin(), v.cend(), 0, v.is_object()});
    }
    return deepest;
}

}  // namespace orrin
