/*
 * Instantiates the overlay template and marks the result persistent, unless an Achievement
 * instance already exists.
 */
#include "Manager/Achievement/MissionsHost.h"

#include "Core/Log.h"
#include "Manager/Achievement/Achievement.h"
#include "Runtime/Engine.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"

void MissionsHost::OnCreate() {
    // On a level reload the persistent overlay is still present, so no second one is made.
    if (Achievement::Instance) return;
    if (!overlay) {
        orrin::Log::Warning("MissionsHost: no missions overlay to bring in", this);
        return;
    }
    if (orrin::Node* made = orrin::Instantiate(*overlay)) orrin::Engine::Get().Scenes().MarkPersistent(made);
}
