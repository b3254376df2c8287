#pragma once
#include <string>

#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/SceneManager/Scene.h"

namespace orrin {
class Image;
}

// The arena reward screen (scene RewardArena): offers the arena in progress
// as a picture. The revealed arena is the next one played, claimed or not; a
// claim makes it owned and new without equipping it.
class RewardArena : public ::Scene {
public:
    orrin::Ref<orrin::Image> preview;
    std::string arenaInProgress;  // empty when every arena is owned

    void OnClaimClick();
    void OnSkipClick();

    void OnEnable() override;

    const char* TypeName() const override { return "RewardArena"; }
    static void Describe(orrin::TypeBuilder<RewardArena>& b);

private:
    void Close();
};
