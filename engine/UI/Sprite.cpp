#include "UI/Sprite.h"

#include "Scene/Resources.h"

namespace orrin {

std::shared_ptr<Sprite> Sprite::LoadResource(const std::string& path) {
    auto file = Resources::Find(path, {".png", ".jpg", ".jpeg"});
    if (!file) return nullptr;
    return std::make_shared<Sprite>(path, *file);
}

}  // namespace orrin
