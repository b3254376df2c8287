// The side features on screen, drawn by the OpenGL renderer in a portrait
// window on a private Xvfb: the chest room after an opening, the missions
// menu with a completed mission, the leaderboard mid-climb and the rating
// prompt. The pictures go to render-shots/ in the test's working folder.
#include <gtest/gtest.h>

#include <set>

#include "GameTypes.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "Manager/Achievement/MissionItemView.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Render/Light.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "UI/Canvas.h"
#include "UI/ChestRoom/ChestRoom.h"
#include "UI/Leaderboard/Leaderboard.h"
#include "UI/Leaderboard/RankItemView.h"
#include "UI/Rate/Rate.h"
#include "engine/Render/GlTestScene.h"

namespace orrin::test {
namespace {

class SideShot : public GlTest {
protected:
    SideShot() { RegisterAllTypes(TypeRegistry::Global()); }

    // A plain sky behind the HUD parts, as the level would be.
    void Backdrop() {
        Node* camNode = MakeNode("Main Camera");
        camNode->SetPosition({0, 8, -12});
        camNode->LookAt({0, 0, 0});
        Camera* cam = camNode->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color{0.62f, 0.80f, 0.94f, 1};
        Node* sun = MakeNode("Sun");
        sun->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();
        Shape("Ground", PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, Colour({0.48f, 0.76f, 0.42f, 1}));
    }
    Node* Hud() {
        auto templ = Resources::Load<NodeTemplate>("UI/SideFeatures");
        EXPECT_NE(templ, nullptr);
        return templ ? Instantiate(*templ) : nullptr;
    }
    // Frames of no time keep every animation where it is, so two pictures
    // differ only by what the test changed.
    Bitmap Shot(const std::string& name) {
        Frame(0.0f);
        const std::string path = ShotPath(name);
        EXPECT_TRUE(RenderSystem::Get().CaptureToPng(path));
        auto shot = Bitmap::Load(path);
        EXPECT_TRUE(shot.has_value());
        return shot ? *shot : Bitmap();
    }
    static size_t Colours(const Bitmap& b) {
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 2 < b.rgba.size(); i += 4 * 37)
            colours.insert(b.rgba[i] << 16 | b.rgba[i + 1] << 8 | b.rgba[i + 2]);
        return colours.size();
    }
    static int Changed(const Bitmap& a, const Bitmap& b) {
        int n = 0;
        for (size_t i = 0; i + 2 < a.rgba.size() && i + 2 < b.rgba.size(); i += 4)
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        return n;
    }
    // How much of the picture `part` paints: the pixels that change when it goes.
    int Share(Node* part, const Bitmap& with) {
        part->SetActive(false);
        Frame(0.0f);
        Bitmap without;
        EXPECT_TRUE(RenderSystem::Get().ReadPixels(nullptr, without));
        part->SetActive(true);
        Frame(0.0f);
        return Changed(with, without);
    }
    // The renderer draws canvases once the UI pass is in; until then the
    // panels are pictured without their widgets and the UI checks wait.
    bool UiDrawn(Node* canvas, const Bitmap& with) { return Share(canvas, with) > 0; }
};

TEST_F(SideShot, ChestRoomAfterAnOpening) {
    engine->Scenes().Load("ChestRoom", LoadSceneMode::Additive);
    Frames(2);
    ChestRoom* room = World::Get().FindFirstObjectOf<ChestRoom>();
    ASSERT_NE(room, nullptr);
    room->bestPrizeIndex = 5;
    room->OpenChestAt(1);
    RunFor(0.5f);
    const Bitmap shot = Shot("chest_room");
    EXPECT_GT(Colours(shot), 20u);
    ASSERT_TRUE(room->itemPreview);
    EXPECT_GT(Share(room->itemPreview.Get(), shot), 500) << "the skin prize stands on the stage";
    if (!UiDrawn(room->GetNode(), shot)) GTEST_SKIP() << "the renderer draws no canvases yet; 3D stage only";
    EXPECT_GT(Share(room->chests[1]->gemGroup(), shot), 200) << "the opened chest shows its coins";
}

TEST_F(SideShot, MissionsMenuWithACompletedMission) {
    Backdrop();
    Node* hud = Hud();
    ASSERT_NE(hud, nullptr);
    Frames(2);
    Achievement* a = Achievement::Instance;
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(a->data->dailyMissions.empty());
    const Mission& m = a->data->dailyMissions[0];
    EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr,
                                               AchievementEarned(m.achievement.id, m.require));
    a->OpenMenu();
    RunFor(0.4f);
    const Bitmap shot = Shot("missions_menu");
    if (!UiDrawn(a->GetNode(), shot)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Colours(shot), 20u);
    EXPECT_GT(Share(a->missions[0]->GetNode(), shot), 2000) << "the completed mission's row";
}

TEST_F(SideShot, LeaderboardMidClimb) {
    Backdrop();
    Node* hud = Hud();
    ASSERT_NE(hud, nullptr);
    auto templ = Resources::Load<NodeTemplate>("UI/Leaderboard");
    ASSERT_NE(templ, nullptr);
    Node* board = Instantiate(*templ, hud->Find("BoardLayer"));
    ASSERT_NE(board, nullptr);
    Leaderboard* lb = board->GetComponent<Leaderboard>();
    RunFor(1.35f);  // the intro, the count's delay and a little of the count
    ASSERT_TRUE(lb->rankTween.IsPlaying()) << "mid-climb";
    const Bitmap shot = Shot("leaderboard_climb");
    if (!UiDrawn(board, shot)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Colours(shot), 20u);
    EXPECT_GT(Share(lb->playerRankItem->GetNode(), shot), 2000) << "the player's row";
}

TEST_F(SideShot, RatingPrompt) {
    Profile::Instance()->SetLevelNumber(8);
    Backdrop();
    Node* hud = Hud();
    ASSERT_NE(hud, nullptr);
    Rate* rate = hud->GetComponentInChildren<Rate>();
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->content->ActiveSelf());
    rate->OnStarClick(3);
    const Bitmap shot = Shot("rate_prompt");
    if (!UiDrawn(rate->content.Get(), shot)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Share(rate->starGroup->GetChild(3)->GetChild(0), shot), 300) << "the fourth star is lit";
}

}  // namespace
}  // namespace orrin::test
