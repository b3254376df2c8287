#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Render/Material.h"
#include "Render/MeshRenderer.h"

// Scrolls the water texture of its renderer so still water seems to flow:
// the offset runs from zero to `direction` once per cycle and jumps back.
class FloatingWater : public orrin::Behaviour {
public:
    std::string textureName = "_MainTexture";
    // Scroll direction and distance per cycle; longer than 1 is shortened to 1.
    orrin::Vec2 direction{-1.0f, 0.0f};
    // Cycles per second.
    float speed = 1;
    orrin::Ref<orrin::MeshRenderer> _renderer;
    // The renderer's own copy, so other water keeps its own offset.
    orrin::Material* _material = nullptr;

    void OnStart() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "FloatingWater"; }
    static void Describe(orrin::TypeBuilder<FloatingWater>& b) {
        b.Field("textureName", &FloatingWater::textureName);
        b.Field("direction", &FloatingWater::direction);
        b.Field("speed", &FloatingWater::speed);
    }
};
