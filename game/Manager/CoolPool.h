#pragma once
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/Routine.h"
#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"

// Named lists of copies kept under the pool's own object (which outlives
// scene loads). A copy is free while it is not active in the hierarchy.
class CoolPool : public Singleton<CoolPool> {
public:
    std::unordered_map<std::string, std::vector<orrin::Ref<orrin::Node>>> pooledDict;

    // Makes sure `tag` holds at least `size` copies of `objectToPool`, all inactive.
    // T is orrin::Node or a component type (its node is copied).
    template <class T>
    void Init(const std::string& tag, T* objectToPool, int size) {
        InitNode(tag, NodeOf(objectToPool), size);
    }
    // A free copy, activated, or a new one appended to the list; null for an unknown tag.
    template <class T = orrin::Node>
    T* Spawn(const std::string& tag) {
        orrin::Node* node = SpawnNode(tag);
        if constexpr (std::is_same_v<T, orrin::Node>)
            return node;
        else
            return node ? node->GetComponent<T>() : nullptr;
    }
    // Deactivates the object now, or after `delay` seconds of game time.
    void Despawn(const std::string& tag, orrin::Node* objectToDespawn, float delay = 0);

    void OnCreate() override { pooledDict.reserve(1); }

    const char* TypeName() const override { return "CoolPool"; }
    static void Describe(orrin::TypeBuilder<CoolPool>&) {}

private:
    static orrin::Node* NodeOf(orrin::Node* n) { return n; }
    static orrin::Node* NodeOf(orrin::Component* c) { return c ? c->GetNode() : nullptr; }
    void InitNode(const std::string& tag, orrin::Node* objectToPool, int size);
    orrin::Node* SpawnNode(const std::string& tag);
    orrin::Routine DespawnLater(orrin::Ref<orrin::Node> target, float delay);
};
