/*
 * Registers the store layer's classes with the engine's type registry, each under a text name. For
 * AppInit, SDKAndroid, both dispatchers, UIManager, BaseUI and MainUI that name equals what
 * TypeName() returns, so renaming one of them means changing both strings to keep them equal.
 */
#include "Script/StoreTypes.h"

#include "Core/TypeRegistry.h"
#include "OpenURLOnClick.h"
#include "PrivacyButtonController.h"
#include "RewardAdController.h"
#include "Script/AppInit.h"
#include "Script/SDK/MainThreadDispatcher.h"
#include "Script/SDK/OrrinMainThreadDispatcher.h"
#include "Script/SDK/SDKAndroid.h"
#include "Script/UI/BaseUI.h"
#include "Script/UI/MainUI.h"
#include "Script/UI/UIManager.h"

void RegisterStoreTypes(orrin::TypeRegistry& registry) {
    registry.Register<PrivacyButtonController>("PrivacyButtonController");
    registry.Register<AppInit>("AppInit");
    registry.Register<SDKAndroid>("SDKAndroid");
    registry.Register<MainThreadDispatcher>("MainThreadDispatcher");
    registry.Register<OrrinMainThreadDispatcher>("OrrinMainThreadDispatcher");
    registry.Register<RewardAdController>("RewardAdController");
    registry.Register<UIManager>("UIManager");
    registry.Register<BaseUI>("BaseUI");
    registry.Register<MainUI>("MainUI");
    registry.Register<OpenURLOnClick>("OpenURLOnClick");
}
