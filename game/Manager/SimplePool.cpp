/*
 * Hands out copies of template nodes and takes them back, preferring an inactive copy to a new
 * one. Spawn finds or creates the pool under the template's id, and each copy carries a PoolMember
 * that leads Despawn back to that pool without the template. The pools sit in one static table,
 * emptied when the engine generation changes.
 */
#include "Manager/SimplePool.h"

#include <string>

#include "Core/Log.h"
#include "Core/World.h"
#include "Manager/EngineGeneration.h"
#include "Scene/SceneFile.h"

SimplePool::Table& SimplePool::Pools() {
    // The table lives for the run; a new engine starts a new run.
    static Table pools;
    static uint64_t generation = 0;
    const uint64_t now = EngineGeneration::Current();
    if (now != generation) {
        pools.clear();
        generation = now;
    }
    return pools;
}

SimplePool::Pool::Pool(orrin::Node* templateObject, int initialQty) : template_(templateObject) {
    // This only reserves room and makes no copies. A negative quantity must not reach the cast,
    // which would turn it into a huge size.
    if (initialQty > 0) inactive.reserve(static_cast<size_t>(initialQty));
}

orrin::Node* SimplePool::Pool::Spawn(const orrin::Vec3& pos, const orrin::Quat& rot) {
    orrin::Node* obj = nullptr;
    // With a live A below a destroyed B on the stack, B is popped and reads as null, then A is
    // taken. Only an empty stack needs the template, so leftover copies can still be spawned after
    // it is destroyed.
    while (!obj) {
        if (inactive.empty()) {
            orrin::Node* source = template_.Get();
            if (!source) return nullptr;
            obj = orrin::Instantiate(source, nullptr);
            if (!obj) return nullptr;
            obj->SetName(source->GetName() + " (" + std::to_string(nextId++) + ")");
            // The raw pointer survives growth of the table, because each Pool sits behind its own
            // unique_ptr.
            obj->AddComponent<PoolMember>()->myPool = this;
        } else {
            obj = inactive.back().Get();  // null when destroyed meanwhile: try again
            inactive.pop_back();
        }
    }
    obj->SetPosition(pos);
    obj->SetRotation(rot);
    // Activated last, so code that reacts to activation already sees the new position and
    // rotation.
    obj->SetActive(true);
    return obj;
}

void SimplePool::Pool::Despawn(orrin::Node* obj) {
    obj->SetActive(false);
    inactive.emplace_back(obj);
}

// The first call for a template decides the reserved size; later calls leave its pool untouched.
void SimplePool::Init(orrin::Node* templateObject, int qty) {
    Table& pools = Pools();
    if (templateObject && !pools.contains(templateObject->GetId()))
        pools.emplace(templateObject->GetId(), std::make_unique<Pool>(templateObject, qty));
}

void SimplePool::Preload(orrin::Node* templateObject, int qty) {
    Init(templateObject, qty);
    // All copies are held until the loop ends. Returning each at once would let the next Spawn
    // reuse it, leaving one copy where three were asked for.
    std::vector<orrin::Node*> made;
    made.reserve(qty > 0 ? static_cast<size_t>(qty) : 0);
    for (int i = 0; i < qty; ++i)
        made.push_back(Spawn(templateObject, orrin::Vec3(0.0f), orrin::Quat(1, 0, 0, 0)));
    for (orrin::Node* n : made)
        if (n) Despawn(n);
}

orrin::Node* SimplePool::Spawn(orrin::Node* templateObject, const orrin::Vec3& pos, const orrin::Quat& rot) {
    if (!templateObject) return nullptr;
    Init(templateObject);
    // Init has just ensured the entry, so at() finds it.
    return Pools().at(templateObject->GetId())->Spawn(pos, rot);
}

void SimplePool::Despawn(orrin::Node* obj) {
    if (!obj) return;
    PoolMember* member = obj->GetComponent<PoolMember>();
    if (!member || !member->myPool) {
        orrin::Log::Info("Object '" + obj->GetName() + "' wasn't spawned from a pool. Destroying it instead.",
                         obj);
        orrin::Destroy(obj);
        return;
    }
    member->myPool->Despawn(obj);
}
