/*
 * Measures how a bot fares on levels 1 to N, once while buying upgrades and once with every
 * upgrade at 0, and saves the result as CSV. BalanceRun::Run only sets things up and pumps frames;
 * the bot's onAttempt callback does the bookkeeping, filling one row per level and moving the
 * phase from Simulated to Zero to Done. RunBalanceReport wraps that with the file, the totals and
 * an exit code. The folder from BalanceProfileFolder has to be in place as the persistent data
 * folder before Run builds its engine.
 */
#include "Gameplay/Scripts/BalanceRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Core/Node.h"
#include "Gameplay/Scripts/UpgradeBuyer.h"
#include "Manager/Profile.h"
#include "Runtime/Engine.h"
#include "Runtime/HeadlessDriver.h"
#include "Scene/SceneManager.h"
#include "Script/SDK/MainThreadDispatcher.h"
#include "Storage/Prefs.h"
#include "UI/Upgrades/UpgradeButton.h"

using namespace orrin;

// The CSV carries these strings unquoted, so none may contain a comma.
const char* BalanceRow::Name(Outcome o) {
    switch (o) {
        case Outcome::Won:
            return "won";
        case Outcome::OutOfWater:
            return "out of water";
        case Outcome::GaveUp:
            return "gave up";
        default:
            return "not played";
    }
}

// A win outranks an empty tank, and whatever is neither counts as giving up.
BalanceRow::Outcome BalanceRow::OutcomeOf(const AutoPlayer::Attempt& a) {
    return a.win ? Outcome::Won : a.outOfWater ? Outcome::OutOfWater : Outcome::GaveUp;
}

bool BalanceRun::Run() {
    // The row of level n sits at index n - 1. A negative count is clamped to no rows, and the run
    // then succeeds without creating an engine.
    rows.assign(static_cast<size_t>(std::max(levels, 0)), BalanceRow{});
    for (int32_t i = 0; i < levels; ++i) rows[static_cast<size_t>(i)].level = i + 1;
    if (levels <= 0) return true;
    enum class Phase { Simulated, Zero, Done };
    Phase phase = Phase::Simulated;
    bool complete = true;

    Engine engine;
    MainThreadDispatcher::Initialize();
    Node* node = Node::Create("SimulatedPlayer");
    engine.Scenes().MarkPersistent(node);
    auto* bot = node->AddComponent<AutoPlayer>();
    auto* buyer = node->AddComponent<UpgradeBuyer>();
    bot->answerPrivacy = true;  // a first launch: the player agrees, then shops
    bot->readingTime = 0.5f;
    // Holds each start back while the buyer is busy, so that an attempt doesn't begin halfway
    // through the shopping.
    bot->holdStart = [buyer] { return buyer->Busy(); };
    if (Profile* p = Profile::Instance()) p->SetLevelNumber(1);

    // The next level of the run at upgrade level 0, or the end.
    auto zeroNext = [&](int32_t level) {
        if (level > levels) {
            phase = Phase::Done;
            return;
        }
        if (Profile* p = Profile::Instance()) p->SetLevelNumber(level);
    };
    bot->onAttempt = [&](const AutoPlayer::Attempt& a) {
        // Guards the row index below against levels outside 1..levels.
        if (a.level < 1 || a.level > levels) return;
        BalanceRow& row = rows[static_cast<size_t>(a.level - 1)];
        if (phase == Phase::Simulated) {
            // Attempts and coins add up over retries, while the other fields are overwritten, so a
            // level lost twice and then won keeps the winning attempt's time with attempts = 3.
            ++row.attempts;
            row.simulated = BalanceRow::OutcomeOf(a);
            row.seconds = a.seconds;
            row.tankShare = a.tankShare;
            row.coinsEarned += a.earned;
            row.coinsAfter = Profile::Instance() ? Profile::Instance()->Coins() : 0;
            row.owned = UpgradeBuyer::Owned();
            std::printf(
                "simulated: level %d attempt %d, %s, %.1f s, %.0f%% of the tank, +%d coins, %d upgrades\n",
                a.level, row.attempts, BalanceRow::Name(row.simulated), static_cast<double>(a.seconds),
                static_cast<double>(a.tankShare * 100), a.earned, row.OwnedTotal());
            std::fflush(stdout);
            // With maxAttempts at 6, a sixth loss ends the simulated run but a win on the sixth
            // does not. Later levels then keep "not played" as their simulated outcome, though the
            // upgrade 0 pass still starts from level 1.
            const bool stuck = !a.win && row.attempts >= maxAttempts;
            if (stuck) complete = false;
            if ((a.win && a.level == levels) || stuck) {
                // The same profile, every upgrade back to 0: only the level
                // and the upgrades matter to how an attempt goes.
                phase = Phase::Zero;
                // The buyer goes off before the reset, or it could spend the remaining coins on
                // the upgrades again.
                buyer->enabled = false;
                for (UpgradeType t : {UpgradeType::PipeLength, UpgradeType::WaterRange,
                                      UpgradeType::WaterAmount, UpgradeType::WaterQuality})
                    Prefs::SetInt(UpgradeButton::KeyOf(t), 0);
                zeroNext(1);
            }
        } else if (phase == Phase::Zero) {
            row.zero = BalanceRow::OutcomeOf(a);
            row.zeroSeconds = a.seconds;
            row.zeroTankShare = a.tankShare;
            std::printf("upgrade 0: level %d, %s, %.1f s, %.0f%% of the tank\n", a.level,
                        BalanceRow::Name(row.zero), static_cast<double>(a.seconds),
                        static_cast<double>(a.tankShare * 100));
            std::fflush(stdout);
            // Moves on whether the level was won or lost, which gives each level a single attempt
            // here. With 60 levels, the call with 61 sets Done.
            zeroNext(a.level + 1);
        }
    };
    engine.Scenes().Load("Gameplay");
    HeadlessDriver driver(engine);
    // Each attempt ends by the bot's own timeout at the latest; the budget
    // only guards against a scene that never starts one.
    const int64_t budget = static_cast<int64_t>(levels) * (maxAttempts + 1) * 60 * 200;
    // The phase is checked only between batches of 60 frames, so play may continue briefly after
    // Done; the callback records nothing in that phase.
    int64_t frames = 0;
    while (phase != Phase::Done && frames < budget && !engine.HasQuit()) frames += driver.Run(60);
    engine.RunQuit();
    // A run that got stuck can still reach Done, hence the separate flag.
    return complete && phase == Phase::Done;
}

const char* BalanceRun::CsvHeader() {
    return "level,attempts,outcome_upgrade0,outcome_simulated,seconds,tank_share,coins_earned,coins_after,"
           "upgrades,hose,range,tank,power,seconds_upgrade0,tank_share_upgrade0";
}

bool BalanceRun::WriteCsv(const std::string& path) const {
    std::ofstream out(path);
    if (!out) return false;
    out << CsvHeader() << "\n";
    char line[256];
    for (const BalanceRow& r : rows) {
        // The order must match CsvHeader, where the upgrade 0 outcome comes before the simulated
        // one. Tank share is written as a fraction here, not as the percentage printed to the
        // console.
        std::snprintf(line, sizeof line, "%d,%d,%s,%s,%.2f,%.3f,%d,%d,%d,%d,%d,%d,%d,%.2f,%.3f\n", r.level,
                      r.attempts, BalanceRow::Name(r.zero), BalanceRow::Name(r.simulated),
                      static_cast<double>(r.seconds), static_cast<double>(r.tankShare), r.coinsEarned,
                      r.coinsAfter, r.OwnedTotal(), r.owned[0], r.owned[1], r.owned[2], r.owned[3],
                      static_cast<double>(r.zeroSeconds), static_cast<double>(r.zeroTankShare));
        out << line;
    }
    return static_cast<bool>(out);
}

std::string BalanceProfileFolder(const std::string& outDir) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(outDir.empty() ? "." : outDir) / "balance-profile";
    std::error_code ec;
    // Deletes whatever an earlier run left, so the player starts without old coins or upgrades.
    // The error_code overloads report failure without throwing.
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    return folder.string();
}

int RunBalanceReport(int32_t levels, const std::string& outDir) {
    BalanceRun run;
    run.levels = levels;
    const bool finished = run.Run();
    const std::string csv = (std::filesystem::path(outDir.empty() ? "." : outDir) / "balance.csv").string();
    // Written even when the run did not finish, so the rows gathered so far are kept; the exit
    // code is still 1 in that case.
    if (!run.WriteCsv(csv)) {
        std::fprintf(stderr, "firefighter: cannot write %s\n", csv.c_str());
        return 1;
    }
    int32_t attempts = 0, lostAtZero = 0, coins = 0;
    for (const BalanceRow& r : run.rows) {
        attempts += r.attempts;
        // Counts anything but a win, including a level the upgrade 0 pass never reached.
        lostAtZero += r.zero != BalanceRow::Outcome::Won ? 1 : 0;
        coins += r.coinsEarned;
    }
    const int32_t owned = run.rows.empty() ? 0 : run.rows.back().OwnedTotal();
    std::printf(
        "balance: %d levels, %d attempts by the simulated player, %d coins, %d upgrades bought; "
        "%d levels lost at upgrade 0; %s\n",
        levels, attempts, coins, owned, lostAtZero, csv.c_str());
    if (!finished) {
        std::fprintf(stderr,
                     "firefighter: the balance run did not finish (a level beat the simulated player)\n");
        return 1;
    }
    return 0;
}
