#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Math.h"
#include "Core/Node.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Gameplay/WaterThrower/PolygonOutline.h"
#include "Gameplay/WaterThrower/Stroke.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Physics/SphereCollider.h"
#include "Render/MeshFilter.h"
#include "support/GameFixture.h"

namespace orrin::test {

inline void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A target that remembers every hit, so a test sees what the stream handed it.
class RecordingTarget : public Behaviour, public kestrel::ITarget {
public:
    struct Hit {
        Vec3 force;
        float power;
    };
    std::vector<Hit> hits;
    bool empty = false;
    bool emptyAfterHit = false;  // goes out on its first hit

    Node* go() const override { return GetNode(); }
    bool EmptyFire() const override { return empty; }
    Vec3 Position() const override { return GetNode()->Position(); }
    void Blow(const Vec3& force, float power) override {
        hits.push_back({force, power});
        if (emptyAfterHit) empty = true;
    }
    void Stop() override {}
    void ChangeVolume(float) override {}
    int SubscribeTargetDestroyEvent(kestrel::TargetDestroyEvent::Listener, const void*) override { return 0; }
    void UnsubscribeTargetDestroyEvent(int) override {}
};

// A nozzle at the origin looking along +z, its tip a quarter unit ahead, the
// stream object (with a square cross-section) under it, and helpers to put
// targets on the fire layer. Frames are one physics step (0.02 s) unless a
// test says otherwise.
class WaterTest : public GameTest {
protected:
    static constexpr int kFireLayer = 9;
    static constexpr float kStep = 0.02f;
    static constexpr float kGrowth = 38.0f * 0.02f;  // per call and per step

    void SetUp() override { BuildNozzle(); }

    void BuildNozzle() {
        nozzle = MakeNode("Nozzle");
        nozzle->SetActive(false);
        tip = MakeNode("Tip", nozzle);
        tip->SetLocalPosition({0, 0, 0.25f});
        Node* streamNode = MakeNode("Stream", nozzle);
        streamNode->AddComponent<MeshFilter>();
        stroke = streamNode->AddComponent<kestrel::Stroke>();
        stroke->curve = Curve::Constant(0, 1, 1);
        Node* section = MakeNode("Section", streamNode);
        auto* outline = section->AddComponent<kestrel::PolygonOutline>();
        outline->points = {{0.1f, 0}, {0, 0.1f}, {-0.1f, 0}, {0, -0.1f}};
        stroke->polygon = outline;
        thrower = nozzle->AddComponent<kestrel::WaterThrower>();
        thrower->stroke = stroke;
        thrower->startPoint = tip;
        thrower->throwMask = LayerMask::Of({kFireLayer});
        hitFX = MakeNode("Splash");
        thrower->hitFX = hitFX;
        ConfigureThrower();
        nozzle->SetActive(true);
    }
    virtual void ConfigureThrower() {}

    Node* Aim(const Vec3& position) {
        Node* a = MakeNode("Aim");
        a->SetPosition(position);
        return a;
    }

    template <class T>
    T* Target(const std::string& name, const Vec3& position, float radius = 0.3f) {
        Node* n = MakeNode(name);
        n->SetActive(false);
        n->SetPosition(position);
        n->SetLayer(kFireLayer);
        n->AddComponent<SphereCollider>()->SetRadius(radius);
        T* t = n->AddComponent<T>();
        n->SetActive(true);
        return t;
    }

    // Feeds the thrower every frame until the stream reaches `aim`.
    void Feed(Node* aim, int frames, float power = 6, float dt = kStep) {
        for (int i = 0; i < frames; ++i) {
            thrower->Throw(aim, power);
            Frame(dt);
        }
    }

    Node* nozzle = nullptr;
    Node* tip = nullptr;
    Node* hitFX = nullptr;
    kestrel::Stroke* stroke = nullptr;
    kestrel::WaterThrower* thrower = nullptr;
};

}  // namespace orrin::test
