/*
 * Tests on-screen helpers through small scenes built in code: a tap guard on a button, a burst of
 * flying icons, a camera capture written to a file, and a sign that turns with the camera. The
 * fixtures build the nodes, then the tests step frames and compare the results with times worked
 * out beforehand. Part of what is checked is which clock a helper follows, game time or real time,
 * so two tests slow Time::timeScale. The time scale, the wall clock source and the data path are
 * static, so the code that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "Core/Time.h"
#include "Input/InputSystem.h"
#include "Manager/AntiDoubleClick.h"
#include "Manager/BillboardObject.h"
#include "Manager/CollectAnimation.h"
#include "Manager/ScreenShot.h"
#include "Manager/WallClock.h"
#include "ManagerTest.h"
#include "Render/Camera.h"
#include "Render/Bitmap.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

// The guard blocks by switching off raycastTarget on the button's label, so the label is kept for
// the tests to look at.
class AntiDoubleClickTest : public ManagerTest {
protected:
    AntiDoubleClickTest() {
        Application::SetScreen(1080, 1920, 420);
        Node* canvas = MakeNode("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        Node* buy = MakeNode("Buy", canvas);
        auto* rect = buy->AddComponent<RectTransform>();
        rect->SetSizeDelta(Vec2(400, 200));
        label = buy->AddComponent<Text>();
        buy->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        guard = buy->AddComponent<AntiDoubleClick>();
        Frame();
    }
    // Press and release are both pushed before one frame runs, so a whole tap costs 0.01 s. The
    // point is half of 1080 by 1920, the middle of the screen, where the 400 by 200 button lies.
    void Tap() {
        InputSystem::Get().PushPointer(0, 540, 960, true);
        InputSystem::Get().PushPointer(0, 540, 960, false);
        Frame(0.01f);
    }
    Text* label = nullptr;
    AntiDoubleClick* guard = nullptr;
    int clicks = 0;
};

TEST_F(AntiDoubleClickTest, ASecondTapInsideTheWindowIsIgnored) {
    // The fixture assigns no graphic, so the guard has to find the one on its own node.
    EXPECT_EQ(guard->MaskableGraphic.Get(), label);
    struct Case {
        float after;
        bool accepted;
    };
    for (Case c : {Case{0.5f, false}, Case{1.1f, true}}) {
        clicks = 0;
        RunFor(2.0f, 0.01f);  // any earlier block is over
        Tap();
        ASSERT_EQ(clicks, 1) << "the first tap goes through";
        // The second Tap brings its own 0.01 s frame: 0.49 s here plus that frame makes the 0.5 s
        // of the first case.
        RunFor(c.after - 0.01f, 0.01f);
        Tap();
        EXPECT_EQ(clicks, c.accepted ? 2 : 1) << "second tap " << c.after << " s after the first";
    }
}

TEST_F(AntiDoubleClickTest, TheBlockCountsGameTime) {
    Tap();
    Time::timeScale = 0.5f;
    RunFor(0.6f, 0.01f);  // 1.2 s of real time
    // 1.2 s of real time is more than the 1.1 s that freed the button in the test above, so a
    // block on real time would be over. Only 0.6 s of game time have gone; the next 0.45 s bring
    // it to 1.05 s and the label takes taps again.
    EXPECT_FALSE(label->raycastTarget);
    RunFor(0.45f, 0.01f);
    EXPECT_TRUE(label->raycastTarget);
    Time::timeScale = 1;
}

class CollectAnimationTest : public ManagerTest {
protected:
    CollectAnimationTest() {
        Node* burst = MakeNode("Burst");
        MakeNode("Coin", burst);
        target = MakeNode("Counter");
        target->SetPosition(Vec3(0, 500, 0));  // 0.5 s of flight at the default speed
    }
    // The node is off while the component is added and filled in, because the icons are made on
    // enabling and their number comes from amount.
    CollectAnimation* Make(int amount) {
        Node* burst = world().FindNode("Burst");
        burst->SetActive(false);
        auto* anim = burst->AddComponent<CollectAnimation>();
        anim->amount = amount;
        anim->target.Reset(target);
        burst->SetActive(true);  // created now, with the amount the scene gave it
        return anim;
    }
    struct Arrival {
        float share;
        float gameTime;
    };
    // Runs 3.5 s of real time in 0.01 s frames, recording arrivals and the completion.
    void Play(CollectAnimation* anim) {
        // Both clocks are noted, since the completion is measured in real time and the arrivals in
        // game time.
        start = Time::unscaledTime;
        startGame = Time::time;
        anim->Collect([this] { completedAt = Time::unscaledTime - start; },
                      [this](float p) {
                          arrivals.push_back({p, Time::time - startGame});
                      });
        for (int i = 0; i < 350; ++i) Frame(0.01f);
    }
    Node* target = nullptr;
    float start = 0, startGame = 0;
    // Stays negative if the completion does not come, which matches none of the expected times.
    float completedAt = -1;
    std::vector<Arrival> arrivals;
};

TEST_F(CollectAnimationTest, TenIconsArriveEightyMillisecondsApartWithSharesFromZeroToOne) {
    CollectAnimation* anim = Make(10);
    ASSERT_EQ(anim->icons.size(), 10u);
    EXPECT_FALSE(world().FindNode("Burst")->GetChild(0)->ActiveSelf());  // the template
    for (auto& icon : anim->icons) EXPECT_FALSE(icon->ActiveSelf());

    std::vector<float> stepEvents;
    anim->stepEvent.AddListener([&](float p) { stepEvents.push_back(p); });
    Play(anim);
    ASSERT_EQ(arrivals.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // The divisor is the amount less one, so ten icons run from 0/9 to 9/9.
        EXPECT_FLOAT_EQ(arrivals[i].share, i / 9.0f);
        // Icon 0 is due at 0.6 + 0.5 = 1.1 s and icon 9 at 0.6 + 0.72 + 0.5 = 1.82 s. The
        // tolerance is one and a half frames.
        EXPECT_NEAR(arrivals[i].gameTime, 0.6f + 0.08f * i + 0.5f, 0.015f) << i;
    }
    EXPECT_EQ(stepEvents.size(), 10u);
    // The completion at 1.6 s does not wait for the last icons: icon 6 lands at 1.58 s, icon 7
    // only at 1.66 s.
    EXPECT_NEAR(completedAt, 0.5f + 1.1f, 0.015f);
    for (auto& icon : anim->icons) EXPECT_FALSE(icon->ActiveSelf());
}

TEST_F(CollectAnimationTest, TheFlightsRunOnGameTimeAndTheEndOnRealTime) {
    CollectAnimation* anim = Make(10);
    Time::timeScale = 0.5f;
    Play(anim);
    // Put back before the ASSERT below, which leaves the test on failure and would skip a later
    // reset.
    Time::timeScale = 1;
    EXPECT_NEAR(completedAt, 1.6f, 0.015f);  // real seconds, untouched by the slow-down
    ASSERT_FALSE(arrivals.empty());
    // The first icon still needs 1.1 s of game time, which took 2.2 s of real time.
    EXPECT_NEAR(arrivals[0].gameTime, 1.1f, 0.015f);
    // The tenth icon is due at 1.82 s of game time, just past the 1.75 s played.
    EXPECT_LT(arrivals.size(), 10u);  // 3.5 real seconds are only 1.75 of game time
}

TEST_F(CollectAnimationTest, ALoneIconCarriesTheWholeShare) {
    // With one icon the divisor of the larger burst would be zero, so this share is a case of its
    // own.
    Play(Make(1));
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_FLOAT_EQ(arrivals[0].share, 1.0f);
}

TEST_F(CollectAnimationTest, AutoStartPlaysAfterTheDelayOnEveryEnabling) {
    Node* burst = world().FindNode("Burst");
    burst->SetActive(false);
    auto* anim = burst->AddComponent<CollectAnimation>();
    anim->target.Reset(target);
    anim->autoStart = true;
    anim->delay = 0.5f;
    int completions = 0;
    anim->completeEvent.AddListener([&] { ++completions; });
    // 0.45 s falls short of the delay and 0.55 s is past it. The 2 s after that reach 2.55 s,
    // beyond the end at 0.5 + 1.6 = 2.1 s. Switching the node off makes the next round a new
    // enabling.
    for (int round = 0; round < 2; ++round) {
        burst->SetActive(true);
        RunFor(0.45f, 0.01f);
        EXPECT_FALSE(anim->icons[0]->ActiveSelf()) << round;
        RunFor(0.1f, 0.01f);
        EXPECT_TRUE(anim->icons[0]->ActiveSelf()) << round;
        RunFor(2.0f, 0.01f);
        burst->SetActive(false);
    }
    EXPECT_EQ(completions, 2);
}

class ScreenShotTest : public ManagerTest {
protected:
    // The clock is frozen at a local time, not a UTC one, so the expected file names hold in any
    // time zone. tm counts years from 1900 and months from 0, so 4 is May.
    ScreenShotTest() {
        std::tm local{};
        local.tm_year = 2025 - 1900;
        local.tm_mon = 4;
        local.tm_mday = 5;
        local.tm_hour = 14;
        local.tm_min = 3;
        local.tm_sec = 7;
        // A negative value lets mktime work out whether daylight saving applies; a fixed 0 or 1
        // could shift the hour.
        local.tm_isdst = -1;
        const auto moment = std::chrono::system_clock::from_time_t(std::mktime(&local));
        WallClock::SetSource([moment] { return moment; });
    }
    ~ScreenShotTest() override {
        WallClock::SetSource(nullptr);
        Application::SetDataPath(assets_);
    }
    // Read while the fixture is constructed, before a test sets its own path, so the destructor
    // can put the first one back.
    std::string assets_ = Application::DataPath();
};

TEST_F(ScreenShotTest, TheFileIsNamedAfterTheSizeAndTheLocalTimeBesideTheResources) {
    // A trailing slash must not change which folder counts as the parent.
    for (const char* data : {"/games/firefighter/assets", "/games/firefighter/assets/"}) {
        Application::SetDataPath(data);
        EXPECT_EQ(ScreenShot::ScreenShotName(1080, 1920),
                  "/games/firefighter/Screenshots/screen_1080x1920_2025-05-05_14-03-07.png")
            << data;
    }
}

TEST_F(ScreenShotTest, ACaptureOfTheMainCameraIsWrittenAsAPng) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dataDir) / "assets");
    Application::SetDataPath((fs::path(dataDir) / "assets").string());
    Application::SetScreen(64, 32, 160);
    auto* camera = MakeNode("Main Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(1, 0, 0, 1);
    const std::string path = dataDir + "/Screenshots/screen_64x32_2025-05-05_14-03-07.png";

    EXPECT_FALSE(ScreenShot::TakeScreenShot());  // the folder is not made for it
    EXPECT_FALSE(fs::exists(path));

    fs::create_directories(fs::path(dataDir) / "Screenshots");
    ASSERT_TRUE(ScreenShot::TakeScreenShot());
    EXPECT_TRUE(log.Contains("Took screenshot to: " + path));
    auto picture = orrin::Bitmap::Load(path);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 64);
    EXPECT_EQ(picture->height, 32);
    EXPECT_EQ(camera->targetTexture, nullptr);  // pointed back at the screen
}

TEST_F(ManagerTest, BillboardsTurnWithTheMainCamera) {
    Node* eye = MakeNode("Main Camera");
    eye->AddComponent<Camera>();
    eye->SetEulerAngles(Vec3(20, 45, 0));
    Node* sign = MakeNode("Sign");
    sign->AddComponent<BillboardObject>();
    Frame();
    const Quat q = sign->Rotation(), want = eye->Rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // only its size is compared.
    EXPECT_NEAR(std::abs(glm::dot(q, want)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace orrin::test
