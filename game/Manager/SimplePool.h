#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

// One stack of inactive copies per template object. Copies stay in the scene
// they were made in and go with it; their stack entries then read as
// destroyed and are passed over.
class SimplePool {
public:
    static constexpr int DEFAULT_POOL_SIZE = 3;

    class Pool {
    public:
        Pool(orrin::Node* templateObject, int initialQty);

        int32_t nextId = 1;                             // numbers the copies: "Smoke (1)", "Smoke (2)", ...
        std::vector<orrin::Ref<orrin::Node>> inactive;  // a stack: the back is the top
        orrin::Ref<orrin::Node> template_;

        orrin::Node* Spawn(const orrin::Vec3& pos, const orrin::Quat& rot);
        void Despawn(orrin::Node* obj);
    };

    // On every copy a pool makes.
    class PoolMember : public orrin::Behaviour {
    public:
        Pool* myPool = nullptr;

        const char* TypeName() const override { return "PoolMember"; }
        static void Describe(orrin::TypeBuilder<PoolMember>&) {}
    };

    static void Init(orrin::Node* templateObject = nullptr, int qty = DEFAULT_POOL_SIZE);
    // Makes `qty` copies now and puts them back, so later spawns reuse them.
    static void Preload(orrin::Node* templateObject, int qty = 1);
    static orrin::Node* Spawn(orrin::Node* templateObject, const orrin::Vec3& pos, const orrin::Quat& rot);
    // Back to its pool, or destroyed when it did not come from one.
    static void Despawn(orrin::Node* obj);

private:
    // Keyed by object id: ids are never reused, addresses may be.
    using Table = std::unordered_map<uint64_t, std::unique_ptr<Pool>>;
    static Table& Pools();
};
