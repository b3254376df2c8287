/*
 * Checks how a person reacts to a firefighter, an ambulance or an unrelated body entering its
 * trigger volume. Each test hands a collider to People::OnTriggerEnter, lets frames pass, and
 * reads the outcome from the person's target and ambo, the agent's destination and the animator's
 * flags. The person's chaseTime changes with each follow request, so tests watch it to time
 * requests or to show that they have stopped. A derived fixture repeats the setup without a
 * navigation mesh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Animation/Animator.h"
#include "CharacterScene.h"
#include "Core/Time.h"
#include "Gameplay/Character/Ambo.h"
#include "Gameplay/Character/People.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Model/ModelRenderer.h"
#include "Navigation/NavAgent.h"
#include "Physics/SphereCollider.h"

namespace orrin::test {
namespace {

// A person on the middle of the mesh, a firefighter and an ambulance nearby.
// Entering the person's trigger volume is played by calling its handler with
// the entering collider (the physics path is in the template tests).
class PeopleTest : public CharacterTest {
protected:
    void SetUp() override {
        MakeLevel(WithMesh());
        firefighter = MakeBody("Firefighter", {5, 0, 0});
        firefighter->GetNode()->AddComponent<PlayerController>();
        ambulance = MakeBody("Ambulance", {-8, 0, 6});
        ambulance->GetNode()->AddComponent<Ambo>();
        Node* van = MakeNode("Model", ambulance->GetNode());
        // Kept inactive until the model and controller are named, so the animator first becomes
        // active with both set.
        van->SetActive(false);
        van->AddComponent<ModelRenderer>()->model = "Models/Ambulance";
        vanAnimator = van->AddComponent<Animator>();
        vanAnimator->controller = "Animation/Ambulance";
        van->SetActive(true);
        MakePerson();
        Frame();
    }

    // SetUp can rely on the override because GoogleTest calls it after the whole fixture is
    // constructed; a call from the base constructor would not reach the derived version.
    virtual bool WithMesh() const { return true; }

    // Points animator and person at the new node. With withAgent false, agent is left as it was,
    // so after a second call it still belongs to the first person, who also stays in the level.
    void MakePerson(bool withAgent = true) {
        Node* n = MakeNode("Person");
        n->SetActive(false);
        if (withAgent) agent = n->AddComponent<NavAgent>();
        Node* model = MakeNode("Model", n);
        model->AddComponent<ModelRenderer>()->model = "Models/PersonMan";
        animator = model->AddComponent<Animator>();
        animator->controller = "Animation/People";
        person = n->AddComponent<People>();
        n->SetActive(true);
    }

    // Makes a bare trigger sphere. The caller adds the PlayerController or Ambo that gives it a
    // role, and a body left without either is the neutral case.
    Collider* MakeBody(const std::string& name, const Vec3& at) {
        Node* n = MakeNode(name);
        n->SetPosition(at);
        auto* c = n->AddComponent<SphereCollider>();
        c->SetTrigger(true);
        return c;
    }

    Collider* firefighter = nullptr;
    Collider* ambulance = nullptr;
    NavAgent* agent = nullptr;
    Animator* animator = nullptr;
    Animator* vanAnimator = nullptr;
    People* person = nullptr;
};

TEST_F(PeopleTest, ScaredUntilAFirefighterComesThenFollowsAtOnce) {
    Frames(30);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_TRUE(animator->GetBool("scare"));
    EXPECT_FALSE(animator->GetBool("running"));

    person->OnTriggerEnter(*firefighter);
    // The handler sets the target, and one frame is allowed for the path request and the scare
    // flag to follow. The running flag is given 30 frames.
    Frame();
    EXPECT_EQ(person->target.Get(), firefighter->GetNode()->GetComponent<PlayerController>());
    ASSERT_TRUE(agent->HasPath());
    EXPECT_LT(FlatDistance(agent->Destination(), firefighter->GetNode()->Position()), 0.3f);
    EXPECT_FALSE(animator->GetBool("scare"));
    Frames(30);
    EXPECT_TRUE(animator->GetBool("running"));
}

TEST_F(PeopleTest, FollowRequestsComeEveryTwoSecondsOfRealTimeEvenWithTheGameStopped) {
    Time::timeScale = 0;
    const float gameTime = Time::time;
    person->OnTriggerEnter(*firefighter);
    std::vector<double> requests;
    // A change in chaseTime marks a request, so the loop can record its real time without a hook
    // in People.
    float last = person->chaseTime;
    // Seven seconds hold four requests, at about 0, 2, 4 and 6 seconds.
    for (int i = 0; i < 7 * 60; ++i) {
        // The firefighter keeps moving, so every request has a new goal.
        firefighter->GetNode()->SetPosition({5, 0, -6.0f + 0.02f * static_cast<float>(i)});
        Frame();
        if (person->chaseTime != last) {
            last = person->chaseTime;
            requests.push_back(Time::realtimeSinceStartup);
            EXPECT_LT(FlatDistance(agent->Destination(), firefighter->GetNode()->Position()), 0.3f);
        }
    }
    EXPECT_EQ(Time::time, gameTime) << "the game clock ran";
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 1; i < requests.size(); ++i) {
        EXPECT_GT(requests[i] - requests[i - 1], 2.0);
        // A request falls on the first frame after two seconds have passed, so it may be up to one
        // frame late; the other half frame is tolerance.
        EXPECT_LT(requests[i] - requests[i - 1], 2.0 + 1.5 / 60.0);
    }
}

TEST_F(PeopleTest, TheAmbulanceEndsTheFollowingForGood) {
    person->OnTriggerEnter(*firefighter);
    Frames(30);
    EXPECT_FALSE(animator->GetBool("relieved")) << "following is not safe yet";
    EXPECT_FALSE(vanAnimator->GetBool("open"));
    person->OnTriggerEnter(*ambulance);
    // These checks run before any frame passes, so the doors, the cleared target, the ambo and the
    // new destination must all be set inside the handler. The person's own animator flags are read
    // a frame later.
    EXPECT_TRUE(vanAnimator->GetBool("open")) << "the van's doors open for the person";
    EXPECT_EQ(person->target.Get(), nullptr);
    EXPECT_EQ(person->ambo.Get(), ambulance->GetNode()->GetComponent<Ambo>());
    ASSERT_TRUE(agent->HasPath());
    const Vec3 goal = agent->Destination();
    EXPECT_LT(FlatDistance(goal, ambulance->GetNode()->Position()), 0.3f);
    Frame();
    EXPECT_TRUE(animator->GetBool("scare"));
    EXPECT_TRUE(animator->GetBool("relieved")) << "at the ambulance the person looks relieved";

    // Nothing else counts any more: not a firefighter, not the clock.
    const float lastRequest = person->chaseTime;
    person->OnTriggerEnter(*firefighter);
    EXPECT_EQ(person->target.Get(), nullptr);
    // Five seconds is more than two follow periods, so a request timer still running would have
    // changed chaseTime.
    Frames(300);
    EXPECT_EQ(person->chaseTime, lastRequest);
    ExpectVecNear(agent->Destination(), goal, 1e-5f);
}

TEST_F(PeopleTest, ABodyWithNeitherComponentChangesNothing) {
    // Has a trigger collider like the others, so the missing components are the sole difference.
    Collider* crate = MakeBody("Crate", {1, 0, 1});
    person->OnTriggerEnter(*crate);
    Frames(10);
    EXPECT_EQ(person->target.Get(), nullptr);
    EXPECT_EQ(person->ambo.Get(), nullptr);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_TRUE(animator->GetBool("scare"));
    EXPECT_FALSE(animator->GetBool("relieved"));
}

TEST_F(PeopleTest, ASecondFirefighterTakesOver) {
    Collider* second = MakeBody("Second", {-5, 0, -5});
    second->GetNode()->AddComponent<PlayerController>();
    person->OnTriggerEnter(*firefighter);
    Frame();
    person->OnTriggerEnter(*second);
    EXPECT_EQ(person->target.Get(), second->GetNode()->GetComponent<PlayerController>());
    // The target changes at once, but the first firefighter's request has already started the
    // two-second wait, so the destination is checked after the next one is due.
    RunFor(2.1f);
    EXPECT_LT(FlatDistance(agent->Destination(), second->GetNode()->Position()), 0.3f);
}

TEST_F(PeopleTest, APersonWithoutAnAgentIsNamedAndStillReacts) {
    // Adds a second person beside the one from SetUp; from here person and animator mean the new
    // one.
    MakePerson(false);
    EXPECT_TRUE(log.ContainsSubstring("'Person' has no NavAgent"));
    person->OnTriggerEnter(*firefighter);
    Frames(5);
    EXPECT_FALSE(animator->GetBool("scare"));
    EXPECT_FALSE(animator->GetBool("running"));
}

// A level whose people stand where no navigation mesh was baked.
class PeopleOffTheMeshTest : public PeopleTest {
protected:
    bool WithMesh() const override { return false; }
};

TEST_F(PeopleOffTheMeshTest, TheyReactButEveryLostRequestIsNamed) {
    person->OnTriggerEnter(*firefighter);
    // Long enough for the request on entering and another two seconds later, which gives the two
    // warnings expected below.
    RunFor(2.5f);
    EXPECT_EQ(person->target.Get(), firefighter->GetNode()->GetComponent<PlayerController>());
    EXPECT_FALSE(agent->HasPath());
    EXPECT_GE(log.Count(LogLevel::Warning), 2) << "one per request";
    // Covers entries of every level, including those logged during SetUp, so an unrelated message
    // would also fail here.
    for (const auto& e : log.Entries()) EXPECT_NE(e.text.find("'Person'"), std::string::npos) << e.text;
    // The ambulance must still be accepted after the failed requests, since ambo is set whether or
    // not a path can be found.
    person->OnTriggerEnter(*ambulance);
    Frame();
    EXPECT_EQ(person->ambo.Get(), ambulance->GetNode()->GetComponent<Ambo>());
    EXPECT_TRUE(animator->GetBool("scare"));
}

}  // namespace
}  // namespace orrin::test
