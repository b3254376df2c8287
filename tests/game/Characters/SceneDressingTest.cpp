/*
 * Checks that scenery settings reach what gets drawn: fog, camera and light values taken from
 * template nodes, scrolling water, a depth texture request and the pointer picture. Most tests
 * build an inactive node by hand, fill in its fields, activate it and run a frame, then read the
 * result back from RenderSettings, a camera, a light or a material. ShippedOrder loads a whole
 * scene from JSON instead, because there the order in which nodes are created is the point.
 * RenderSettings and the headless flag are global, so tests set them before relying on them or put
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CasualWater/FloatingWater.h"
#include "Core/Application.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Creative/CustomCursor.h"
#include "Creative/DesktopCursor.h"
#include "Creative/EnableDepth.h"
#include "Environment/EnvironmentSettings.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Input/InputSystem.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/Material.h"
#include "Render/MeshRenderer.h"
#include "Render/RenderSettings.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

// Compares each axis on its own, so a failure tells which one is off; `what` is added to both
// messages.
void ExpectVec2Near(Vec2 actual, Vec2 expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// ---- EnvironmentSettings ----

// The scene's main camera, and a settings object that a test fills in
// before it activates it.
class EnvironmentSettingsTest : public GameTest {
protected:
    // The main camera gets a position and field of view that differ from the template's, so a
    // copied value can't be mistaken for one that was left alone. The settings node is switched
    // off before the component is added, which keeps its hooks from running on fields the test has
    // not set yet.
    void SetUp() override {
        Node* camNode = MakeNode("Main Camera");
        camNode->SetPosition({1, 2, 3});
        mainCamera = camNode->AddComponent<Camera>();
        mainCamera->fieldOfView = 60;
        settingsNode = MakeNode("Environment");
        settingsNode->SetActive(false);
        settings = settingsNode->AddComponent<EnvironmentSettings>();
    }

    // A template camera under the settings object, inactive as in the levels.
    Camera* AddTemplateCamera() {
        // The values differ from the main camera's, so that each copied field can be told apart.
        // The field of view of 35 is the exception to the copying: the tests expect 100 on the
        // target, and a 35 there would mean the template's own value had leaked through.
        Node* n = MakeNode("CameraConfig", settingsNode);
        n->SetActive(false);
        n->SetPosition({0, 14, -9});
        n->SetLocalEulerAngles({50, 10, 0});
        Camera* c = n->AddComponent<Camera>();
        c->fieldOfView = 35;
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = Color{0.1f, 0.2f, 0.3f, 1};
        c->nearClipPlane = 0.5f;
        c->farClipPlane = 400;
        return c;
    }

    Camera* mainCamera = nullptr;
    Node* settingsNode = nullptr;
    EnvironmentSettings* settings = nullptr;
};

// One fog setup: the name becomes the test's suffix, the other two are both the input and the
// expected result.
struct FogCase {
    const char* name;
    bool fog;
    FogMode mode;
};

class FogTest : public EnvironmentSettingsTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogTest, TheFogIsAppliedWhenTheSettingsFirstBecomeActiveEvenWhenOff) {
    RenderSettings& rs = RenderSettings::Get();
    // Starts from the opposite switch and a mode that none of the cases use, so the expected
    // values can't already be there. In the "Off" case fog begins as true and must be actively
    // turned off.
    rs.fog = !GetParam().fog;
    rs.fogMode = FogMode::ExponentialSquared;
    settings->fog = GetParam().fog;
    settings->fogMode = GetParam().mode;
    settings->fogColor = Color{0.9f, 0.8f, 0.7f, 1};
    settings->fogStart = 12;
    settings->fogEnd = 90;
    settings->fogDensity = 0.02f;
    settingsNode->SetActive(true);
    Frame();
    EXPECT_EQ(rs.fog, GetParam().fog);
    EXPECT_EQ(rs.fogMode, GetParam().mode);
    EXPECT_EQ(rs.fogStartDistance, 12.0f);
    EXPECT_EQ(rs.fogEndDistance, 90.0f);
    EXPECT_EQ(rs.fogDensity, 0.02f);
    EXPECT_EQ(rs.fogColor, (Color{0.9f, 0.8f, 0.7f, 1}));

    // Only the first activation applies them.
    rs.fogStartDistance = 1;
    // A second application would put 12 back over the 1 just written.
    settingsNode->SetActive(false);
    settingsNode->SetActive(true);
    Frame();
    EXPECT_EQ(rs.fogStartDistance, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FogTest,
                         ::testing::Values(FogCase{"Off", false, FogMode::Linear},
                                           FogCase{"LinearOn", true, FogMode::Linear},
                                           FogCase{"ExponentialOn", true, FogMode::Exponential}),
                         [](const ::testing::TestParamInfo<FogCase>& info) {
                             // GoogleTest builds the test name from this string, so case names
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Everything but the field of view comes from the template: the camera moves from (1, 2, 3) to (0,
// 14, -9), while its view goes from 60 to 100 and not to the template's 35.
TEST_F(EnvironmentSettingsTest, TheTemplateCameraIsCopiedWithAFieldOfViewOfOneHundred) {
    Camera* config = AddTemplateCamera();
    settings->overrideCanmeraSettings = true;
    settingsNode->SetActive(true);
    Frame();
    EXPECT_EQ(settings->cameraConfig.Get(), config);
    EXPECT_EQ(mainCamera->fieldOfView, 100.0f);
    const Vec3 p = mainCamera->GetNode()->Position();
    EXPECT_NEAR(glm::distance(p, Vec3(0, 14, -9)), 0.0f, 1e-4f);
    EXPECT_NEAR(Math::Angle(mainCamera->GetNode()->LocalRotation(), Math::Euler(50, 10, 0)), 0.0f, 0.01f);
    EXPECT_EQ(mainCamera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(mainCamera->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(mainCamera->nearClipPlane, 0.5f);
    EXPECT_EQ(mainCamera->farClipPlane, 400.0f);
}

// The settings node stays inactive here and no frame runs, so the direct call is the only thing
// that can change a camera. It also has to find the template by itself, since no start hook has
// done so.
TEST_F(EnvironmentSettingsTest, AGivenCameraGetsTheSettingsInsteadOfTheMainOne) {
    AddTemplateCamera();
    settings->overrideCanmeraSettings = true;
    Node* other = MakeNode("Preview");
    Camera* preview = other->AddComponent<Camera>();
    preview->depth = 5;  // not the main camera
    settings->ApplyCameraSettings(preview);
    EXPECT_EQ(preview->fieldOfView, 100.0f);
    EXPECT_EQ(mainCamera->fieldOfView, 60.0f);
}

// Asking for the override without a child camera must leave a log message and no partial change:
// both the view and the position keep the values from SetUp.
TEST_F(EnvironmentSettingsTest, WithoutATemplateCameraTheMainCameraIsLeftAlone) {
    settings->overrideCanmeraSettings = true;
    settingsNode->SetActive(true);
    Frame();
    EXPECT_EQ(mainCamera->fieldOfView, 60.0f);
    EXPECT_NEAR(glm::distance(mainCamera->GetNode()->Position(), Vec3(1, 2, 3)), 0.0f, 1e-6f);
    EXPECT_TRUE(log.ContainsSubstring("'Environment' has no template camera"));
}

// Skybox is what the untouched main camera has; the template says SolidColor, so either check
// would notice a copy.
TEST_F(EnvironmentSettingsTest, WithoutTheOverrideTheTemplateCameraIsIgnored) {
    AddTemplateCamera();
    settingsNode->SetActive(true);
    Frame();
    EXPECT_EQ(mainCamera->fieldOfView, 60.0f);
    EXPECT_EQ(mainCamera->clearFlags, CameraClearFlags::Skybox);
}

// The gameplay scene in the order it ships: the controller first, building
// the level (and so the level's settings) while it is created, and the main
// camera after it in the file.
struct ShippedOrderCase {
    const char* name;
    bool overrideCamera;
    float fieldOfView;  // once the level has started
    CameraClearFlags clearFlags;
    Color background;
    float nearClip, farClip;
};

// GoogleTest finds this by its name and prints the case as its name instead of a dump of the
// struct's bytes.
void PrintTo(const ShippedOrderCase& c, std::ostream* os) { *os << c.name; }

class ShippedOrder : public GameTest, public ::testing::WithParamInterface<ShippedOrderCase> {};

// Follows the field of view through the start of a level. The scene file gives 60, the controller
// raises it to 80 during the load frame, and one frame later the level's settings either replace
// it with 100 or, with the override off, leave the 80.
TEST_P(ShippedOrder, TheControllerAndTheLevelReachACameraLaterInTheScene) {
    const ShippedOrderCase& c = GetParam();
    Json level = Json::parse(R"J({"name": "Dressed", "components": [{"type": "Level"}],
        "children": [{"name": "Environment",
            "components": [{"type": "EnvironmentSettings", "fields": {"fog": true, "fogStart": 21}}],
            "children": [{"name": "CameraConfig", "active": false, "position": [0, 30, -20],
                "components": [{"type": "Camera", "fields": {"clearFlags": "SolidColor",
                    "backgroundColor": [0.25, 0.5, 0.75, 1], "fieldOfView": 35,
                    "nearClipPlane": 0.5, "farClipPlane": 250}}]}]}]})J");
    // Both cases share one level; only this flag is written into the parsed JSON before it becomes
    // a template.
    level["children"][0]["components"][0]["fields"]["overrideCanmeraSettings"] = c.overrideCamera;
    // The path must match the entry in the controller's `levels` list below, which is how the
    // controller gets this level.
    Resources::Add("Test/Dressed", std::make_shared<NodeTemplate>("Test/Dressed", level));
    engine->Scenes().Register("Main", Json::parse(R"({"nodes": []})"));
    engine->Scenes().Register("Gameplay", Json::parse(R"J({"nodes": [
        {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {"levels": ["Test/Dressed"]}}]},
        {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"fieldOfView": 60,
            "backgroundColor": [0.125, 0.25, 0.375, 1], "nearClipPlane": 0.3, "farClipPlane": 1000}}]}]})J"));
    engine->Scenes().Load("Gameplay");
    Frame();  // the load point: the scene is built and its hooks have run
    ASSERT_NE(Gameplay::Instance, nullptr);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    // The level's CameraConfig is created before the scene's camera, so taking the first camera
    // built would pick the wrong one.
    ASSERT_EQ(cam->GetNode()->GetName(), "Main Camera") << "the level's template camera is never the main one";
    EXPECT_EQ(cam->fieldOfView, 80.0f) << "the controller sets its view once the level is built";

    Frame();  // the level's settings start
    EXPECT_EQ(cam->fieldOfView, c.fieldOfView);
    EXPECT_EQ(cam->clearFlags, c.clearFlags);
    EXPECT_EQ(cam->backgroundColor, c.background);
    EXPECT_EQ(cam->nearClipPlane, c.nearClip);
    EXPECT_EQ(cam->farClipPlane, c.farClip);
    EXPECT_EQ(RenderSettings::Get().fogStartDistance, 21.0f) << "the fog comes with the level either way";
}

// The colour parts are sums of powers of two, which floats hold exactly, so they can be compared
// with EXPECT_EQ after the trip through JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedOrder,
    ::testing::Values(ShippedOrderCase{"LevelCamera", true, 100, CameraClearFlags::SolidColor,
                                       Color{0.25f, 0.5f, 0.75f, 1}, 0.5f, 250},
                      ShippedOrderCase{"SceneCamera", false, 80, CameraClearFlags::Skybox,
                                       Color{0.125f, 0.25f, 0.375f, 1}, 0.3f, 1000}),
    [](const ::testing::TestParamInfo<ShippedOrderCase>& info) { return std::string(info.param.name); });

// No frame runs in this test, so the direct calls do the copying. The order matters: the call with
// the flag off must leave the light's colour as it was, and only then is the flag set and the same
// call expected to copy colour, intensity and rotation.
TEST_F(EnvironmentSettingsTest, TheTemplateLightIsCopiedOnlyWhenAskedFor) {
    Node* configNode = MakeNode("LightConfig", settingsNode);
    configNode->SetActive(false);
    configNode->SetLocalEulerAngles({40, -30, 0});
    Light* config = configNode->AddComponent<Light>();
    config->color = Color{1, 0.5f, 0.25f, 1};
    config->intensity = 1.7f;
    Node* sunNode = MakeNode("Sun");
    Light* sun = sunNode->AddComponent<Light>();
    settingsNode->SetActive(true);
    const Color before = sun->color;

    settings->ApplyLightSettings(sun);  // not asked for
    EXPECT_EQ(sun->color, before);
    settings->overrideLightSettings = true;
    settings->ApplyLightSettings(nullptr);  // no light: nothing, no crash
    settings->ApplyLightSettings(sun);
    EXPECT_EQ(settings->lightConfig.Get(), config);
    EXPECT_EQ(sun->color, config->color);
    EXPECT_EQ(sun->intensity, 1.7f);
    EXPECT_NEAR(Math::Angle(sunNode->LocalRotation(), Math::Euler(40, -30, 0)), 0.0f, 0.01f);
}

// ---- FloatingWater ----

class FloatingWaterTest : public GameTest {
protected:
    // The node stays inactive until material, direction and speed are set, so the water's hooks
    // find them in place. The renderer is added before the water, which takes its material from
    // it.
    FloatingWater* MakeWater(Vec2 direction, float speed, std::shared_ptr<Material> material) {
        Node* n = MakeNode("Water");
        n->SetActive(false);
        auto* r = n->AddComponent<MeshRenderer>();
        r->material = std::move(material);
        auto* w = n->AddComponent<FloatingWater>();
        w->direction = direction;
        w->speed = speed;
        n->SetActive(true);
        return w;
    }
};

TEST_F(FloatingWaterTest, ADirectionLongerThanOneIsShortenedAtStart) {
    struct Case {
        Vec2 given, expected;
    };
    // (3, 4) has length 5 and becomes (0.6, 0.8). The shorter (0.3, 0) must not be stretched to
    // length one, and (-1, 0) sits exactly on the limit and stays.
    for (const Case& c : {Case{{3, 4}, {0.6f, 0.8f}}, Case{{0.3f, 0}, {0.3f, 0}}, Case{{-1, 0}, {-1, 0}}}) {
        FloatingWater* w = MakeWater(c.given, 1, std::make_shared<Material>("Water"));
        Frame();
        ExpectVec2Near(w->direction, c.expected, 1e-6f);
    }
}

TEST_F(FloatingWaterTest, TheOffsetRunsToTheDirectionOncePerCycleOnTheRenderersOwnMaterial) {
    auto shared = std::make_shared<Material>("Water");
    // The direction is about 0.89 long, so it is not shortened and the offsets can be checked
    // against the given numbers. A speed of 0.5 makes one cycle last two seconds.
    FloatingWater* w = MakeWater({-0.8f, 0.4f}, 0.5f, shared);
    Node* other = MakeNode("Puddle");
    other->AddComponent<MeshRenderer>()->material = shared;

    // Below any valid cycle position, so the first frame can't count as a wrap.
    float previous = -1;
    bool wrapped = false;
    for (int i = 0; i < 150; ++i) {  // 2.5 s: one and a quarter cycles
        Frame(1.0f / 60.0f);
        const Vec2 offset = w->_material->GetTextureOffset("_MainTexture");
        // Dividing by the direction's x gives back the position in the cycle, from 0 up to but not
        // including 1. The y offset must keep the direction's ratio, 0.4 / -0.8 = -0.5.
        const float t = offset.x / -0.8f;
        ASSERT_GE(t, 0.0f);
        ASSERT_LT(t, 1.0f);
        EXPECT_NEAR(offset.y, -0.5f * offset.x, 1e-5f);
        if (t < previous) wrapped = true;
        previous = t;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(previous, std::fmod(Time::time * 0.5f, 1.0f), 1e-5f);
    // "Puddle" uses the same material, so scrolling it directly would move that surface too; the
    // offset belongs on the water's own copy.
    EXPECT_EQ(shared->GetTextureOffset("_MainTexture"), Vec2(0.0f));
}

// Several frames run, so a missing renderer has to be survived by the per-frame update as well as
// at the start.
TEST_F(FloatingWaterTest, WithoutARendererThereIsNothingToScroll) {
    Node* n = MakeNode("Fountain");
    auto* w = n->AddComponent<FloatingWater>();
    Frames(3);
    EXPECT_EQ(w->_material, nullptr);
    EXPECT_TRUE(log.ContainsSubstring("'Fountain' has no MeshRenderer"));
}

// ---- EnableDepth, CustomCursor ----

TEST_F(EnvironmentSettingsTest, EnableDepthAsksItsCameraForADepthTexture) {
    // The depth texture is requested as soon as the component is added; no frame runs before the
    // check.
    mainCamera->GetNode()->AddComponent<EnableDepth>();
    EXPECT_EQ(mainCamera->depthTextureMode, DepthTextureMode::Depth);
    MakeNode("NoCamera")->AddComponent<EnableDepth>();
    EXPECT_TRUE(log.ContainsSubstring("'NoCamera' has no Camera"));
}

class CursorTest : public GameTest {
protected:
    // Both cursor components share one picture, a child of their node. They get it while the node
    // is inactive, so it is set before their hooks run on activation.
    void MakeCursor() {
        Node* n = MakeNode("Cursor");
        n->SetActive(false);
        picture = MakeNode("Picture", n);
        cursor = n->AddComponent<CustomCursor>();
        cursor->customCursor = picture;
        desktop = n->AddComponent<DesktopCursor>();
        desktop->customCursor = picture;
        n->SetActive(true);
    }
    Node* picture = nullptr;
    CustomCursor* cursor = nullptr;
    DesktopCursor* desktop = nullptr;
};

// The picture is hidden by the activation itself, before a frame has run. Its position still
// follows the pointer while hidden, and takes the pushed coordinates unchanged.
TEST_F(CursorTest, TheCursorStartsHiddenAndFollowsThePointer) {
    MakeCursor();
    EXPECT_FALSE(picture->ActiveSelf());
    engine->GetSystem<InputSystem>().PushPointer(0, 120, 340, false);
    Frame();
    EXPECT_FALSE(picture->ActiveSelf()) << "headless runs keep it hidden";
    const Vec3 p = picture->Position();
    EXPECT_EQ(Vec2(p.x, p.y), Vec2(120, 340));
}

TEST_F(CursorTest, TheDesktopWindowShowsIt) {
    // Set before the cursor is made, so its hooks already see a windowed run. The flag is global
    // and is put back before the last check.
    Application::SetHeadless(false);
    MakeCursor();
    EXPECT_FALSE(picture->ActiveSelf());
    Frame();
    Application::SetHeadless(true);
    EXPECT_TRUE(picture->ActiveSelf());
}

}  // namespace
}  // namespace orrin::test
