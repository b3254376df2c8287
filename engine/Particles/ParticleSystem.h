#pragma once
#include <cstdint>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Particles/ColorGradient.h"

namespace orrin {

enum class ParticleShape {
    Sphere,      // from inside a ball, outwards
    Hemisphere,  // the upper half of that ball
    Cone,        // from a disc in the node's XZ plane, up its Y axis, spreading by `angle`
    Circle,      // from a disc in the XZ plane, outwards in that plane
};

enum class ParticleSpace {
    Local,  // particles move with the node
    World,  // particles stay where they were emitted
};

// A CPU particle emitter. The simulation runs every frame after OnLateUpdate;
// the data a renderer draws (world positions, sizes, colours) is only worked
// out when asked for, so a headless run pays for the motion alone.
class ParticleSystem : public Behaviour {
public:
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;            // particles a second
        float rateOverTimeMultiplier = 1;   // scales the rate; game code turns it down as a fire dies
    };
    struct ShapeModule {
        bool enabled = true;  // off: every particle starts at the node, going up
        ParticleShape shapeType = ParticleShape::Cone;
        float radius = 1;
        float angle = 25;  // cone spread, degrees
    };

    float duration = 5;  // seconds of emission per cycle
    bool looping = true;
    bool playOnAwake = true;
    Vec2 startLifetime{5, 5};  // [min, max] seconds
    Vec2 startSpeed{5, 5};
    Vec2 startSize{1, 1};
    Color startColor;
    float gravityModifier = 0;  // times the world's 9.81 down
    int32_t maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    Curve sizeOverLifetime;          // factor on the start size over 0..1 of life; no keys = 1
    ColorGradient colorOverLifetime; // factor on the start colour; no keys = white
    EmissionModule emission;
    ShapeModule shape;

    static void Describe(TypeBuilder<ParticleSystem>& b);
    const char* TypeName() const override { return "ParticleSystem"; }

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    // Stops emitting; live particles run out their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    int ParticleCount() const { return count_; }
    float PlaybackTime() const { return time_; }  // seconds into the current cycle

    // One step of `dt` seconds (the particle server calls it every frame).
    void Simulate(float dt);

    struct RenderData {
        const Vec3* positions = nullptr;  // world space
        const float* sizes = nullptr;
        const Color* colors = nullptr;
        int count = 0;
    };
    // Fills the render arrays for the live particles; valid until the next step.
    RenderData GetRenderData();

private:
    void Reserve();
    void Spawn(int count);
    float Next01();
    float Between(const Vec2& range);
    void SampleShape(Vec3& position, Vec3& direction);

    // Live particles are [0, count_), kept packed; the arrays never shrink.
    std::vector<Vec3> position_;
    std::vector<Vec3> velocity_;
    std::vector<float> age_;
    std::vector<float> lifetime_;
    std::vector<float> size_;
    std::vector<Vec3> renderPosition_;
    std::vector<float> renderSize_;
    std::vector<Color> renderColor_;
    int count_ = 0;
    float time_ = 0;
    float emitDebt_ = 0;  // fraction of a particle carried to the next step
    bool playing_ = false;
    bool emitting_ = false;
    bool registered_ = false;
    uint32_t rng_ = 0;
};

template <>
struct FieldTraits<ParticleSystem::EmissionModule> {
    static bool Read(const Json& j, ParticleSystem::EmissionModule& m, FieldReadContext& ctx);
    static Json Write(const ParticleSystem::EmissionModule& m, FieldWriteContext& ctx);
};
template <>
struct FieldTraits<ParticleSystem::ShapeModule> {
    static bool Read(const Json& j, ParticleSystem::ShapeModule& m, FieldReadContext& ctx);
    static Json Write(const ParticleSystem::ShapeModule& m, FieldWriteContext& ctx);
};

}  // namespace orrin
