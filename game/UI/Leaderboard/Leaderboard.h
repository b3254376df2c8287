#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"
#include "Tween/Tween.h"

namespace orrin {
class Animator;
class Node;
class Sprite;
}  // namespace orrin
class RankItemView;

// A leaderboard with no server: the player's rank and score live in the
// store, and the rivals around the player are made up on the spot. After a
// level the player climbs from row fromPosition to row toPosition, gaining
// changeRankAmount places, which is reported as "get-ranks" progress.
class Leaderboard : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> content;
    std::vector<std::shared_ptr<orrin::Sprite>> flags;
    orrin::Ref<RankItemView> playerRankItem;
    int32_t fromPosition = 23;
    int32_t toPosition = 2;
    float delayPlayerRankUp = 0.5f;
    float timePlayerRankUp = 1.0f;
    orrin::Event<int32_t, int32_t> onInfoChanged;  // rank, score
    orrin::Event<int32_t, int32_t> onShowInfo;     // rank, score
    std::vector<orrin::Ref<RankItemView>> rankItems;
    int32_t startRank = 0;
    int32_t changeRankAmount = 0;
    orrin::Ref<orrin::Animator> animator;
    orrin::Tween rankTween;

    static inline int32_t rank = 10000;
    static inline int32_t score = 0;
    static inline int32_t newScore = 0;
    static inline int32_t MinRankAmountEachLevel = 50;
    static inline int32_t MaxRankAmountEachLevel = 100;
    static inline int32_t MinScoreAmountEachLevel = 50;

    static inline const std::string PLAYER_RANK_KEY = "PLAYER_RANK_KEY";
    static inline const std::string PLAYER_SCORE_KEY = "PLAYER_SCORE_KEY";
    // The stored values the board accepts; outside them a value reads as missing.
    static constexpr int32_t MAX_STORED_RANK = 11000;
    static constexpr int32_t MAX_STORED_SCORE = 1000000000;
    static inline const std::string PLAYER_FLAG = "flags/";

    // Reading loads (and draws the rank floor anew); writing saves both.
    static int32_t Rank();
    static void SetRank(int32_t value);
    static int32_t Score();
    static void SetScore(int32_t value);
    static void LoadData();
    static void SaveData();

    // The picture of the player's own flag: the country of the system locale
    // (PLAYER_FLAG + "cn" for "zh_CN.UTF-8"); empty when the locale names no
    // country. Without that picture the row keeps the flag it was given.
    static std::string PlayerFlag();
    // The two-letter country of a locale name, lower case ("zh_CN.UTF-8" ->
    // "cn", "de_DE@euro" -> "de"); empty for "C", "POSIX", "en" and the like.
    static std::string CountryOf(std::string_view locale);

    // The score gap between neighbouring rows for a row-count difference `d`.
    static int32_t Step(int32_t d);

    void GoUp(bool secondRun);
    void AllRankUp();
    void OnStarIncrease(float value);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "Leaderboard"; }
    static void Describe(orrin::TypeBuilder<Leaderboard>& b);

private:
    // Scores the rows `step` apart, counting down from the top, each shaken a
    // little: up above `reference`, down from it on.
    void ScoreRows(int32_t step, int32_t reference);
    void OnRankStep(float v);
    void OnClimbComplete();

    // The climb in progress.
    int32_t fromRank_ = 0, newRank_ = 0, lastShownRank_ = 0, fromScore_ = 0;
    bool secondRun_ = false;
};
