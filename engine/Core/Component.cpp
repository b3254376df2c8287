#include "Core/Component.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Node.h"
#include "Core/Routine.h"
#include "Core/World.h"

namespace orrin {

Component::~Component() = default;

const std::string& Component::NodeName() const {
    static const std::string empty;
    return node_ ? node_->GetName() : empty;
}

namespace {
// Whether a class overrides a hook is read from its virtual table, laid out
// by the Itanium C++ ABI that GCC and Clang use on x86: the object starts
// with a pointer to its table, and a pointer to a virtual member function
// holds one plus the function's byte offset in it. Elsewhere every hook
// counts as overridden.
#if defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__))
constexpr bool kReadsTables = true;
#else
constexpr bool kReadsTables = false;
#endif

void* const* TableOf(const void* object) {
    void* const* table;
    std::memcpy(&table, object, sizeof table);
    return table;
}

// Behaviour's own table, read while the first behaviour is being made: inside
// Behaviour's constructor the object is a Behaviour and nothing more.
void* const* g_behaviourTable = nullptr;

using Hook = void (Behaviour::*)();
Hook HookMember(Behaviour::FrameHook hook) {
    switch (hook) {
        case Behaviour::kFixedUpdateHook: return &Behaviour::OnFixedUpdate;
        case Behaviour::kUpdateHook: return &Behaviour::OnUpdate;
        case Behaviour::kLateUpdateHook: return &Behaviour::OnLateUpdate;
        default: return &Behaviour::OnGui;
    }
}
}  // namespace

Behaviour::Behaviour() {
    if (kReadsTables && !g_behaviourTable) g_behaviourTable = TableOf(this);
}

bool Behaviour::Overrides(FrameHook hook) const {
    if (!kReadsTables || !g_behaviourTable) return true;
    struct Member {
        uintptr_t ptr;
        ptrdiff_t adj;
    };
    const Hook member = HookMember(hook);
    static_assert(sizeof(member) == sizeof(Member));
    Member m;
    std::memcpy(&m, &member, sizeof m);
    if (!(m.ptr & 1) || m.adj != 0) return true;  // not laid out as expected: walk it
    const size_t slot = (m.ptr - 1) / sizeof(void*);
    return TableOf(this)[slot] != g_behaviourTable[slot];
}

Behaviour::~Behaviour() {
    if (World* w = World::Current()) {
        w->StopRoutines(this);
        w->UnregisterBehaviour(this);
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Node* node = GetNode();
    if (!node || !node->ActiveInHierarchy()) return;
    World& world = World::Get();
    if (world.Constructing()) return;
    if (enabled)
        world.ActivateBehaviour(this);
    else
        world.DeactivateBehaviour(this, false);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return World::Get().StartRoutine(this, std::move(routine)); }

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (handle) World::Get().StopRoutine(handle.id);
}

void Behaviour::StopAllRoutines() { World::Get().StopRoutines(this); }

}  // namespace orrin
