/*
 * Checks the manager that loads UI panels from templates, keeps them by class name and shows or
 * hides them, and then the account panel's buttons with the store running. The first show of a
 * panel copies its template under the parent given to Init(), and later shows reuse that copy. The
 * tests count copies under the root and compare pointers to tell reuse from loading again. The
 * store tests open the bridge and give consent before the panel is shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Android/JavaClass.h"
#include "Android/OrrinPlayer.h"
#include "Core/Application.h"
#include "Core/Node.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Script/AppInit.h"
#include "Script/SDK/SDKAndroid.h"
#include "Script/UI/MainUI.h"
#include "Script/UI/UIManager.h"
#include "StoreGameTest.h"

namespace orrin::test {
namespace {

// Panels whose templates the tests choose.
struct MissingPanel {
    // The class name selects both the template, UI/ plus the name, and the manager's entry. No
    // template exists for this one.
    static constexpr const char* ClassName = "NoSuchPanel";
};
// Its template is added by the test and has no components, so a copy can be made but holds no
// panel.
struct PlainPanel {
    static constexpr const char* ClassName = "PlainPanel";
};

class UIManagerTest : public StoreGameTest {
public:
    // The manager is reached through Instance(), so Init() gives each test its own root and drops
    // panels kept from before.
    UIManagerTest() {
        root = MakeNode("UIRoot");
        ui = UIManager::Instance();
        ui->Init(root);
    }
    // Looks at direct children only and needs the exact name, including the "(Clone)" that a
    // copied template's node carries. Each comparison adds 0 or 1.
    int Copies(const std::string& name) const {
        int n = 0;
        for (int i = 0; i < root->ChildCount(); ++i) n += root->GetChild(i)->GetName() == name;
        return n;
    }
    Node* root = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, TheFirstShowLoadsThePanelUnderTheParentAndLaterShowsReuseIt) {
    ui->OnShowUI<MainUI>();
    BaseUI* panel = ui->OnGetUI<MainUI>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(dynamic_cast<MainUI*>(panel), nullptr);
    EXPECT_EQ(panel->GetNode()->GetParent(), root);
    EXPECT_EQ(Copies("MainUI(Clone)"), 1);
    EXPECT_TRUE(panel->GetNode()->ActiveSelf());

    ui->OnHideUI<MainUI>();
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
    ui->OnShowUI<MainUI>();
    EXPECT_TRUE(panel->GetNode()->ActiveSelf());
    // The same pointer and a single copy together show that hiding and showing again did not load
    // a second panel.
    EXPECT_EQ(ui->OnGetUI<MainUI>(), panel);
    EXPECT_EQ(Copies("MainUI(Clone)"), 1);
}

TEST_F(UIManagerTest, HidingOrGettingAPanelNeverShownDoesNothing) {
    ui->OnHideUI<MainUI>();
    EXPECT_EQ(ui->OnGetUI<MainUI>(), nullptr);
    // Neither call may load the panel as a side effect.
    EXPECT_EQ(root->ChildCount(), 0);
}

TEST_F(UIManagerTest, AMissingTemplateOrOneWithoutAPanelShowsNothingAndLogsNoError) {
    Resources::Add("UI/PlainPanel",
                   std::make_shared<NodeTemplate>("UI/PlainPanel", Json::parse(R"({"name": "PlainPanel"})")));
    ui->OnShowUI<MissingPanel>();
    ui->OnShowUI<PlainPanel>();
    EXPECT_EQ(ui->OnGetUI<MissingPanel>(), nullptr);
    EXPECT_EQ(ui->OnGetUI<PlainPanel>(), nullptr);
    EXPECT_EQ(Copies("PlainPanel(Clone)"), 1) << "the copy stays, unregistered";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(UIManagerTest, APanelDestroyedWithItsParentStaysListedAndIsNotShownAgain) {
    ui->OnShowUI<MainUI>();
    Destroy(root);
    // The frame lets the destruction of the root, and of the panel under it, take effect before
    // the next show.
    Frame();
    ui->OnShowUI<MainUI>();
    // The entry outlives its panel. The manager finds the name listed and loads nothing, while
    // OnGetUI gives null for the destroyed panel.
    EXPECT_EQ(ui->uis.count("MainUI"), 1u);
    EXPECT_EQ(ui->OnGetUI<MainUI>(), nullptr);
    EXPECT_TRUE(world().FindObjectsOf<MainUI>(true).empty()) << "no second copy";
}

TEST_F(UIManagerTest, InitForgetsThePanelsLoadedBefore) {
    ui->OnShowUI<MainUI>();
    Node* other = MakeNode("OtherRoot");
    ui->Init(other);
    EXPECT_TRUE(ui->uis.empty());
    // With the list empty this counts as a first show, so a new copy is made under the new parent.
    ui->OnShowUI<MainUI>();
    EXPECT_EQ(ui->OnGetUI<MainUI>()->GetNode()->GetParent(), other);
}

// The account panel's buttons go through the bridge once the store runs.
class AccountPanel : public UIManagerTest {
public:
    MainUI* ShowWithStore(StoreSimulatorSettings s = InstantStore()) {
        UseStore(std::move(s));
        SDKAndroid* sdk = SDKAndroid::Instance();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(sdk->Init());
        sdk->OnUserAgreed();
        ui->OnShowUI<MainUI>();
        return static_cast<MainUI*>(ui->OnGetUI<MainUI>());
    }
};

TEST_F(AccountPanel, EachLoginClickAsksTheStoreAndEachAnswerIsLoggedOnItsOwn) {
    StoreSimulatorSettings s = InstantStore();
    s.login.dialog = true;
    s.login.autoPress = StoreSimulatorSettings::Login::Press::None;
    MainUI* panel = ShowWithStore(s);
    // Two presses with no Settle() between them, so the second request is made before the first
    // has an answer.
    panel->btn_login->Press();
    panel->btn_login->Press();  // the first is still pending
    Settle();
    EXPECT_EQ(sim->Record().Count(StoreEventKind::Call, "MiCommplatform.miLogin"), 2);
    ASSERT_EQ(sim->Dialogs().size(), 2u);
    // Each Press() answers one of the two open dialogs. One login and one cancel must give one
    // success line and one failure line, not two of either.
    ASSERT_TRUE(sim->Press("login"));
    ASSERT_TRUE(sim->Press("cancel"));
    Settle();
    // No frame has run since the presses, so this panel's answers are logged without waiting for
    // the main-thread dispatch.
    EXPECT_EQ(log.Count("login succeed: id=3150123456789012"), 1);
    EXPECT_EQ(log.Count("login failed"), 1);
}

TEST_F(AccountPanel, TheExitButtonQuitsOnlyWhenThePlayerConfirms) {
    MainUI* panel = ShowWithStore();
    panel->btn_exit->Press();
    Settle();
    ASSERT_TRUE(sim->Press("stay"));
    Settle();
    EXPECT_FALSE(Application::QuitRequested());
    // The first dialog went away with "stay", so the button has to open a new one.
    panel->btn_exit->Press();
    Settle();
    ASSERT_TRUE(sim->Press("exit"));
    Settle();
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(UIManagerTest, AppInitStartsTheStoreAndShowsTheAccountPanelAtOnceWithoutALogin) {
    UseStore();
    Node* entry = MakeNode("AppInit");
    // Adding the component runs its start-up at once: the checks below pass without a frame.
    auto* init = entry->AddComponent<AppInit>();
    (void)init;
    EXPECT_TRUE(sim->UserAgreed());
    Node* panelParent = nullptr;
    if (BaseUI* panel = ui->OnGetUI<MainUI>()) panelParent = panel->GetNode()->GetParent();
    // A null parent would also result from having no panel at all; this check rules that out.
    EXPECT_NE(ui->OnGetUI<MainUI>(), nullptr);
    EXPECT_EQ(panelParent, nullptr) << "AppInit's own uiParent, unset here";
    // Twice the one-second wait of the normal start-up, so a delayed login would have been
    // recorded by now.
    RunFor(2.0f);
    Settle();
    EXPECT_EQ(sim->Record().Count(StoreEventKind::Call, "MiCommplatform.miLogin"), 0);
}

}  // namespace
}  // namespace orrin::test
