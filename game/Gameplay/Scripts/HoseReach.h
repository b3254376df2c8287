#pragma once
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Rope;
class Material;
}  // namespace orrin
class Player;

// A faint ring on the ground round the hydrant at the hose's reach, shown
// while the firefighter is near the end of the hose, so the pull back is no
// surprise. It fades in and out and is not drawn at all while hidden. Needs a
// MeshFilter and a MeshRenderer (a see-through material) on its node; a
// headless game builds no mesh for it.
class HoseReach : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Rope> rope;
    orrin::Ref<Player> player;
    float showFrom = 0.8f;  // share of the hose's length out at which the ring shows
    float fadeTime = 0.3f;  // seconds to fade fully in or out
    float opacity = 0.5f;   // at full fade
    float width = 0.3f;     // metres
    int segments = 96;

    // True when the hose is near its end: out to at least `showFrom` of a
    // hose that has grown to its full length (a hose still paying out is not
    // at its end, and a ring racing outwards would read as an effect).
    static bool NearEnd(float distance, float restLength, float fullLength, float showFrom);

    // 0 hidden, 1 fully shown.
    float Fade() const { return fade_; }
    float Radius() const { return radius_; }

    void OnStart() override;
    void OnLateUpdate() override;

    const char* TypeName() const override { return "HoseReach"; }
    static void Describe(orrin::TypeBuilder<HoseReach>& b) {
        b.Field("rope", &HoseReach::rope);
        b.Field("player", &HoseReach::player);
        b.Field("showFrom", &HoseReach::showFrom);
        b.Field("fadeTime", &HoseReach::fadeTime);
        b.Field("opacity", &HoseReach::opacity);
        b.Field("width", &HoseReach::width);
        b.Field("segments", &HoseReach::segments);
    }

private:
    void BuildRing(float radius);
    void ShowRenderer(bool on);

    float fade_ = 0;
    float radius_ = 0;
    float builtRadius_ = -1;
    bool rendererOn_ = true;
    orrin::Material* material_ = nullptr;
    std::vector<orrin::Vec3> vertices_;
    std::vector<orrin::Vec3> normals_;
    std::vector<orrin::Vec2> uvs_;
    std::vector<uint32_t> indices_;
};
