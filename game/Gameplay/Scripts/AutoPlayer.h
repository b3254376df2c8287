#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/Scripts/RadixQueue.h"
#include "Input/OnScreenControl.h"

class Gameplay;
class ResultCard;
namespace kestrel {
class ITarget;
}

// A bot that plays attempts the way a player does: it starts each level as
// the start control would and steers only through the virtual stick that the
// on-screen joystick drives, towards the nearest burning fire it can reach,
// round the level's obstacles. Used by `firefighter --autoplay` and the
// level checks.
class AutoPlayer : public orrin::OnScreenControl {
public:
    struct Attempt {
        int32_t level = 0;
        bool win = false;
        bool outOfWater = false;
        int32_t earned = 0;
        float seconds = 0;     // game time from Play to the end
        float tankShare = 0;   // share of the tank's starting water used
    };

    // Game seconds an attempt may take before the bot gives up.
    float attemptTimeout = 120;
    // Obstacles the bot walks round (walls and buildings).
    orrin::LayerMask obstacleMask = orrin::LayerMask::Of({10});
    // Low barriers the bot walks round but sees and sprays over (fences,
    // the rims of ponds and canals): the aim probe passes them.
    orrin::LayerMask barrierMask = orrin::LayerMask::Of({11});
    // Game seconds with no burning fire in reach before the bot gives up,
    // as a player would whose hose or range falls short.
    float giveUpWithoutTarget = 8;
    // Asked every warm-up frame once the bot would start: while it answers
    // true, someone else still uses the warm-up (the upgrade rows) and the
    // start waits.
    std::function<bool()> holdStart;
    // Where someone watches (the window), a first launch shows the privacy
    // panel over the level: the bot then taps AGREE through the pointer, as
    // a player would, and starts no level while the panel is up.
    bool answerPrivacy = false;
    float readingTime = 1.0f;  // real seconds the panel stays up before the tap

    // Plays like a distracted player, for soak runs: now and then it wanders
    // off in a random direction, lets go of the stick for a while, dawdles
    // before starting, or gives up part way. The same seed plays the same way.
    bool wander = false;
    uint32_t wanderSeed = 1;

    // Hands-off mode for a player that works the screen itself: when set,
    // what the bot would write to the virtual stick goes here instead, and
    // with `startsLevels` off it waits for the level to be started by a touch.
    std::function<void(orrin::Vec2)> steer;
    bool startsLevels = true;

    std::vector<Attempt> attempts;
    std::function<void(const Attempt&)> onAttempt;

    void OnCreate() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "AutoPlayer"; }

private:
    static constexpr uint8_t kWall = 1, kBarrier = 2;
    struct Grid {
        float cell = 0.5f;
        // The hose's reach from the hydrant at the origin, and a little more.
        float minX = -36, minZ = -36;
        int w = 144, h = 144;
        std::vector<uint8_t> blocked;  // 0 open, kWall, kBarrier
        std::vector<float> cost;
        std::vector<int32_t> parent;
        RadixQueue open;
        std::vector<float> fromAnchor;            // each cell's distance from the hydrant
        orrin::Vec3 anchor{1e9f};
        int Index(int x, int z) const { return z * w + x; }
        bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < w && z < h; }
        orrin::Vec3 Center(int i) const;
        int CellOf(const orrin::Vec3& p) const;
    };

    // True while the privacy panel is up; taps its AGREE button meanwhile.
    bool AnswerPrivacyPanel();
    void BeginAttempt(Gameplay& g);
    void FinishAttempt(Gameplay& g);
    void BuildGrid();
    // Marks the cells just ahead of a body that cannot move on as walked round.
    void MarkBlockedAhead(const orrin::Vec3& pos, const orrin::Vec3& dir);
    void Plan(const orrin::Vec3& from);
    // The cell to stand in for the best fire within `reach`, or -1; sets target_.
    int FindSpot(float reach, bool preferNear);
    // Walkable (`sight` false) or open to the aim probe (`sight` true) along the line.
    bool ClearLine(const orrin::Vec3& a, const orrin::Vec3& b, bool sight = false) const;
    bool WideClearLine(const orrin::Vec3& a, const orrin::Vec3& b) const;
    // How far from a fire the bot may stand and still spray it: the aim
    // probe's reach with the range upgrades.
    float AimReach() const;
    void Steer(Gameplay& g);
    void Stick(orrin::Vec2 v);
    void NoteStart(Gameplay& g);
    // Wander mode: true when this frame's stick is the mood's, not the plan's.
    bool Distracted();
    float Draw(float lo, float hi);

    Grid grid_;
    struct Candidate {
        float cost;
        int cell;
        kestrel::ITarget* target;
    };
    std::vector<Candidate> candidates_;
    std::vector<int32_t> order_;  // candidates_ as a heap, cheapest on top
    orrin::Ref<Gameplay> current_;  // the attempt in progress
    orrin::Ref<ResultCard> resultCard_;
    bool playing_ = false;
    bool recorded_ = false;
    bool agreeHeld_ = false;  // the finger is down on AGREE
    float panelShownFor_ = 0;
    float warmupTime_ = 0;
    float startTime_ = 0;
    float startFill_ = 0;
    int32_t level_ = 0;
    float replanIn_ = 0;
    kestrel::ITarget* target_ = nullptr;
    std::vector<orrin::Vec3> path_;
    size_t pathIndex_ = 0;
    orrin::Vec3 lastPos_{0};
    float stuckFor_ = 0;
    float aimingFor_ = 0;
    float noTargetFor_ = 0;
    float planReach_ = 7.5f;             // the reach the plan's spot was chosen for
    kestrel::ITarget* avoid_ = nullptr;  // a fire whose spot did not work, left alone for a while
    float avoidUntil_ = 0;

    enum class Mood { Play, Wander, Idle };
    std::mt19937 rng_;
    bool rngSeeded_ = false;
    Mood mood_ = Mood::Play;
    float moodUntil_ = 0;
    orrin::Vec2 wanderDir_{0};
    float warmupWait_ = 0.5f;
    float giveUpAfter_ = -1;  // game seconds into the attempt; < 0: plays on
};
