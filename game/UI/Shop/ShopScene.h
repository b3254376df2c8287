#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"
#include "Manager/SceneManager/Scene.h"

namespace orrin {
class Button;
class ScrollRect;
class Text;
}  // namespace orrin
class ShopItemView;

// The shop screen (scene Shop): the skins on horizontally swiped pages of
// tiles, the equipped skin as a 3D model above them, a random unlock for 500
// coins. The pages snap into place once a swipe has slowed down.
class ShopScene : public ::Scene {
public:
    static constexpr int32_t UNLOCK_RANDOM_PRICE = 500;

    std::vector<orrin::Ref<ShopItemView>> itemViews;  // collected when the screen is enabled
    int32_t rewardCoinAmount = 500;
    orrin::Ref<orrin::Button> unlockButton;
    orrin::Ref<orrin::Button> getCoinButton;  // no operation of the screen uses it
    orrin::Ref<orrin::Text> priceText;
    orrin::Ref<orrin::Node> previewTransform;  // parent of the preview models
    std::vector<std::string> playerSkins;
    std::map<std::string, orrin::Ref<orrin::Node>> previewModels;
    orrin::Ref<orrin::ScrollRect> scroll;  // its content holds one child per page
    std::vector<orrin::Ref<orrin::Node>> dots;
    std::vector<orrin::Ref<orrin::Node>> navs;  // previous-page and next-page arrows
    float pageWidth = 1080;
    float contentWidth = 0;
    float interval = 0;  // normalised distance between two pages
    int32_t pageCount = 1;
    float snapVelocity = 50;
    float snapForce = 50;

    ShopScene() { playerSkins.reserve(9); }

    void UnlockRandom();
    void GetCoin();
    void Close();
    // The primary pointer went down (up) this frame.
    bool IsPressed() const;
    bool WasReleased() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "ShopScene"; }
    static void Describe(orrin::TypeBuilder<ShopScene>& b);

private:
    void OnItemSelected(const std::string& id);
    void ShowPreview(const std::string& id);
    void RefreshUI(GameEvent Event_Type = GameEvent::OnCoinChange, orrin::Component* Sender = nullptr,
                   const std::any& Param = {});
    void InitScroll();
    void OnValueChange(orrin::Vec2 position);
    // The preview model of a skin: the node of the first active animator
    // in its template, cloned under previewTransform. Null when it has none.
    orrin::Node* MakePreviewModel(const std::string& id);
};
