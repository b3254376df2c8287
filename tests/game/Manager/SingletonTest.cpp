/*
 * Checks the life of a Singleton<T> manager: made on first access or found in a scene, kept across
 * scene loads if it was made, and not rebuilt after destruction or quitting until a new run
 * starts. Small managers count their OnCreate calls in static counters that outlive both instances
 * and runs, so the fixture resets those it uses before each test. The tests then compare pointers,
 * counters, world contents and log lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "Core/World.h"
#include "Manager/Singleton.h"
#include "ManagerTest.h"

// Managers made only for these tests; each counts how often it was created.
class Radio : public Singleton<Radio> {
public:
    // Static, so it can be read after the instance is gone and keeps counting across Restart().
    static inline std::atomic<int> created{0};
    void OnCreate() override { ++created; }
};

namespace fleet {
class Dispatcher : public Singleton<Dispatcher> {
public:
    static inline std::atomic<int> created{0};
    void OnCreate() override {
        ++created;
        // Widen the window in which a second caller could slip in.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};
}  // namespace fleet

// Asks for its own instance while being created, as some managers do.
class SelfAware : public Singleton<SelfAware> {
public:
    SelfAware* seenDuringCreation = nullptr;
    // This re-enters Instance() before the outer call has returned. The new object must be
    // findable by then, or the nested call would make a second one or never come back.
    void OnCreate() override { seenDuringCreation = Instance(); }
};

namespace orrin::test {
namespace {

class SingletonTest : public ManagerTest {
protected:
    SingletonTest() {
        Radio::created = 0;
        fleet::Dispatcher::created = 0;
    }
};

TEST_F(SingletonTest, FirstAccessMakesOneNamedObjectThatSurvivesASceneReload) {
    engine->Scenes().Load("Gameplay");
    Frame();
    Radio* radio = Radio::Instance();
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetNode()->GetName(), "Radio (Singleton)");
    EXPECT_EQ(Radio::created, 1);

    engine->Scenes().Load("Gameplay");  // single mode: everything not kept goes
    Frames(2);
    EXPECT_EQ(Radio::Instance(), radio);
    EXPECT_EQ(Radio::created, 1);
    EXPECT_TRUE(radio->GetNode()->GetScene()->IsPersistent());
    EXPECT_EQ(world().FindObjectsOf<Radio>().size(), 1u);
}

TEST_F(SingletonTest, TheNameCarriesTheNamespace) {
    EXPECT_EQ(fleet::Dispatcher::Instance()->GetNode()->GetName(), "fleet.Dispatcher (Singleton)");
}

// AddComponent already ran OnCreate, so the count of 1 shows that Instance() adopted this
// component and made none. An adopted instance stays in its own scene and goes when that scene
// does.
TEST_F(SingletonTest, AnInstancePlacedInASceneIsFoundAndNotMarkedToSurvive) {
    Node* placed = MakeNode("Placed");
    Radio* mine = placed->AddComponent<Radio>();
    EXPECT_EQ(Radio::Instance(), mine);
    EXPECT_EQ(Radio::created, 1);
    EXPECT_FALSE(placed->GetScene()->IsPersistent());
}

// The Frame() lets the destruction take effect, after which `radio` dangles and must not be used.
// The warning comes once per call, hence three lines for three calls.
TEST_F(SingletonTest, ADestroyedInstanceIsNeverMadeAgain) {
    Radio* radio = Radio::Instance();
    Destroy(radio->GetNode());
    Frame();
    log.Clear();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Radio::Instance(), nullptr);
    EXPECT_EQ(log.Count("[Singleton] Instance 'Radio' already destroyed. Returning null."), 3);
    EXPECT_EQ(Radio::created, 1);
    EXPECT_TRUE(world().FindObjectsOf<Radio>(true).empty());
}

// Records what the managers answer from its quit hook.
struct QuitAsker : Behaviour {
    // The answers go out through pointers to the test's own variables, so they can be read after
    // the quit whatever became of this component.
    bool asked = false;
    Radio** radio = nullptr;
    fleet::Dispatcher** dispatcher = nullptr;
    void OnQuit() override {
        *radio = Radio::Instance();
        *dispatcher = fleet::Dispatcher::Instance();
    }
};

TEST_F(SingletonTest, QuittingEndsEveryManagerAndBuildsNoNewOne) {
    ASSERT_NE(Radio::Instance(), nullptr);
    // Each variable starts as its own address, a non-null value that is never dereferenced.
    // Finding null later proves that the quit hook ran and wrote its answer.
    Radio* seenRadio = reinterpret_cast<Radio*>(&seenRadio);
    fleet::Dispatcher* seenDispatcher = reinterpret_cast<fleet::Dispatcher*>(&seenDispatcher);
    // Made after the radio, so its quit hook runs after the radio's.
    auto* asker = MakeNode("Asker")->AddComponent<QuitAsker>();
    asker->radio = &seenRadio;
    asker->dispatcher = &seenDispatcher;

    // The dispatcher has not been asked for before this, so its count of 0 below shows that a
    // first access during the quit creates nothing.
    engine->RunQuit();
    EXPECT_EQ(seenRadio, nullptr);
    EXPECT_EQ(seenDispatcher, nullptr);
    EXPECT_EQ(fleet::Dispatcher::created, 0);
}

// Lets go of the radio in its disabled hook, the way listeners let go of
// the event bus; `polite` asks without a warning.
struct RadioListener : Behaviour {
    bool polite = true;
    int found = 0;
    void OnDisable() override {
        Radio* radio = polite ? Radio::Existing() : Radio::Instance();
        if (radio) ++found;
    }
};

TEST_F(SingletonTest, ExistingAnswersTheLiveInstanceAndNeverMakesOne) {
    EXPECT_EQ(Radio::Existing(), nullptr);
    EXPECT_EQ(Radio::created, 0);
    EXPECT_TRUE(world().FindObjectsOf<Radio>(true).empty());
    Radio* radio = Radio::Instance();
    EXPECT_EQ(Radio::Existing(), radio);
    Destroy(radio->GetNode());
    Frame();
    log.Clear();
    EXPECT_EQ(Radio::Existing(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(Radio::created, 1);
}

// Both listeners are disabled when the radio already counts as destroyed. Existing() returns null
// silently and Instance() warns, so two listeners give one warning; the second count rules out
// warnings with another text.
TEST_F(SingletonTest, TeardownThatLetsGoQuietlyLogsNothingWhileMisuseStillWarns) {
    ASSERT_NE(Radio::Instance(), nullptr);
    MakeNode("Polite")->AddComponent<RadioListener>();
    MakeNode("Careless")->AddComponent<RadioListener>()->polite = false;
    log.Clear();
    engine->RunQuit();
    EXPECT_EQ(log.Count("[Singleton] Instance 'Radio' already destroyed. Returning null."), 1)
        << "only the listener that asked Instance() during the quit";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(SingletonTest, ACreationHookThatAsksForItsOwnInstanceGetsItself) {
    SelfAware* made = SelfAware::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seenDuringCreation, made);
    EXPECT_EQ(world().FindObjectsOf<SelfAware>().size(), 1u);
}

// A restart forgets that the radio was destroyed. The count reaches 2 because the static counter
// is not reset along with the run.
TEST_F(SingletonTest, ANewRunStartsFromNothing) {
    Radio* first = Radio::Instance();
    Destroy(first->GetNode());
    Frame();
    ASSERT_EQ(Radio::Instance(), nullptr);
    Restart();
    Radio* second = Radio::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Radio::created, 2);
}

TEST_F(SingletonTest, ConcurrentFirstAccessFromManyThreadsMakesOneInstance) {
    constexpr int kThreads = 8;
    std::vector<fleet::Dispatcher*> seen(kThreads, nullptr);
    // Releases the eight threads together. Without it the first could finish creating the instance
    // before the last had even started, and nothing would race.
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread writes a slot of its own in a vector that is not resized, so no lock is
            // needed; the results are read only after the joins.
            seen[t] = fleet::Dispatcher::Instance();
        });
    for (auto& th : threads) th.join();

    EXPECT_EQ(fleet::Dispatcher::created, 1);
    ASSERT_NE(seen[0], nullptr);
    for (auto* s : seen) EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(world().FindObjectsOf<fleet::Dispatcher>(true).size(), 1u);
    // A different manager type shares none of that state.
    EXPECT_EQ(Radio::created, 0);
    // The two manager types are unrelated, so they are compared through their common base. This
    // has to follow the count check, since Radio::Instance() creates the radio.
    EXPECT_NE(static_cast<Behaviour*>(Radio::Instance()), static_cast<Behaviour*>(seen[0]));
}

}  // namespace
}  // namespace orrin::test
