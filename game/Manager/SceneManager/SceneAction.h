/*
 * Pairs an operation with the scene it applies to; a default one opens Main.
 */
#pragma once
#include "Manager/SceneManager/SceneActionType.h"
#include "Manager/SceneManager/SceneID.h"

// One queued scene request.
struct SceneAction {
    SceneActionType type = SceneActionType::Open;
    SceneID sceneID = SceneID::Main;
    bool operator==(const SceneAction&) const = default;
};
