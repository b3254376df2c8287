/*
 * Hands out reusable node copies by tag. InitNode fills the list of a tag, SpawnNode activates a
 * free copy or clones one more, and Despawn frees a copy by deactivating it, so the active state
 * is the only record of use. A tag has to be initialised before anything can be spawned from it.
 */
#include "Manager/CoolPool.h"

#include "Scene/SceneFile.h"

void CoolPool::InitNode(const std::string& tag, orrin::Node* objectToPool, int size) {
    auto it = pooledDict.find(tag);
    if (it != pooledDict.end()) {
        auto& list = it->second;
        // Destroyed copies go first: the next loop dereferences each entry, and the fill below
        // must count living copies only.
        std::erase_if(list, [](const orrin::Ref<orrin::Node>& n) { return !n; });
        // Initialising a tag again takes back its copies, even those still in use.
        for (auto& n : list) n->SetActive(false);
    } else {
        it = pooledDict.emplace(tag, std::vector<orrin::Ref<orrin::Node>>{}).first;
        if (size > 0) it->second.reserve(static_cast<size_t>(size));
    }
    if (!objectToPool) return;
    auto& list = it->second;
    while (static_cast<int>(list.size()) < size) {
        orrin::Node* copy = orrin::Instantiate(objectToPool, GetNode());
        if (!copy) return;
        copy->SetActive(false);
        list.emplace_back(copy);
    }
}

orrin::Node* CoolPool::SpawnNode(const std::string& tag) {
    auto it = pooledDict.find(tag);
    if (it == pooledDict.end()) return nullptr;
    auto& list = it->second;
    orrin::Node* original = nullptr;
    for (auto& entry : list) {
        orrin::Node* n = entry.Get();
        if (!n) continue;  // destroyed since the last Init
        if (!original) original = n;
        if (!n->ActiveInHierarchy()) {
            n->SetActive(true);
            return n;
        }
    }
    if (!original) return nullptr;
    // Every living copy is in use, so the first one serves as the template; the pool does not keep
    // the object given to Init.
    orrin::Node* copy = orrin::Instantiate(original, GetNode());
    if (!copy) return nullptr;
    copy->SetActive(true);
    list.emplace_back(copy);
    return copy;
}

void CoolPool::Despawn(const std::string& tag, orrin::Node* objectToDespawn, float delay) {
    if (!objectToDespawn || !pooledDict.contains(tag)) return;
    if (delay > 0)
        StartRoutine(DespawnLater(orrin::Ref<orrin::Node>(objectToDespawn), delay));
    else
        objectToDespawn->SetActive(false);
}

orrin::Routine CoolPool::DespawnLater(orrin::Ref<orrin::Node> target, float delay) {
    co_await orrin::WaitSeconds{delay};
    // The object may have been destroyed during the wait.
    if (target) target->SetActive(false);
}
