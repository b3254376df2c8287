#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

// Follows the firefighter from behind and above, portrait framing: the
// nozzle, the stream and the fires ahead stay in view.
class FollowCamera : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> target;
    orrin::Vec3 offset{0, 14, -10};
    orrin::Vec3 lookOffset{0, 0, 4};
    float sharpness = 4;  // per second; higher follows tighter

    void OnLateUpdate() override;

    const char* TypeName() const override { return "FollowCamera"; }
    static void Describe(orrin::TypeBuilder<FollowCamera>& b) {
        b.Field("target", &FollowCamera::target);
        b.Field("offset", &FollowCamera::offset);
        b.Field("lookOffset", &FollowCamera::lookOffset);
        b.Field("sharpness", &FollowCamera::sharpness);
    }

private:
    bool placed_ = false;
};
