// Scene and template files: a level, a UI panel or a scene as a player's copy
// of the game might hold it after a bad download or a hand edit.
#include <string>
#include <vector>

#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/World.h"
#include "FuzzSupport.h"
#include "Scene/SceneFile.h"

using namespace orrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session session;
    const std::string file = fuzz::WriteScratch("Fuzzed.json", fuzz::Text(data, size));

    // As a scene: every root in the active scene, or nothing and one line.
    std::vector<Node*> roots;
    const bool loaded = SceneFile::LoadFile(file, World::Get().ActiveScene(), &roots);
    if (!loaded) FUZZ_CHECK(session.Log().ContainsSubstring(file), "a refused scene file is not named in the log");
    for (Node* r : roots) Destroy(r);
    session.Frame();

    // As a template, the way levels and pooled objects are made, and then the
    // copy of the live result that the pools make.
    const Json doc = Json::parse(fuzz::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    NodeTemplate tmpl("Fuzzed", doc.is_object() && doc.contains("root") ? doc["root"] : doc);
    if (Node* made = Instantiate(tmpl)) {
        Node* copy = Instantiate(made);
        FUZZ_CHECK(copy != nullptr, "a node built from a file cannot be copied live");
        session.Frame();
        Destroy(made);
        if (copy) Destroy(copy);
    }
    session.Frame();
    return 0;
}
