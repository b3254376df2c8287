#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

// Follows the firefighter from behind and above, portrait framing: the
// nozzle, the stream and the fires ahead stay in view. During the warm-up it
// frames the firefighter closer; when play starts it eases out to the follow
// framing over `easeTime`, while the firefighter already runs.
class FollowCamera : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> target;
    orrin::Vec3 offset{0, 14, -10};
    orrin::Vec3 lookOffset{0, 0, 4};
    float sharpness = 4;  // per second; higher follows tighter
    orrin::Vec3 warmUpOffset{0, 14, -10};
    orrin::Vec3 warmUpLookOffset{0, 0, 4};
    float easeTime = 0.65f;  // seconds from the warm-up framing to the follow one

    // How far into the follow framing the ease is `t` seconds after play
    // started: 0 before, 1 from `easeTime` on, eased in and out between.
    static float EaseWeight(float t, float easeTime);
    float Weight() const { return weight_; }

    void OnLateUpdate() override;

    const char* TypeName() const override { return "FollowCamera"; }
    static void Describe(orrin::TypeBuilder<FollowCamera>& b) {
        b.Field("target", &FollowCamera::target);
        b.Field("offset", &FollowCamera::offset);
        b.Field("lookOffset", &FollowCamera::lookOffset);
        b.Field("sharpness", &FollowCamera::sharpness);
        b.Field("warmUpOffset", &FollowCamera::warmUpOffset);
        b.Field("warmUpLookOffset", &FollowCamera::warmUpLookOffset);
        b.Field("easeTime", &FollowCamera::easeTime);
    }

private:
    bool placed_ = false;
    bool playing_ = false;
    float playClock_ = 0;
    float weight_ = 0;
};
