#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <string>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

// The payout of a level, made visible: a few coins leave the fire the water
// went to and fly on curves to the coin counter, which counts up as each one
// lands. It lives with the result card, across the reload every level end
// queues, so the flight ends over the next attempt's warm-up. The coins are
// a pool made once from the first child (an Image); nothing here waits for
// the flight or takes a touch.
class CoinFlight : public orrin::Behaviour {
public:
    static constexpr int kCoins = 8;

    float interval = 0.06f;    // seconds between departures
    float flightTime = 0.75f;  // seconds each coin is in the air
    float arc = 320;           // how far a coin's curve bows out, screen pixels at 1080 wide
    std::string counterPath = "HUD/TopBar/Coins/Icon";

    // Coins already paid into the profile that have not landed yet: a
    // counter shows the balance less these, so it ticks up as they land.
    static int32_t Held() { return held_; }

    // Sends `amount` coins from `from` (screen pixels) to the counter. A
    // flight still in the air lands at once first, so nothing is paid twice
    // or lost.
    void Launch(orrin::Vec2 from, int32_t amount);
    bool Flying() const { return flying_ > 0; }
    // Coins landed by the flight launched last.
    int32_t Landed() const { return landed_; }
    // Coin i of `coins` carries its share of `amount`; the shares add up to
    // `amount` exactly.
    static int32_t Share(int32_t amount, int i, int coins);
    // The point at `t` (0..1) on coin i's curve from `from` to `to`.
    static orrin::Vec2 CurvePoint(orrin::Vec2 from, orrin::Vec2 to, int i, float bow, float t);

    void OnLevelEnd(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "CoinFlight"; }
    static void Describe(orrin::TypeBuilder<CoinFlight>& b) {
        b.Field("interval", &CoinFlight::interval);
        b.Field("flightTime", &CoinFlight::flightTime);
        b.Field("arc", &CoinFlight::arc);
        b.Field("counterPath", &CoinFlight::counterPath);
    }

private:
    struct Coin {
        orrin::Ref<orrin::Node> node;
        float start = 0;  // seconds after the launch it leaves
        int32_t share = 0;
        bool inAir = false;
    };
    void LandAll();
    orrin::Vec2 CounterPoint();
    orrin::Vec2 SourcePoint() const;

    static inline int32_t held_ = 0;
    std::array<Coin, kCoins> coins_{};
    orrin::Vec2 from_{0.0f};
    float clock_ = 0;
    int flying_ = 0;
    int32_t landed_ = 0;
    bool listening_ = false;
    orrin::Ref<orrin::Node> counter_;
    orrin::Vec3 counterScale_{1.0f};  // the counter icon's own scale
    float pulse_ = 0;                  // the icon's bump as a coin lands, 1 fading to 0
};
