/*
 * Feeds broken and good action assets to the reader and checks what still loads and what is
 * logged. A fault costs as little as possible: the caller still gets an asset, the sound entries
 * stay, and one error names the file and the place in it. The table-driven suite hands the text
 * straight to Parse, while the last two tests go through Resources::Load and real files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/Application.h"

#include "Input/InputActionAsset.h"
#include "Input/InputSystem.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin {
namespace {

// One row of the fault table. The name becomes part of the test's name, so it may hold only
// characters that are valid there, with no spaces or dashes.
struct BadFile {
    const char* name;
    const char* text;
    const char* fault;      // a part of the one log line
    int movementBindings;   // what still loaded; -1: no Movement action
};

// HeadlessTest already brings the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class InputActionAssetFaultTest : public test::HeadlessTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(InputActionAssetFaultTest, OneLineNamesTheFileAndTheFault) {
    const BadFile& c = GetParam();
    // The text comes from the table, so no file has to exist at this path. It is given so that the
    // log line can be checked for it.
    auto asset = InputActionAsset::Parse(c.text, "Input/Broken", "/data/Input/Broken.json");
    ASSERT_TRUE(asset) << "a broken file still gives an asset to run with";
    const auto entries = log.Entries();
    // Fatal, because the lines below index the first entry. The exact count also catches a fault
    // that is reported twice.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_NE(entries[0].text.find("/data/Input/Broken.json"), std::string::npos) << entries[0].text;
    EXPECT_NE(entries[0].text.find(c.fault), std::string::npos) << entries[0].text;
    InputAction* movement = asset->FindAction("Movement");
    // -1 and 0 differ: with -1 the action itself was never made, with 0 it exists but each of its
    // bindings was refused.
    if (c.movementBindings < 0) {
        EXPECT_EQ(movement, nullptr);
    } else {
        ASSERT_NE(movement, nullptr);
        EXPECT_EQ(movement->BindingCount(), c.movementBindings);
    }
}

// Places in the expected text count from zero, so /bindings/0/action is the action of the first
// binding. In MissingAction the first of two bindings is refused and the second loads, which
// leaves 1. In UnknownKey one bad direction drops the whole composite, and the stick binding after
// it still counts, again 1. DuplicateAction shows that action names compare without case.
INSTANTIATE_TEST_SUITE_P(
    Faults, InputActionAssetFaultTest,
    ::testing::Values(
        BadFile{"DoesNotParse", R"({"actions": [{"name": "Movement"})", "does not parse", -1},
        BadFile{"NotAnObject", R"([1, 2])", "expected an object", -1},
        // Beyond what a double holds: refused with the text, not thrown out of the reader.
        BadFile{"NumberOutOfRange", R"({"actions": [{"name": "Movement", "deadzone": 1e999}]})",
                "does not parse", -1},
        BadFile{"MissingAction",
                R"({"actions": [{"name": "Movement"}],
                    "bindings": [{"action": "Jump", "path": "<Keyboard>/space"},
                                 {"action": "Movement", "path": "<Gamepad>/leftStick"}]})",
                "/bindings/0/action: no action named 'Jump'", 1},
        BadFile{"MalformedPath",
                R"({"actions": [{"name": "Movement"}],
                    "bindings": [{"action": "Movement", "path": "Gamepad/leftStick"}]})",
                "/bindings/0/path: 'Gamepad/leftStick' is not a control path", 0},
        BadFile{"UnknownKey",
                R"({"actions": [{"name": "Movement"}],
                    "bindings": [{"action": "Movement", "composite": "2DVector", "up": "<Keyboard>/w",
                                  "down": "<Keyboard>/s", "left": "<Keyboard>/a", "right": "<Keyboard>/dd"},
                                 {"action": "Movement", "path": "<VirtualJoystick>/stick"}]})",
                "/bindings/0/right: the keyboard has no key 'dd'", 1},
        BadFile{"CompositePartMissing",
                R"({"actions": [{"name": "Movement"}],
                    "bindings": [{"action": "Movement", "composite": "2DVector", "up": "<Keyboard>/w"}]})",
                "no 'down' path", 0},
        BadFile{"DuplicateAction", R"({"actions": [{"name": "Movement"}, {"name": "movement"}]})",
                "/actions/1/name: a second action named 'movement'", 0},
        BadFile{"UnknownType", R"({"actions": [{"name": "Movement", "type": "Quaternion"}]})",
                "/actions/0/type: unknown action type", 0}),
    [](const auto& info) { return std::string(info.param.name); });

class InputActionAssetTest : public test::HeadlessTest {};

TEST_F(InputActionAssetTest, ShippedAssetLoadsCleanlyAndAMissingOneIsNull) {
    auto asset = Resources::Load<InputActionAsset>("Input/PlayerInput");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Path(), "Input/PlayerInput");
    ASSERT_NE(asset->FindAction("Movement"), nullptr);
    EXPECT_EQ(asset->FindAction("Movement")->BindingCount(), 4);
    // Checked before the missing file is asked for, so this count covers the shipped asset alone.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // A missing file gives null, unlike a broken one, which gives an asset holding whatever could
    // be read.
    EXPECT_EQ(Resources::Load<InputActionAsset>("Input/NoSuchFile"), nullptr);
}

TEST_F(InputActionAssetTest, BrokenFileByResourcePathLogsOnceWithItsFullPath) {
    test::TempDir data;
    // The resource path "Input/Broken" resolves to Input/Broken.json under the data path, so the
    // folder must exist before the stream opens the file.
    std::filesystem::create_directories(data.Path() + "/Input");
    const std::string file = data.Path() + "/Input/Broken.json";
    std::ofstream(file) << R"({"actions": [{"name": "Movement"}], "bindings": [{"action": "Move", "path": "<Gamepad>/leftStick"}]})";
    // The data path is global to the process. It is put back right after the load and before the
    // fatal checks, so a failure cannot leave later tests pointing at the temporary folder.
    const std::string assets = Application::DataPath();
    Application::SetDataPath(data.Path());
    auto asset = Resources::Load<InputActionAsset>("Input/Broken");
    Application::SetDataPath(assets);
    ASSERT_TRUE(asset) << "the game runs with what loaded";
    ASSERT_NE(asset->FindAction("Movement"), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text, file + ": /bindings/0/action: no action named 'Move'");
}

}  // namespace
}  // namespace orrin
