#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Input/InputAction.h"

namespace orrin {

// An input-actions asset: named actions and the controls bound to them, read
// from JSON by resource path ("Input/PlayerInput" is assets/Input/PlayerInput.json):
//
//   {"actions":  [{"name": "Movement", "type": "Vector2"}, ...],      type: Vector2 | Button
//    "bindings": [{"action": "Movement", "path": "<Gamepad>/leftStick"},
//                 {"action": "Movement", "composite": "2DVector",
//                  "up": "<Keyboard>/w", "down": "<Keyboard>/s",
//                  "left": "<Keyboard>/a", "right": "<Keyboard>/d"}, ...]}
//
// A file that does not parse, or an entry that is malformed or names a missing
// action, logs one line "<file>: <JSON pointer>: <fault>"; the asset keeps
// everything else it could read. Actions start disabled. Scene fields hold
// the asset by its resource path.
class InputActionAsset {
public:
    explicit InputActionAsset(std::string path) : path_(std::move(path)) {}

    static std::shared_ptr<InputActionAsset> LoadResource(const std::string& path);
    // Reads `text`; faults are logged naming `file`.
    static std::shared_ptr<InputActionAsset> Parse(std::string_view text, const std::string& path,
                                                   const std::string& file);

    const std::string& Path() const { return path_; }
    // By name, ignoring case; null when there is none.
    InputAction* FindAction(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& Actions() const { return actions_; }
    InputAction& AddAction(std::string name, InputActionType type);

    void Enable();
    void Disable();

private:
    std::string path_;
    std::vector<std::unique_ptr<InputAction>> actions_;
};

}  // namespace orrin
