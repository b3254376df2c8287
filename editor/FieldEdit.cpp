/*
 * Moves single component fields between live components and JSON through the readers and writers
 * of the type registry, and shapes edited values to match how the file spelled them. WriteField
 * puts the old value back when a new one is refused. The functions that shape values touch neither
 * component nor document: they return JSON for the caller to write and commit.
 */
#include "FieldEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Core/Component.h"
#include "Core/Node.h"
#include "LevelModel.h"

namespace editor {

Json ReadField(const orrin::Component& c, const orrin::FieldInfo& field, const orrin::Node* root) {
    orrin::FieldWriteContext ctx{root, nullptr};
    return field.write(&c, ctx);
}

bool WriteField(orrin::Component& c, const orrin::FieldInfo& field, const Json& value, orrin::Node* root,
                std::string& error) {
    auto resolve = [root](const std::string& path) -> orrin::Node* {
        // An empty path names the root itself.
        if (!root) return nullptr;
        return path.empty() ? root : root->Find(path);
    };
    // What the field holds now, to put back when the value is refused
    // (a reader may have filled part of the field before it found the fault).
    const Json before = ReadField(c, field, root);
    auto read = [&](const Json& v, std::string& why) {
        orrin::FieldReadContext ctx;
        ctx.resolve = resolve;
        if (!field.read(&c, v, ctx)) {
            why = ctx.error.empty() ? "the value does not read" : ctx.error;
            return false;
        }
        // A reader may leave work in ctx.fixups, which is run at once here; one that fails refuses
        // the whole value.
        for (auto& fix : ctx.fixups)
            if (!fix(why)) return false;
        return true;
    };
    if (read(value, error)) return true;
    std::string ignored;
    read(before, ignored);
    return false;
}

Json ColourValue(const orrin::Color& c, const Json* previous) {
    // 0.5 gives 127.5, rounded to 128 and written as 80; values outside 0 to 1 are clamped first.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    if (previous && previous->is_string()) {
        const std::string& s = previous->get_ref<const std::string&>();
        if (!s.empty() && s[0] == '#') {
            char buf[16];
            // Seven characters, # and six digits, leave no place for alpha, which is then dropped.
            if (s.size() == 7)
                std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
            else
                std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b),
                              byte(c.a));
            return std::string(buf);
        }
    }
    const float channels[4] = {c.r, c.g, c.b, c.a};
    const int n = previous && previous->is_array() && previous->size() == 3 ? 3 : 4;
    return VectorValue(channels, n, previous);
}

Json RotationValue(const orrin::Vec3& degrees, const Json* previous) {
    // A previous value of another length, such as a quaternion's four numbers, is no model for
    // three angles.
    const Json* same = previous && previous->is_array() && previous->size() == 3 ? previous : nullptr;
    return VectorValue(&degrees.x, 3, same);
}

int32_t LayerBits(const Json& value) {
    if (value.is_number_integer()) return static_cast<int32_t>(value.get<int64_t>());
    // [0, 3] gives 1 | 8 = 9; entries that are not integers from 0 to 31 are passed over.
    int32_t bits = 0;
    if (value.is_array())
        for (const Json& e : value)
            if (e.is_number_integer() && e.get<int64_t>() >= 0 && e.get<int64_t>() < 32)
                bits |= static_cast<int32_t>(1u << e.get<int64_t>());
    return bits;
}

Json LayersValue(const Json* previous, int layer, bool on) {
    int32_t bits = previous ? LayerBits(*previous) : 0;
    if (layer >= 0 && layer < 32) {
        const int32_t bit = static_cast<int32_t>(1u << layer);
        bits = on ? (bits | bit) : (bits & ~bit);
    }
    // Taking layer 3 out of [0, 3] turns 9 into 1 and returns [0]; the list comes back sorted and
    // without duplicates.
    if (previous && previous->is_array()) {
        Json list = Json::array();
        for (int i = 0; i < 32; ++i)
            if (bits & static_cast<int32_t>(1u << i)) list.push_back(i);
        return list;
    }
    return bits;
}

}  // namespace editor
