// The skin capture tool without a window: the null renderer fills the
// camera's texture with its clear colour, so each child paints the camera in
// a colour of its own when it is shown and the picture tells who was captured.
#include <filesystem>

#include "ProgressionTest.h"
#include "Render/Bitmap.h"
#include "Render/Camera.h"
#include "Render/RenderTexture.h"
#include "UI/Shop/CaptureSkin.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

class Paint : public Behaviour {
public:
    Ref<Camera> cam;
    Color color;
    int siblingsShown = -1;  // other children of the parent active when this one was shown
    void OnEnable() override {
        if (cam) cam->backgroundColor = color;
        // Counted afresh at each showing, so after a run the number describes the last time this
        // child was shown.
        siblingsShown = 0;
        Node* parent = GetNode()->GetParent();
        for (int i = 0; i < parent->ChildCount(); ++i)
            if (parent->GetChild(i) != GetNode() && parent->GetChild(i)->ActiveSelf()) ++siblingsShown;
    }
};

class CaptureSkinTest : public ProgressionTest {
protected:
    // Everything is set up under an inactive root. Activating it comes last, so the tool starts
    // with its path, its camera and all the children in place.
    void Build(const std::vector<std::pair<std::string, Color>>& children, bool withTexture = true) {
        Node* camNode = MakeNode("Camera");
        cam = camNode->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        // Unequal sides let PictureColour notice a swapped width and height.
        if (withTexture) cam->targetTexture = std::make_shared<RenderTexture>(64, 48);
        root = MakeNode("Capture");
        root->SetActive(false);
        for (const auto& [name, colour] : children) {
            Node* child = MakeNode(name, root);
            auto* paint = child->AddComponent<Paint>();
            paint->cam.Reset(cam);
            paint->color = colour;
            paints.push_back(paint);
        }
        tool = root->AddComponent<CaptureSkin>();
        tool->savePath = "Shots/Preview";
        tool->cam.Reset(cam);
        root->SetActive(true);
    }
    std::string File(const std::string& name) const {
        return scratch.Path() + "/Shots/Preview/" + name + ".png";
    }
    // Any pixel would do, since the clear colour fills the whole picture. ASSERT cannot be used in
    // a function that returns a value, so a picture that is missing fails the test here and gives
    // Color(0).
    Color PictureColour(const std::string& name) const {
        auto picture = orrin::Bitmap::Load(File(name));
        EXPECT_TRUE(picture.has_value()) << name;
        if (!picture) return Color(0);
        EXPECT_EQ(picture->width, 64);
        EXPECT_EQ(picture->height, 48);
        return picture->GetPixel(10, 10);
    }
    int Files() const {
        const fs::path dir = scratch.Path() + "/Shots/Preview";
        // directory_iterator throws on a folder that does not exist, and before the first picture
        // there may be none.
        if (!fs::exists(dir)) return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    ScratchResources scratch;
    Camera* cam = nullptr;
    Node* root = nullptr;
    CaptureSkin* tool = nullptr;
    std::vector<Paint*> paints;
};

TEST_F(CaptureSkinTest, EachChildIsCapturedAloneInOrderAndEndsHidden) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    Build({{"Classic", red}, {"Night", green}, {"Forest", blue}});
    // The checks sit around the pictures at a little over a second per child: none by 0.9 s, one
    // by 1.1 s, all three by 3.6 s.
    RunFor(0.9f);
    EXPECT_EQ(Files(), 0) << "a frame and a second before the first picture";
    RunFor(0.2f);
    EXPECT_TRUE(fs::exists(File("Classic")));
    EXPECT_FALSE(fs::exists(File("Night")));
    RunFor(2.5f);
    EXPECT_TRUE(tool->Done());
    EXPECT_EQ(Files(), 3);
    // Channels of 0 and 1 survive the eight bits of a PNG exactly, so the colours can be compared
    // without a tolerance.
    EXPECT_EQ(PictureColour("Classic"), red);
    EXPECT_EQ(PictureColour("Night"), green);
    EXPECT_EQ(PictureColour("Forest"), blue);
    for (Paint* p : paints) {
        EXPECT_EQ(p->siblingsShown, 0) << p->GetNode()->GetName();
        EXPECT_FALSE(p->GetNode()->ActiveSelf());
    }
}

TEST_F(CaptureSkinTest, APictureTakesAFrameASecondAndAFrame) {
    Build({{"A", Color{1, 0, 0, 1}}, {"B", Color{0, 1, 0, 1}}});
    int frames = 0;
    // The cap ends the loop if the tool never finishes; the upper bound below then fails instead
    // of the test hanging.
    while (!tool->Done() && frames < 1000) {
        Frame(0.1f);
        ++frames;
    }
    // Per child: the frame it is shown in, ten frames of a second, the frame it is hidden in.
    EXPECT_GE(frames, 2 * 11);
    // Twelve frames per child make 24. The bounds of 22 and 25 allow one step per child to share a
    // frame and one extra frame overall.
    EXPECT_LE(frames, 2 * 12 + 1);
    EXPECT_EQ(tool->Written(), 2);
}

TEST_F(CaptureSkinTest, ChildrenOfOneNameWriteOneFileAndTheLaterWins) {
    // The file is named after the node alone, so the second capture replaces the first and blue is
    // what remains.
    Build({{"Dup", Color{1, 0, 0, 1}}, {"Dup", Color{0, 0, 1, 1}}});
    RunFor(4);
    EXPECT_EQ(Files(), 1);
    EXPECT_EQ(PictureColour("Dup"), (Color{0, 0, 1, 1}));
}

TEST_F(CaptureSkinTest, NoChildrenWriteNothing) {
    Build({});
    RunFor(2);
    EXPECT_TRUE(tool->Done());
    // Zero covers both an empty folder and one that was not made.
    EXPECT_EQ(Files(), 0);
}

TEST_F(CaptureSkinTest, ACameraWithoutATextureIsReportedForEachChild) {
    // A child that cannot be captured does not stop the run: B still gets its own line after A.
    Build({{"A", Color{1, 0, 0, 1}}, {"B", Color{0, 1, 0, 1}}}, false);
    RunFor(4);
    EXPECT_EQ(Files(), 0);
    EXPECT_EQ(log.Count("CaptureSkin: the camera draws into no render texture; 'A' is not captured"), 1);
    EXPECT_EQ(log.Count("CaptureSkin: the camera draws into no render texture; 'B' is not captured"), 1);
}

}  // namespace
}  // namespace orrin::test
