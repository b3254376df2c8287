/*
 * Provides a behaviour that records what the engine does to it, for tests of hooks, references and
 * scene events. Its hooks append to one journal, its described fields and methods can be reached
 * by name from scene files, and its counters show which calls arrived. RegisterProbe must run
 * before a scene file names the type.
 */
#pragma once
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Node.h"
#include "Core/Routine.h"
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"

namespace orrin::test {

// Writes every hook it receives into one shared journal as "<node>.<Hook>".
inline std::vector<std::string>& Journal() {
    // One journal for the whole program, kept between tests; a test that reads it should clear it
    // first.
    static std::vector<std::string> j;
    return j;
}

class Probe : public Behaviour {
public:
    int updates = 0;
    float speed = 1.0f;
    Ref<Node> target;
    Ref<Probe> buddy;
    SceneEvent onPing;
    int pings = 0;

    static void Describe(TypeBuilder<Probe>& b) {
        b.Field("speed", &Probe::speed);
        b.Field("target", &Probe::target);
        b.Field("buddy", &Probe::buddy);
        b.Field("onPing", &Probe::onPing);
        b.Method("Ping", &Probe::Ping);
        b.Method("Add", &Probe::Add);
    }
    const char* TypeName() const override { return "Probe"; }
    void Ping() { ++pings; }
    // Takes the integer argument of an event: 5 raises pings from 0 to 5.
    void Add(int n) { pings += n; }

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnUpdate() override {
        ++updates;
        Note("OnUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { Journal().push_back(GetNode()->GetName() + "." + hook); }
};

inline void RegisterProbe() {
    // The registry outlives a single test, so repeated fixture set-ups must not register the type
    // twice.
    if (!TypeRegistry::Global().Find("Probe")) TypeRegistry::Global().Register<Probe>("Probe");
}

}  // namespace orrin::test
