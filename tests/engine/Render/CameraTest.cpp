/*
 * Checks the camera's conversions between world, viewport and screen space, its projection matrix,
 * and the choice of the main camera. The conversion tests place points whose image follows from
 * the field of view or the orthographic size, or send a point there and back. The main camera
 * tests change depth, enabled state and scene order step by step and ask for the main camera after
 * each change, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Application.h"
#include "Render/Camera.h"
#include "Render/RenderTexture.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

class CameraMaths : public HeadlessTest {
protected:
    Camera* MakeCamera(const Vec3& pos, const Vec3& euler) {
        Node* n = MakeNode("Camera");
        n->SetPosition(pos);
        n->SetEulerAngles(euler);
        return n->AddComponent<Camera>();
    }
};

TEST_F(CameraMaths, TheFieldOfViewSpansTheViewportVertically) {
    Application::SetScreen(540, 960, 160);
    Camera* cam = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    cam->fieldOfView = 80;
    // Half of the 80 degree field is 40, so at depth d the top edge of the view is at y = tan(40)
    // * d. The side edge is that times the aspect ratio, 540 / 960 = 0.5625.
    const float t = std::tan(glm::radians(40.0f));
    const float aspect = 540.0f / 960.0f;
    struct Case {
        Vec3 world;
        Vec3 viewport;
    };
    // Covers the centre, the top, bottom and right edges and the top left corner, at different
    // depths. The viewport's z is the depth in front of the camera, in world units.
    for (const Case& c : {Case{{0, 0, 10}, {0.5f, 0.5f, 10}}, Case{{0, t * 10, 10}, {0.5f, 1.0f, 10}},
                          Case{{0, -t * 4, 4}, {0.5f, 0.0f, 4}}, Case{{t * aspect * 7, 0, 7}, {1.0f, 0.5f, 7}},
                          Case{{-t * aspect * 2, t * 2, 2}, {0.0f, 1.0f, 2}}}) {
        Vec3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-4f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-4f);
    }
    // The middle of the top edge becomes (0.5 * 540, 1 * 960), so screen y grows upwards.
    const Vec3 s = cam->WorldToScreenPoint(Vec3(0, t * 10, 10));
    EXPECT_NEAR(s.x, 270.0f, 1e-2f);
    EXPECT_NEAR(s.y, 960.0f, 1e-2f);
}

TEST_F(CameraMaths, ProjectionMapsNearAndFarToTheDepthRange) {
    Camera* cam = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200;
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        const Mat4 p = cam->ProjectionMatrix();
        // Points in front of the camera have positive z in view space here. After division by w
        // the near plane must land on -1 and the far plane on 1, for both kinds of projection.
        Vec4 n = p * Vec4(0, 0, 0.5f, 1), f = p * Vec4(0, 0, 200, 1);
        EXPECT_NEAR(n.z / n.w, -1.0f, 1e-4f);
        EXPECT_NEAR(f.z / f.w, 1.0f, 1e-4f);
    }
}

// Uses a moved and turned camera so that mistakes in the view transform cannot cancel out, as they
// might at the origin.
TEST_F(CameraMaths, ScreenPointsAndRaysRoundTripForATurnedCamera) {
    Application::SetScreen(540, 960, 160);
    Camera* cam = MakeCamera(Vec3(3, 8, -6), Vec3(35, 20, 0));
    cam->fieldOfView = 70;
    for (Vec2 screen : {Vec2(270, 480), Vec2(0, 0), Vec2(540, 960), Vec2(100, 800), Vec2(500, 30)}) {
        CameraRay ray = cam->ScreenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Each point along the ray must fall on the same pixel, whatever its distance.
        for (float d : {1.0f, 12.0f, 90.0f}) {
            Vec3 back = cam->WorldToScreenPoint(ray.GetPoint(d));
            EXPECT_NEAR(back.x, screen.x, 0.05f);
            EXPECT_NEAR(back.y, screen.y, 0.05f);
        }
        // The third component is a depth, not a length along the ray, and must come back as 15 for
        // pixels off the centre too.
        const Vec3 world = cam->ScreenToWorldPoint(Vec3(screen, 15));
        const Vec3 again = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(again.x, screen.x, 0.05f);
        EXPECT_NEAR(again.y, screen.y, 0.05f);
        EXPECT_NEAR(again.z, 15.0f, 1e-3f);
    }
    // The centre ray is the camera's forward axis.
    CameraRay centre = cam->ScreenPointToRay(Vec2(270, 480));
    const Vec3 fwd = cam->GetNode()->Forward();
    EXPECT_NEAR(glm::dot(centre.direction, fwd), 1.0f, 1e-5f);
}

// Size 4 is half the height, so the view is 8 high and, with the 200 by 100 texture's aspect of 2,
// 16 wide. That puts (8, 4) in the top right corner. Its depth is 30 - (-10) = 40. The rays from
// opposite corners share a direction and start 16 apart in x.
TEST_F(CameraMaths, OrthographicViewIsTwiceItsSizeHighAndRaysRunParallel) {
    Camera* cam = MakeCamera(Vec3(0, 0, -10), Vec3(0.0f));
    cam->orthographic = true;
    cam->orthographicSize = 4;
    cam->targetTexture = std::make_shared<RenderTexture>(200, 100);
    EXPECT_EQ(cam->Aspect(), 2.0f);
    EXPECT_EQ(cam->PixelWidth(), 200);
    Vec3 v = cam->WorldToViewportPoint(Vec3(8, 4, 30));
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, 1.0f, 1e-5f);
    EXPECT_NEAR(v.z, 40.0f, 1e-4f);
    CameraRay a = cam->ViewportPointToRay(Vec2(0, 0)), b = cam->ViewportPointToRay(Vec2(1, 1));
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_NEAR(b.origin.x - a.origin.x, 16.0f, 1e-4f);
}

// Preview has the lowest depth but draws into a texture, so it must be passed over. Disabling a
// camera and deactivating its node both rule it out, and with none left the result is null.
TEST_F(CameraMaths, MainIsTheLowestScreenCameraThatIsEnabled) {
    Camera* back = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    back->depth = 1;
    Camera* front = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    front->depth = -1;
    Camera* preview = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    preview->depth = -5;
    preview->targetTexture = std::make_shared<RenderTexture>(64, 64);
    EXPECT_EQ(Camera::Main(), front);
    front->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), back);
    back->GetNode()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    front->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), front);
}

// Equal depths go by scene order (roots in order, children depth first, the
// persistent scene after the loaded ones), whatever order the cameras were
// made in; cameras under an inactive parent, going, or of another world do
// not count.
TEST_F(CameraMaths, MainOfEqualDepthsIsTheFirstInSceneOrder) {
    // Scene order is First, Child, Deeper, Second, then Kept in the persistent scene. The checks
    // below remove the leading camera one at a time and expect the next in that order.
    Node* first = MakeNode("First");
    Node* second = MakeNode("Second");
    Node* kept = MakeNode("Kept");
    world().MarkPersistent(kept);
    Node* child = MakeNode("Child", first);
    Node* deeper = MakeNode("Deeper", child);
    // Made in the opposite order of the scene's.
    Camera* onKept = kept->AddComponent<Camera>();
    Camera* onSecond = second->AddComponent<Camera>();
    Camera* onDeeper = deeper->AddComponent<Camera>();
    Camera* onFirst = first->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), onFirst);
    onFirst->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), onDeeper);
    child->SetActive(false);  // hides the camera two levels down
    EXPECT_EQ(Camera::Main(), onSecond);
    Destroy(onSecond);  // counts no more from the moment it is asked to go
    EXPECT_EQ(Camera::Main(), onKept);
    onKept->depth = 3;
    Camera* later = MakeNode("Later")->AddComponent<Camera>();
    later->depth = 3;
    EXPECT_EQ(Camera::Main(), later);  // a loaded scene comes before the persistent one
    later->depth = std::nanf("");
    EXPECT_EQ(Camera::Main(), later);  // found first, and nothing compares below a NaN
    child->SetActive(true);
    // Deeper comes before Later in the scene, and Later's NaN depth does not compare as lower, so
    // Deeper keeps its place.
    EXPECT_EQ(Camera::Main(), onDeeper);
    {
        World other;  // current while it lives: its cameras only
        EXPECT_EQ(Camera::Main(), nullptr);
        Node* there = Node::Create("There");
        Camera* own = there->AddComponent<Camera>();
        // A high depth would lose against the cameras of the first world, so winning here shows
        // that they are not considered.
        own->depth = 100;
        EXPECT_EQ(Camera::Main(), own);
    }
    // Once the inner world is gone, the first one is current again with its cameras unchanged.
    EXPECT_EQ(Camera::Main(), onDeeper);
}

}  // namespace
}  // namespace orrin::test
