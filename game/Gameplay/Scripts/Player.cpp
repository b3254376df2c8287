/*
 * Turns upgrade levels into hose and water values, then each frame grows the hose, counts the
 * water thrown, ends the level on a dry tank and aims the nozzle at a fire ahead. OnCreate looks
 * up the thrower before computing the values, because UpdateProfile does nothing without one. Play
 * switches the thrower on and clears the dry flag, which lets OnUpdate aim again.
 */
#include "Gameplay/Scripts/Player.h"

#include <cmath>

#include "Animation/Animator.h"
#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Gameplay/Scripts/Tube.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Physics/Collider.h"
#include "Physics/Physics.h"
#include "UI/Upgrades/UpgradeButton.h"

using namespace orrin;

void Player::Describe(TypeBuilder<Player>& b) {
    b.Field("rope", &Player::rope);
    b.Field("tube", &Player::tube);
    b.Field("targetMask", &Player::targetMask);
    b.Field("pipeLength", &Player::pipeLength);
    b.Field("waterRange", &Player::waterRange);
    b.Field("waterAmount", &Player::waterAmount);
    b.Field("waterPower", &Player::waterPower);
}

void Player::OnCreate() {
    if (rope) cursor = rope->GetNode()->GetComponent<RopeCursor>();
    thrower = GetNode()->GetComponentInChildren<kestrel::WaterThrower>(true);
    UpdateProfile(UpgradeType::PipeLength);
    ThrowWaterAmount = 0;
    Earned = 0;
    playerController_ = GetNode()->GetComponentInChildren<::PlayerController>(true);
    if (playerController_) playerController_->Active = false;
}

void Player::OnEnable() {
    // Registered under this pointer so that OnDisable can take the listener off again with the
    // same pointer.
    UpgradeButton::OnUpgrade.AddListener([this](UpgradeType t) { UpdateProfile(t); }, this);
}

void Player::OnDisable() { UpgradeButton::OnUpgrade.RemoveListeners(this); }

void Player::Play() {
    if (thrower) thrower->SetEnable(true);
    OutOfWater = false;
    cheer_ = slump_ = false;
    if (playerController_) playerController_->Active = true;
}

void Player::End() {
    if (playerController_) playerController_->Active = false;
}

void Player::ShowOutcome(bool won) {
    cheer_ = won;
    // A loss with water left in the tank gets neither pose.
    slump_ = !won && OutOfWater;
    poseUntil_ = Time::unscaledTime + kPoseHold;
    UpdatePose();
}

Animator* Player::PlayerAnimator() {
    // A skin put on in the shop replaces the model and its animator.
    if (!animator_) animator_ = GetNode()->GetComponentInChildren<Animator>(true);
    return animator_.Get();
}

void Player::UpdatePose() {
    if (Time::unscaledTime >= poseUntil_) cheer_ = slump_ = false;
    Animator* a = PlayerAnimator();
    if (!a) return;
    // Each bool is compared with the animator's own value, so a newly found animator catches up
    // with the current pose and an unchanged one is not written to.
    if (a->GetBool("Victory") != cheer_) a->SetBool("Victory", cheer_);
    if (a->GetBool("OutOfWater") != slump_) a->SetBool("OutOfWater", slump_);
    const bool spraying = thrower && thrower->Throwring();
    if (a->GetBool("Spraying") != spraying) a->SetBool("Spraying", spraying);
}

// The argument is ignored: whichever upgrade was bought, all four values are worked out again from
// the stored levels.
void Player::UpdateProfile(UpgradeType) {
    if (!thrower) return;
    pipeLength = 30.0f + 5.0f * static_cast<float>(UpgradeButton::GetLevel(UpgradeType::PipeLength));
    waterRange = 9.0f + 5.0f * static_cast<float>(UpgradeButton::GetLevel(UpgradeType::WaterRange));
    waterAmount = 18.0f + 3.0f * static_cast<float>(UpgradeButton::GetLevel(UpgradeType::WaterAmount));
    waterPower = 6.0f + 0.6f * static_cast<float>(UpgradeButton::GetLevel(UpgradeType::WaterQuality));
    // The farthest fire the aim finds is the range past the nozzle and the
    // probe's radius beyond it.
    thrower->Reserve(waterRange + 3.0f);
    // The next multiple of 5 strictly above the amount.
    const float size = 5.0f * std::floor(waterAmount / 5.0f) + 5.0f;
    // With WaterAmount at level 2 the amount is 24 and the size 25; at level 4 the amount is
    // exactly 30 and the size 35, so a full tank stays below its size.
    if (tube) {
        tube->SetSize(size);
        tube->SetAmount(waterAmount);
    }
}

// Eases the nozzle by a fraction of the remaining difference, about 0.05 of it per frame at 60
// frames a second. The caller must have checked thrower.
void Player::TurnNozzle(const Vec3& towards) {
    Node* nozzle = thrower->GetNode();
    const float k = Math::Clamp01(3.0f * Time::deltaTime);
    const Vec3 f = nozzle->Forward();
    const Vec3 blended = f + (towards - f) * k;
    // Nearly opposite directions can cancel out in the blend; the nozzle then keeps its old
    // direction, as a zero vector gives none.
    if (glm::length(blended) > Math::kEpsilonNormal) nozzle->SetForward(blended);
}

void Player::OnUpdate() {
    UpdatePose();
    if (!thrower) return;
    const float dt = Time::deltaTime;
    // The hose grows to its length, never shrinks.
    if (rope && rope->RestLength() < pipeLength) {
        const float next = Math::MoveTowards(rope->RestLength(), pipeLength, 10.0f * dt);
        if (cursor) cursor->ChangeLength(next);
        else rope->SetRestLength(next);
    }
    if (thrower->Throwring()) {
        if (tube) tube->ReleaseWater();
        ThrowWaterAmount += dt * waterPower;
    }
    // A dry tank comes before the aim: a last fire going out in the same
    // frame does not save the level.
    if (!OutOfWater && tube && tube->Amount() <= 0.03f) {
        // Set before the level is ended, because ShowOutcome reads it to choose the slump, and so
        // that this branch does not run again until Play clears it.
        OutOfWater = true;
        thrower->SetEnable(false);
        if (Gameplay::Instance) Gameplay::Instance->End();
        else ShowOutcome(false);
        return;
    }
    Node* body = playerController_ ? playerController_->GetNode() : GetNode();
    const Vec3 bodyForward = body->Forward();
    if (!OutOfWater) {
        Node* nozzle = thrower->GetNode();
        // Starts one unit behind the nozzle. With both facing the same way and a range of 9, the
        // sphere's centre ends 8 past the nozzle and its edge 9.5.
        const Vec3 origin = nozzle->Position() - Math::Normalize(GetNode()->Forward());
        // Cleared before each cast, so a miss does not leave the previous frame's target behind.
        iTarget = nullptr;
        if (Physics::SphereCast(origin, 1.5f, bodyForward, hit, waterRange, targetMask)) {
            if (hit.collider) iTarget = hit.collider->GetNode()->GetComponent<kestrel::ITarget>();
            if (iTarget && !iTarget->EmptyFire()) {
                Node* target = iTarget->go();
                TurnNozzle(Math::Normalize(target->Position() - nozzle->Position()));
                thrower->Throw(target, waterPower);
                return;
            }
        }
    }
    // Reached with a dry tank, nothing hit, or a target already out: the nozzle swings back to
    // where the body faces.
    TurnNozzle(bodyForward);
}
