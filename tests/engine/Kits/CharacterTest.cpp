/*
 * Drives a character through a headless engine by holding a gamepad stick and stepping frames,
 * then reads back its movement direction, position, velocity, yaw and movement mode. Input tests
 * build their hero with Make, aim it with Stick and, where steering depends on the view, give it a
 * Camera node. The stick is set once and then many frames run, so the tests count on its value
 * holding until the next Stick call. Tests of overridden slots and of root motion build their own
 * nodes and use no stick. Times are counted in frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include "Input/InputSystem.h"
#include "Kits/Character.h"
#include "Kits/RootMotionController.h"
#include "Physics/BoxCollider.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// World yaw in degrees. A heading a hair below zero can come back as nearly 360, so a test that
// expects 0 has to fold the value first.
float Yaw(const Node* n) {
    return Math::EulerAngles(n->Rotation()).y;
}

class CharacterTest : public HeadlessTest {
protected:
    // The node is inactive while the component is added, so the input actions and rotation mode
    // are in place when it wakes. Whatever a test sets on the returned hero, such as rotationRate
    // or groundMask, comes after activation but before the next frame.
    Character* Make(RotationMode mode = RotationMode::OrientToMovement) {
        Node* n = MakeNode("Hero");
        n->SetActive(false);  // fields first, as a scene file sets them
        auto* c = n->AddComponent<Character>();
        c->inputActions = "Input/PlayerInput";
        c->rotationMode = mode;
        n->SetActive(true);
        return c;
    }
    // The default pitch tilts the camera on purpose: the direction tests then show that the tilt
    // neither adds a vertical part nor shortens the horizontal one.
    Node* Camera(float yawDegrees, float pitchDegrees = 30) {
        Node* cam = MakeNode("Camera");
        cam->SetEulerAngles({pitchDegrees, yawDegrees, 0});
        return cam;
    }
    void Stick(Vec2 v) { engine->GetSystem<InputSystem>().SetGamepadStick(v); }
};

// The expected direction must have unit length, because the test also compares it by dot product
// with the normalized path walked.
struct CameraCase {
    const char* name;
    float cameraYaw;  // no camera when NaN
    Vec2 stick;
    Vec3 expected;
};

class CameraRelative : public CharacterTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraRelative, InputIsTakenInTheCameraView) {
    const CameraCase& c = GetParam();
    Character* hero = Make();
    if (!std::isnan(c.cameraYaw)) hero->cameraTransform = Camera(c.cameraYaw);
    Stick(c.stick);
    // One frame brings the stick to the action, so the direction is read after a second one.
    Frames(2);
    const Vec3 d = hero->GetMovementDirection();
    EXPECT_NEAR(d.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    EXPECT_NEAR(d.z, c.expected.z, 1e-4f);
    // And the hero walks that way.
    const Vec3 from = hero->GetPosition();
    Frames(30);
    // A cosine above 0.99 allows about 8 degrees between the path walked and the expected
    // direction.
    EXPECT_GT(glm::dot(Math::Normalize(hero->GetPosition() - from), c.expected), 0.99f);
}

// With no camera the stick maps to world axes, up being +z. A camera at yaw 90 looks along +x, so
// up gives (1, 0, 0) and right gives (0, 0, -1). The diagonal stick already has length 1, so it
// comes through unscaled.
INSTANTIATE_TEST_SUITE_P(Kits, CameraRelative,
                         ::testing::Values(CameraCase{"NoCamera", NAN, {0, 1}, {0, 0, 1}},
                                           CameraCase{"CameraAlongX", 90, {0, 1}, {1, 0, 0}},
                                           CameraCase{"RightOfCameraAlongX", 90, {1, 0}, {0, 0, -1}},
                                           CameraCase{"CameraBehindLooksBack", 180, {0, 1}, {0, 0, -1}},
                                           CameraCase{"Diagonal", 0, {0.6f, 0.8f}, {0.6f, 0, 0.8f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, OrientToMovementTurnsAtTheRotationRate) {
    Character* hero = Make();
    hero->rotationRate = 90;
    Stick({1, 0});  // a quarter turn to the right
    Frame();        // input reaches the action
    // Measured from here and not from zero, since the frame above may already have turned the hero
    // by one step of 90 / 60 = 1.5 degrees.
    const float start = Yaw(hero->GetNode());
    Frames(30);  // half a second: 45 degrees at most
    EXPECT_NEAR(Yaw(hero->GetNode()) - start, 45.0f, 2.0f);
    // In all 91 frames the rate would allow about 136 degrees, so ending at 90 shows that the turn
    // stops at its target.
    Frames(60);
    EXPECT_NEAR(Yaw(hero->GetNode()), 90.0f, 0.5f);
}

struct ModeCase {
    const char* name;
    RotationMode rotation;
    float expectedYaw;  // after a second, facing back at first, with the stick right and the camera along -x
};

class RotationModes : public CharacterTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RotationModes, DecideWhatTheHeroFaces) {
    Character* hero = Make(GetParam().rotation);
    // Start, movement and camera give three different yaws, 180, 0 and 270, so the final yaw tells
    // which one the mode followed.
    hero->GetNode()->SetEulerAngles({0, 180, 0});
    hero->cameraTransform = Camera(270);
    Stick({1, 0});  // right of a camera looking along -x: +z
    Frames(60);
    float yaw = Yaw(hero->GetNode());
    // Folds a yaw such as 359.9 to -0.1, which then passes as 0.
    if (yaw > 359.5f) yaw -= 360;
    EXPECT_NEAR(yaw, GetParam().expectedYaw, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Kits, RotationModes,
                         ::testing::Values(ModeCase{"None", RotationMode::None, 180},
                                           ModeCase{"OrientToMovement", RotationMode::OrientToMovement, 0},
                                           ModeCase{"OrientToCamera",
                                                    RotationMode::OrientToCameraViewDirection, 270},
                                           ModeCase{"Custom", RotationMode::Custom, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, CustomModeZeroStandsStillAndNoneFreezesEverything) {
    Character* hero = Make();
    Stick({1, 0});
    Frames(10);
    // The hero is moving at this point. The exact comparisons below therefore demand that its
    // speed is dropped at once, with no braking distance.
    hero->SetMovementMode(MovementMode::Custom, 0);
    EXPECT_TRUE(hero->IsStandingStill());
    const Vec3 at = hero->GetPosition();
    Frames(30);
    EXPECT_EQ(hero->GetPosition(), at);
    EXPECT_EQ(hero->GetVelocity(), Vec3(0.0f));
    EXPECT_NEAR(Yaw(hero->GetNode()), 90.0f, 0.5f);  // it still turns

    // The stick is reversed so that a hero still able to turn would leave yaw 90 and fail the
    // check.
    hero->SetMovementMode(MovementMode::None);
    Stick({-1, 0});
    Frames(30);
    EXPECT_EQ(hero->GetPosition(), at);
    EXPECT_NEAR(Yaw(hero->GetNode()), 90.0f, 0.5f);

    // The stick is still held left, so walking resumes without new input and x falls below the
    // frozen position.
    hero->SetMovementMode(MovementMode::Walking);
    Frames(30);
    EXPECT_LT(hero->GetPosition().x, at.x);
}

struct SpeedCase {
    const char* name;
    bool sprint, crouch;
    float expected;
};

class Speeds : public CharacterTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Speeds, TopSpeedFollowsSprintAndCrouch) {
    Character* hero = Make();
    if (GetParam().sprint) hero->Sprint();
    if (GetParam().crouch) hero->Crouch();
    Stick({0, 1});
    // A full second leaves time to accelerate, so the speed read is the settled one.
    Frames(60);
    EXPECT_NEAR(glm::length(hero->GetVelocity()), GetParam().expected, 1e-3f);
}

// The factors multiply: sprinting is 5 x 1.5 = 7.5, crouching 5 x 0.5 = 2.5, and both together 5 x
// 1.5 x 0.5 = 3.75.
INSTANTIATE_TEST_SUITE_P(Kits, Speeds,
                         ::testing::Values(SpeedCase{"Walk", false, false, 5.0f},
                                           SpeedCase{"Sprint", true, false, 7.5f},
                                           SpeedCase{"Crouch", false, true, 2.5f},
                                           SpeedCase{"SprintCrouched", true, true, 3.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, FallsOffALedgeAndLandsOnTheGround) {
    constexpr int kGround = 3;
    // The position is the centre of the box, so its top lies half the height above it: -0.5 + 0.5
    // = 0 for the ground, and the ledge ends at x = 2.
    auto floor = [&](const char* name, const Vec3& at, const Vec3& size) {
        Node* n = MakeNode(name);
        n->SetPosition(at);
        n->SetLayer(kGround);
        n->AddComponent<BoxCollider>()->SetSize(size);
    };
    floor("Ground", {0, -0.5f, 0}, {40, 1, 40});
    floor("Ledge", {0, 1.5f, 0}, {4, 1, 4});  // top at 2
    Character* hero = Make();
    hero->groundMask = LayerMask::Of({kGround});
    hero->GetNode()->SetPosition({0, 2, 0});
    Frame();
    EXPECT_TRUE(hero->IsOnGround());
    Stick({1, 0});
    bool fell = false;
    // Stays at 0 unless a falling frame is seen, so the check below -3 needs a fall that builds up
    // speed, not a snap down to the ground.
    float lowest = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        if (hero->GetMovementMode() == MovementMode::Falling) {
            fell = true;
            lowest = std::min(lowest, hero->GetVelocity().y);
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_LT(lowest, -3.0f);
    EXPECT_TRUE(hero->IsOnGround());
    EXPECT_NEAR(hero->GetPosition().y, 0.0f, 1e-3f);
    EXPECT_GT(hero->GetPosition().x, 2.0f);
}

// A game character that reads its own input, and counts the kit's calls.
class Scripted : public Character {
public:
    int turns = 0;
    void HandleInput() override { SetMovementDirection({0, 0, 1}); }
    // Only counts and never turns the node, which is why the yaw can be compared with exactly 0
    // later.
    void UpdateRotation(float) override { ++turns; }
};

TEST_F(CharacterTest, TheKitCallsTheOverriddenSlotsEveryFrameInputFirst) {
    auto* hero = MakeNode("Scripted")->AddComponent<Scripted>();
    Frame();
    EXPECT_GT(hero->GetPosition().z, 0.0f);  // moved in the frame its input came in
    Frames(9);
    // One call in the single frame and nine after it: exactly one a frame.
    EXPECT_EQ(hero->turns, 10);
    EXPECT_EQ(Yaw(hero->GetNode()), 0.0f);
}

// Moves its node forward every frame, as a stepping animation would.
class Stepper : public Behaviour {
public:
    // A fixed step per frame, without delta time, so the distance after a number of frames is
    // exact.
    void OnUpdate() override { GetNode()->SetLocalPosition(GetNode()->LocalPosition() + Vec3(0, 0, 0.1f)); }
};

TEST_F(CharacterTest, RootMotionMovesTheCharacterNotTheModel) {
    Node* root = MakeNode("Hero");
    // Turned so that the model's local +z is world +x; motion applied without the root's rotation
    // would show up on the wrong axis.
    root->SetEulerAngles({0, 90, 0});
    Node* model = MakeNode("Model", root);
    model->SetLocalPosition({0, 0, 0});
    model->AddComponent<Stepper>();
    model->AddComponent<RootMotionController>();
    auto* hero = root->AddComponent<Character>();
    hero->useRootMotion = true;
    Frames(10);
    EXPECT_NEAR(root->Position().x, 1.0f, 1e-4f);  // the model's forward is the hero's, along +x
    // Ten steps of 0.1 have gone to the root. The model must be back at its origin, or the motion
    // would count twice.
    EXPECT_LT(glm::length(model->LocalPosition()), 1e-6f);
    EXPECT_NEAR(hero->GetVelocity().x, 0.1f * 60, 1e-2f);
}

}  // namespace
}  // namespace orrin::test
