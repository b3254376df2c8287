/*
 * Loads the real character templates and levels and runs them, first checking that they build
 * without log complaints, then playing through a rescue and a colleague's round. Place turns a
 * resource path into live nodes, and the shared log collects what they complain about. The rescue
 * fixture adds a hand-moved firefighter to one level and follows a person from pick-up to the
 * ambulance. The last test drives the colleague through the level start and end notifications, as
 * opposed to calling its brain directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Animation/Animator.h"
#include "CharacterScene.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Environment/EnvironmentSettings.h"
#include "Gameplay/Character/Ambo.h"
#include "Gameplay/Character/CharacterBase.h"
#include "Gameplay/Character/ColleagueRoute.h"
#include "Gameplay/Character/CustomCharacter.h"
#include "Gameplay/Character/People.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Manager/EventManager.h"
#include "Navigation/NavAgent.h"
#include "Navigation/NavMeshSurface.h"
#include "Physics/CapsuleCollider.h"
#include "Physics/Rigidbody.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "UI/Canvas.h"
#include "UI/RectTransform.h"

namespace orrin::test {
namespace {

constexpr int kLevelCount = 60;

// Levels are numbered from 1 with no leading zeros, so 2 gives "Levels/Level 2".
std::string LevelPath(int n) {
    return "Levels/Level " + std::to_string(n);
}

// The content a level designer drops into levels, and the levels dressed with it.
class CharacterTemplatesTest : public CharacterTest {
protected:
    // Returns null when the template cannot be loaded, so callers assert on the result before
    // using it. Without a parent the nodes are not attached to the fixture's level.
    Node* Place(const std::string& path, Node* parent = nullptr) {
        auto tmpl = Resources::Load<NodeTemplate>(path);
        if (!tmpl) return nullptr;
        return Instantiate(*tmpl, parent);
    }
    int Faults() const { return log.Count(LogLevel::Warning) + log.Count(LogLevel::Error); }
};

TEST_F(CharacterTemplatesTest, EveryTemplateBuildsAndRunsWithoutAComplaint) {
    Node* hud = MakeNode("HUD");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    MakeLevel(true);
    for (const char* path :
         {"People/People", "Ambulance/Ambulance", "Colleague/Colleague", "CasualWater/Puddle",
          "CasualWater/Fountain", "Fever/FeverMeter", "Creative/CustomCursor"}) {
        // The fever meter is placed under the canvas node; the other templates go into the
        // walkable level. Earlier templates are left standing, so each new one also has to get
        // along with those before it.
        const bool ui = std::string(path).starts_with("Fever/");
        Node* made = Place(path, ui ? hud : level);
        ASSERT_NE(made, nullptr) << path;
        Frames(3);
        EXPECT_EQ(Faults(), 0) << path;
        for (const auto& e : log.Entries()) ADD_FAILURE() << path << ": " << e.text;
        // Emptied after each template, so that a complaint is reported against the path that was
        // just placed.
        log.Clear();
    }
}

TEST_F(CharacterTemplatesTest, EveryLevelIsDressedAndAThirdOfThemHaveTrappedPeopleAndAnAmbulance) {
    int withPeople = 0, withColleague = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        Node* lvl = Place(LevelPath(n));
        ASSERT_NE(lvl, nullptr) << n;
        Frames(2);
        const std::string where = "level " + std::to_string(n);
        EXPECT_NE(lvl->GetComponentInChildren<EnvironmentSettings>(), nullptr) << where;
        const auto people = lvl->GetComponentsInChildren<People>();
        const auto ambulances = lvl->GetComponentsInChildren<Ambo>();
        const auto colleagues = lvl->GetComponentsInChildren<CharacterBase>();
        if (!people.empty()) {
            ++withPeople;
            EXPECT_EQ(ambulances.size(), 1u) << where;
            EXPECT_GE(people.size(), 2u) << where;
        }
        if (!colleagues.empty()) ++withColleague;
        if (!people.empty() || !colleagues.empty()) {
            // People and colleagues walk by navigation agents, so a level that has either needs a
            // surface with a finished mesh before the checks on the agents mean anything.
            ASSERT_NE(lvl->GetComponent<NavMeshSurface>(), nullptr) << where;
            EXPECT_TRUE(lvl->GetComponent<NavMeshSurface>()->HasMesh()) << where;
            for (People* p : people) {
                EXPECT_TRUE(p->agent->IsOnNavMesh()) << where << " " << p->NodeName();
                EXPECT_EQ(p->ambo.Get(), nullptr) << where << " " << p->NodeName() << " starts rescued";
            }
            for (CharacterBase* c : colleagues) {
                EXPECT_TRUE(c->GetCharacter()->GetAgent()->IsOnNavMesh()) << where;
                EXPECT_FALSE(c->Targets().empty()) << where;
            }
        }
        EXPECT_EQ(Faults(), 0) << where;
        for (const auto& e : log.Entries()) ADD_FAILURE() << where << ": " << e.text;
        log.Clear();
        World::Get().Destroy(lvl);
        Frame();
    }
    // Multiplying avoids rounding the third: 20 levels with people give 60 and pass, 19 give 57
    // and fail.
    EXPECT_GE(withPeople * 3, kLevelCount);
    EXPECT_GE(withColleague, 1);
}

// A level with people, a bare firefighter body that the test walks by hand.
class RescueTest : public CharacterTemplatesTest {
protected:
    // Builds the firefighter inactive and activates it once its parts and position are set.
    // Freezing all three rotations keeps the capsule upright. Its centre sits at 0.9, half of the
    // height of 1.8, so the capsule's foot is at the node's origin, which starts 0.05 above y = 0.
    void SetUp() override {
        lvl = Place(LevelPath(2));
        ASSERT_NE(lvl, nullptr);
        Node* p = MakeNode("Player");
        p->SetActive(false);
        auto* rb = p->AddComponent<Rigidbody>();
        rb->SetFreezeRotation(true, true, true);
        auto* capsule = p->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        controller = p->AddComponent<PlayerController>();
        p->SetPosition({0, 0.05f, 1.5f});
        p->SetActive(true);
        Frame();
    }
    // Moves the firefighter in one jump, not step by step, with a lift of 0.05 above the given
    // point. The ten frames of 0.02 s let the people around the new place react before the test
    // looks at them.
    void WalkTo(const Vec3& where) {
        controller->GetNode()->SetPosition(where + Vec3(0, 0.05f, 0));
        Frames(10, 0.02f);
    }

    Node* lvl = nullptr;
    PlayerController* controller = nullptr;
};

TEST_F(RescueTest, PeopleFollowTheFirefighterToTheAmbulanceAndStayThere) {
    const auto people = lvl->GetComponentsInChildren<People>();
    ASSERT_GE(people.size(), 2u);
    Ambo* ambulance = lvl->GetComponentInChildren<Ambo>();
    ASSERT_NE(ambulance, nullptr);
    People* first = people[0];

    WalkTo(first->GetNode()->Position() + Vec3(1.0f, 0, 0));
    EXPECT_EQ(first->target.Get(), controller);
    // Walk off: the person keeps following.
    const Vec3 drop = ambulance->GetNode()->Position() + ambulance->GetNode()->Forward() * 3.0f;
    WalkTo(drop);
    // Waits up to 20 seconds at 60 frames a second but stops as soon as the person has an
    // ambulance, so the assertion below separates arrival from a timeout.
    for (int i = 0; i < 60 * 20 && !first->ambo; ++i) Frame();
    ASSERT_EQ(first->ambo.Get(), ambulance) << "the person never reached the ambulance";
    EXPECT_EQ(first->target.Get(), nullptr);

    // The firefighter goes back to the fires; the person stays by the van.
    WalkTo(people[1]->GetNode()->Position() + Vec3(1.0f, 0, 0));
    // Long enough for a person who still followed to leave the 3.5 radius around the van. Being
    // rescued must have cleared the target, while the second person takes up the same firefighter.
    RunFor(6.0f);
    EXPECT_EQ(first->target.Get(), nullptr);
    EXPECT_LT(FlatDistance(first->GetNode()->Position(), ambulance->GetNode()->Position()), 3.5f);
    Animator* a = first->animator.Get();
    EXPECT_TRUE(a->GetBool("scare"));
    EXPECT_FALSE(a->GetBool("running"));
    EXPECT_EQ(people[1]->target.Get(), controller);
}

TEST_F(CharacterTemplatesTest, TheColleagueAimsAndWalksItsRouteBetweenStartAndEnd) {
    Node* lvl = nullptr;
    // Keeps the first level that has a colleague and destroys the ones tried before it, so no
    // hard-coded number breaks when the levels change.
    for (int n = 1; n <= kLevelCount && !lvl; ++n) {
        Node* made = Place(LevelPath(n));
        if (made->GetComponentInChildren<CharacterBase>())
            lvl = made;
        else
            World::Get().Destroy(made);
    }
    ASSERT_NE(lvl, nullptr);
    Frame();
    CharacterBase* brain = lvl->GetComponentInChildren<CharacterBase>();
    ColleagueRoute* route = lvl->GetComponentInChildren<ColleagueRoute>();
    ASSERT_FALSE(route->points.empty());
    const Vec3 start = brain->GetCharacter()->GetPosition();
    // A second of frames before the start notification, to show that the colleague picks no fire
    // on its own.
    Frames(60);
    EXPECT_EQ(brain->FocusTarget(), nullptr);

    // No frame runs between the notification and the check, so the brain has to be switched on
    // within the call itself. The same holds for the end notification, which must also stop the
    // route.
    EventManager::Instance()->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_TRUE(brain->Active);
    RunFor(2.0f);
    ASSERT_NE(brain->FocusTarget(), nullptr);
    EXPECT_GT(FlatDistance(brain->GetCharacter()->GetPosition(), start), 1.0f)
        << "the colleague never set off";

    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, nullptr);
    EXPECT_FALSE(brain->Active);
    EXPECT_FALSE(route->Walking());
    EXPECT_TRUE(brain->GetAnimator()->GetBool("Victory"));
    // The first second lets the body come to rest; only the movement during the second one is
    // measured.
    RunFor(1.0f);
    const Vec3 stood = brain->GetCharacter()->GetPosition();
    RunFor(1.0f);
    EXPECT_LT(FlatDistance(brain->GetCharacter()->GetPosition(), stood), 0.01f);
}

}  // namespace
}  // namespace orrin::test
