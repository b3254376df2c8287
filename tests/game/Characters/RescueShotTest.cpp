// A level with trapped people and a colleague, drawn by the OpenGL renderer
// on a private Xvfb: the firefighter has fetched two people from behind the
// walls and they gather round while the colleague keeps its nozzle on the
// nearest fire. The picture is written to render-shots/rescue.png in the
// test's working folder.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Core/World.h"
#include "GameTypes.h"
#include "Gameplay/Character/CharacterBase.h"
#include "Gameplay/Character/CustomCharacter.h"
#include "Gameplay/Character/People.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Level.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Manager/Profile.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"
#include "engine/Render/GlTestScene.h"

namespace orrin::test {
namespace {

float FlatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

class RescueShot : public GlTest {
protected:
    RescueShot() { RegisterAllTypes(TypeRegistry::Global()); }

    bool InView(const Vec3& world) const {
        const Vec3 v = cam->WorldToViewportPoint(world);
        return v.z > 0 && v.x > 0.08f && v.x < 0.92f && v.y > 0.1f && v.y < 0.9f;
    }
    static int Changed(const Bitmap& a, const Bitmap& b) {
        int n = 0;
        for (size_t i = 0; i + 2 < a.rgba.size(); i += 4)
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        return n;
    }
    void Teleport(Node* body, const Vec3& to) {
        body->SetPosition(to + Vec3(0, 0.05f, 0));
        Frames(5);
    }

    Camera* cam = nullptr;
};

TEST_F(RescueShot, PeopleFollowTheFirefighterWhileTheColleagueAims) {
    Prefs::SetInt("AgreedToPrivacy", 1);
    Profile::Instance()->SetLevelNumber(14);
    engine->SetRendering(false);  // nothing to see until the moment of the picture
    engine->Scenes().Load("Gameplay");
    Frames(3);
    ASSERT_NE(Gameplay::Instance, nullptr);
    cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    Node* lvl = Gameplay::Instance->level->GetNode();
    const std::vector<People*> people = lvl->GetComponentsInChildren<People>();
    CharacterBase* colleague = lvl->GetComponentInChildren<CharacterBase>();
    ASSERT_EQ(people.size(), 2u);
    ASSERT_NE(colleague, nullptr);
    PlayerController* firefighter = Gameplay::Instance->player->GetPlayerController();
    Node* body = firefighter->GetNode();

    Gameplay::Instance->Play();
    // Fetch both people from behind their walls, then come back towards the start.
    for (People* p : people) {
        Teleport(body, p->GetNode()->Position() + Vec3(1.2f, 0, 0));
        ASSERT_EQ(p->target.Get(), firefighter) << p->NodeName();
    }
    // Back between the fires the colleague works on; wait there until the
    // people have caught up and everyone is in the picture.
    Teleport(body, {0.0f, 0, 2.0f});
    bool ready = false;
    for (int i = 0; i < 60 * 30 && !ready; ++i) {
        Frame();
        ready = colleague->FocusTarget() && InView(colleague->GetNode()->Position()) &&
                FlatDistance(colleague->GetNode()->Position(), body->Position()) < 8.0f;
        for (People* p : people)
            ready = ready && p->target.Get() == firefighter && InView(p->GetNode()->Position()) &&
                    FlatDistance(p->GetNode()->Position(), body->Position()) < 4.0f;
    }
    ASSERT_TRUE(ready) << "the people and the colleague never came into the picture together";

    // The colleague's nozzle points into its sweep round the fire.
    Node* nozzle = colleague->thrower->GetNode();
    const Vec3 toSweep = Math::Normalize(colleague->targetPosition - nozzle->Position());
    EXPECT_GT(glm::dot(nozzle->Forward(), toSweep), 0.8f);

    engine->SetRendering(true);
    Frame();
    const std::string path = ShotPath("rescue");
    ASSERT_TRUE(RenderSystem::Get().CaptureToPng(path));
    auto shot = Bitmap::Load(path);
    ASSERT_TRUE(shot.has_value());
    std::set<uint32_t> colours;
    for (size_t i = 0; i < shot->rgba.size(); i += 4 * 97)
        colours.insert(shot->rgba[i] << 16 | shot->rgba[i + 1] << 8 | shot->rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);

    // Each of them is on screen: hiding their model changes the picture.
    std::vector<Node*> models;
    for (People* p : people) models.push_back(p->GetNode()->Find("Model"));
    models.push_back(colleague->GetNode()->Find("Model"));
    for (Node* m : models) {
        ASSERT_NE(m, nullptr);
        m->SetActive(false);
        Frame();
        Bitmap without;
        ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, without));
        EXPECT_GT(Changed(*shot, without), 150) << m->GetParent()->GetName();
        m->SetActive(true);
    }
}

}  // namespace
}  // namespace orrin::test
