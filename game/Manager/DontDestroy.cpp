/*
 * Asks the scene manager to make its node persistent on start.
 */
#include "Manager/DontDestroy.h"

#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"

void DontDestroy::OnStart() {
    orrin::Engine::Get().Scenes().MarkPersistent(GetNode());
}
