/*
 * Checks how work queued on other threads reaches the main thread through the two dispatchers, and
 * how each one treats an action that throws. Actions are queued from plain std::threads, and a
 * call to Frame on the test's own thread drains them. The parameterised tests hold both
 * dispatchers to the same order and timing. The plain tests cover where they differ: one carries
 * on after a failure in the same frame, the other leaves the rest for the next. The last two look
 * at the lifetime of the dispatcher objects and at which thread may create them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Core/Application.h"
#include "Core/Scene.h"
#include "Core/World.h"
#include "Scene/SceneManager.h"
#include "Script/SDK/MainThreadDispatcher.h"
#include "Script/SDK/OrrinMainThreadDispatcher.h"
#include "StoreGameTest.h"

namespace orrin::test {
namespace {

// The two ways from another thread to the main thread, driven the same way.
struct DispatcherKind {
    const char* name;
    std::function<void(std::function<void()>)> enqueue;  // any thread, after Prepare
    std::function<void()> prepare;                       // main thread
};

// Only the second kind needs preparing: its Instance returns null on another thread while no
// object exists, so the main thread has to create it first.
const DispatcherKind kKinds[] = {
    {"MainThreadDispatcher", [](std::function<void()> a) { MainThreadDispatcher::RunOnMainThread(std::move(a)); },
     [] {}},
    {"OrrinMainThreadDispatcher",
     [](std::function<void()> a) { OrrinMainThreadDispatcher::Instance()->Enqueue(std::move(a)); },
     [] { OrrinMainThreadDispatcher::Instance(); }},
};

class Dispatcher : public StoreGameTest, public ::testing::WithParamInterface<DispatcherKind> {};

TEST_P(Dispatcher, RunsEveryProducersActionsInOrderOnTheMainThreadWhileFramesGoOn) {
    const DispatcherKind& kind = GetParam();
    kind.prepare();
    constexpr int kProducers = 8;
    constexpr int kEach = 400;
    // Touched only by the actions, so only by the main thread.
    std::vector<std::vector<int>> seen(kProducers);
    int offMain = 0;
    // Atomic because the producers write it while the main thread polls it.
    std::atomic<int> finished{0};

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i)
                kind.enqueue([&, p, i] {
                    if (!Application::IsMainThread()) ++offMain;
                    seen[p].push_back(i);
                });
            // Counted after a producer's last enqueue, so a value of 8 means that all 3200 actions
            // are in the queue.
            ++finished;
        });
    // Drain while the producers are still queueing.
    for (int guard = 0; finished.load() < kProducers && guard < 100000; ++guard) Frame();
    for (auto& t : producers) t.join();
    // Actions queued after the loop's last frame are still waiting; this frame runs them.
    Frame();

    EXPECT_EQ(offMain, 0);
    for (int p = 0; p < kProducers; ++p) {
        ASSERT_EQ(seen[p].size(), size_t{kEach}) << "producer " << p;
        // Order is promised within one producer only; how the producers interleave is left open.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p << " out of order";
    }
}

TEST_P(Dispatcher, WaitsForTheNextFrameAndRunsWhatAnActionQueuesInTheSameDrain) {
    const DispatcherKind& kind = GetParam();
    kind.prepare();
    std::vector<std::string> ran;
    // Joined before the frame runs, so the queue's content and order are fixed: first, the empty
    // entry, second.
    std::thread([&] {
        kind.enqueue([&] {
            ran.push_back("first");
            // From the main thread, inside the drain: the queue's lock is taken again.
            kind.enqueue([&] { ran.push_back("queued by first"); });
        });
        kind.enqueue(nullptr);  // an empty entry is skipped
        kind.enqueue([&] { ran.push_back("second"); });
    }).join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before a frame";
    Frame();
    // The nested action joins the end of the queue while "first" runs, so it comes after "second"
    // but still within this frame.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, Dispatcher, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure without a message of its own.
struct Unnamed {};

TEST_F(StoreGameTest, MainThreadDispatcherLogsAFailingActionAndRunsTheNextInTheSameFrame) {
    std::vector<int> ran;
    std::thread([&] {
        MainThreadDispatcher::RunOnMainThread([&] { ran.push_back(1); });
        MainThreadDispatcher::RunOnMainThread([] { throw std::runtime_error("hose burst"); });
        MainThreadDispatcher::RunOnMainThread([&] { ran.push_back(2); });
        // Unnamed does not derive from std::exception, so there is no what() to log.
        MainThreadDispatcher::RunOnMainThread([] { throw Unnamed{}; });
        MainThreadDispatcher::RunOnMainThread([&] { ran.push_back(3); });
    }).join();
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // The action's own wrapper reports failures that carry a message; the
    // drain catches the rest.
    EXPECT_TRUE(log.Contains("主线程操作异常: hose burst"));
    EXPECT_TRUE(log.Contains("主线程操作执行失败: unknown exception"));
    // One line for each of the two failures: neither is reported by both the wrapper and the
    // drain.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(StoreGameTest, OrrinDispatcherLeavesWhatFollowsAFailureForTheNextFrame) {
    // Fetched on the main thread; the other threads then only use the pointer.
    OrrinMainThreadDispatcher* dispatcher = OrrinMainThreadDispatcher::Instance();
    std::vector<int> ran;
    std::thread([&] {
        dispatcher->Enqueue([&] { ran.push_back(1); });
        dispatcher->Enqueue([] { throw std::runtime_error("hose burst"); });
        dispatcher->Enqueue([&] { ran.push_back(2); });
    }).join();
    Frame();
    // The exception ends the drain, so the action that adds 2 stays in the queue.
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_TRUE(log.ContainsSubstring("hose burst")) << "the engine logs what the dispatcher let through";
    // The lock was released: another thread can still queue.
    std::thread([&] { dispatcher->Enqueue([&] { ran.push_back(3); }); }).join();
    Frame();
    // The action left over from the failed frame runs ahead of the one queued later, which gives 2
    // and then 3.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(StoreGameTest, DispatchersLiveOnTheirOwnObjectsThroughSceneLoads) {
    engine->Scenes().Register("Empty", Json::parse(R"({"nodes": []})"));
    OrrinMainThreadDispatcher* orrin = OrrinMainThreadDispatcher::Instance();
    MainThreadDispatcher::Initialize();  // a second call makes nothing new
    // A plain load replaces the current scene, so a dispatcher living in an ordinary scene would
    // be gone afterwards.
    engine->Scenes().Load("Empty");
    Frames(2);
    auto mains = world().FindObjectsOf<MainThreadDispatcher>();
    ASSERT_EQ(mains.size(), 1u);
    EXPECT_EQ(mains[0]->GetNode()->GetName(), "MainThreadDispatcher");
    EXPECT_TRUE(mains[0]->GetNode()->GetScene()->IsPersistent());
    EXPECT_EQ(OrrinMainThreadDispatcher::Instance(), orrin);
    EXPECT_EQ(orrin->GetNode()->GetName(), "OrrinMainThreadDispatcher");
    EXPECT_TRUE(orrin->GetNode()->GetScene()->IsPersistent());
}

TEST_F(StoreGameTest, AnotherThreadNeverMakesTheOrrinDispatcher) {
    // A non-null marker that is never dereferenced. Finding null afterwards proves the thread
    // really stored the result of Instance.
    OrrinMainThreadDispatcher* fromThread = reinterpret_cast<OrrinMainThreadDispatcher*>(1);
    std::thread([&] { fromThread = OrrinMainThreadDispatcher::Instance(); }).join();
    EXPECT_EQ(fromThread, nullptr);
    EXPECT_TRUE(world().FindObjectsOf<OrrinMainThreadDispatcher>().empty());
}

}  // namespace
}  // namespace orrin::test
