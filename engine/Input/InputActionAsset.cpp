/*
 * Builds an action asset from JSON text, keeping the good entries and logging the bad ones.
 * LoadResource finds and reads the file, then hands the text to Parse, which fills a new asset
 * through a Reader. Actions are read before bindings, because a binding is attached by looking up
 * its action in the asset built so far. Each fault skips or defaults only the entry it concerns,
 * unless the document or a whole list has the wrong shape.
 */
#include "Input/InputActionAsset.h"

#include <fmt/format.h>

#include "Core/JsonText.h"
#include "Core/Log.h"
#include "Core/TypeRegistry.h"
#include "Input/InputControlPath.h"
#include "Input/Key.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {

// Lives only for the length of one Parse call: it borrows the file name and the asset by
// reference, so both must outlive it.
struct Reader {
    const std::string& file;
    InputActionAsset& asset;

    void Fault(const std::string& pointer, const std::string& what) const {
        Log::Error(fmt::format("{}: {}: {}", file, pointer, what));
    }

    // A path the real devices can serve, or any virtual device's control.
    bool CheckPath(const Json& j, const std::string& pointer) const {
        if (!j.is_string()) {
            Fault(pointer, "expected a control path");
            return false;
        }
        // The type test above has to come first, since get<std::string> fails on any other JSON
        // type. The views filled in below point into this local string and must not leave the
        // function.
        const std::string path = j.get<std::string>();
        std::string_view device, control;
        if (!InputControlPath::Parse(path, device, control)) {
            Fault(pointer, fmt::format("'{}' is not a control path of the form <Device>/control", path));
            return false;
        }
        // Parse checks only the shape of a path, and so does AddBinding. Without this test a
        // misspelt key would be bound without complaint and would never be pressed. Device names
        // that match neither test here pass with any well-formed control.
        if (InputControlPath::EqualsIgnoreCase(device, "Keyboard") && KeyFromName(control) == Key::None) {
            Fault(pointer, fmt::format("the keyboard has no key '{}'", control));
            return false;
        }
        if (InputControlPath::EqualsIgnoreCase(device, "Gamepad") &&
            !InputControlPath::EqualsIgnoreCase(control, "leftStick")) {
            Fault(pointer, fmt::format("the gamepad has no control '{}'", control));
            return false;
        }
        return true;
    }

    void ReadActions(const Json& list) {
        if (!list.is_array()) return Fault("/actions", "expected an array of actions");
        for (size_t i = 0; i < list.size(); ++i) {
            // The JSON pointer of the entry, used as the prefix of its faults: the second action
            // is "/actions/1".
            const std::string ptr = "/actions/" + std::to_string(i);
            const Json& a = list[i];
            if (!a.is_object()) {
                Fault(ptr, "expected an action object");
                continue;
            }
            auto name = a.find("name");
            if (name == a.end() || !name->is_string() || name->get<std::string>().empty()) {
                Fault(ptr + "/name", "expected an action name");
                continue;
            }
            // FindAction ignores case, so "movement" after "Movement" is a duplicate. The first
            // one stays, and bindings under either spelling go to it.
            if (asset.FindAction(name->get<std::string>())) {
                Fault(ptr + "/name", fmt::format("a second action named '{}'", name->get<std::string>()));
                continue;
            }
            // A missing type is no fault and means Vector2. An unknown one is logged, but the
            // action is still added, so that the bindings naming it do not fail as well.
            InputActionType type = InputActionType::Vector2;
            if (auto t = a.find("type"); t != a.end()) {
                const std::string ts = t->is_string() ? t->get<std::string>() : "";
                if (ts == "Button")
                    type = InputActionType::Button;
                else if (ts != "Vector2")
                    Fault(ptr + "/type", fmt::format("unknown action type {}; it reads as Vector2", t->dump()));
            }
            asset.AddAction(name->get<std::string>(), type);
        }
    }

    // Needs the actions to be in the asset already: a binding whose action was refused or never
    // listed is logged and dropped.
    void ReadBindings(const Json& list) {
        if (!list.is_array()) return Fault("/bindings", "expected an array of bindings");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string ptr = "/bindings/" + std::to_string(i);
            const Json& b = list[i];
            if (!b.is_object()) {
                Fault(ptr, "expected a binding object");
                continue;
            }
            auto actionName = b.find("action");
            if (actionName == b.end() || !actionName->is_string()) {
                Fault(ptr + "/action", "expected the name of an action");
                continue;
            }
            InputAction* action = asset.FindAction(actionName->get<std::string>());
            if (!action) {
                Fault(ptr + "/action", fmt::format("no action named '{}'", actionName->get<std::string>()));
                continue;
            }
            // An entry with a "composite" is handled wholly in this block and always ends in
            // continue, so a "path" beside it is ignored.
            if (auto composite = b.find("composite"); composite != b.end()) {
                if (*composite != "2DVector") {
                    Fault(ptr + "/composite", fmt::format("unknown composite {}", composite->dump()));
                    continue;
                }
                // Checked in this order and stopped at the first bad part, so one composite logs
                // at most one fault.
                static const char* const parts[] = {"up", "down", "left", "right"};
                bool ok = true;
                for (const char* part : parts) {
                    auto p = b.find(part);
                    if (p == b.end()) {
                        Fault(ptr, fmt::format("the 2DVector composite has no '{}' path", part));
                        ok = false;
                        break;
                    }
                    if (!CheckPath(*p, ptr + "/" + part)) {
                        ok = false;
                        break;
                    }
                }
                // All four parts are known to be present and to be strings by now, which the
                // lookups and conversions below rely on.
                if (ok)
                    action->AddCompositeBinding(b["up"].get<std::string>(), b["down"].get<std::string>(),
                                                b["left"].get<std::string>(), b["right"].get<std::string>());
                continue;
            }
            auto path = b.find("path");
            if (path == b.end()) {
                Fault(ptr, "a binding needs a 'path' or a 'composite'");
                continue;
            }
            // CheckPath has also proved that the value is a string, so the conversion cannot fail.
            if (CheckPath(*path, ptr + "/path")) action->AddBinding(path->get<std::string>());
        }
    }
};

}  // namespace

// Returns null only when no resource matches the path. A file that is found but cannot be read
// yields an empty asset, so callers can tell the two apart only by the log.
std::shared_ptr<InputActionAsset> InputActionAsset::LoadResource(const std::string& path) {
    auto full = Resources::Find(path, {".json"});
    if (!full) return nullptr;
    auto text = Resources::ReadText(*full);
    if (!text) {
        Log::Error(fmt::format("{}: /: cannot be read", *full));
        return std::make_shared<InputActionAsset>(path);
    }
    return Parse(*text, path, *full);
}

// Never returns null: text that does not parse, or whose root is not an object, gives an asset
// without actions.
std::shared_ptr<InputActionAsset> InputActionAsset::Parse(std::string_view text, const std::string& path,
                                                          const std::string& file) {
    auto asset = std::make_shared<InputActionAsset>(path);
    Reader reader{file, *asset};
    Json doc;
    std::string error;
    if (!JsonText::Parse(text, doc, error)) {
        reader.Fault("/", fmt::format("does not parse: {}", error));
        return asset;
    }
    if (!doc.is_object()) {
        reader.Fault("/", "expected an object with 'actions' and 'bindings'");
        return asset;
    }
    // A missing list is not a fault by itself, but without "actions" every binding that names one
    // is logged as having no such action.
    if (auto a = doc.find("actions"); a != doc.end()) reader.ReadActions(*a);
    if (auto b = doc.find("bindings"); b != doc.end()) reader.ReadBindings(*b);
    return asset;
}

// A linear search in the order of adding, so the first match wins if AddAction was given the same
// name twice.
InputAction* InputActionAsset::FindAction(std::string_view name) const {
    for (const auto& a : actions_)
        if (InputControlPath::EqualsIgnoreCase(a->Name(), name)) return a.get();
    return nullptr;
}

// Does not look for duplicates; ReadActions does that before calling. Each action has its own
// allocation, so the returned reference stays valid when the vector grows.
InputAction& InputActionAsset::AddAction(std::string name, InputActionType type) {
    actions_.push_back(std::make_unique<InputAction>(std::move(name), type));
    return *actions_.back();
}

// Reaches only the actions present now; one added later starts disabled.
void InputActionAsset::Enable() {
    for (auto& a : actions_) a->Enable();
}

void InputActionAsset::Disable() {
    for (auto& a : actions_) a->Disable();
}

}  // namespace orrin
