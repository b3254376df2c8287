#pragma once
#include <memory>
#include <string>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

class Animator;
class InputAction;
class InputActionAsset;
class RootMotionController;

// What the character turns to face.
enum class RotationMode {
    None,                         // keeps its facing
    OrientToMovement,             // turns to its movement direction
    OrientToCameraViewDirection,  // turns to the camera's flat forward
    Custom,                       // only what a derived UpdateRotation does
};

// How the character moves. Custom mode 0 is the kit's "no movement": the
// character stands where it is but still turns and reads input.
enum class MovementMode {
    None,  // disabled: no movement, no turning
    Walking,
    Falling,
    Custom,
};

// The kit's character: each frame it reads its input (HandleInput), moves
// along its movement direction (Move) and turns (UpdateRotation). The base
// moves its node over flat ground by itself; derived characters (the
// navigation-agent character) move some other way. The slots are virtual so
// a game character can change them.
class Character : public Behaviour {
public:
    // Scene settings.
    float maxWalkSpeed = 5.0f;
    float sprintSpeedMultiplier = 1.5f;
    float crouchSpeedMultiplier = 0.5f;
    float maxAcceleration = 20.0f;
    float brakingDeceleration = 20.0f;
    float rotationRate = 540.0f;  // degrees per second
    RotationMode rotationMode = RotationMode::OrientToMovement;
    MovementMode startingMovementMode = MovementMode::Walking;
    float gravityScale = 1.0f;
    // Layers the character stands on while walking; with none it never falls.
    LayerMask groundMask{0};
    std::string inputActions;   // resource path of the input-actions asset
    Ref<Node> cameraTransform;  // movement input is taken relative to its view when set
    bool useRootMotion = false;

    const char* TypeName() const override { return "Character"; }

    // Movement direction: a world vector of length up to 1 that the character
    // moves along, set by input handling or by code.
    const Vec3& GetMovementDirection() const { return movementDirection_; }
    void SetMovementDirection(const Vec3& direction);
    // The movement action's current value (zero without one).
    Vec2 GetMovementInput() const;
    InputActionAsset* GetInputActions() const { return actions_.get(); }
    InputAction* GetMovementInputAction() const { return movementInputAction_; }

    void Sprint() { sprinting_ = true; }
    void StopSprinting() { sprinting_ = false; }
    bool IsSprinting() const { return sprinting_; }
    void Crouch() { crouching_ = true; }
    void StopCrouching() { crouching_ = false; }
    bool IsCrouching() const { return crouching_; }
    // Top speed now: walking, sprinting or crouched.
    float GetMaxSpeed() const;

    MovementMode GetMovementMode() const { return movementMode_; }
    int GetCustomMovementMode() const { return customMovementMode_; }
    void SetMovementMode(MovementMode mode, int customMode = 0);
    bool IsDisabled() const { return movementMode_ == MovementMode::None; }
    // Custom mode 0.
    bool IsStandingStill() const { return movementMode_ == MovementMode::Custom && customMovementMode_ == 0; }
    virtual bool IsOnGround() const { return movementMode_ == MovementMode::Walking; }
    virtual Vec3 GetVelocity() const { return velocity_; }

    Vec3 GetPosition() const;
    Vec3 GetUpVector() const;
    Vec3 GetForwardVector() const;
    // First animator on the character's node or below.
    Animator* GetAnimator() const;
    RootMotionController* GetRootMotionController() const;

    // Turns towards a world direction (flattened on the character's up) at
    // the rotation rate.
    void RotateTowards(const Vec3& direction, float deltaTime);
    // `v` taken as (right, up, forward) in `frame`'s view; `planar` keeps the
    // view's forward flat on the ground.
    static Vec3 RelativeTo(const Vec3& v, const Node* frame, bool planar = true);

    // Slots a game character may override: reading input into the movement
    // direction, and turning.
    virtual void HandleInput();
    virtual void UpdateRotation(float deltaTime);

    static void Describe(TypeBuilder<Character>& b);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

protected:
    // Set-up, once, when the component is created: finds the movement action.
    virtual void OnSetup();
    // One frame of movement along the movement direction; also stops the
    // character while it is disabled or standing still.
    virtual void Move(float deltaTime);

    Vec3 velocity_{0.0f};

private:
    void WalkOnGround(float dt);
    void ApplyRootMotion();

    Vec3 movementDirection_{0.0f};
    MovementMode movementMode_ = MovementMode::Walking;
    int customMovementMode_ = 0;
    bool sprinting_ = false;
    bool crouching_ = false;
    std::shared_ptr<InputActionAsset> actions_;
    InputAction* movementInputAction_ = nullptr;
};

}  // namespace orrin
