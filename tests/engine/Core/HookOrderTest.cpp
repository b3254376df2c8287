/*
 * Checks the order in which behaviour hooks run and the moment at which references, routines and
 * saved settings end or take effect. Test behaviours push strings to a shared Journal from their
 * hooks. A test usually builds its nodes, clears the journal, drives frames by hand and compares
 * the whole list, so an extra or missing call fails just like a misplaced one. Several expected
 * lists rest on behaviours being walked in the order they were made, so the order of the setup
 * lines matters. Tests that need no order check references, counts or poses directly.
 */
#include <algorithm>
#include <functional>

#include "Core/Routine.h"
#include "Probe.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

using Strings = std::vector<std::string>;

struct HookCase {
    const char* name;
    // Builds the situation; the journal is cleared after it, then `act` runs.
    std::function<void(HeadlessTest&)> arrange;
    std::function<void(HeadlessTest&)> act;
    Strings expected;
};

// The case lambdas capture nothing, so act looks up by name what arrange made.
Node* N(const char* name) { return World::Get().FindNode(name); }

// Switches its buddy on as it starts (or, with `inUpdate`, in its first update).
struct Enabler : Probe {
    bool inUpdate = false;
    void OnStart() override {
        // Goes first so that this behaviour's own entry lands before the buddy's OnEnable, which
        // SetEnabled writes at once.
        Probe::OnStart();
        if (!inUpdate && buddy) buddy->SetEnabled(true);
    }
    void OnUpdate() override {
        Probe::OnUpdate();
        if (inUpdate && buddy) buddy->SetEnabled(true);
        // Cleared after the first update, so later updates leave the buddy alone.
        inUpdate = false;
    }
};

// A behaviour switched off on node `off` and one on `enabler` that switches it
// on; the one made first comes first in the frame's walks.
void EnablerPair(const char* enabler, const char* off, bool enablerFirst, bool inUpdate) {
    Node* e = Node::Create(enabler);
    Node* o = Node::Create(off);
    Enabler* on = nullptr;
    if (enablerFirst) on = e->AddComponent<Enabler>();
    Probe* probe = o->AddComponent<Probe>();
    // AddComponent has already run OnCreate and OnEnable by now. The act therefore shows OnEnable
    // again but no OnCreate, and what was written here goes when the journal is cleared.
    probe->SetEnabled(false);
    if (!enablerFirst) on = e->AddComponent<Enabler>();
    // Setting these after AddComponent is soon enough, because only OnStart and OnUpdate read them
    // and those wait for a frame.
    on->buddy = probe;
    on->inUpdate = inUpdate;
}
// Finds inactive roots too.
Node* Root(const char* name) { return World::Get().ActiveScene()->FindRoot(name); }

const HookCase kCases[] = {
    {"AddToActiveNodeRunsCreateThenEnableAtOnce", [](HeadlessTest&) { Node::Create("A"); },
     [](HeadlessTest&) { N("A")->AddComponent<Probe>(); }, {"A.OnCreate", "A.OnEnable"}},
    {"AddToInactiveNodeWaitsForActivation",
     [](HeadlessTest&) {
         Node::Create("A")->SetActive(false);
     },
     [](HeadlessTest&) {
         Node* a = Root("A");
         a->AddComponent<Probe>();
         // A marker between the two steps: it must come first in the list, which proves that
         // adding to the inactive node ran no hook.
         Journal().push_back("added");
         a->SetActive(true);
     },
     {"added", "A.OnCreate", "A.OnEnable"}},
    {"DeactivatingAParentDisablesEveryBehaviourBelow",
     [](HeadlessTest&) {
         Node* p = Node::Create("P");
         p->AddComponent<Probe>();
         Node::Create("C", p)->AddComponent<Probe>();
     },
     [](HeadlessTest&) { N("P")->SetActive(false); }, {"P.OnDisable", "C.OnDisable"}},
    {"ActivatingAParentSkipsAChildThatIsItselfInactive",
     [](HeadlessTest&) {
         Node* p = Node::Create("P");
         Node::Create("C", p)->AddComponent<Probe>();
         Node* d = Node::Create("D", p);
         d->AddComponent<Probe>();
         // D is switched off on its own account before its parent is. Activating P later brings
         // back C but leaves D off, and C gets no second OnCreate.
         d->SetActive(false);
         p->SetActive(false);
     },
     [](HeadlessTest&) { Root("P")->SetActive(true); },
     {"C.OnEnable"}},
    {"EnablingABehaviourRunsOnlyItsEnableHook",
     [](HeadlessTest&) { Node::Create("A")->AddComponent<Probe>()->SetEnabled(false); },
     [](HeadlessTest&) { N("A")->GetComponent<Probe>()->SetEnabled(true); }, {"A.OnEnable"}},
    {"StartRunsOnceBeforeTheFirstUpdate", [](HeadlessTest&) { Node::Create("A")->AddComponent<Probe>(); },
     [](HeadlessTest& t) { t.Frames(2); }, {"A.OnStart", "A.OnUpdate", "A.OnUpdate"}},
    // A behaviour switched on while the frame's starts are walked starts in
    // that walk when it comes later in the list, else at the second walk
    // before the updates; one switched on in an update starts next frame.
    {"SwitchedOnByALaterStartStartsInTheSameWalk", [](HeadlessTest&) { EnablerPair("E", "P", true, false); },
     [](HeadlessTest& t) { t.Frame(); }, {"E.OnStart", "P.OnEnable", "P.OnStart", "E.OnUpdate", "P.OnUpdate"}},
    {"SwitchedOnByAnEarlierStartStartsBeforeTheUpdates", [](HeadlessTest&) { EnablerPair("E", "P", false, false); },
     [](HeadlessTest& t) { t.Frame(); }, {"E.OnStart", "P.OnEnable", "P.OnStart", "P.OnUpdate", "E.OnUpdate"}},
    {"SwitchedOnInAnUpdateStartsNextFrame", [](HeadlessTest&) { EnablerPair("E", "P", true, true); },
     [](HeadlessTest& t) { t.Frames(2); },
     {"E.OnStart", "E.OnUpdate", "P.OnEnable", "P.OnStart", "E.OnUpdate", "P.OnUpdate"}},
    {"DestroyIsDeferredToTheEndOfTheFrame",
     [](HeadlessTest&) {
         Node::Create("A")->AddComponent<Probe>();
         Node::Create("B")->AddComponent<Probe>();
     },
     [](HeadlessTest& t) {
         Destroy(N("A"));
         // Marks the return from Destroy: A's hooks must come after it, and after B's update in
         // the same frame. A gets neither OnStart nor OnUpdate, since it is already going when the
         // frame begins.
         Journal().push_back("asked");
         t.Frame();
     },
     {"asked", "B.OnStart", "B.OnUpdate", "A.OnDisable", "A.OnDestroy"}},
};

class HookOrder : public HeadlessTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookOrder, RunsInTheDocumentedOrder) {
    const HookCase& c = GetParam();
    // Arranging writes entries of its own, such as OnCreate and OnEnable, so the journal is
    // cleared between the two steps and holds just what act caused.
    c.arrange(*this);
    Journal().clear();
    c.act(*this);
    EXPECT_EQ(Journal(), c.expected);
}

// Case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, HookOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Lifetime = HeadlessTest;

TEST_F(Lifetime, RefReadsNullOnlyAfterTheFrameEnds) {
    Node* a = MakeNode("A");
    Ref<Probe> probe = a->AddComponent<Probe>();
    Ref<Node> node = a;
    Destroy(a);
    // Destroy only marks the node; the object lives on until the frame ends, so both the reference
    // and the raw pointer can still be used here.
    EXPECT_TRUE(probe);
    EXPECT_TRUE(a->IsDestroying());
    Frame();
    EXPECT_FALSE(probe);
    EXPECT_FALSE(node);
    // From here on the raw pointer dangles, so the node is looked up by name instead.
    EXPECT_EQ(world().FindNode("A"), nullptr);
}

TEST_F(Lifetime, NodeDestroyedDuringUpdateStillFinishesTheFrame) {
    struct Killer : Behaviour {
        Ref<Node> victim;
        void OnUpdate() override { Destroy(victim.Get()); }
    };
    Node* v = MakeNode("V");
    auto* p = v->AddComponent<Probe>();
    // K is made after V, so the request to destroy V comes from inside the walk over updates that
    // has V in it.
    MakeNode("K")->AddComponent<Killer>()->victim = v;
    Journal().clear();
    Ref<Probe> alive = p;
    Frame();
    EXPECT_FALSE(alive);
    // Killer writes nothing to the journal, so the last entry has to be the victim's own teardown.
    EXPECT_EQ(Journal().back(), "V.OnDestroy");
}

// Routines: waits by frames and game seconds, stopped by deactivation.
struct Ticker : Behaviour {
    std::vector<std::string> marks;
    Routine Run() {
        marks.push_back("start");
        co_await WaitNextFrame{};
        marks.push_back("next");
        co_await WaitSeconds{0.5f};
        marks.push_back("half");
    }
};

TEST_F(Lifetime, RoutineWaitsAFrameThenGameSeconds) {
    auto* t = MakeNode("T")->AddComponent<Ticker>();
    t->StartRoutine(t->Run());
    // The routine has run up to its first wait by the time StartRoutine returns, without a frame.
    EXPECT_EQ(t->marks, Strings{"start"});
    Frame(0.1f);
    EXPECT_EQ(t->marks, (Strings{"start", "next"}));
    // The half second starts counting when "next" is marked. Four frames add 0.4 s, which is too
    // short, and two more make 0.6 s. The test steps over 0.5 s itself, so it does not depend on
    // how five steps of 0.1f round.
    Frames(4, 0.1f);
    EXPECT_EQ(t->marks.size(), 2u);
    Frames(2, 0.1f);
    EXPECT_EQ(t->marks, (Strings{"start", "next", "half"}));
}

TEST_F(Lifetime, RoutineStopsWhenItsNodeIsDeactivatedAndDoesNotResume) {
    auto* t = MakeNode("T")->AddComponent<Ticker>();
    t->StartRoutine(t->Run());
    // Switching off and on again with no frame between must still end the routine. The 40 frames
    // that follow give it 4 s, far more than its waits need, and "start" stays the only mark.
    t->GetNode()->SetActive(false);
    t->GetNode()->SetActive(true);
    Frames(40, 0.1f);
    EXPECT_EQ(t->marks, Strings{"start"});
    EXPECT_EQ(world().RoutineCount(), 0);
}

TEST_F(Lifetime, RoutineOfADestroyedBehaviourNeverRunsAgain) {
    auto* t = MakeNode("T")->AddComponent<Ticker>();
    t->StartRoutine(t->Run());
    Destroy(t->GetNode());
    // The behaviour is gone after the first of these frames, so the test asks the world for its
    // routine count and does not touch t again.
    Frames(10, 0.1f);
    EXPECT_EQ(world().RoutineCount(), 0);
}

TEST_F(Lifetime, QueriesSeeInterfacesAndSkipInactiveUnlessAsked) {
    struct ITarget {
        virtual ~ITarget() = default;
    };
    struct Target : Behaviour, ITarget {};
    Node* root = MakeNode("Root");
    Node* off = MakeNode("Off", root);
    // Off comes before On among the children, so a search that ignored the active state would
    // return this one first.
    off->AddComponent<Target>();
    off->SetActive(false);
    Node* on = MakeNode("On", root);
    auto* visible = on->AddComponent<Target>();
    // ITarget is the second base of Target, so the query has to return the address of that part of
    // the object, not that of the Behaviour.
    EXPECT_EQ(root->GetComponentInChildren<ITarget>(), static_cast<ITarget*>(visible));
    EXPECT_EQ(root->GetComponentsInChildren<ITarget>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<ITarget>(true).size(), 2u);
    EXPECT_EQ(FindFirstObjectOf<Target>(), visible);
    EXPECT_EQ(on->GetComponentInParent<Target>(), visible);
    // ITarget has no engine base, yet a reference to it must still read null once the behaviour
    // behind it is destroyed.
    Ref<ITarget> ref = visible;
    Destroy(on);
    Frame();
    EXPECT_FALSE(ref);
}

TEST_F(Lifetime, SetParentKeepsOrDropsTheWorldPose) {
    Node* a = MakeNode("A");
    a->SetPosition({10, 0, 0});
    a->SetEulerAngles({0, 90, 0});
    Node* c = MakeNode("C");
    c->SetPosition({10, 0, 5});
    c->SetParent(a, true);
    EXPECT_NEAR(glm::distance(c->Position(), Vec3(10, 0, 5)), 0.0f, 1e-4f);
    // The world position stays, so the local one must change: an offset of (0, 0, 5) seen from a
    // parent turned 90 degrees about +Y becomes (-5, 0, 0).
    EXPECT_NEAR(glm::distance(a->InverseTransformPoint(c->Position()), c->LocalPosition()), 0.0f, 1e-4f);
    Node* d = MakeNode("D");
    d->SetPosition({0, 0, 1});
    // Here the local position (0, 0, 1) stays, and the node jumps to (11, 0, 0) in the world.
    d->SetParent(a, false);
    EXPECT_NEAR(glm::distance(d->Position(), a->TransformPoint({0, 0, 1})), 0.0f, 1e-4f);
    // +Z turned 90 degrees about +Y points to +X.
    EXPECT_NEAR(glm::distance(a->Forward(), Vec3(1, 0, 0)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace orrin::test

namespace orrin::test {
namespace {

// One frame's stages, as a behaviour, a routine and a system see them.
struct StageSystem : EngineSystem {
    void Input(float) override { Journal().push_back("input"); }
    void FixedStep(float) override { Journal().push_back("physics"); }
    void Update(float, float) override { Journal().push_back("tweens"); }
};

struct StageProbe : Behaviour {
    void OnFixedUpdate() override { Journal().push_back("OnFixedUpdate"); }
    void OnUpdate() override { Journal().push_back("OnUpdate"); }
    void OnLateUpdate() override { Journal().push_back("OnLateUpdate"); }
    Routine Waits() {
        for (;;) {
            // One pass of the loop resumes twice in the same frame, first among the updates and
            // then at its end, so a single frame shows both points.
            co_await WaitNextFrame{};
            Journal().push_back("routine");
            co_await WaitEndOfFrame{};
            Journal().push_back("end of frame");
        }
    }
};

TEST_F(Lifetime, AFrameRunsItsStagesInOrder) {
    // Called for its effect, not its result: it brings the system into the engine so that its
    // stages show up in the journal.
    engine->GetSystem<StageSystem>();
    auto* p = MakeNode("P")->AddComponent<StageProbe>();
    p->StartRoutine(p->Waits());
    Frame(0.02f);
    Journal().clear();
    Frame(0.02f);
    EXPECT_EQ(Journal(), (Strings{"input", "OnFixedUpdate", "physics", "OnUpdate", "routine", "tweens", "OnLateUpdate",
                                  "end of frame"}));
    Journal().clear();
    Frame(0.05f);  // two fixed steps fit in 0.05 s, the rest carries over
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "physics"), 2);
    Journal().clear();
    // The 0.01 s left over from the last frame and this 0.01 s add up to one more step of 0.02 s.
    Frame(0.01f);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "physics"), 1);
}

}  // namespace
}  // namespace orrin::test

#include "Core/Application.h"
#include "Storage/Prefs.h"

namespace orrin::test {
namespace {

struct Lifecycle : Behaviour {
    void OnPause(bool p) override { Journal().push_back(p ? "pause" : "resume"); }
    void OnUpdate() override { Journal().push_back("update"); }
    void OnQuit() override {
        Journal().push_back("quit");
        Prefs::SetInt("savedOnQuit", 1);  // what a profile does on its way out
    }
    void OnDestroy() override { Journal().push_back("destroy"); }
};

TEST_F(Lifetime, PauseStopsTheGameAndQuitSavesThenTearsDown) {
    MakeNode("L")->AddComponent<Lifecycle>();
    Frame();
    Journal().clear();
    engine->SetPaused(true);
    // Paused frames add no "update" entry; the one expected comes from the frame after resuming.
    Frames(3);
    engine->SetPaused(false);
    Frame();
    EXPECT_EQ(Journal(), (Strings{"pause", "resume", "update"}));
    Journal().clear();
    // Quitting waits for the frame: its update still runs, then OnQuit, then the teardown.
    Application::Quit();
    Frame();
    EXPECT_TRUE(engine->HasQuit());
    EXPECT_EQ(Journal(), (Strings{"update", "quit", "destroy"}));
    EXPECT_FALSE(Prefs::IsOpen());
    // Quitting closed the store, so it is opened again to show that a value set in OnQuit was
    // saved before the close.
    ASSERT_TRUE(Prefs::Open());
    EXPECT_EQ(Prefs::GetInt("savedOnQuit"), 1);
}

}  // namespace
}  // namespace orrin::test

namespace orrin::test {
namespace {

// Classes that override the frame hooks in different ways: the world visits
// each behaviour for the hooks its class has, and only those.
struct Noted : Behaviour {
    void Note(const char* hook) { Journal().push_back(GetNode()->GetName() + "." + hook); }
};
struct UpdatesOnly : Noted {
    void OnUpdate() override { Note("OnUpdate"); }
};
struct InheritsTheUpdate : UpdatesOnly {};  // the override comes from its parent class
struct LateOnly : Noted {
    void OnLateUpdate() override { Note("OnLateUpdate"); }
};
struct Listener {
    virtual ~Listener() = default;
    virtual void Heard() {}
};
// Behaviour is not its first base: its hooks sit in a table of their own.
struct SecondBase : Listener, Noted {
    void OnFixedUpdate() override { Note("OnFixedUpdate"); }
    void OnUpdate() override { Note("OnUpdate"); }
};
// Writes nothing, so it must leave no trace in the expected lists.
struct NoHooks : Noted {};

TEST_F(Lifetime, EachBehaviourIsWalkedForTheHooksItsClassOverrides) {
    auto* inherits = MakeNode("I")->AddComponent<InheritsTheUpdate>();
    auto* late = MakeNode("L")->AddComponent<LateOnly>();
    auto* second = MakeNode("S")->AddComponent<SecondBase>();
    auto* none = MakeNode("N")->AddComponent<NoHooks>();
    Frame(0.02f);
    Journal().clear();
    Frame(0.02f);  // one fixed step
    EXPECT_EQ(Journal(), (Strings{"S.OnFixedUpdate", "I.OnUpdate", "S.OnUpdate", "L.OnLateUpdate"}));

#if defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__))
    // The journal cannot show a behaviour being walked for a hook its class does not override,
    // since such a call writes nothing. Asking Overrides directly covers that, including the
    // inherited override and the class with Behaviour as its second base.
    struct Case {
        const Behaviour* b;
        Behaviour::FrameHook hook;
        bool overrides;
    };
    for (const Case& c : {Case{inherits, Behaviour::kUpdateHook, true}, Case{inherits, Behaviour::kLateUpdateHook, false},
                          Case{late, Behaviour::kLateUpdateHook, true}, Case{late, Behaviour::kUpdateHook, false},
                          Case{second, Behaviour::kFixedUpdateHook, true}, Case{second, Behaviour::kGuiHook, false},
                          Case{none, Behaviour::kUpdateHook, false}, Case{none, Behaviour::kFixedUpdateHook, false}}) {
        EXPECT_EQ(c.b->Overrides(c.hook), c.overrides) << c.b->NodeName() << " hook " << c.hook;
    }
#endif

    // One going is skipped from the moment it is asked to, and once gone
    // the lists close up behind it.
    Destroy(inherits->GetNode());
    // The first pass runs while the node is still waiting to be destroyed, the second after it is
    // gone; both must give the same list.
    for (int frame = 0; frame < 2; ++frame) {
        Journal().clear();
        Frame(0.02f);
        EXPECT_EQ(Journal(), (Strings{"S.OnFixedUpdate", "S.OnUpdate", "L.OnLateUpdate"}));
    }
    auto* later = MakeNode("A")->AddComponent<UpdatesOnly>();  // made after the lists closed up
    Journal().clear();
    Frame(0.02f);
    // The new behaviour joins at the end of the update list, after S, and late updates still
    // follow the updates as a whole.
    EXPECT_EQ(Journal(), (Strings{"S.OnFixedUpdate", "S.OnUpdate", "A.OnUpdate", "L.OnLateUpdate"}));
    (void)later;
    (void)none;
}

}  // namespace
}  // namespace orrin::test
