/*
 * Fills an empty url from the store settings on creation, hooks the node's button to OpenURL, and
 * passes the address to the system browser.
 */
#include "OpenURLOnClick.h"

#include "Android/StoreSettings.h"
#include "Android/SystemBrowser.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "UI/Button.h"

using namespace orrin;

void OpenURLOnClick::OnCreate() {
    if (!url.empty()) return;
    if (const StoreSettings* s = StoreSettings::Get()) url = s->privacyPolicyUrl;
}

void OpenURLOnClick::OnEnable() {
    // Enabling can happen repeatedly; the flag keeps it to one listener, so a tap opens the page
    // once.
    if (bound_) return;
    bound_ = true;
    if (Button* button = GetNode()->GetComponent<Button>()) button->onClick.AddListener([this] { OpenURL(); }, this);
}

void OpenURLOnClick::OnDestroy() {
    if (Button* button = GetNode()->GetComponent<Button>()) button->onClick.RemoveListeners(this);
}

void OpenURLOnClick::OpenURL() {
    if (url.empty()) {
        Log::Warning("OpenURLOnClick: no address to open", this);
        return;
    }
    SystemBrowser::OpenURL(url);
}
