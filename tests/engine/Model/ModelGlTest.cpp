#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "GlTestScene.h"
#include "Model/ModelRenderer.h"
#include "Render/Light.h"

namespace orrin::test {
namespace {

// A bar two units tall on two joints: the lower half on "Lower" at the
// origin, the upper half on "Upper" one unit up.
std::shared_ptr<ModelAsset> Bar() {
    auto m = std::make_shared<ModelAsset>();
    m->source = "Bar";
    m->rig.nodes = {{"Lower", -1, {}}, {"Upper", 0, {Vec3(0, 1, 0), Quat(1, 0, 0, 0), Vec3(1)}}};
    m->rig.root = 0;
    ModelSkin skin;
    skin.joints = {0, 1};
    skin.inverseBind = {Mat4(1.0f), glm::translate(Mat4(1.0f), Vec3(0, -1, 0))};
    m->skins.push_back(skin);
    auto mesh = std::make_shared<Mesh>("Bar");
    const float w = 0.12f;
    mesh->SetVertices(std::vector<Vec3>{
        {-w, 0, 0}, {w, 0, 0}, {w, 1, 0}, {-w, 1, 0}, {-w, 1, 0}, {w, 1, 0}, {w, 2, 0}, {-w, 2, 0}});
    mesh->SetNormals(std::vector<Vec3>(8, Vec3(0, 0, -1)));
    std::vector<glm::u8vec4> joints(8, glm::u8vec4(0));
    for (int i = 4; i < 8; ++i) joints[i] = glm::u8vec4(1, 0, 0, 0);
    mesh->SetSkin(joints, std::vector<Vec4>(8, Vec4(1, 0, 0, 0)));
    mesh->SetTriangles(std::vector<uint32_t>{0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5});
    m->parts.push_back(ModelPart{mesh, 0, 0, 0});
    auto white = std::make_shared<Material>("White");
    white->lit = false;
    white->doubleSided = true;
    m->materials.push_back(ModelMaterial{"White", white});
    m->bounds = Bounds::FromMinMax(Vec3(-w, 0, 0), Vec3(w, 2, 0));
    return m;
}

class SkinnedOnScreen : public GlTest {};

// The joints move the vertices on the GPU: turned a quarter round, the upper
// half leaves the top of the picture and lies across at the middle. The
// sun's shadow pass draws the skinned caster with its own program.
TEST_F(SkinnedOnScreen, TheUpperJointSwingsTheUpperHalf) {
    Node* camNode = MakeNode("Camera");
    camNode->SetPosition(Vec3(0, 1, -4));
    camNode->LookAt(Vec3(0, 1, 0));
    Camera* cam = camNode->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0, 0, 0, 1};
    Node* sun = MakeNode("Sun");
    sun->SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    Shape("Ground", PrimitiveType::Plane, Vec3(0, -0.01f, 0), Vec3(10, 1, 10), Colour({0.2f, 0.2f, 0.2f, 1}));

    auto* r = MakeNode("Bar")->AddComponent<ModelRenderer>();
    r->SetModel(Bar());
    Frame();
    ASSERT_TRUE(RenderSystem::Get().CaptureToPng(ShotPath("skinned_bar_rest")));
    Bitmap img;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    const Vec3 top = cam->WorldToScreenPoint(Vec3(0, 1.8f, 0));
    const Vec3 side = cam->WorldToScreenPoint(Vec3(0.7f, 1.0f, 0));
    const Vec3 otherSide = cam->WorldToScreenPoint(Vec3(-0.7f, 1.0f, 0));
    EXPECT_GT(Luma(At(img, top)), 0.9f) << "standing: the top is drawn";
    EXPECT_LT(Luma(At(img, side)), 0.5f);
    EXPECT_LT(Luma(At(img, otherSide)), 0.5f);

    r->EditPose()[1].rotation = Math::AngleAxis(90, Vec3(0, 0, 1));
    r->PoseWritten();
    Frame();
    ASSERT_TRUE(RenderSystem::Get().CaptureToPng(ShotPath("skinned_bar_turned")));
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    EXPECT_LT(Luma(At(img, top)), 0.5f) << "turned: the top is gone";
    // A quarter turn about z takes up (the upper half) to one side or the other.
    EXPECT_GT(std::max(Luma(At(img, side)), Luma(At(img, otherSide))), 0.9f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Warm frames of a posed, shadow-casting skinned model allocate nothing.
    Frames(3);
    StartCountingAllocations();
    for (int i = 0; i < 5; ++i) {
        r->EditPose()[1].rotation = Math::AngleAxis(static_cast<float>(10 * i), Vec3(0, 0, 1));
        r->PoseWritten();
        Frame();
    }
    EXPECT_EQ(StopCountingAllocations(), 0);
}

}  // namespace
}  // namespace orrin::test
