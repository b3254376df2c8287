/*
 * Gathers the body, its animator, the nozzle and the level's targets once, then picks a burning
 * target and turns the nozzle and body towards it every active frame. Init must have run before
 * the search can find anything, since GetNearestTarget reads the list it fills. OnStartGame and
 * OnEndGame switch the aiming on and off through Active.
 */
#include "Gameplay/Character/CharacterBase.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Gameplay/Character/CustomCharacter.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Kits/RootMotionController.h"

using namespace orrin;

namespace {
constexpr float kAimReach = 50.0f;
constexpr float kAimTurnRate = 3.0f;
}  // namespace

void CharacterBase::OnCreate() {
    targets_.reserve(2);
    availble.reserve(2);
    Init();
}

void CharacterBase::Init() {
    // A second Init would append the same targets again, so only the first one does any work.
    if (initialized_) return;
    Node* self = GetNode();
    // Inactive parts count: a part switched off now may be switched on later.
    character = self->GetComponentInChildren<CustomCharacter>(true);
    animator = character ? character->GetNode()->GetComponentInChildren<Animator>(true) : nullptr;
    // The colleague stands among the level's fires: its parent holds them.
    Node* level = self->GetParent();
    if (!level) {
        Log::Warning(
            "CharacterBase on '" + NodeName() + "' has no parent; it looks for targets under itself only",
            this);
        level = self;
    }
    for (kestrel::ITarget* t : level->GetComponentsInChildren<kestrel::ITarget>()) targets_.emplace_back(t);
    // Room for the case that every target burns, so the search in each frame need not allocate.
    availble.reserve(targets_.size());
    thrower = self->GetComponentInChildren<kestrel::WaterThrower>(true);
    initialized_ = true;
}

Vec3 CharacterBase::CharacterPosition() const {
    if (CustomCharacter* c = character.Get()) return c->GetPosition();
    return GetNode()->Position();
}

kestrel::ITarget* CharacterBase::GetNearestTarget(float minDistance) {
    if (targets_.empty()) return nullptr;
    // Reused rather than rebuilt: this runs every frame.
    availble.clear();
    for (const auto& ref : targets_)
        if (kestrel::ITarget* t = ref.Get(); t && !t->EmptyFire()) availble.push_back(t);
    if (availble.empty()) return nullptr;
    const Vec3 from = CharacterPosition();
    kestrel::ITarget* candidate = nullptr;
    for (size_t i = 0; i < availble.size(); ++i) {
        _distance = glm::distance(availble[i]->Position(), from);
        // Strictly nearer only: of two at the same distance the earlier stays.
        if (i == 0 || _distance < nearestDistance) {
            nearestDistance = _distance;
            // The limit is tested on the nearest fire alone. With a limit of 50, fires at 60 and
            // 40 give the second one; fires at 60 and 70 give none, as 70 never replaces 60.
            candidate = _distance <= minDistance ? availble[i] : nullptr;
        }
    }
    return candidate;
}

void CharacterBase::OnUpdate() {
    if (!Active) return;
    kestrel::ITarget* focus = GetNearestTarget(kAimReach);
    focusTarget_ = focus;
    CustomCharacter* body = character.Get();
    Node* nozzle = thrower ? thrower->GetNode() : nullptr;
    if (focus) {
        if (body) body->target = focus->go();
        const float n = Math::Clamp01(Math::PerlinNoise(0.0f, Time::time));
        // Noise 0 gives direction A and 1 gives B; with the default ends, 0.5 adds (0, 0.05, 0).
        targetPosition =
            focus->Position() + noiseSprayDirectionA + (noiseSprayDirectionB - noiseSprayDirectionA) * n;
        if (nozzle) {
            const Vec3 towards = Math::Normalize(targetPosition - nozzle->Position());
            // A frame of 0.02 s closes 6 % of the gap. The clamp keeps a frame longer than a third
            // of a second from swinging past the aim.
            const float k = Math::Clamp01(kAimTurnRate * Time::deltaTime);
            const Vec3 f = nozzle->Forward();
            const Vec3 blended = f + (towards - f) * k;
            // Opposite directions can cancel out halfway, and a vector of no length gives the
            // nozzle no direction; it then keeps its old one for this frame.
            if (glm::length(blended) > Math::kEpsilonNormal) nozzle->SetForward(blended);
        }
    } else {
        if (body) body->target = nullptr;
        if (nozzle) nozzle->SetForward(body ? body->GetForwardVector() : GetNode()->Forward());
    }
}

void CharacterBase::OnStartGame() {
    Active = true;
    if (CustomCharacter* c = character.Get()) c->EnableInputAction();
}

void CharacterBase::OnEndGame() {
    if (CustomCharacter* c = character.Get()) c->SetMovementMode(MovementMode::Custom, 0);
    if (Animator* a = animator.Get()) {
        a->SetBool("Victory", true);
        a->SetFloat("Velocity", 0);
    }
    // From here on OnUpdate returns at once, so the focus and the body's target stay as the last
    // active frame left them.
    Active = false;
}

void CharacterBase::Validate() {
    character = GetNode()->GetComponentInChildren<CustomCharacter>(true);
    animator = character ? character->GetNode()->GetComponentInChildren<Animator>(true) : nullptr;
    if (!character) {
        Log::Error("Not contains Character", this);
        return;
    }
    if (Animator* a = animator.Get(); a && !a->GetNode()->GetComponent<RootMotionController>())
        a->GetNode()->AddComponent<RootMotionController>();
}
