/*
 * Turns a level's end into pooled coins that fly from a point near the nozzle to the coin counter.
 * OnLevelEnd works out the source and the payout and hands them to Launch, which splits the amount
 * over the coins and adds it to the static held_. OnUpdate then moves the coins by one shared
 * clock and takes each share off held_ as its coin lands. A new launch or the component's end
 * lands the rest at once, so what was added to held_ always comes off again.
 */
#include "UI/GlobalCoin/CoinFlight.h"

#include <cmath>
#include <limits>

#include "Core/Application.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Manager/EventManager.h"
#include "Render/Camera.h"
#include "Scene/SceneFile.h"
#include "UI/Canvas.h"
#include "UI/RectTransform.h"

using namespace orrin;

// Each share is the difference of two rounded-down running totals, so the roundings cancel and the
// sum is exact: 10 over 8 coins gives 1, 1, 1, 2, 1, 1, 1, 2.
int32_t CoinFlight::Share(int32_t amount, int i, int coins) {
    if (coins <= 0) return 0;
    // Widened before multiplying, since a large amount times i + 1 would not fit in 32 bits.
    const int64_t a = amount;
    return static_cast<int32_t>(a * (i + 1) / coins - a * i / coins);
}

Vec2 CoinFlight::CurvePoint(Vec2 from, Vec2 to, int i, float bow, float t) {
    // A quadratic curve bowed to alternate sides, each coin a little wider
    // than the last, so the handful fans out rather than queueing.
    const Vec2 d = to - from;
    const float len = glm::length(d);
    // The unit normal of the flight line; when both ends coincide there is none, and up stands in
    // rather than a division by zero.
    const Vec2 side = len > 1e-3f ? Vec2(-d.y, d.x) / len : Vec2(0, 1);
    const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
    // The integer division pairs the coins, one to each side: coins 0 and 1 get 0.5125 of the bow,
    // coins 6 and 7 all of it.
    const float spread = 0.35f + 0.65f * static_cast<float>(i / 2 + 1) / static_cast<float>(kCoins / 2);
    const Vec2 control = (from + to) * 0.5f + side * (sign * bow * spread);
    const float u = 1 - t;
    return from * (u * u) + control * (2 * u * t) + to * (t * t);
}

void CoinFlight::OnCreate() {
    Node* self = GetNode();
    if (self->ChildCount() > 0) {
        Node* pattern = self->GetChild(0);
        pattern->SetActive(false);
        // The pattern itself serves as coin 0. If a copy fails, the coins after it have no node,
        // yet they still carry shares and land on time.
        for (int i = 0; i < kCoins; ++i) {
            Node* made = i == 0 ? pattern : Instantiate(pattern, self);
            if (!made) break;
            made->SetActive(false);
            coins_[i].node = made;
        }
    }
    if (auto* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &CoinFlight::OnLevelEnd));
        listening_ = true;
    }
}

// held_ is static and outlives the component, so shares left in it would keep the counter short
// afterwards.
void CoinFlight::OnDestroy() {
    // Whatever is still in the air is the counter's now.
    if (flying_ > 0) LandAll();
    if (Node* icon = counter_.Get(); icon && pulse_ > 0) icon->SetLocalScale(counterScale_);
    if (listening_)
        if (auto* bus = EventManager::Existing())
            bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &CoinFlight::OnLevelEnd));
}

// The level end is posted just before the payout: the coins the water earned
// are known now, and the fire they leave from is still in the scene.
void CoinFlight::OnLevelEnd(GameEvent, Component*, const std::any&) {
    Launch(SourcePoint(), Gameplay::Payout(Player::ThrowWaterAmount));
}

Vec2 CoinFlight::SourcePoint() const {
    Camera* cam = Camera::Main();
    const Vec2 screen(static_cast<float>(Application::ScreenWidth()),
                      static_cast<float>(Application::ScreenHeight()));
    Vec2 fallback = screen * Vec2(0.5f, 0.4f);
    Gameplay* g = Gameplay::Instance;
    if (!cam || !g) return fallback;
    // The fire nearest the nozzle: at a win, the one just put out.
    Vec3 nozzle(0.0f);
    if (g->player) {
        nozzle = g->player->GetNode()->Position();
        if (g->player->thrower) nozzle = g->player->thrower->GetNode()->Position();
    }
    // With no targets the point stays at the nozzle.
    Vec3 at = nozzle;
    float best = std::numeric_limits<float>::max();
    for (kestrel::ITarget* t : g->targets) {
        if (!t) continue;
        const float d = glm::distance(t->Position(), nozzle);
        if (d < best) best = d, at = t->Position();
    }
    const Vec3 p = cam->WorldToScreenPoint(at + Vec3(0, 1, 0));
    if (p.z <= 0) return fallback;
    return glm::clamp(Vec2(p), Vec2(0.0f), screen);
}

// The icon is looked up until found and then kept, along with the scale the pulse starts from and
// returns to. Without an icon the coins head for a fixed spot near the upper left.
Vec2 CoinFlight::CounterPoint() {
    if (!counter_) {
        counter_ = World::Get().FindNode(counterPath);
        if (Node* n = counter_.Get()) counterScale_ = n->LocalScale();
    }
    if (Node* n = counter_.Get())
        if (RectTransform* rt = RectTransform::Of(n)) return rt->WorldRect().Center();
    return Vec2(static_cast<float>(Application::ScreenWidth()) * 0.12f,
                static_cast<float>(Application::ScreenHeight()) * 0.95f);
}

void CoinFlight::Launch(Vec2 from, int32_t amount) {
    // This must come before the slots are refilled: LandAll takes the old shares off held_, and
    // they are overwritten below. landed_ is cleared after it, so it counts the new flight alone.
    if (flying_ > 0) LandAll();
    landed_ = 0;
    if (amount <= 0) return;
    // Small payouts send one coin per unit, so no coin flies with a share of 0: an amount of 3
    // uses three coins.
    const int n = amount < kCoins ? static_cast<int>(amount) : kCoins;
    from_ = from;
    clock_ = 0;
    held_ += amount;
    for (int i = 0; i < kCoins; ++i) {
        Coin& c = coins_[i];
        c.inAir = i < n;
        c.share = i < n ? Share(amount, i, n) : 0;
        // At the default 0.06 s the eighth coin leaves at 0.42 s and, with a flight of 0.75 s,
        // lands at 1.17 s.
        c.start = interval * static_cast<float>(i);
    }
    flying_ = n;
}

void CoinFlight::LandAll() {
    for (Coin& c : coins_) {
        if (!c.inAir) continue;
        c.inAir = false;
        held_ -= c.share;
        landed_ += c.share;
        if (Node* n = c.node.Get(); n && n->ActiveSelf()) n->SetActive(false);
    }
    flying_ = 0;
}

void CoinFlight::OnUpdate() {
    // Runs ahead of the early return below, so the icon still settles after the last coin is down.
    if (pulse_ > 0) {
        // The counter's icon bumps as each coin lands and settles back.
        pulse_ = std::max(0.0f, pulse_ - Time::unscaledDeltaTime / 0.18f);
        if (Node* icon = counter_.Get()) icon->SetLocalScale(counterScale_ * (1 + 0.3f * pulse_));
    }
    if (flying_ <= 0) return;
    clock_ += Time::unscaledDeltaTime;
    // Without a screen the coins still land by the clock, so held_ empties just the same; only the
    // drawing is skipped.
    const bool drawn = !Application::IsHeadless();
    RectTransform* space = drawn ? RectTransform::Of(GetNode()) : nullptr;
    const Vec2 to = drawn ? CounterPoint() : Vec2(0.0f);
    const Canvas* canvas = drawn ? GetNode()->GetComponentInParent<Canvas>() : nullptr;
    const float bow = arc * (canvas ? canvas->ScaleFactor() : 1.0f);
    for (int i = 0; i < kCoins; ++i) {
        Coin& c = coins_[i];
        if (!c.inAir) continue;
        const float t = (clock_ - c.start) / std::max(flightTime, 1e-3f);
        Node* n = c.node.Get();
        // Landing is settled before the node is checked, so a coin without a picture still hands
        // over its share.
        if (t >= 1) {
            c.inAir = false;
            held_ -= c.share;
            landed_ += c.share;
            --flying_;
            if (n && n->ActiveSelf()) n->SetActive(false);
            if (drawn) pulse_ = 1;
            continue;
        }
        if (!n || !space || t < 0) continue;
        if (!n->ActiveSelf()) n->SetActive(true);
        // Quick out of the fire, slowing into the counter.
        const float e = 1 - (1 - t) * (1 - t);
        const Vec2 at = CurvePoint(from_, to, i, bow, e);
        if (RectTransform* rt = RectTransform::Of(n)) {
            const Vec2 local = space->ScreenPointToLocalPoint(at);
            // The fixed offset between the node's local and anchored positions; taking it off
            // turns a point in the parent's space into an anchored one.
            const Vec2 reference = Vec2(n->LocalPosition()) - rt->AnchoredPosition();
            rt->SetAnchoredPosition(local - reference);
        }
        // A pop as it leaves, a shrink as it lands.
        const float s = t < 0.15f ? 0.5f + t / 0.15f * 0.7f : 1.2f - 0.5f * (t - 0.15f) / 0.85f;
        // The scale goes from 0.5 up to 1.2 at t = 0.15, then down to 0.7 at the counter.
        n->SetLocalScale(Vec3(s, s, 1));
    }
}
