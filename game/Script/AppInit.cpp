/*
 * Runs the start-up chain in one go from the creation hook: bridge, UI manager, consent, account
 * panel. A missing singleton or a failed Init stops it before consent is reported.
 */
#include "Script/AppInit.h"

#include "Core/Node.h"
#include "Script/SDK/SDKAndroid.h"
#include "Script/UI/MainUI.h"
#include "Script/UI/UIManager.h"

void AppInit::OnCreate() { OnInitGame(); }

void AppInit::OnInitGame() {
    SDKAndroid* sdk = SDKAndroid::Instance();
    UIManager* ui = UIManager::Instance();
    if (!sdk || !ui || !sdk->Init()) return;
    ui->Init(uiParent.Get());
    OnShowPrivacy();
}

void AppInit::OnShowPrivacy() {
    if (SDKAndroid* sdk = SDKAndroid::Instance()) sdk->OnUserAgreed();
    OnStartGame();
}

void AppInit::OnStartGame() {
    if (UIManager* ui = UIManager::Instance()) ui->OnShowUI<MainUI>();
}
