/*
 * Exercises the toast, layer, random and push-registration helpers, and the component that opens a
 * link when its button is clicked. The tests that need the store call UseStore() first, act, and
 * then judge the result by the calls the simulator recorded and by the log. The link cases run one
 * body over a table and compare the addresses kept by SystemBrowser, a record shared between
 * cases, which the body therefore clears before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Android/JavaClass.h"
#include "Android/OrrinPlayer.h"
#include "Android/SystemBrowser.h"
#include "Core/Node.h"
#include "Manager/Utils.h"
#include "OpenURLOnClick.h"
#include "StoreGameTest.h"
#include "UI/Button.h"

namespace orrin::test {
namespace {

using kestrel::Utils;

TEST_F(StoreGameTest, TwoToastsInARowOpenThePluginOnceAndShowOnTheUiThread) {
    UseStore();
    Utils::Toast("Not enough coins");
    Utils::Toast("Key found!");
    Settle();
    EXPECT_EQ(sim->Record().Count(StoreEventKind::Construct, "Utils.<init>"), 1);
    // Two toasts but one construction and one SetActivity: the first toast sets the plugin up and
    // the second reuses it.
    EXPECT_EQ(sim->Record().Count(StoreEventKind::Call, "Utils.SetActivity"), 1);
    EXPECT_TRUE(Utils::PluginReady);
    StoreOverlay overlay;
    sim->ReadOverlay(overlay);
    ASSERT_TRUE(overlay.hasToast);
    // The second toast has not replaced the first at this point, so the overlay still holds the
    // earlier text.
    EXPECT_EQ(overlay.toast.text, "Not enough coins");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "makeText ran on the UI thread";
}

TEST_F(StoreGameTest, SetLayerRecursivelyReachesEveryLevelOfTheTree) {
    Node* root = MakeNode("Root");
    // Grandchild catches a walk that stops after one level, and Sibling one that follows only the
    // first child.
    Node* child = MakeNode("Child", root);
    Node* grandchild = MakeNode("Grandchild", child);
    Node* sibling = MakeNode("Sibling", root);
    Utils::SetLayerRecursively(root, 7);
    for (Node* n : {root, child, grandchild, sibling}) EXPECT_EQ(n->GetLayer(), 7) << n->GetName();
    Utils::SetLayerRecursively(nullptr, 3);  // nothing to do
}

TEST_F(StoreGameTest, RandomSignIsMinusOneOrOneAndBothComeUp) {
    int minus = 0, plus = 0;
    for (int i = 0; i < 1000; ++i) {
        const int s = Utils::RandomSign();
        ASSERT_TRUE(s == -1 || s == 1) << s;
        (s < 0 ? minus : plus)++;
    }
    // A fair sign gives about 500 of each in 1000 draws, with a standard deviation near 16, so 400
    // is far outside normal chance.
    EXPECT_GT(minus, 400);
    EXPECT_GT(plus, 400);
}

TEST_F(StoreGameTest, RandomWithinTriangleStaysInsideAndFillsIt) {
    const std::vector<Vec2> t = {{0, 0}, {4, 0}, {0, 2}};
    int nearApex = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vec2 p = Utils::RandomWithinTriangle(t);
        ASSERT_GE(p.x, -1e-5f);
        ASSERT_GE(p.y, -1e-5f);
        // The sum is 0 at the corner (0, 0) and 1 on the slanted edge: (2, 1) gives 0.5 + 0.5 = 1,
        // so anything larger lies outside.
        ASSERT_LE(p.x / 4 + p.y / 2, 1 + 1e-5f);
        nearApex += p.x / 4 + p.y / 2 < 0.5f;
    }
    // Even spread: the inner quarter of the area (towards t[0]) holds about a quarter of the points.
    EXPECT_NEAR(nearApex / 2000.0, 0.25, 0.05);
}

TEST_F(StoreGameTest, PushRegistrationSendsTheStoreIdsAndLogsBothLines) {
    UseStore();
    JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform")
        .CallStatic<JavaObject>("getInstance")
        .Call("onUserAgreed", sim->Activity());
    Utils utils;
    utils.Start();
    EXPECT_EQ(utils.appId, "2882303761520123456");
    EXPECT_EQ(utils.appKey, "5712012345678");
    bool registered = false;
    for (const StoreEvent& e : sim->Record().Events())
        if (e.name == "MiPushClient.registerPush")
            registered = e.args.find("\"2882303761520123456\", \"5712012345678\"") != std::string::npos;
    EXPECT_TRUE(registered);
    EXPECT_TRUE(log.Contains("小米推送注册开始！"));
    EXPECT_TRUE(log.Contains("小米推送注册成功！"));
}

struct LinkCase {
    const char* name;
    const char* url;  // as the scene sets it; empty: the settings' address
    const char* opened;  // nothing opened when empty
};

// googletest finds this by its name and uses it to print a failing case.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class Link : public StoreGameTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Link, OpensOnlyWebAddressesWhenItsButtonIsClicked) {
    const LinkCase& c = GetParam();
    SystemBrowser::ClearRecord();
    Node* node = MakeNode("PolicyLink");
    Button* button = node->AddComponent<Button>();
    // The component is added while the node is off, so its url is in place before it is first
    // enabled.
    node->SetActive(false);
    node->AddComponent<OpenURLOnClick>()->url = c.url;
    node->SetActive(true);
    node->SetActive(false);
    node->SetActive(true);  // enabled again: still one listener
    button->Press();
    std::vector<std::string> expected;
    // For a refused address the expected list stays empty, so any opened page fails the
    // comparison.
    if (c.opened[0]) expected.push_back(c.opened);
    EXPECT_EQ(SystemBrowser::Opened(), expected);
    EXPECT_EQ(button->onClick.ListenerCount(), 1);
    SystemBrowser::ClearRecord();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Link,
    ::testing::Values(LinkCase{"FromSettings", "", "https://example.com/firefighter/privacy.html"},
                      LinkCase{"FromScene", "http://example.org/terms", "http://example.org/terms"},
                      LinkCase{"LocalFile", "file:///etc/passwd", ""},
                      LinkCase{"Script", "javascript:alert(1)", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test
