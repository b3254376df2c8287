#include "UI/Shop/ArenaStage.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Scene/SceneFile.h"
#include "UI/Shop/ArenaItem.h"

using namespace orrin;

void ArenaStage::OnCreate() {
    ArenaItem* arenas = ArenaItem::Instance();
    if (!arenas) return;
    const std::string id = arenas->RandomOwnedItem(arenas->LastArena());
    if (id.empty()) return;  // no arenas listed: the level plays on its own ground
    // Recorded as played even when it cannot be built, so a newest arena
    // without a template does not come back on every attempt.
    arenas->Play(id);
    auto prefab = arenas->GetLevelPrefab(id);
    if (!prefab) {
        Log::Warning("ArenaStage: arena '" + id + "' has no template; the level plays on its own ground",
                     this);
        return;
    }
    if (Instantiate(*prefab, GetNode())) {
        arena_ = id;
        if (defaultGround) defaultGround->SetActive(false);
    }
}
