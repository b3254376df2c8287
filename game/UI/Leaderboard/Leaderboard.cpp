/*
 * Fills a board of made-up rivals around the player and animates the player's climb past them.
 * OnCreate numbers the rows from startRank so that the player's rank falls on row fromPosition;
 * GoUp runs the tween from there to the rank at toPosition, while AllRankUp renumbers the rows for
 * the end of the climb. Only when the tween completes are the new rank and score stored and the
 * next climb's size drawn. startRank and changeRankAmount are shared by all these steps, so their
 * order matters.
 */
#include "UI/Leaderboard/Leaderboard.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "Animation/Animator.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Random.h"
#include "Kits/NameGenerator.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "Manager/EventManager.h"
#include "Scene/Resources.h"
#include "Storage/Prefs.h"
#include "Tween/Tweens.h"
#include "UI/Image.h"
#include "UI/Leaderboard/RankItemView.h"
#include "UI/Sprite.h"
#include "UI/Text.h"

using namespace orrin;

namespace {

// "#<n>" or "<n>" into a label; labels keep their buffers, so the climb's
// per-frame updates reuse them.
void SetNumber(Text* t, int32_t value, bool hash) {
    if (!t) return;
    // Room enough: the longest 32-bit value takes 11 characters, and the hash one more.
    char buf[16];
    char* p = buf;
    if (hash) *p++ = '#';
    p = std::to_chars(p, buf + sizeof buf, value).ptr;
    t->text.assign(buf, p);
}

}  // namespace

void Leaderboard::Describe(TypeBuilder<Leaderboard>& b) {
    b.Field("content", &Leaderboard::content);
    b.Field("flags", &Leaderboard::flags);
    b.Field("playerRankItem", &Leaderboard::playerRankItem);
    b.Field("fromPosition", &Leaderboard::fromPosition);
    b.Field("toPosition", &Leaderboard::toPosition);
    b.Field("delayPlayerRankUp", &Leaderboard::delayPlayerRankUp);
    b.Field("timePlayerRankUp", &Leaderboard::timePlayerRankUp);
    b.Field("onInfoChanged", &Leaderboard::onInfoChanged);
    b.Field("onShowInfo", &Leaderboard::onShowInfo);
    b.Method("GoUp", &Leaderboard::GoUp);
    b.Method("AllRankUp", &Leaderboard::AllRankUp);
    b.Method("OnStarIncrease", &Leaderboard::OnStarIncrease);
}

// Not a plain getter: it reads both rank and score from the preferences again, replacing what is
// in memory. Score does the same.
int32_t Leaderboard::Rank() {
    LoadData();
    return rank;
}

// Writes both values, so the score in memory is stored along with the new rank.
void Leaderboard::SetRank(int32_t value) {
    rank = value;
    SaveData();
}

int32_t Leaderboard::Score() {
    LoadData();
    return score;
}

void Leaderboard::SetScore(int32_t value) {
    score = value;
    SaveData();
}

void Leaderboard::LoadData() {
    rank = Prefs::GetInt(PLAYER_RANK_KEY, Random::Range(10000, 11000));
    // A rank the board never gives (it starts below 11000 and only climbs),
    // or a score no run reaches, would overflow the rows' arithmetic: such a
    // value reads as missing.
    if (rank < 1 || rank > MAX_STORED_RANK) {
        Log::Warning(PLAYER_RANK_KEY + ": the stored rank " + std::to_string(rank) +
                     " is out of range; starting from a newcomer's rank");
        rank = Random::Range(10000, 11000);
    }
    // The board never shows the player above this floor.
    rank = std::max(rank, Random::Range(1000, 1500));
    score = Prefs::GetInt(PLAYER_SCORE_KEY, 0);
    if (score < 0 || score > MAX_STORED_SCORE) {
        Log::Warning(PLAYER_SCORE_KEY + ": the stored score " + std::to_string(score) + " is out of range; reading 0");
        score = 0;
    }
}

void Leaderboard::SaveData() {
    Prefs::SetInt(PLAYER_RANK_KEY, rank);
    Prefs::SetInt(PLAYER_SCORE_KEY, score);
}

// The score gap between neighbouring rows, so that d gaps come to about newScore: 130 over 7 gives
// 18. It is at least 1, which keeps the random range in ScoreRows from being empty.
int32_t Leaderboard::Step(int32_t d) {
    if (d == 0) return 1;
    return std::max(1, newScore / d);
}

// Row i starts from step * (n - i) and moves by at most a step, up above the reference row and
// down from it on. Scores therefore never rise going down the list, and the gap at the reference
// row is at least a full step: with step 10 and 5 rows, reference 2, row 1 has 40 or more and row
// 2 has 30 or less.
void Leaderboard::ScoreRows(int32_t step, int32_t reference) {
    const int32_t n = static_cast<int32_t>(rankItems.size());
    for (int32_t i = 0; i < n; ++i) {
        RankItemView* row = rankItems[static_cast<size_t>(i)].Get();
        if (!row) continue;
        const int32_t r = Random::Range(0, step);
        SetNumber(row->scoreText.Get(), step * (n - i) + (i < reference ? r : -r), false);
    }
}

void Leaderboard::OnCreate() {
    animator.Reset(GetNode()->GetComponent<Animator>());
    changeRankAmount = Random::Range(MinRankAmountEachLevel, MaxRankAmountEachLevel);
    // A rank of 10500 with fromPosition 6 gives 10494: row 0 shows #10494 and row 6 the player's
    // own #10500.
    startRank = Rank() - fromPosition;
    newScore = Score() + 10;
    if (RankItemView* me = playerRankItem.Get()) {
        SetNumber(me->rankText.Get(), startRank + fromPosition, true);
        SetNumber(me->scoreText.Get(), Score(), false);
    }

    // A row's index here is its place on the board, and both its rank and its score are worked out
    // from it.
    rankItems.clear();
    if (Node* list = content.Get())
        for (RankItemView* row : list->GetComponentsInChildren<RankItemView>(true))
            rankItems.emplace_back(row);
    const int32_t n = static_cast<int32_t>(rankItems.size());
    bool warnedFlags = false;
    for (int32_t i = 0; i < n; ++i) {
        RankItemView* row = rankItems[static_cast<size_t>(i)].Get();
        if (!row) continue;
        SetNumber(row->rankText.Get(), startRank + i, true);
        if (Text* name = row->nameText.Get()) name->text = NameGenerator::RandomName().value_or("");
        if (Image* flag = row->flagImage.Get()) {
            if (!flags.empty())
                flag->sprite =
                    flags[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(flags.size())))];
            else if (!warnedFlags) {
                warnedFlags = true;
                Log::Warning("Leaderboard: no flags to give the rivals", this);
            }
        }
    }
    ScoreRows(Step(n - 1 - fromPosition), fromPosition);
    // Announces the rank and score the coming climb will reach, by the same sum GoUp uses for
    // newRank_.
    onShowInfo.Invoke(startRank - changeRankAmount + toPosition, newScore);
}

// "en_US.UTF-8" is cut to "en_US" and gives "us"; "C" has no underscore and gives an empty string.
std::string Leaderboard::CountryOf(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    const size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    const std::string_view territory = locale.substr(underscore + 1);
    if (territory.size() != 2) return {};  // "es_419" names a region, not a country
    std::string country;
    for (char c : territory) {
        // The cast matters: isalpha and tolower are undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        country += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return country;
}

std::string Leaderboard::PlayerFlag() {
    // The locale a player's programs speak, in the order the C library weighs it.
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // An empty variable counts as unset, but the first one with text decides even if it names
        // no country: LC_ALL=C hides a LANG of de_DE.UTF-8.
        if (v && *v) {
            locale = v;
            break;
        }
    }
    const std::string country = CountryOf(locale ? locale : "");
    return country.empty() ? std::string() : PLAYER_FLAG + country;
}

void Leaderboard::OnEnable() {
    // Most countries have no picture of their own: those players keep the
    // flag the scene gave their row, and that is no fault worth a line.
    const std::string path = PlayerFlag();
    if (path.empty()) return;
    if (std::shared_ptr<Sprite> mine = Resources::TryLoad<Sprite>(path))
        if (RankItemView* me = playerRankItem.Get())
            if (Image* flag = me->flagImage.Get()) flag->sprite = std::move(mine);
}

void Leaderboard::OnDisable() {
    // The tween's callbacks hold this, so it is not left running on a disabled board.
    rankTween.Kill(false);
}

// Belongs before OnClimbComplete, which changes both numbers used here. With startRank 10494, a
// climb of 200 and toPosition 2, row 2 gets #10296, the rank GoUp is heading for.
void Leaderboard::AllRankUp() {
    const int32_t n = static_cast<int32_t>(rankItems.size());
    if (n == 0) return;
    for (int32_t i = 0; i < n; ++i)
        if (RankItemView* row = rankItems[static_cast<size_t>(i)].Get())
            SetNumber(row->rankText.Get(), i + startRank - changeRankAmount, true);
    ScoreRows(Step(n - toPosition), toPosition);
}

void Leaderboard::GoUp(bool secondRun) {
    // Taken before the second run adds its points, so the score can count up from the old value.
    fromScore_ = newScore;
    secondRun_ = secondRun;
    if (secondRun) {
        newScore += 10;
        const int32_t n = static_cast<int32_t>(rankItems.size());
        // Worked out from the stored rank, which puts that rank back on row fromPosition as in
        // OnCreate.
        const int32_t top = Rank() - fromPosition;
        for (int32_t i = 0; i < n; ++i)
            if (RankItemView* row = rankItems[static_cast<size_t>(i)].Get())
                SetNumber(row->rankText.Get(), i + top, true);
        ScoreRows(Step(n - fromPosition), fromPosition);
    }
    if (Animator* a = animator.Get()) a->SetTrigger("play");

    fromRank_ = startRank + fromPosition;
    newRank_ = startRank - changeRankAmount + toPosition;
    // The label is taken to show the starting rank already, so the first step writes nothing until
    // the number changes.
    lastShownRank_ = fromRank_;
    rankTween = Tweens::Float(static_cast<float>(fromRank_), static_cast<float>(newRank_), timePlayerRankUp,
                              [this](float v) { OnRankStep(v); })
                    .SetDelay(delayPlayerRankUp)
                    .SetTarget(this)
                    .OnComplete([this] { OnClimbComplete(); });
}

void Leaderboard::OnRankStep(float v) {
    // Ranks count down, and rounding up holds each number until the next is fully reached: 10499.2
    // still shows 10500.
    const int32_t shown = static_cast<int32_t>(std::ceil(v));
    if (shown == lastShownRank_) return;
    RankItemView* me = playerRankItem.Get();
    if (me) SetNumber(me->rankText.Get(), shown, true);
    if (secondRun_ && me) {
        const float span = static_cast<float>(newRank_ - fromRank_);
        // Both differences are negative in a climb, so t runs from 0 to 1: from 10500 to 10296, a
        // v of 10398 gives 0.5, and a score going from 130 to 140 shows 135. With no span the
        // score goes straight to its end.
        const float t = span != 0 ? Math::Clamp01((v - static_cast<float>(fromRank_)) / span) : 1.0f;
        const float value = static_cast<float>(fromScore_) + static_cast<float>(newScore - fromScore_) * t;
        SetNumber(me->scoreText.Get(), static_cast<int32_t>(std::ceil(value)), false);
    }
    lastShownRank_ = shown;
}

void Leaderboard::OnClimbComplete() {
    // Posted before the next amount is drawn below, so the achievement gets the size of the climb
    // just finished.
    if (EventManager* bus = EventManager::Instance())
        bus->PostNotification(GameEvent::OnTriggerAchievement, this,
                              AchievementEarned("get-ranks", changeRankAmount));
    changeRankAmount = Random::Range(MinRankAmountEachLevel, MaxRankAmountEachLevel);
    startRank -= changeRankAmount;
    SetRank(newRank_);
    SetScore(newScore);
    // Invoked last, once both values are stored.
    onInfoChanged.Invoke(newRank_, newScore);
}

// Moves the shown score from the loaded one to newScore as value goes from 0 to 1, without storing
// anything: 120 to 130 at 0.5 shows 125. After a finished climb the two are equal and the label
// stands still.
void Leaderboard::OnStarIncrease(float value) {
    RankItemView* me = playerRankItem.Get();
    if (!me) return;
    const float shown =
        static_cast<float>(score) + static_cast<float>(newScore - score) * Math::Clamp01(value);
    SetNumber(me->scoreText.Get(), static_cast<int32_t>(std::nearbyint(shown)), false);
}
