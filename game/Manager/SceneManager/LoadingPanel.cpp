/*
 * Registers the overlay as the live panel on creation, has the engine keep its node across scene
 * loads, and fits the banner strip to the screen.
 */
#include "Manager/SceneManager/LoadingPanel.h"

#include "Core/Application.h"
#include "Core/Node.h"
#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"
#include "UI/CanvasGroup.h"
#include "UI/RectTransform.h"

void LoadingPanel::Describe(orrin::TypeBuilder<LoadingPanel>& b) {
    b.Field("CanvasGroup", &LoadingPanel::CanvasGroup)
        .Field("loadingObject", &LoadingPanel::loadingObject)
        .Field("shieldObject", &LoadingPanel::shieldObject)
        .Field("bannerShield", &LoadingPanel::bannerShield);
}

void LoadingPanel::OnCreate() {
    instance_.Reset(this);
    orrin::Engine::Get().Scenes().MarkPersistent(GetNode());
}

void LoadingPanel::OnDestroy() {
    // A panel that is no longer the registered one must not clear the reference to its successor.
    if (instance_ == this) instance_.Reset();
}

float LoadingPanel::BannerShieldHeight(int screenWidth, float screenDpi) {
    // Banners are 50 dp tall on phones and 90 dp on screens wider than 720 dp.
    // A screen that reports no dpi is taken as the 160 dpi baseline.
    const float density = screenDpi > 0 ? screenDpi / 160.0f : 1.0f;
    // 1080 px at 480 dpi is density 3 and 360 dp, so 50 dp or 150 px; 1600 px at 320 dpi is 800
    // dp, so 90 dp or 180 px.
    const float widthDp = static_cast<float>(screenWidth) / density;
    const float heightDp = widthDp <= 720.0f ? 50.0f : 90.0f;
    return heightDp * density;
}

void LoadingPanel::ShowBannerShield() {
    orrin::RectTransform* strip = bannerShield.Get();
    if (!strip) return;
    const float height =
        BannerShieldHeight(orrin::Application::ScreenWidth(), orrin::Application::ScreenDpi());
    // The width is written back as it was.
    strip->SetSizeDelta(orrin::Vec2(strip->SizeDelta().x, height));
    strip->GetNode()->SetActive(true);
}
