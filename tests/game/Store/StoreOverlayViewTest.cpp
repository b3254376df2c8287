// The store's overlay in the window, driven headless: what it shows follows
// the store, and frames with a dialog open allocate nothing on either back
// end (on the JVM, the dialog's texts cross only when they change).
#include <gtest/gtest.h>

#include "Android/JavaClass.h"
#include "Core/Node.h"
#include "Manager/Utils.h"
#include "StoreGameTest.h"
#include "UI/Text.h"
#include "app/StoreOverlayView.h"
#include "engine/Android/StoreTestSupport.h"
#include "engine/Render/AllocationCounter.h"

namespace orrin::test {
namespace {

class StoreOverlayViewTest : public StoreGameTest {
protected:
    // The sign-in dialog, open until something presses it.
    void OpenLoginDialog() {
        StoreSimulatorSettings s = InstantStore();
        s.login.dialog = true;
        s.login.autoPress = StoreSimulatorSettings::Login::Press::None;
        UseStore(s);
        view = StoreOverlayView::Create();
        Frame();
        const JavaObject activity = sim->Activity();
        const JavaObject sdk =
            JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform").CallStatic<JavaObject>("getInstance");
        sdk.Call("onUserAgreed", activity);
        sdk.Call("miLogin", activity, login);
        Settle();
        Frames(3);
    }
    Node* Part(const char* path) const { return view->GetNode()->Find(path); }
    std::string TextOf(const char* path) const { return Part(path)->GetComponent<Text>()->text; }

    StoreOverlayView* view = nullptr;
    std::shared_ptr<RecordingListener> login =
        std::make_shared<RecordingListener>("com.xiaomi.gamecenter.sdk.OnLoginProcessListener");
};

TEST_F(StoreOverlayViewTest, SteadyFramesWithADialogOpenAllocateNothing) {
    OpenLoginDialog();
    ASSERT_TRUE(Part("Dialog")->ActiveSelf());
    const std::vector<StoreDialog> dialogs = sim->Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(TextOf("Dialog/Card/Title"), StoreOverlayView::TitleOf(dialogs[0]));

    StartCountingAllocations();
    Frames(120);
    EXPECT_EQ(StopCountingAllocations(), 0) << "on the " << JavaBackendName(sim->Backend()) << " back end";

    if (sim->Backend() == JavaBackend::Jvm) {
        // What the stamp saves: a whole read brings the texts across.
        StoreOverlay overlay;
        StartCountingAllocations();
        sim->ReadOverlay(overlay);
        EXPECT_GT(StopCountingAllocations(), 0);
    }
}

TEST_F(StoreOverlayViewTest, WhatTheStoreChangesShowsAtTheNextFrame) {
    OpenLoginDialog();
    Frames(10);
    kestrel::Utils::Toast("Hose ready");
    Settle();
    Frame();
    ASSERT_TRUE(Part("Toast")->ActiveSelf()) << "a toast over an open dialog";
    EXPECT_EQ(TextOf("Toast/Text"), "Hose ready");
    EXPECT_TRUE(Part("Dialog")->ActiveSelf());

    ASSERT_TRUE(sim->Press("login"));
    Settle();
    Frame();
    EXPECT_FALSE(Part("Dialog")->ActiveSelf()) << "the pressed dialog went away";
    EXPECT_EQ(login->Calls().size(), 1u);
}

}  // namespace
}  // namespace orrin::test
