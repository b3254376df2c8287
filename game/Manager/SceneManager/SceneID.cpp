/*
 * Maps each scene identifier to the name its scene is loaded and unloaded by.
 */
#include "Manager/SceneManager/SceneID.h"

const char* SceneIDName(SceneID id) {
    switch (id) {
        case SceneID::Main:
            return "Main";
        case SceneID::Gameplay:
            return "Gameplay";
        case SceneID::Home:
            return "Home";
        case SceneID::Result:
            return "Result";
        case SceneID::RewardSkin:
            return "RewardSkin";
        case SceneID::RewardArena:
            return "RewardArena";
        case SceneID::ChestRoom:
            return "ChestRoom";
        case SceneID::Settings:
            return "Settings";
        case SceneID::Shop:
            return "Shop";
    }
    // Reached by a number cast to SceneID that no case matches, such as 9, so callers get an empty
    // string and not null.
    return "";
}
