/*
 * Registers the HUD's component types, FireArrows among them, under the names their TypeName
 * methods return where shown, so a rename has to be made in both places.
 */
#include "UI/GlobalCoin/GlobalCoinTypes.h"

#include "Core/TypeRegistry.h"
#include "UI/FireFinder/FireArrows.h"
#include "UI/GlobalCoin/CoinFlight.h"
#include "UI/GlobalCoin/GameStateListener.h"
#include "UI/GlobalCoin/GlobalCoin.h"
#include "UI/GlobalCoin/LevelUI.h"
#include "UI/GlobalCoin/TutorialUI.h"

void RegisterGlobalCoinTypes(orrin::TypeRegistry& registry) {
    registry.Register<GlobalCoin>("GlobalCoin");
    registry.Register<LevelUI>("LevelUI");
    registry.Register<TutorialUI>("TutorialUI");
    registry.Register<GameStateListener>("GameStateListener");
    registry.Register<CoinFlight>("CoinFlight");
    registry.Register<FireArrows>("FireArrows");
}
