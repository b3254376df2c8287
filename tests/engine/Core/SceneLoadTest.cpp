/*
 * Drives the scene manager, the scene file reader and Instantiate inside a headless engine, and
 * checks the nodes, field values and hook calls that come out. Scene loads and unloads are
 * requests that a later Frame() applies, so the loading tests ask first, run a frame and then
 * look. Copies and file loads give their nodes at once, so those tests check without a frame.
 * Probe is the component they share: its hooks write to Journal(), and tests clear that journal
 * just before the part they measure.
 */
#include <fstream>

#include "Core/Scene.h"
#include "Probe.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Registers its scenes from JSON text, so the loading tests depend on no scene files. Names()
// tells what is loaded now, while the loaded field keeps the history of load events.
class SceneLoading : public HeadlessTest {
protected:
    SceneLoading() {
        RegisterProbe();
        auto& sm = engine->Scenes();
        sm.Register("Menu", Json::parse(R"({"nodes":[{"name":"MenuRoot","components":[{"type":"Probe"}]}]})"));
        sm.Register("Level", Json::parse(R"({"nodes":[{"name":"LevelRoot"},{"name":"Props"}]})"));
        // The list only grows, so a scene that loads twice appears twice. The first test relies on
        // this to see the second Menu load.
        sm.sceneLoaded.AddListener([this](Scene* s, LoadSceneMode) { loaded.push_back(s->Name()); });
    }
    // Keeps the order of LoadedScenes(), so comparing the result checks load order as well as
    // membership.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (Scene* s : engine->Scenes().LoadedScenes()) out.push_back(s->Name());
        return out;
    }
    std::vector<std::string> loaded;
};

TEST_F(SceneLoading, LoadTakesEffectOnTheFollowingFrame) {
    engine->Scenes().Load("Menu");
    Frame();  // the first frame applies requests made before it
    ASSERT_EQ(Names(), std::vector<std::string>{"Menu"});
    // The request is only queued: until the next Frame() the level has no nodes and no load event
    // has fired.
    engine->Scenes().Load("Level", LoadSceneMode::Additive);
    EXPECT_EQ(world().FindNode("LevelRoot"), nullptr);
    EXPECT_TRUE(loaded == std::vector<std::string>{"Menu"});
    struct Asker : Behaviour {  // asks in the middle of a frame
        void OnUpdate() override {
            // A Single load replaces every ordinary scene, including the one that holds this node.
            // Applying it on the spot would destroy the node while its own hook is running.
            if (!asked) Engine::Get().Scenes().Load("Menu", LoadSceneMode::Single);
            asked = true;
        }
        bool asked = false;
    };
    Frame();
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list into two macro arguments at its comma.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Menu", "Level"}));  // additive keeps load order
    EXPECT_NE(world().FindNode("LevelRoot"), nullptr);
    world().FindNode("MenuRoot")->AddComponent<Asker>();
    Frame();
    // The request came from inside this frame's update, so both scenes still stand. The next
    // Frame() replaces them with a fresh Menu.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Menu", "Level"}));
    Frame();
    EXPECT_EQ(Names(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "Level", "Menu"}));
}

// A scene file read again is parsed again only when its text changed: the
// same text builds the same nodes, a changed one (even of the same length,
// written within the same second) builds what it says now.
TEST_F(SceneLoading, AFileReadAgainBuildsWhatItHoldsNow) {
    const std::string file = dataDir + "/Street.json";
    // Each text tests a step from the one before it: a changed digit at equal length, no change,
    // an added root, a return to the first text, and a missing final brace.
    const std::vector<std::string> texts = {
        R"({"nodes":[{"name":"Lamp","components":[{"type":"Probe","fields":{"speed":2}}]}]})",
        R"({"nodes":[{"name":"Lamp","components":[{"type":"Probe","fields":{"speed":3}}]}]})",
        R"({"nodes":[{"name":"Lamp","components":[{"type":"Probe","fields":{"speed":3}}]}]})",
        R"({"nodes":[{"name":"Post"},{"name":"Lamp","components":[{"type":"Probe","fields":{"speed":5}}]}]})",
        R"({"nodes":[{"name":"Lamp","components":[{"type":"Probe","fields":{"speed":2}}]}]})",
        R"({"nodes":[{"name":"Lamp","components":[{"type":"Probe","fields":{"speed":2}}]}])",  // cut short
    };
    // Expected speed of the last root, index by index with the texts. The -1 marks the text that
    // must fail, since the loop expects success exactly when the speed is above zero.
    const std::vector<float> speeds = {2, 3, 3, 5, 2, -1};
    // Expected number of roots. The 0 says that a failed load hands back no nodes, not a partial
    // list.
    const std::vector<int> roots = {1, 1, 1, 2, 1, 0};
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before LoadFile opens it.
        std::ofstream(file, std::ios::trunc) << texts[i];
        Scene* scene = world().CreateScene("Street " + std::to_string(i));
        std::vector<Node*> made;
        const bool ok = SceneFile::LoadFile(file, scene, &made);
        EXPECT_EQ(ok, speeds[i] > 0);
        EXPECT_EQ(static_cast<int>(made.size()), roots[i]);
        // A failed load has no probe to look at, and back() on an empty list would be undefined.
        if (!ok || made.empty()) continue;
        // Lamp is the last root in every text, even where Post comes before it, so back() finds
        // the node with the probe.
        const Probe* probe = made.back()->GetComponent<Probe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->speed, speeds[i]);
    }
}

TEST_F(SceneLoading, SingleUnloadsEverythingButPersistentNodes) {
    engine->Scenes().Load("Menu");
    Frame();
    Node* keeper = MakeNode("Keeper");
    keeper->AddComponent<Probe>();
    engine->Scenes().MarkPersistent(keeper);
    Node* loose = MakeNode("Loose");
    // A Ref turns false once its target is destroyed. A raw pointer could not show that without
    // being dangling.
    Ref<Node> looseRef = loose;
    Ref<Probe> menuProbe = world().FindNode("MenuRoot")->GetComponent<Probe>();
    engine->Scenes().Load("Level");
    // Cleared after the setup, so the OnDestroy entry looked for below can only come from the
    // frame that swaps the scenes.
    Journal().clear();
    Frame();
    EXPECT_FALSE(looseRef);
    EXPECT_FALSE(menuProbe);
    // Compares addresses: the very same node must survive, not a rebuilt one. Names() below lists
    // only Level, so the persistent scene is not counted among the loaded ones.
    EXPECT_EQ(world().FindNode("Keeper"), keeper);
    EXPECT_TRUE(keeper->GetScene()->IsPersistent());
    EXPECT_EQ(Names(), std::vector<std::string>{"Level"});
    // The menu's probe got its disable and destroy hooks on the way out.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "MenuRoot.OnDestroy"), Journal().end());
}

TEST_F(SceneLoading, UnloadCompletesOnALaterFrame) {
    // Both requests are queued before the frame, and the single Frame() below applies the two of
    // them.
    engine->Scenes().Load("Menu");
    engine->Scenes().Load("Level", LoadSceneMode::Additive);
    Frame();
    engine->Scenes().UnloadAsync("Menu");
    EXPECT_NE(world().FindScene("Menu"), nullptr);
    Frame();
    EXPECT_EQ(world().FindScene("Menu"), nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{"Level"});
}

TEST_F(SceneLoading, AnUnknownSceneIsReportedAndNothingChanges) {
    engine->Scenes().Load("Menu");
    Frame();
    // This load uses the same default mode that replaces scenes elsewhere, yet Menu must stay: an
    // unknown name may not unload what is already there.
    engine->Scenes().Load("Nowhere");
    Frame();
    EXPECT_EQ(Names(), std::vector<std::string>{"Menu"});
    EXPECT_TRUE(log.ContainsSubstring("Scene 'Nowhere' not found"));
}

// Instantiate: names, remapped references, hook order, template == live copy.
class Copying : public HeadlessTest {
protected:
    Copying() { RegisterProbe(); }
    // Reference paths are relative to the root, so "Cab/Light" is found under Truck itself. Target
    // refers to a node and buddy to a component, which covers both kinds of remapping. Light is
    // inactive so that a test can see the flag carried over.
    const Json kTemplate = Json::parse(R"({
      "name": "Truck", "position": [1, 2, 3],
      "components": [{"type": "Probe", "fields": {"speed": 4, "target": "Cab/Light", "buddy": "Cab",
                      "onPing": [{"target": "Cab", "component": "Probe", "method": "Add", "argument": 2}]}}],
      "children": [{"name": "Cab", "components": [{"type": "Probe"}],
                    "children": [{"name": "Light", "active": false}]}]
    })");
};

TEST_F(Copying, TemplateCopyIsNamedWiredAndHookedInHierarchyOrder) {
    NodeTemplate tmpl("Vehicles/Truck", kTemplate);
    Journal().clear();
    Node* a = Instantiate(tmpl);
    Node* b = Instantiate(tmpl);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetName(), "Truck(Clone)");
    // A parent gets OnCreate and OnEnable before its child gets either, and the first copy is
    // finished before the second begins. Light has no probe and leaves no entry.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Truck(Clone).OnCreate", "Truck(Clone).OnEnable", "Cab.OnCreate",
                                                   "Cab.OnEnable", "Truck(Clone).OnCreate", "Truck(Clone).OnEnable",
                                                   "Cab.OnCreate", "Cab.OnEnable"}));
    auto* pa = a->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(pa->speed, 4.0f);
    EXPECT_EQ(pa->target.Get(), a->Find("Cab/Light"));
    EXPECT_EQ(pa->buddy.Get(), a->Find("Cab")->GetComponent<Probe>());
    EXPECT_NE(pa->buddy.Get(), b->Find("Cab")->GetComponent<Probe>());
    // The template's call adds 2 to the Cab of the copy that was invoked. The other copy stays at
    // 0, which shows that the calls are not shared.
    pa->onPing.Invoke();
    EXPECT_EQ(a->Find("Cab")->GetComponent<Probe>()->pings, 2);
    EXPECT_EQ(b->Find("Cab")->GetComponent<Probe>()->pings, 0);
}

TEST_F(Copying, LiveCopyEqualsTemplateCopyAndKeepsOutsideReferences) {
    NodeTemplate tmpl("Vehicles/Truck", kTemplate);
    Node* outside = MakeNode("Depot");
    Node* original = Instantiate(tmpl);
    // Differs from the template's 4, so a copy built from the template instead of the live node
    // would fail the comparison.
    original->GetComponent<Probe>()->speed = 9;
    original->Find("Cab")->GetComponent<Probe>()->target = outside;
    Node* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Truck(Clone)(Clone)");
    // Same tree and values as the original, references remapped inside it.
    Json a = SceneFile::Serialize(original), b = SceneFile::Serialize(copy);
    // The copy's name has one more "(Clone)", so the root names are dropped and everything else
    // must match.
    a.erase("name");
    b.erase("name");
    EXPECT_EQ(a, b);
    auto* pc = copy->GetComponent<Probe>();
    EXPECT_EQ(pc->target.Get(), copy->Find("Cab/Light"));
    EXPECT_EQ(copy->Find("Cab")->GetComponent<Probe>()->target.Get(), outside);
    EXPECT_FALSE(copy->Find("Cab/Light")->ActiveSelf());
}

// A screen root whose button calls a manager elsewhere in the scene (the HUD
// calling the level controller): the copy calls the same manager, and a call
// inside the copy still lands inside the copy.
TEST_F(Copying, ACallToAnObjectOutsideTheCopyStillCallsIt) {
    Node* manager = MakeNode("Manager");
    auto* managerProbe = manager->AddComponent<Probe>();
    NodeTemplate tmpl("Vehicles/Truck", kTemplate);
    Node* original = Instantiate(tmpl);
    // Filled in by hand with both the resolved target and method and the names that describe them.
    PersistentCall outsideCall;
    outsideCall.target.Reset(managerProbe);
    outsideCall.method = TypeRegistry::Global().Find("Probe")->FindMethod("Add");
    outsideCall.argument = 3;
    outsideCall.targetPath = "Manager";
    outsideCall.componentType = "Probe";
    outsideCall.methodName = "Add";
    // Appended after the call from the template, so one Invoke() now adds 2 to the Cab and 3 to
    // the manager.
    original->GetComponent<Probe>()->onPing.PersistentCalls().push_back(outsideCall);

    Node* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Expected result: 2 on the copy's own Cab, 0 on the original's Cab, and 3 on the manager,
    // which both trees share.
    copy->GetComponent<Probe>()->onPing.Invoke();
    EXPECT_EQ(copy->Find("Cab")->GetComponent<Probe>()->pings, 2);
    EXPECT_EQ(original->Find("Cab")->GetComponent<Probe>()->pings, 0);
    EXPECT_EQ(managerProbe->pings, 3);
    // And a copy of the copy still reaches it.
    Node* again = Instantiate(copy);
    ASSERT_NE(again, nullptr);
    again->GetComponent<Probe>()->onPing.Invoke();
    // The second copy adds another 3 to the same manager, 3 + 3 = 6.
    EXPECT_EQ(managerProbe->pings, 6);
}

}  // namespace
}  // namespace orrin::test
