#pragma once
#include <string>

#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/SceneManager/Scene.h"

// The skin reward screen (scene RewardSkin): offers the skin in progress as
// a 3D model. Opening it moves the catalogue on to the next skin, whether the
// player claims this one (it is equipped at once) or skips it.
class RewardSkin : public ::Scene {
public:
    orrin::Ref<orrin::Node> skinWraper;  // parent of the skin model
    std::string skinInProgress;          // empty when every skin is owned

    void OnClaimClick();
    void OnSkipClick();

    void OnEnable() override;

    const char* TypeName() const override { return "RewardSkin"; }
    static void Describe(orrin::TypeBuilder<RewardSkin>& b);

private:
    void Close();
};
