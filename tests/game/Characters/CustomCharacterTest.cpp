/*
 * Checks the colleague's body on a real navigation mesh, then the component that feeds a walking
 * character's movement to its animator. The body takes its direction from the stick, a timed push
 * or a path, and the tests set these against each other and against the state of the level
 * controller. Facing is tested apart from movement, since a target may turn the body away from
 * where it walks. The second fixture needs no level: it sets a movement direction by hand, lets
 * time pass and reads the animator's parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Animation/Animator.h"
#include "CharacterScene.h"
#include "Core/Time.h"
#include "Gameplay/Character/CustomCharacter.h"
#include "Gameplay/Character/StrafeCharacterAnimator.h"
#include "Input/InputSystem.h"
#include "Navigation/NavAgent.h"

namespace orrin::test {
namespace {

// The colleague's body standing on the middle of a 30 x 30 navigation mesh
// (or, with `Off`, far off it), reading the gamepad stick.
class CustomCharacterTest : public CharacterTest {
protected:
    void SetUp() override { MakeLevel(true); }

    // The input asset has to be named before the node becomes active, which is why it is switched
    // on last. The extra frame lets the body and its agent start up before a test asks anything of
    // them. The body is not a child of the level node.
    void MakeBody(const Vec3& at = Vec3(0.0f)) {
        Node* n = MakeNode("Colleague");
        n->SetActive(false);
        n->SetPosition(at);
        body = n->AddComponent<CustomCharacter>();
        body->inputActions = "Input/PlayerInput";
        n->SetActive(true);
        Frame();
    }
    // The stick's x becomes world x and its y world z: {1, 0} gives the direction (1, 0, 0), and
    // {0, 1} walks along +z.
    void Stick(Vec2 v) { engine->GetSystem<InputSystem>().SetGamepadStick(v); }

    CustomCharacter* body = nullptr;
};

struct StateCase {
    const char* name;
    std::optional<GameState> state;  // none: no level controller at all
    bool inputApplies;
};

class InputByStateTest : public CustomCharacterTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(InputByStateTest, InputIsReadOnlyWhilePlayingOrWithoutALevel) {
    MakeBody();
    // An empty state leaves the level controller out altogether, which must count as permission to
    // read input, just as Play does.
    if (GetParam().state) FakeGameplay(*GetParam().state);
    // Differs from the stick's (1, 0, 0) in both axis and length, so a direction left alone cannot
    // be mistaken for one that was read.
    const Vec3 kept(0, 0, 0.5f);
    body->SetMovementDirection(kept);
    Stick({1, 0});
    Frames(2);
    ExpectVecNear(body->GetMovementDirection(), GetParam().inputApplies ? Vec3(1, 0, 0) : kept, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputByStateTest,
                         ::testing::Values(StateCase{"NoLevelController", std::nullopt, true},
                                           StateCase{"WarmUp", GameState::WarmUp, false},
                                           StateCase{"Play", GameState::Play, true},
                                           StateCase{"End", GameState::End, false}),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CustomCharacterTest, APushOfNoDurationChangesNothing) {
    MakeBody();
    FakeGameplay(GameState::Play);
    // Zero and negative durations are both refused outright: no sprint, no stored direction or
    // duration, and the direction set just before survives.
    for (float duration : {0.0f, -1.0f}) {
        body->SetMovementDirection({0, 0, 0.3f});
        body->Push({1, 0, 0}, duration);
        EXPECT_FALSE(body->IsSprinting()) << duration;
        EXPECT_FALSE(body->Pushing()) << duration;
        EXPECT_EQ(body->pushDuration, 0.0f) << duration;
        EXPECT_EQ(body->pushDirection, Vec3(0.0f)) << duration;
        ExpectVecNear(body->GetMovementDirection(), {0, 0, 0.3f}, 1e-6f);
    }
}

TEST_F(CustomCharacterTest, APushOverridesTheInputForItsDurationOfRealTime) {
    MakeBody();
    FakeGameplay(GameState::Play);
    Stick({1, 0});
    Frame();
    // The game clock stands still: only real time can end the push.
    Time::timeScale = 0;
    const float gameTime = Time::time;
    // At 60 frames a second the push is checked for 27 frames, up to 0.45 s, and found over after
    // 33, at 0.55 s. The margin on both sides of 0.5 s keeps the test clear of the exact frame on
    // which it ends. The stick is held throughout, so its direction must come back without a new
    // input.
    body->Push({0, 0, 1}, 0.5f);
    EXPECT_TRUE(body->IsSprinting());
    for (int i = 0; i < 27; ++i) {  // 0.45 s
        Frame();
        ASSERT_TRUE(body->Pushing()) << "frame " << i;
        ExpectVecNear(body->GetMovementDirection(), {0, 0, 1}, 1e-6f, "during the push");
    }
    Frames(6);  // past 0.5 s
    EXPECT_FALSE(body->Pushing());
    EXPECT_EQ(Time::time, gameTime);
    ExpectVecNear(body->GetMovementDirection(), {1, 0, 0}, 1e-5f, "after the push");
}

TEST_F(CustomCharacterTest, APushSetsTheDirectionEvenOutsidePlay) {
    MakeBody();
    FakeGameplay(GameState::WarmUp);
    // WarmUp blocks the stick, as the table above shows, but must not block a push.
    body->Push({-1, 0, 0}, 1.0f);
    Frame();
    ExpectVecNear(body->GetMovementDirection(), {-1, 0, 0}, 1e-6f);
}

struct MoveCase {
    const char* name;
    Vec3 offset;
    bool requested;
};

class MoveRequestTest : public CustomCharacterTest, public ::testing::WithParamInterface<MoveCase> {};

// With a stopping distance of 1, an offset of 0.95 is dropped and one of 1.05 starts a path. Only
// the flat distance counts: (0.6, 5, 0) is 0.6 away on the ground and ignored, although its full
// length is about 5.02 or more.
TEST_P(MoveRequestTest, MoveRequestsInsideTheStoppingDistanceAreIgnored) {
    MakeBody();
    body->stoppingDistance = 1.0f;
    // Off the mesh no path is requested at all, so without this check the cases that expect none
    // would pass for the wrong reason.
    ASSERT_TRUE(body->GetAgent()->IsOnNavMesh());
    body->MoveToLocation(body->GetPosition() + GetParam().offset);
    EXPECT_EQ(body->IsPathFollowing(), GetParam().requested);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveRequestTest,
                         ::testing::Values(MoveCase{"Inside", {0.95f, 0, 0}, false},
                                           MoveCase{"JustOutside", {0, 0, 1.05f}, true},
                                           MoveCase{"HeightDoesNotCount", {0.6f, 5, 0}, false},
                                           MoveCase{"FarAway", {6, 0, 8}, true}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CustomCharacterTest, OffTheMeshNoPathIsAskedForOrDropped) {
    // The floor ends 15 from the origin, so a body at 100, 100 has no mesh beneath it.
    MakeBody({100, 0, 100});
    ASSERT_FALSE(body->GetAgent()->IsOnNavMesh());
    // Drops whatever was logged while the body started up off the mesh, so the last check sees
    // only the two calls below.
    log.Clear();
    body->MoveToLocation({106, 0, 100});
    EXPECT_FALSE(body->IsPathFollowing());
    // A direction other than zero, to show that StopMovement still clears the movement when there
    // is no path to drop.
    body->SetMovementDirection({0, 0, 1});
    body->StopMovement();
    EXPECT_EQ(body->GetMovementDirection(), Vec3(0.0f));
    // The agent was never asked, so it never complained of a lost request.
    EXPECT_FALSE(log.ContainsSubstring("ignored"));
}

TEST_F(CustomCharacterTest, StopMovementOnTheMeshDropsThePath) {
    MakeBody();
    body->MoveToLocation({10, 0, 0});
    ASSERT_TRUE(body->IsPathFollowing());
    // Stops the body on its way: the goal is 10 off, and ten frames are far too few to arrive.
    Frames(10);
    body->StopMovement();
    EXPECT_FALSE(body->IsPathFollowing());
    EXPECT_EQ(body->GetMovementDirection(), Vec3(0.0f));
}

TEST_F(CustomCharacterTest, ATargetIsFacedInsteadOfTheMovementDirection) {
    MakeBody();
    FakeGameplay(GameState::Play);
    Node* fire = MakeNode("Fire");
    fire->SetPosition({-10, 3, 0});
    body->target = fire;
    Stick({0, 1});  // walks along +z
    Frames(60);
    EXPECT_GT(body->GetMovementDirection().z, 0.9f);
    // Worked out from the body's present position, because it has been walking along +z for a
    // second. The height is removed since the fire hangs at 3 and the body is expected to turn
    // only about the vertical axis.
    Vec3 toFire = fire->Position() - body->GetPosition();
    toFire.y = 0;
    EXPECT_GT(glm::dot(body->GetForwardVector(), Math::Normalize(toFire)), 0.99f);

    // Without a target the kit turns it to its movement again.
    body->target = nullptr;
    Frames(60);
    EXPECT_GT(glm::dot(body->GetForwardVector(), Vec3(0, 0, 1)), 0.99f);
}

// The fire lies at a right angle to the starting direction, +z, so even a slight turn would show:
// 0.9999 allows less than one degree. The rotation mode is restored before the movement mode is
// switched off, so each condition is tested alone.
TEST_F(CustomCharacterTest, NoTurningToATargetWithoutRotationOrWhileDisabled) {
    MakeBody();
    FakeGameplay(GameState::Play);
    Node* fire = MakeNode("Fire");
    fire->SetPosition({10, 0, 0});
    body->target = fire;
    body->rotationMode = RotationMode::None;
    Frames(30);
    EXPECT_GT(glm::dot(body->GetForwardVector(), Vec3(0, 0, 1)), 0.9999f);
    body->rotationMode = RotationMode::OrientToMovement;
    body->SetMovementMode(MovementMode::None);
    Frames(30);
    EXPECT_GT(glm::dot(body->GetForwardVector(), Vec3(0, 0, 1)), 0.9999f);
}

}  // namespace
}  // namespace orrin::test

namespace orrin::test {
namespace {

// A kit character facing +z that keeps its facing, its model under it.
class StrafeAnimatorTest : public GameTest {
protected:
    // The strafe component sits on the model and has to find the character on the node above. With
    // `withCharacter` false that search comes up empty and `walker` stays null. Rotation is off so
    // that the facing stays +z and a sideways move remains sideways.
    void Make(bool withCharacter = true) {
        Node* n = MakeNode("Walker");
        n->SetActive(false);
        if (withCharacter) {
            walker = n->AddComponent<Character>();
            walker->rotationMode = RotationMode::None;
        }
        Node* model = MakeNode("Model", n);
        animator = model->AddComponent<Animator>();
        animator->controller = "Animation/Firefighter";
        strafe = model->AddComponent<StrafeCharacterAnimator>();
        n->SetActive(true);
    }
    Character* walker = nullptr;
    Animator* animator = nullptr;
    StrafeCharacterAnimator* strafe = nullptr;
};

TEST_F(StrafeAnimatorTest, TheMovementBecomesSpeedTurnAndLegParameters) {
    Make();
    struct Case {
        Vec3 move;
        float direction, leg;
    };
    // Velocity is the length of the movement, 0.6 in the last case, while Direction depends only
    // on its side: 0.5 for right and -0.5 for left at either length. JumpLeg is compared without
    // its sign, with size 1 straight ahead and 0 sideways.
    for (const Case& c :
         {Case{{0, 0, 1}, 0.0f, 1.0f}, Case{{1, 0, 0}, 0.5f, 0.0f}, Case{{-0.6f, 0, 0}, -0.5f, 0.0f}}) {
        walker->SetMovementDirection(c.move);
        // The cases share one character, so each needs time to move the parameters away from the
        // previous case's values.
        RunFor(4.0f);
        EXPECT_NEAR(animator->GetFloat("Velocity"), glm::length(c.move), 0.01f);
        EXPECT_NEAR(animator->GetFloat("Direction"), c.direction, 0.01f);
        EXPECT_NEAR(std::fabs(animator->GetFloat("JumpLeg")), c.leg, 1e-5f);
        EXPECT_TRUE(animator->GetBool("OnGround"));
    }
    walker->Crouch();
    Frame();
    EXPECT_TRUE(animator->GetBool("Crouch"));
    EXPECT_EQ(strafe->animator.Get(), animator);
}

TEST_F(StrafeAnimatorTest, WithoutACharacterAboveItDoesNothing) {
    Make(false);
    // A value set by hand that any write from the component would disturb; it must still be
    // exactly 0.4 after ten frames.
    animator->SetFloat("Velocity", 0.4f);
    Frames(10);
    EXPECT_TRUE(strafe->_isCharacterNull);
    EXPECT_EQ(strafe->animator.Get(), nullptr);
    EXPECT_EQ(animator->GetFloat("Velocity"), 0.4f);
}

}  // namespace
}  // namespace orrin::test
