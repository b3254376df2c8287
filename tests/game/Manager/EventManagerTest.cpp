/*
 * Pins down the order and lifetime rules of the event bus with listeners that write their names
 * into a shared journal. A notification walks the event's list by position while handlers may
 * still change that list, so removing, adding or dropping entries during a call affects who is
 * called next. Destroyed receivers are passed over at once, but their entries stay in the list
 * until a scene load sweeps them out. Most tests create listeners with Make, register them with
 * Add, fire with Post and then compare the journal with the exact call order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Manager/EventManager.h"
#include "ManagerTest.h"

namespace orrin::test {
namespace {

// A screen-like listener: writes "<name>" into a shared journal when called,
// and can be told to remove itself (or add another) from inside the call.
struct Listener : Behaviour {
    // Points into the fixture and is used without a null check, so a Listener has to come from
    // Make, which sets it.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    bool removeSelf = false;
    Listener* addDuringCall = nullptr;

    void Handle(GameEvent e, Component*, const std::any&) {
        journal->push_back(name);
        // A newly built handler is enough to remove the registered one, because the two compare
        // equal by receiver and operation. Nothing has to be kept from the time of registration.
        if (removeSelf) EventManager::Instance()->RemoveEvent(e, OnEvent(this, &Listener::Handle));
        if (addDuringCall) {
            EventManager::Instance()->AddListener(e, OnEvent(addDuringCall, &Listener::Handle));
            // Without this reset, each later call would register the other listener once more.
            addDuringCall = nullptr;
        }
    }
    // Same receiver but a different operation, so that the equality test can tell the two parts of
    // a handler apart.
    void Other(GameEvent, Component*, const std::any&) { journal->push_back(name + ".Other"); }
};

class EventManagerTest : public ManagerTest {
protected:
    Listener* Make(const std::string& name) {
        auto* l = MakeNode(name)->AddComponent<Listener>();
        l->journal = &journal;
        l->name = name;
        return l;
    }
    void Add(Listener* l, GameEvent e = GameEvent::OnCoinChange) {
        bus->AddListener(e, OnEvent(l, &Listener::Handle));
    }
    void Post(GameEvent e = GameEvent::OnCoinChange) { bus->PostNotification(e, nullptr); }

    EventManager* bus = EventManager::Instance();
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(EventManagerTest, HandlerEqualityIsReceiverPlusOperation) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    EXPECT_EQ(OnEvent(a, &Listener::Handle), OnEvent(a, &Listener::Handle));
    EXPECT_FALSE(OnEvent(a, &Listener::Handle) == OnEvent(b, &Listener::Handle));
    EXPECT_FALSE(OnEvent(a, &Listener::Handle) == OnEvent(a, &Listener::Other));
}

TEST_F(EventManagerTest, HandlersRunInRegistrationOrderAndTwiceWhenAddedTwice) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Add(a);
    Add(b);
    Add(a);
    Post();
    EXPECT_EQ(journal, (Journal{"a", "b", "a"}));

    journal.clear();
    bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(a, &Listener::Handle));  // the first copy only
    Post();
    // The list was a, b, a. Removing the last copy would have left a, b, so the order tells which
    // one went.
    EXPECT_EQ(journal, (Journal{"b", "a"}));
}

TEST_F(EventManagerTest, AHandlerThatRemovesItselfSkipsTheNextOneForThatNotificationOnly) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listener* c = Make("c");
    Add(a);
    Add(b);
    Add(c);
    a->removeSelf = true;
    // The walk starts at index 0 with a, which removes itself and leaves b, c. It goes on at index
    // 1, which is now c. Handlers that unsubscribe from inside a call have to reckon with this.
    Post();
    EXPECT_EQ(journal, (Journal{"a", "c"}));  // b moved into a's slot and was passed over

    journal.clear();
    Post();
    EXPECT_EQ(journal, (Journal{"b", "c"}));
}

TEST_F(EventManagerTest, AHandlerAddedDuringANotificationRunsInIt) {
    Listener* a = Make("a");
    Listener* late = Make("late");
    a->addDuringCall = late;
    Add(a);
    Post();
    // The new entry lands at index 1 while index 0 is being called. It is reached because the walk
    // goes by the list's current length and not by the length it had at the start.
    EXPECT_EQ(journal, (Journal{"a", "late"}));
}

TEST_F(EventManagerTest, EventsKeepTheirOwnListsAndUnknownEventsAreQuiet) {
    Listener* a = Make("a");
    Add(a, GameEvent::OnGemChange);
    Post(GameEvent::OnCoinChange);
    Post(GameEvent::OnPreviewCoin);
    EXPECT_TRUE(journal.empty());
    // Posting must not create an entry. A lookup that inserts would leave an empty list behind
    // here.
    EXPECT_FALSE(bus->Listeners.contains(GameEvent::OnCoinChange));
    bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(a, &Listener::Handle));  // no entry: nothing happens
    Post(GameEvent::OnGemChange);
    EXPECT_EQ(journal, (Journal{"a"}));
}

TEST_F(EventManagerTest, RemovingTheWholeEventDropsEveryonesHandlers) {
    Add(Make("a"));
    Add(Make("b"));
    Add(Make("c"), GameEvent::OnGemChange);
    // Without a handler argument, the call removes the handlers of all receivers of that event. A
    // component that wants only itself gone has to pass its own handler.
    bus->RemoveEvent(GameEvent::OnCoinChange);
    Post(GameEvent::OnCoinChange);
    Post(GameEvent::OnGemChange);
    EXPECT_EQ(journal, (Journal{"c"}));
    EXPECT_FALSE(bus->Listeners.contains(GameEvent::OnCoinChange));
}

TEST_F(EventManagerTest, DroppingTheEntryInsideAHandlerEndsThatNotification) {
    struct Dropper : Behaviour {
        int calls = 0;
        void Handle(GameEvent e, Component*, const std::any&) {
            ++calls;
            // Erases the very list that is being walked. The walk has to find out that the entry
            // is gone before it touches the next slot, since that storage no longer exists.
            EventManager::Instance()->RemoveEvent(e);
        }
    };
    auto* d = MakeNode("d")->AddComponent<Dropper>();
    bus->AddListener(GameEvent::OnCoinChange, OnEvent(d, &Dropper::Handle));
    Add(Make("after"));
    Post();
    EXPECT_EQ(d->calls, 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventManagerTest, ADestroyedReceiverIsSkippedAndSweptAfterASceneLoad) {
    Listener* gone = Make("gone");
    Listener* kept = Make("kept");
    // Without this mark the scene load below would destroy kept too, and the sweep would have
    // nothing to leave in the list.
    Engine::Get().Scenes().MarkPersistent(kept->GetNode());
    Add(gone);
    Add(kept);
    Add(gone, GameEvent::OnLevelEnd);
    Destroy(gone->GetNode());
    Frame();
    Post();
    EXPECT_EQ(journal, (Journal{"kept"}));
    ASSERT_EQ(bus->Listeners.at(GameEvent::OnCoinChange).size(), 2u);  // still held until the sweep

    // The address of the storage is remembered to tell a list compacted in place from one built
    // anew.
    const auto* coinListStorage = bus->Listeners.at(GameEvent::OnCoinChange).data();
    engine->Scenes().Load("Gameplay");
    Frames(2);
    ASSERT_TRUE(bus->Listeners.contains(GameEvent::OnCoinChange));
    EXPECT_EQ(bus->Listeners.at(GameEvent::OnCoinChange).size(), 1u);
    EXPECT_EQ(bus->Listeners.at(GameEvent::OnCoinChange).data(),
              coinListStorage);  // the same list, compacted
    // The destroyed listener was the only receiver of this event, so its list became empty and the
    // whole entry was removed.
    EXPECT_FALSE(bus->Listeners.contains(GameEvent::OnLevelEnd));

    // An event whose entry was swept starts a fresh list.
    Listener* fresh = Make("fresh");
    Add(fresh, GameEvent::OnLevelEnd);
    Post(GameEvent::OnLevelEnd);
    // The journal was not cleared in between, so "kept" is still there from the coin notification
    // before the load.
    EXPECT_EQ(journal, (Journal{"kept", "fresh"}));
}

TEST_F(EventManagerTest, SenderAndParameterReachTheHandler) {
    struct Reader : Behaviour {
        Component* sender = nullptr;
        std::string param;
        GameEvent event = GameEvent::OnCoinChange;
        void Handle(GameEvent e, Component* s, const std::any& p) {
            event = e;
            sender = s;
            // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a
            // payload of another type leaves param as it was.
            if (auto* text = std::any_cast<std::string>(&p)) param = *text;
        }
    };
    auto* r = MakeNode("r")->AddComponent<Reader>();
    bus->AddListener(GameEvent::OnMissionNotice, OnEvent(r, &Reader::Handle));
    // The explicit std::string matters: a bare literal would be stored as const char* and the cast
    // in Reader would not match.
    bus->PostNotification(GameEvent::OnMissionNotice, r, std::string("daily-kill"));
    EXPECT_EQ(r->event, GameEvent::OnMissionNotice);
    EXPECT_EQ(r->sender, r);
    EXPECT_EQ(r->param, "daily-kill");
}

TEST_F(EventManagerTest, ListenersRemovingThemselvesDuringShutdownFindNoBus) {
    struct Screen : Behaviour {
        // Starts as true, so the test also fails if OnDisable never runs.
        bool sawBus = true;
        void Handle(GameEvent, Component*, const std::any&) {}
        void OnDisable() override {
            // Once the bus is destroyed, Instance() gives null and does not create a new one, so
            // code that unsubscribes in OnDisable needs the check below.
            EventManager* b = EventManager::Instance();
            sawBus = b != nullptr;
            if (b) b->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &Screen::Handle));
        }
    };
    // Made before the screen, so it is torn down first.
    auto* screen = MakeNode("screen")->AddComponent<Screen>();
    bus->AddListener(GameEvent::OnCoinChange, OnEvent(screen, &Screen::Handle));
    Destroy(bus->GetNode());
    Frame();
    screen->GetNode()->SetActive(false);
    EXPECT_FALSE(screen->sawBus);
}

}  // namespace
}  // namespace orrin::test
