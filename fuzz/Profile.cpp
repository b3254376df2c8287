// The profile (user.dat in the store) and what the game does with it at a
// level's end: the payout and, on a win, the next level.
//
// Input: the stored record, then optionally a NUL and the attempt: four bytes
// of water thrown (a float) and one byte, odd for a win.
#include <cmath>
#include <cstring>
#include <string>

#include "Core/Node.h"
#include "FuzzSupport.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Player.h"
#include "Manager/Profile.h"
#include "Storage/JsonRecord.h"
#include "Storage/Prefs.h"

using namespace orrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [record, attempt] = fuzz::SplitAtNul(fuzz::Text(data, size));
    float thrown = 50;
    bool win = true;
    if (attempt.size() >= 5) {
        std::memcpy(&thrown, attempt.data(), sizeof thrown);
        win = (attempt[4] & 1) != 0;
    }
    // A player throws a finite amount of water, at most a few tanks' worth
    // even with every upgrade.
    if (!std::isfinite(thrown) || thrown < 0) thrown = 0;
    if (thrown > 100000) thrown = 100000;

    fuzz::Session session;
    Prefs::SetString(Profile::SAVE_NAME, record);
    Profile* profile = Profile::Instance();
    FUZZ_CHECK(profile != nullptr, "no profile");
    const int32_t levelBefore = profile->LevelNumber();
    const int32_t coinsBefore = profile->Coins();

    // The level's end, as the gameplay scene runs it.
    Node* node = Node::Create("Gameplay");
    node->SetActive(false);
    Gameplay* gameplay = node->AddComponent<Gameplay>();
    node->SetActive(true);
    gameplay->Play();
    Player::ThrowWaterAmount = thrown;
    gameplay->IsWin = win;
    gameplay->End();
    session.Frame();

    // Coins never go down at a payout and the level never goes back.
    if (coinsBefore >= 0) FUZZ_CHECK(profile->Coins() >= coinsBefore, std::to_string(profile->Coins()));
    FUZZ_CHECK(profile->LevelNumber() >= levelBefore, std::to_string(profile->LevelNumber()));

    // What is stored now reads back as the record in memory.
    profile->SaveData();
    UserData stored;
    FUZZ_CHECK(JsonRecord::Read(Prefs::GetString(Profile::SAVE_NAME), stored), Prefs::GetString(Profile::SAVE_NAME));
    FUZZ_CHECK(JsonRecord::Write(stored) == JsonRecord::Write(profile->data), JsonRecord::Write(stored));
    return 0;
}
