// Input-action assets (Input/PlayerInput.json): the actions and the controls
// bound to them, then fed with device input as a frame would.
#include <string>

#include "FuzzSupport.h"
#include "Input/InputActionAsset.h"
#include "Input/InputSystem.h"
#include "Input/Key.h"

using namespace orrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session session;
    auto asset = InputActionAsset::Parse(fuzz::Text(data, size), "Input/Fuzzed", "Input/Fuzzed.json");
    if (!asset) {
        // Refusing an asset is a fine outcome as long as the log says which file it was.
        FUZZ_CHECK(session.Log().ContainsSubstring("Input/Fuzzed.json"), "a refused asset is not named in the log");
        return 0;
    }
    asset->Enable();
    for (const auto& action : asset->Actions()) asset->FindAction(action->Name());
    asset->FindAction("Movement");
    InputSystem& input = InputSystem::Get();
    input.PushKey(Key::W, true);
    input.PushKey(Key::D, true);
    input.SetGamepadStick(Vec2(0.5f, -1.0f));
    session.Frame();
    // Each action is read as both a vector and a float, whatever kind the asset declared, so a
    // mismatched read is tried too.
    for (const auto& action : asset->Actions()) {
        action->ReadValue<Vec2>();
        action->ReadValue<float>();
    }
    // The keys go up while the actions are still enabled, so the second frame runs them through a
    // release as well as a press.
    input.PushKey(Key::W, false);
    input.PushKey(Key::D, false);
    session.Frame();
    asset->Disable();
    return 0;
}
