#include "Gameplay/Scripts/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Core/Node.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Gameplay/Scripts/ResultCard.h"
#include "Gameplay/Scripts/Tube.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Input/InputSystem.h"
#include "Manager/Profile.h"
#include "Physics/BoxCollider.h"
#include "PrivacyButtonController.h"
#include "UI/Button.h"
#include "UI/RectTransform.h"

using namespace orrin;

namespace {
constexpr float kInflate = 0.55f;   // the firefighter's half width and a little
constexpr float kAimReach = 7.5f;   // from the body to a fire, inside the aim probe's reach
constexpr float kMinReach = 2.5f;
}  // namespace

Vec3 AutoPlayer::Grid::Center(int i) const {
    const int x = i % w, z = i / w;
    return Vec3(minX + (static_cast<float>(x) + 0.5f) * cell, 0, minZ + (static_cast<float>(z) + 0.5f) * cell);
}

int AutoPlayer::Grid::CellOf(const Vec3& p) const {
    const int x = static_cast<int>(std::floor((p.x - minX) / cell));
    const int z = static_cast<int>(std::floor((p.z - minZ) / cell));
    return Inside(x, z) ? Index(x, z) : -1;
}

void AutoPlayer::OnCreate() {
    controlPath = "<VirtualJoystick>/stick";
    grid_.blocked.resize(static_cast<size_t>(grid_.w * grid_.h));
    grid_.cost.resize(grid_.blocked.size());
    grid_.parent.resize(grid_.blocked.size());
    path_.reserve(grid_.blocked.size());  // a path visits each cell once at most
    attempts.reserve(64);                 // a level's end records one without allocating
    // The search's frontier is about the grid's perimeter long, stale keys
    // included; any one bucket may hold all of it.
    grid_.open.Reserve(static_cast<size_t>(4 * (grid_.w + grid_.h)));
}

void AutoPlayer::BuildGrid() {
    std::fill(grid_.blocked.begin(), grid_.blocked.end(), 0);
    for (BoxCollider* box : World::Get().FindObjectsOf<BoxCollider>()) {
        Node* n = box->GetNode();
        if (!box->IsActiveAndEnabled() || box->IsTrigger()) continue;
        const bool wall = obstacleMask.Contains(n->GetLayer());
        if (!wall && !barrierMask.Contains(n->GetLayer())) continue;
        const uint8_t mark = wall ? kWall : kBarrier;
        // The box as a rectangle on the ground, in its own axes.
        const Vec3 half = box->Size() * n->LossyScale() * 0.5f;
        const Vec3 centre = n->TransformPoint(box->Center());
        const Vec3 right = Math::Normalize(n->Right()), fwd = Math::Normalize(n->Forward());
        const float reach = std::sqrt(half.x * half.x + half.z * half.z) + kInflate + grid_.cell;
        const int c0 = grid_.CellOf(centre - Vec3(reach, 0, reach)), c1 = grid_.CellOf(centre + Vec3(reach, 0, reach));
        if (c0 < 0 || c1 < 0) continue;
        for (int z = c0 / grid_.w; z <= c1 / grid_.w; ++z)
            for (int x = c0 % grid_.w; x <= c1 % grid_.w; ++x) {
                const Vec3 d = grid_.Center(grid_.Index(x, z)) - Vec3(centre.x, 0, centre.z);
                if (std::abs(glm::dot(d, right)) <= half.x + kInflate &&
                    std::abs(glm::dot(d, fwd)) <= half.z + kInflate) {
                    uint8_t& cell = grid_.blocked[static_cast<size_t>(grid_.Index(x, z))];
                    cell = std::max(cell, mark);  // a wall over a barrier stays a wall
                }
            }
    }
}

void AutoPlayer::MarkBlockedAhead(const Vec3& pos, const Vec3& dir) {
    const Vec3 ahead = pos + dir * (kInflate + grid_.cell);
    const int c = grid_.CellOf(ahead);
    if (c < 0) return;
    for (int z = c / grid_.w - 1; z <= c / grid_.w + 1; ++z)
        for (int x = c % grid_.w - 1; x <= c % grid_.w + 1; ++x) {
            if (!grid_.Inside(x, z)) continue;
            uint8_t& cell = grid_.blocked[static_cast<size_t>(grid_.Index(x, z))];
            // Never the body's own cell: the search starts there.
            if (grid_.Index(x, z) != grid_.CellOf(pos)) cell = std::max(cell, kBarrier);
        }
}

bool AutoPlayer::ClearLine(const Vec3& a, const Vec3& b, bool sight) const {
    const float len = glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
    const int steps = std::max(1, static_cast<int>(len / (grid_.cell * 0.5f)));
    for (int i = 0; i <= steps; ++i) {
        const Vec3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        const int c = grid_.CellOf(p);
        if (c < 0) return false;
        const uint8_t cell = grid_.blocked[static_cast<size_t>(c)];
        if (sight ? cell == kWall : cell != 0) return false;
    }
    return true;
}

float AutoPlayer::AimReach() const {
    const Gameplay* g = Gameplay::Instance;
    const Player* player = g ? g->player.Get() : nullptr;
    // The probe reaches `waterRange` past a point a step behind the nozzle,
    // with a radius beyond that; 1.5 short of it keeps the aim sure.
    return player ? std::max(kAimReach, player->waterRange - 1.5f) : kAimReach;
}

// The aim probe is a fat sphere: an obstacle beside the line blocks it too.
bool AutoPlayer::WideClearLine(const Vec3& a, const Vec3& b) const {
    Vec3 side = Vec3(b.z - a.z, 0, a.x - b.x);
    side = Math::Normalize(side) * 1.0f;
    return ClearLine(a, b, true) && ClearLine(a + side, b + side, true) &&
           ClearLine(a - side, b - side, true);
}

// Dijkstra from the firefighter over the cells the hose reaches, then the
// cheapest cell from which a burning fire is in reach and in sight.
void AutoPlayer::Plan(const Vec3& from) {
    path_.clear();
    pathIndex_ = 0;
    target_ = nullptr;
    Gameplay* g = Gameplay::Instance;
    Player* player = g ? g->player.Get() : nullptr;
    if (!player) return;
    const Vec3 anchor = player->rope && player->rope->anchor ? player->rope->anchor->Position() : Vec3(0);
    const float leash = std::max(1.0f, player->pipeLength - 0.8f);

    if (anchor != grid_.anchor || grid_.fromAnchor.empty()) {
        grid_.anchor = anchor;
        grid_.fromAnchor.resize(grid_.blocked.size());
        for (size_t i = 0; i < grid_.fromAnchor.size(); ++i) {
            const Vec3 p = grid_.Center(static_cast<int>(i));
            grid_.fromAnchor[i] = glm::distance(Vec3(p.x, 0, p.z), Vec3(anchor.x, 0, anchor.z));
        }
    }
    std::fill(grid_.cost.begin(), grid_.cost.end(), std::numeric_limits<float>::infinity());
    std::fill(grid_.parent.begin(), grid_.parent.end(), -1);
    int start = grid_.CellOf(from);
    if (start < 0) return;
    RadixQueue& open = grid_.open;
    open.Clear();
    grid_.cost[static_cast<size_t>(start)] = 0;
    open.Push(0, start);
    static const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open.Empty()) {
        auto [c, i] = open.Pop();
        if (c > grid_.cost[static_cast<size_t>(i)]) continue;
        const int x = i % grid_.w, z = i / grid_.w;
        for (int k = 0; k < 8; ++k) {
            const int nx = x + dx[k], nz = z + dz[k];
            if (!grid_.Inside(nx, nz)) continue;
            const int j = grid_.Index(nx, nz);
            if (grid_.blocked[static_cast<size_t>(j)]) continue;
            if (k >= 4 && (grid_.blocked[static_cast<size_t>(grid_.Index(nx, z))] ||
                           grid_.blocked[static_cast<size_t>(grid_.Index(x, nz))]))
                continue;  // no cutting corners
            // Past the hose's reach only steps back towards the hydrant count
            // (the hose may have let the firefighter a little beyond it).
            const float dj = grid_.fromAnchor[static_cast<size_t>(j)];
            if (dj > leash && dj >= grid_.fromAnchor[static_cast<size_t>(i)]) continue;
            const float nc = c + (k < 4 ? 1.0f : 1.4142f) * grid_.cell;
            if (nc < grid_.cost[static_cast<size_t>(j)]) {
                grid_.cost[static_cast<size_t>(j)] = nc;
                grid_.parent[static_cast<size_t>(j)] = i;
                open.Push(nc, j);
            }
        }
    }

    // A spot within the usual reach first, as a player walks up to a fire;
    // the range upgrades' longer reach only for fires that leaves out (over
    // a fence or a pond, past the hose's end).
    planReach_ = kAimReach;
    int bestCell = FindSpot(kAimReach, false);
    if (bestCell < 0 && AimReach() > kAimReach) {
        planReach_ = AimReach();
        bestCell = FindSpot(planReach_, true);
    }
    if (bestCell < 0) return;
    for (int i = bestCell; i >= 0 && i != start; i = grid_.parent[static_cast<size_t>(i)])
        path_.push_back(grid_.Center(i));
    std::reverse(path_.begin(), path_.end());
}

// Every cell in reach of a burning fire, cheapest first; the first one with
// the fire in plain sight wins. Sight is the dear test, so it runs on as few
// cells as possible. At long reach a metre nearer the fire is worth three of
// walking: the stream is shorter and drains the tank less.
int AutoPlayer::FindSpot(float reach, bool preferNear) {
    Gameplay* g = Gameplay::Instance;
    candidates_.clear();
    for (kestrel::ITarget* t : g->targets) {
        if (t->EmptyFire() || (t == avoid_ && Time::time < avoidUntil_)) continue;
        const Vec3 f = t->Position();
        const int fc = grid_.CellOf(f);
        if (fc < 0) continue;
        const int r = static_cast<int>(reach / grid_.cell) + 1;
        for (int z = fc / grid_.w - r; z <= fc / grid_.w + r; ++z)
            for (int x = fc % grid_.w - r; x <= fc % grid_.w + r; ++x) {
                if (!grid_.Inside(x, z)) continue;
                const int i = grid_.Index(x, z);
                const float c = grid_.cost[static_cast<size_t>(i)];
                if (!std::isfinite(c)) continue;
                const Vec3 p = grid_.Center(i);
                const float d = glm::distance(Vec3(p.x, 0, p.z), Vec3(f.x, 0, f.z));
                if (d > reach || d < kMinReach) continue;
                candidates_.push_back(Candidate{preferNear ? c + 3.0f * (d - kAimReach) : c, i, t});
            }
    }
    // The spot is the first candidate in sight in the order std::sort puts
    // them in, and sorting them all was most of a plan. The lowest cost in
    // sight comes off a heap instead; only when two candidates in sight share
    // it does the sort decide, as its order among equals is its own.
    auto inSight = [&](const Candidate& c) {
        return WideClearLine(grid_.Center(c.cell), c.target->Position());
    };
    order_.resize(candidates_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int32_t>(i);
    auto later = [&](int32_t a, int32_t b) {
        return candidates_[static_cast<size_t>(a)].cost > candidates_[static_cast<size_t>(b)].cost;
    };
    std::make_heap(order_.begin(), order_.end(), later);
    int32_t found = -1;
    bool shared = false;
    for (auto end = order_.end(); end != order_.begin() && !shared; --end) {
        std::pop_heap(order_.begin(), end, later);
        const Candidate& c = candidates_[static_cast<size_t>(end[-1])];
        if (found >= 0 && c.cost > candidates_[static_cast<size_t>(found)].cost) break;
        if (!inSight(c)) continue;
        if (found < 0)
            found = end[-1];
        else
            shared = true;
    }
    if (found >= 0 && !shared) {
        target_ = candidates_[static_cast<size_t>(found)].target;
        return candidates_[static_cast<size_t>(found)].cell;
    }
    if (found < 0) return -1;  // none in sight: the sort would find none either
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    for (const Candidate& c : candidates_)
        if (inSight(c)) {
            target_ = c.target;
            return c.cell;
        }
    return -1;
}

bool AutoPlayer::AnswerPrivacyPanel() {
    constexpr int kFinger = 1;  // a touch, beside the mouse's pointer 0
    InputSystem* input = InputSystem::Current();
    const PrivacyButtonController* privacy = World::Get().FindFirstObjectOf<PrivacyButtonController>();
    const Node* panel = privacy ? privacy->privacyPanel.Get() : nullptr;
    const Button* agree = privacy ? privacy->agreeButton.Get() : nullptr;
    const RectTransform* rect = agree ? RectTransform::Of(agree->GetNode()) : nullptr;
    if (!input || !panel || !panel->ActiveInHierarchy() || !rect || !agree->GetNode()->ActiveInHierarchy()) {
        agreeHeld_ = false;
        panelShownFor_ = 0;
        return false;
    }
    panelShownFor_ += Time::unscaledDeltaTime;
    if (panelShownFor_ < readingTime) return true;
    // Down in one frame, up in the next: a tap, as a finger makes it.
    const Vec2 at = rect->WorldRect().Center();
    input->PushPointer(kFinger, at.x, at.y, !agreeHeld_);
    agreeHeld_ = !agreeHeld_;
    return true;
}

void AutoPlayer::Stick(Vec2 v) {
    if (steer)
        steer(v);
    else
        SendValueToControl(v);
}

void AutoPlayer::NoteStart(Gameplay& g) {
    level_ = Profile::Instance() ? Profile::Instance()->LevelNumber() : 0;
    startTime_ = Time::time;
    Tube* tube = g.player ? g.player->tube.Get() : nullptr;
    startFill_ = tube ? tube->Amount() : 0;
    playing_ = true;
    replanIn_ = 0;
}

float AutoPlayer::Draw(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

bool AutoPlayer::Distracted() {
    if (Time::time >= moodUntil_) {
        const float roll = Draw(0, 1);
        if (mood_ != Mood::Play || roll < 0.4f) {
            mood_ = Mood::Play;
            moodUntil_ = Time::time + Draw(1.0f, 6.0f);
            replanIn_ = 0;  // wherever the detour left it
        } else if (roll < 0.75f) {
            mood_ = Mood::Wander;
            const float a = Draw(0, 6.2831853f);
            wanderDir_ = Vec2(std::cos(a), std::sin(a)) * Draw(0.3f, 1.0f);
            moodUntil_ = Time::time + Draw(0.3f, 2.5f);
        } else {
            mood_ = Mood::Idle;
            moodUntil_ = Time::time + Draw(0.5f, 3.0f);
        }
    }
    switch (mood_) {
        case Mood::Wander:
            Stick(wanderDir_);
            return true;
        case Mood::Idle:
            Stick(Vec2(0));
            return true;
        default:
            return false;
    }
}

void AutoPlayer::BeginAttempt(Gameplay& g) {
    current_ = &g;
    if (wander) {
        if (!rngSeeded_) {
            rng_.seed(wanderSeed);
            rngSeeded_ = true;
        }
        warmupWait_ = Draw(0.5f, 3.0f);
        // About one attempt in four is given up, at any point of it.
        giveUpAfter_ = Draw(0, 1) < 0.25f ? Draw(2.0f, 45.0f) : -1.0f;
        mood_ = Mood::Play;
        moodUntil_ = 0;
    }
    playing_ = false;
    recorded_ = false;
    warmupTime_ = 0;
    // The last attempt's fires went with its scene.
    target_ = nullptr;
    avoid_ = nullptr;
    path_.clear();
    pathIndex_ = 0;
    noTargetFor_ = 0;
    BuildGrid();
}

void AutoPlayer::FinishAttempt(Gameplay& g) {
    recorded_ = true;
    Stick(Vec2(0));
    Attempt a;
    a.level = level_;
    a.win = g.IsWin;
    a.outOfWater = Player::OutOfWater;
    a.earned = Player::Earned;
    a.seconds = Time::time - startTime_;
    Tube* tube = g.player ? g.player->tube.Get() : nullptr;
    const float left = tube ? tube->Amount() : 0;
    a.tankShare = startFill_ > 0 ? (startFill_ - left) / startFill_ : 0;
    attempts.push_back(a);
    if (onAttempt) onAttempt(a);
}

void AutoPlayer::Steer(Gameplay& g) {
    Player* player = g.player.Get();
    if (!player) return;
    Node* body = player->GetPlayerController() ? player->GetPlayerController()->GetNode() : player->GetNode();
    const Vec3 pos = body->Position();
    replanIn_ -= Time::deltaTime;
    if (std::getenv("FF_AUTOPLAY_DEBUG") && Time::frameCount % 300 == 0)
        std::fprintf(stderr, "autoplay: at (%.1f, %.1f) target %s path %zu/%zu\n", static_cast<double>(pos.x),
                     static_cast<double>(pos.z), target_ ? target_->go()->GetName().c_str() : "none", pathIndex_,
                     path_.size());
    // Plans are dear: only when the fire in hand is out, or the bot is stuck.
    if ((target_ && target_->EmptyFire()) || replanIn_ <= 0) {
        Plan(pos);
        replanIn_ = 1e9f;  // the level does not move: the plan holds until the fire is out
    }
    if (!target_) {
        // Nothing in reach right now (a fire put out may open the way later).
        replanIn_ = 1.0f;
        Stick(Vec2(0));
        noTargetFor_ += Time::deltaTime;
        if (noTargetFor_ >= giveUpWithoutTarget) g.End();
        return;
    }
    noTargetFor_ = 0;
    const Vec3 fire = target_->Position();
    Vec3 toFire = Vec3(fire.x - pos.x, 0, fire.z - pos.z);
    const float d = glm::length(toFire);
    toFire = Math::Normalize(toFire);
    const bool inReach = d <= planReach_ + 0.5f && d >= kMinReach - 0.5f && WideClearLine(pos, fire);
    if (inReach) {
        // Turning in place without the stream reaching the fire for long: the
        // spot is no good, try another fire first.
        aimingFor_ += Time::deltaTime;
        if (player->iTarget == target_) aimingFor_ = 0;
        if (aimingFor_ > 2.5f) {
            avoid_ = target_;
            avoidUntil_ = Time::time + 6.0f;
            aimingFor_ = 0;
            replanIn_ = 0;
        }
        // In place: the body only turns while it is pushed, so a faint push
        // towards the fire turns it without walking on.
        Stick(Vec2(toFire.x, toFire.z) * 0.02f);
        stuckFor_ = 0;
        return;
    }
    aimingFor_ = 0;
    // Follow the path, skipping to the farthest waypoint in plain sight.
    while (pathIndex_ + 1 < path_.size() && ClearLine(pos, path_[pathIndex_ + 1])) ++pathIndex_;
    Vec3 goal = pathIndex_ < path_.size() ? path_[pathIndex_] : fire;
    Vec3 dir(goal.x - pos.x, 0, goal.z - pos.z);
    if (glm::length(dir) < 0.3f && pathIndex_ + 1 < path_.size()) ++pathIndex_;
    dir = Math::Normalize(dir);
    Stick(Vec2(dir.x, dir.z));
    stuckFor_ = glm::distance(pos, lastPos_) < 0.02f ? stuckFor_ + Time::deltaTime : 0;
    lastPos_ = pos;
    if (stuckFor_ > 1.0f) {
        // Something the map lacks is in the way (a kerb, a van): walked
        // round from now on.
        MarkBlockedAhead(pos, dir);
        replanIn_ = 0;
        stuckFor_ = 0;
    }
}

void AutoPlayer::OnUpdate() {
    Gameplay* g = Gameplay::Instance;
    if (!g) return;
    if (current_.Get() != g) BeginAttempt(*g);
    switch (g->State) {
    case GameState::WarmUp:
        if (answerPrivacy && AnswerPrivacyPanel()) {
            warmupTime_ = 0;
            break;
        }
        // A moment of warm-up, as a player would look before touching the stick.
        // The result card of the last attempt keeps touches off until it goes.
        // The card stays from level to level: looked up once, not every frame.
        if (!resultCard_)
            for (ResultCard* card : World::Get().FindObjectsOf<ResultCard>())
                if (!card->IsDestroying()) resultCard_ = card;
        if (resultCard_ && resultCard_->Showing()) warmupTime_ = 0;
        warmupTime_ += Time::deltaTime;
        if (startsLevels && warmupTime_ >= (wander ? warmupWait_ : 0.5f) && !(holdStart && holdStart())) {
            NoteStart(*g);
            g->Play();
        }
        break;
    case GameState::Play:
        if (!playing_) NoteStart(*g);  // started by a touch, not by the bot
        if (Time::time - startTime_ > attemptTimeout) {
            if (std::getenv("FF_AUTOPLAY_DEBUG"))
                for (kestrel::ITarget* t : g->targets)
                    if (!t->EmptyFire())
                        std::fprintf(stderr, "autoplay: left burning: %s at (%.1f, %.1f)\n", t->go()->GetName().c_str(),
                                     static_cast<double>(t->Position().x), static_cast<double>(t->Position().z));
            g->End();  // gives up, as a stuck player would
            break;
        }
        if (wander && giveUpAfter_ >= 0 && Time::time - startTime_ > giveUpAfter_) {
            g->End();
            break;
        }
        if (wander && Distracted()) break;
        Steer(*g);
        break;
    case GameState::End:
        if (playing_ && !recorded_) FinishAttempt(*g);
        break;
    default: break;
    }
}
