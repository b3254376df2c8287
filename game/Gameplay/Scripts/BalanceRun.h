#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Gameplay/Scripts/AutoPlayer.h"

// The balance report: two runs of the shipped levels in one headless engine.
// First a simulated player (the bot with the upgrade buyer) from a fresh
// profile through levels 1..N, retrying a lost level as the game offers it;
// then the bot alone on each level with every upgrade at level 0. One row a
// level, written as CSV for the plot (tools/BalanceReport.py).
struct BalanceRow {
    enum class Outcome { None, Won, OutOfWater, GaveUp };

    int32_t level = 0;
    // The simulated player: attempts until the win (or until it stopped),
    // the last attempt's outcome, play time and tank share.
    int32_t attempts = 0;
    Outcome simulated = Outcome::None;
    float seconds = 0;
    float tankShare = 0;
    int32_t coinsEarned = 0;         // over all the level's attempts
    int32_t coinsAfter = 0;          // the balance after the last one
    std::array<int32_t, 4> owned{};  // upgrade levels in the last attempt: hose, range, tank, power
    // The bot at upgrade level 0, one attempt.
    Outcome zero = Outcome::None;
    float zeroSeconds = 0;
    float zeroTankShare = 0;

    int32_t OwnedTotal() const { return owned[0] + owned[1] + owned[2] + owned[3]; }
    static const char* Name(Outcome o);
    static Outcome OutcomeOf(const AutoPlayer::Attempt& a);
};

class BalanceRun {
public:
    int32_t levels = 60;
    // The simulated player gives up the run after this many attempts at one level.
    int32_t maxAttempts = 6;
    std::vector<BalanceRow> rows;

    // Plays both runs in a fresh engine over the persistent data folder set
    // now (which should be empty). False when a run did not finish.
    bool Run();
    bool WriteCsv(const std::string& path) const;
    static const char* CsvHeader();
};

// `firefighter --headless --balance`: prepares a fresh profile folder under
// `outDir`, to be set as the persistent data folder before the engine starts.
std::string BalanceProfileFolder(const std::string& outDir);
// Runs the report and writes `outDir`/balance.csv; prints a line a level and
// a summary. The exit code.
int RunBalanceReport(int32_t levels, const std::string& outDir);
