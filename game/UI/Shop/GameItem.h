#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Log.h"
#include "Core/Random.h"
#include "Manager/EventManager.h"
#include "Manager/Singleton.h"
#include "Manager/StoredRecord.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Storage/JsonRecord.h"
#include "Storage/Prefs.h"
#include "UI/Shop/GameItemSave.h"
#include "UI/Shop/ItemDefine.h"
#include "UI/Sprite.h"

// The catalogue of one item kind (skins, arenas): which ids the player owns,
// which one is equipped, which are new, and which one is awarded next. T is
// the kind itself (class OutfitItem : public GameItem<OutfitItem>); each kind
// is a self-made singleton of its own, its definition asset is the resource
// named after the kind, and its record lives in the store under the kind's
// name + "_SAVE_DATA".
//
// Every operation loads the asset and the record first if that has not
// succeeded yet, so a missing asset is retried (and reported) each time.
// Ownership and selection changes are posted as OnInteractiveSkin.
template <class T>
class GameItem : public Singleton<T> {
public:
    std::optional<GameItemSave> data;    // absent until initialisation succeeds
    std::shared_ptr<ItemDefine> define;  // absent while the asset is missing
    bool Initialized = false;

    const ItemDefine* Define() {
        EnsureInit();
        return define.get();
    }

    std::string DefaultItem() {
        EnsureInit();
        if (!define || define->list.empty()) return "";
        return define->list.front();
    }

    std::string Current() {
        EnsureInit();
        if (!data || data->current.empty()) return DefaultItem();
        return data->current;
    }
    // No ownership check: the shop only equips what it shows as owned.
    void SetCurrent(const std::string& value) {
        EnsureInit();
        if (!data) return;
        data->current = value;
        Erase(data->newUnlocks, value);
        PostChange();
        SaveData();
    }

    float UnlockIndex() {
        EnsureInit();
        return data ? static_cast<float>(data->unlockIndex) : 0.0f;
    }
    float UnlockProgress() {
        EnsureInit();
        return data ? data->unlockProgress : 0.0f;
    }
    void SetUnlockProgress(float value) {
        EnsureInit();
        if (!data) return;
        data->unlockProgress = value;
        SaveData();
    }

    // Makes `id` owned; equipped at once with `equip`, otherwise marked new.
    // Equipping an id already owned changes only the record in memory.
    void Unlock(const std::string& id, bool equip) {
        EnsureInit();
        if (!data) return;
        if (id.empty()) {
            // An empty id is what the pickers answer when there is nothing to
            // give; owning it would make the kind look fuller than it is.
            orrin::Log::Warning(DefineAssetName() + ": Unlock of an empty item id ignored", this);
            return;
        }
        if (Contains(data->owned, id)) {
            if (equip) data->current = id;
            return;
        }
        data->owned.push_back(id);
        if (equip) {
            data->current = id;
            Erase(data->newUnlocks, id);
        } else {
            data->newUnlocks.push_back(id);
        }
        PostChange();
        SaveData();
    }

    bool Owned(const std::string& id) {
        EnsureInit();
        return data && Contains(data->owned, id);
    }
    bool HasNew() {
        EnsureInit();
        return data && !data->newUnlocks.empty();
    }
    bool IsNew(const std::string& skinName) {
        EnsureInit();
        return data && Contains(data->newUnlocks, skinName);
    }
    // Counts every owned id, listed or not.
    bool IsFull() {
        EnsureInit();
        if (!define || define->list.empty() || !data) return true;
        return data->owned.size() >= define->list.size();
    }

    // The next item to award: the counter's pick if it is not owned yet,
    // else the first unowned id of the list; empty when all are owned.
    std::string GetItemInProgress() {
        EnsureInit();
        if (!data || !define || define->list.empty()) return "";
        const auto& list = define->list;
        const int32_t n = static_cast<int32_t>(list.size());
        // A stored counter below zero still lands inside the list.
        const int32_t index = ((data->unlockIndex % n) + n) % n;
        if (!Contains(data->owned, list[static_cast<size_t>(index)])) return list[static_cast<size_t>(index)];
        for (const std::string& id : list)
            if (!Contains(data->owned, id)) return id;
        return "";
    }
    void CreateNewProgress() {
        EnsureInit();
        if (!data) return;
        // The counter only picks an item modulo the list, so past its largest
        // value it may start again from 0.
        data->unlockIndex = data->unlockIndex < INT32_MAX ? data->unlockIndex + 1 : 0;
        data->unlockProgress = 0;
        SaveData();
    }

    // Any listed id other than `notInclude` (owned ones too); empty when none.
    std::string RandomItem(const std::string& notInclude) {
        EnsureInit();
        if (!data || !define || define->list.empty()) return "";
        pool_.clear();
        for (const std::string& id : define->list)
            if (id != notInclude) pool_.push_back(&id);
        if (pool_.empty()) return "";
        return *pool_[static_cast<size_t>(orrin::Random::Range(0, static_cast<int32_t>(pool_.size())))];
    }

    std::shared_ptr<orrin::NodeTemplate> GetPrefab(const std::string& itemName) {
        EnsureInit();
        if (!define) return nullptr;
        return orrin::Resources::Load<orrin::NodeTemplate>(define->prefabFolder + "/" + itemName);
    }
    std::shared_ptr<orrin::Sprite> GetPreview(const std::string& itemName) {
        EnsureInit();
        if (!define) return nullptr;
        return orrin::Resources::Load<orrin::Sprite>(define->prefabFolder + "/Preview/" + itemName);
    }

protected:
    // The resource name of the definition asset: the kind's class name.
    std::string DefineAssetName() const { return singleton_detail::FullTypeNameOf<T>(); }
    std::string SaveKey() const { return DefineAssetName() + "_SAVE_DATA"; }

    void Init() {
        define = orrin::Resources::Load<ItemDefine>(DefineAssetName());
        if (!define) {
            orrin::Log::Error("Please create ItemDefine asset and name to " + DefineAssetName(), this);
            return;
        }
        if (define->list.empty())
            orrin::Log::Warning(DefineAssetName() + ": the ItemDefine asset lists no items", this);
        data.reset();
        GameItemSave loaded;
        const StoredRecord::Outcome outcome = StoredRecord::Load(SaveKey(), loaded, this);
        if (outcome != StoredRecord::Outcome::Absent) {
            data = std::move(loaded);
            if (outcome != StoredRecord::Outcome::Read) SaveData();  // the mended record replaces the damaged one
        } else {
            data.emplace();
            if (data->owned.empty() && !define->list.empty()) data->owned.push_back(define->list.front());
        }
        if (!data) data.emplace();
        Initialized = true;
    }

    void SaveData() {
        if (data) orrin::Prefs::SetString(SaveKey(), orrin::JsonRecord::Write(*data));
    }

    void EnsureInit() {
        if (!Initialized) Init();
    }

private:
    static bool Contains(const std::vector<std::string>& v, const std::string& id) {
        return std::find(v.begin(), v.end(), id) != v.end();
    }
    static void Erase(std::vector<std::string>& v, const std::string& id) {
        auto it = std::find(v.begin(), v.end(), id);
        if (it != v.end()) v.erase(it);
    }
    static void PostChange() {
        if (auto* bus = EventManager::Instance())
            bus->PostNotification(GameEvent::OnInteractiveSkin, nullptr);
    }

    std::vector<const std::string*> pool_;  // RandomItem's candidates, reused
};
