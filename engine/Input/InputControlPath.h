#pragma once
#include <string>
#include <string_view>

namespace orrin {

// Control paths name one control of one kind of device: "<Keyboard>/w",
// "<Gamepad>/leftStick", "<VirtualJoystick>/stick". Any device name other
// than the real devices' is a virtual device that on-screen controls write.
// Paths compare without regard to case.
class InputControlPath {
public:
    // Splits "<Device>/control"; false when the text has another shape.
    static bool Parse(std::string_view path, std::string_view& device, std::string_view& control);
    // A small number per distinct path, the same for every spelling that
    // differs only in case; -1 for a malformed path. Bindings resolve their
    // paths once, so reading controls needs no text.
    static int Intern(std::string_view path);
    static int ControlCount();

    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace orrin
