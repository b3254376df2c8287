/*
 * Finds a picture file for a resource path and makes a Sprite naming it, with a border added when
 * a valid side file exists.
 */
#include "UI/Sprite.h"

#include <nlohmann/json.hpp>

#include "Core/JsonNumber.h"
#include "Core/Log.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {

// The border from a sprite's side file; a broken one is reported and ignored.
void ReadBorder(const std::string& path, Sprite& sprite) {
    auto meta = Resources::Find(path, {".sprite.json"});
    if (!meta) return;
    auto text = Resources::ReadText(*meta);
    // Parsing without exceptions turns malformed text into a value that is not an object, so it
    // fails the same check as a missing file text.
    const auto json = text ? nlohmann::ordered_json::parse(*text, nullptr, false) : nlohmann::ordered_json();
    const auto it = json.is_object() ? json.find("border") : json.end();
    bool ok = json.is_object() && it != json.end() && it->is_array() && it->size() == 4;
    Vec4 border(0.0f);
    // Sides gather in a local first, so one negative or non-numeric entry leaves the sprite's
    // border untouched.
    for (size_t i = 0; ok && i < 4; ++i) {
        float side = -1;
        ok = JsonNumber::ReadReal((*it)[i], side) && side >= 0;
        if (ok) border[static_cast<int>(i)] = side;
    }
    if (!ok) {
        Log::Warning(
            "Sprite '" + path + "': " + *meta +
            " should hold {\"border\": [left, bottom, right, top]} in pixels; drawn without a border");
        return;
    }
    sprite.border = border;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::LoadResource(const std::string& path) {
    auto file = Resources::Find(path, {".png", ".jpg", ".jpeg"});
    if (!file) return nullptr;
    auto sprite = std::make_shared<Sprite>(path, *file);
    ReadBorder(path, *sprite);
    return sprite;
}

}  // namespace orrin
