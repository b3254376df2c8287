/*
 * Exercises two ways of reusing nodes instead of creating them again. CoolPool keeps one list per
 * tag, hands out the first inactive copy and grows the list when none is free. SimplePool ties
 * each copy to a pool through a PoolMember component and hands out the copy returned last,
 * creating a new one when its stack is empty. In both, a returned copy is switched off, and copies
 * destroyed from outside have to be coped with.
 */
#include <gtest/gtest.h>

#include "Manager/CoolPool.h"
#include "Manager/SimplePool.h"
#include "ManagerTest.h"

namespace orrin::test {
namespace {

class CoolPoolTest : public ManagerTest {
protected:
    // at() throws for an unknown tag, so a test has to call Init for the tag first.
    std::vector<Ref<Node>>& List(const std::string& tag) { return pool->pooledDict.at(tag); }
    // References to destroyed nodes test false and are left out, so the result can be smaller than
    // the number of entries that are not in use.
    int Inactive(const std::string& tag) {
        int n = 0;
        for (auto& r : List(tag))
            if (r && !r->ActiveInHierarchy()) ++n;
        return n;
    }
    Node* smoke = MakeNode("Smoke");
    CoolPool* pool = CoolPool::Instance();
};

TEST_F(CoolPoolTest, InitTwiceKeepsTheSizeAndDeactivatesEverything) {
    pool->Init("a", smoke, 3);
    ASSERT_EQ(List("a").size(), 3u);
    EXPECT_EQ(Inactive("a"), 3);
    for (auto& r : List("a")) EXPECT_EQ(r->GetParent(), pool->GetNode());

    // Leaves one copy in use when Init runs again. Init has to take it back: the list stays at
    // three and gains no replacement.
    pool->Spawn("a");
    pool->Init("a", smoke, 3);
    EXPECT_EQ(List("a").size(), 3u);
    EXPECT_EQ(Inactive("a"), 3);
}

TEST_F(CoolPoolTest, InitReplacesACopyDestroyedInBetween) {
    pool->Init("a", smoke, 3);
    Ref<Node> survivor0 = List("a")[0];
    Destroy(List("a")[1].Get());
    Frame();
    pool->Init("a", smoke, 3);
    ASSERT_EQ(List("a").size(), 3u);
    // The surviving copy keeps its slot, so Init fills the gap and does not rebuild the whole
    // list.
    EXPECT_EQ(List("a")[0], survivor0);
    for (auto& r : List("a")) EXPECT_TRUE(r);
}

TEST_F(CoolPoolTest, SpawnTakesTheFirstFreeCopyThenGrowsTheList) {
    pool->Init("a", smoke, 3);
    std::vector<Node*> got;
    for (int i = 0; i < 3; ++i) got.push_back(pool->Spawn("a"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i], List("a")[i].Get());
        EXPECT_TRUE(got[i]->ActiveInHierarchy());
    }
    Node* fourth = pool->Spawn("a");
    ASSERT_EQ(List("a").size(), 4u);
    EXPECT_EQ(List("a")[3].Get(), fourth);
    EXPECT_TRUE(fourth->ActiveInHierarchy());
    EXPECT_EQ(fourth->GetParent(), pool->GetNode());

    // Slots 0, 2 and 3 are still in use, so the next Spawn finds slot 1 first. A tag that was
    // never set up gives null.
    pool->Despawn("a", got[1]);
    EXPECT_EQ(pool->Spawn("a"), got[1]);
    EXPECT_EQ(pool->Spawn("nothing"), nullptr);
}

TEST_F(CoolPoolTest, DelayedDespawnWaitsGameTimeAndForgetsADestroyedObject) {
    pool->Init("a", smoke, 2);
    Node* a = pool->Spawn("a");
    Node* b = pool->Spawn("a");
    pool->Despawn("a", a, 0.5f);
    pool->Despawn("a", b, 0.5f);
    RunFor(0.4f);
    EXPECT_TRUE(a->ActiveSelf());
    // Destroyed with its despawn still pending. The delay of 0.5 s ends between the checks at 0.4
    // s and 0.6 s, so the pool meets the missing node in the second run.
    Destroy(b);
    RunFor(0.2f);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(pool->IsActiveAndEnabled());  // nothing went wrong with the gone one

    Node* stranger = MakeNode("Stranger");
    // With an unknown tag the node is left alone, neither switched off nor destroyed.
    pool->Despawn("unknown", stranger);
    EXPECT_TRUE(stranger->ActiveSelf());
}

TEST_F(CoolPoolTest, CopiesOutliveASceneReload) {
    // Loaded first so that Spark, made next, belongs to the scene that is replaced below. The
    // copies hang under the pool's own node and do not go with it.
    engine->Scenes().Load("Gameplay");
    Frame();
    Node* source = MakeNode("Spark");
    pool->Init("spark", source, 2);
    engine->Scenes().Load("Gameplay");
    Frames(2);
    EXPECT_NE(pool->Spawn("spark"), nullptr);
}

class SimplePoolTest : public ManagerTest {
protected:
    Node* smoke = MakeNode("Smoke");
};

TEST_F(SimplePoolTest, CopiesAreNumberedAfterTheTemplate) {
    Node* a = SimplePool::Spawn(smoke, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    Node* b = SimplePool::Spawn(smoke, Vec3(0.0f), Math::Euler(Vec3(0, 90, 0)));
    EXPECT_EQ(a->GetName(), "Smoke (1)");
    EXPECT_EQ(b->GetName(), "Smoke (2)");
    EXPECT_EQ(a->Position(), Vec3(1, 2, 3));
    EXPECT_NEAR(b->EulerAngles().y, 90.0f, 1e-3f);
    ASSERT_NE(a->GetComponent<SimplePool::PoolMember>(), nullptr);
    EXPECT_EQ(a->GetComponent<SimplePool::PoolMember>()->myPool,
              b->GetComponent<SimplePool::PoolMember>()->myPool);
}

TEST_F(SimplePoolTest, PreloadedCopiesComeBackInReverseOrderOfCreation) {
    SimplePool::Preload(smoke, 2);
    std::vector<Node*> copies;
    world().ForEachRoot([&](Node* root) {
        // rfind with position 0 tests for a prefix. The bracket keeps the template itself, named
        // just "Smoke", out of the result.
        if (root->GetName().rfind("Smoke (", 0) == 0) copies.push_back(root);
        // Returning false lets the walk go on to the next root.
        return false;
    });
    ASSERT_EQ(copies.size(), 2u);
    for (Node* c : copies) EXPECT_FALSE(c->ActiveSelf());

    // Preload put (1) on the stack and then (2), so (2) comes off first. The third spawn finds the
    // stack empty and creates (3).
    Node* a = SimplePool::Spawn(smoke, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    Node* b = SimplePool::Spawn(smoke, Vec3(6, 0, 0), Quat(1, 0, 0, 0));
    EXPECT_EQ(a->GetName(), "Smoke (2)");
    EXPECT_EQ(b->GetName(), "Smoke (1)");
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->Position(), Vec3(5, 0, 0));
    EXPECT_EQ(SimplePool::Spawn(smoke, Vec3(0.0f), Quat(1, 0, 0, 0))->GetName(), "Smoke (3)");
}

TEST_F(SimplePoolTest, ADestroyedCopyOnTheStackIsPassedOver) {
    Node* a = SimplePool::Spawn(smoke, Vec3(0.0f), Quat(1, 0, 0, 0));
    Node* b = SimplePool::Spawn(smoke, Vec3(0.0f), Quat(1, 0, 0, 0));
    SimplePool::Despawn(a);
    SimplePool::Despawn(b);
    Destroy(b);  // on top of the stack
    Frame();
    // Spawn has to drop the dead entry for b and go on to a. After that the stack is empty, and
    // the new copy becomes (3) because the number of a destroyed copy is not used again.
    EXPECT_EQ(SimplePool::Spawn(smoke, Vec3(0.0f), Quat(1, 0, 0, 0)), a);
    EXPECT_EQ(SimplePool::Spawn(smoke, Vec3(0.0f), Quat(1, 0, 0, 0))->GetName(), "Smoke (3)");
}

TEST_F(SimplePoolTest, DespawningSomethingFromOutsideAPoolDestroysIt) {
    // A Ref and not a raw pointer, because the test asks about the node after it has been
    // destroyed.
    Ref<Node> stray(MakeNode("Crate"));
    SimplePool::Despawn(stray.Get());
    EXPECT_TRUE(log.Contains("Object 'Crate' wasn't spawned from a pool. Destroying it instead."));
    Frame();
    EXPECT_FALSE(stray);
}

}  // namespace
}  // namespace orrin::test
