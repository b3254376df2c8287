#pragma once
#include <string>

// Sound effect names, the clip paths below "Sounds/". Some pick a variant at
// random on every read.
struct SFXConst {
    static std::string PUNCH();            // "punch-1" .. "punch-3"
    static std::string HURT();             // "hurt-1" .. "hurt-5"
    static std::string BULLET_HIT();       // "impact-6"
    static std::string THROW_HIT();        // "impact-7"
    static std::string SHOOT_PISTOL();     // "pistol-shot-1"
    static std::string SHOOT_HEAVY();      // "pistol-shot-2"
    static std::string LIGHT_COLLISION();  // "punch-4" or "punch-5"
    static std::string HEAVY_COLLISION();  // "punch-8" or "punch-9"
    static std::string COLLECT_COIN();     // "collect-04"
};
