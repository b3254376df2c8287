// The catalogue of an item kind (its definition asset) and the stored record
// of what the player has of it, followed through what the shop, the reward
// screens and the chest room do with them.
//
// Input: the definition asset, a NUL, the stored record.
#include <string>

#include "FuzzSupport.h"
#include "Storage/JsonRecord.h"
#include "Storage/Prefs.h"
#include "UI/Shop/OutfitItem.h"

using namespace orrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (fuzz::UseScratchAssets(), true);
    (void)once;
    const auto [define, record] = fuzz::SplitAtNul(fuzz::Text(data, size));
    fuzz::WriteAsset("OutfitItem.json", define);
    fuzz::Session session;
    const std::string key = "OutfitItem_SAVE_DATA";
    if (!record.empty()) Prefs::SetString(key, record);

    OutfitItem* kind = OutfitItem::Instance();
    FUZZ_CHECK(kind != nullptr, "no catalogue");
    kind->IsFull();
    kind->HasNew();
    const std::string current = kind->Current();
    kind->Owned(current);
    kind->UnlockIndex();
    // A reward: the item in progress fills up and is given, and the next one starts.
    for (int round = 0; round < 3; ++round) {
        const std::string next = kind->GetItemInProgress();
        kind->SetUnlockProgress(kind->UnlockProgress() + 0.5f);
        if (!next.empty()) kind->Unlock(next, round == 1);
        kind->CreateNewProgress();
    }
    kind->SetCurrent(kind->RandomItem(current));
    kind->IsNew(current);

    // Whatever the catalogue stored reads back (a record it refused and
    // never replaced is still the input).
    if (Prefs::HasKey(key) && Prefs::GetString(key) != record) {
        GameItemSave stored;
        FUZZ_CHECK(JsonRecord::Read(Prefs::GetString(key), stored), Prefs::GetString(key));
    }
    session.Frame();
    return 0;
}
