/*
 * Reads the calls bound to an event from JSON and writes them back. Reading checks each entry
 * against the type registry at once, but leaves finding the target to a fixup, since the node may
 * not be built yet; a call to an object outside a copied tree is bound on the spot from the
 * context's externals. Writing gives a path or an external reference, in the form the reader
 * takes.
 */
#include "Scene/PersistentCall.h"

namespace orrin::detail {

bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& calls, FieldReadContext& ctx) {
    if (!j.is_array()) return Fail(ctx, "expected a list of calls");
    calls.clear();
    // Full size before the loop: each fixup below keeps a pointer to its element, and growing the
    // vector call by call would move the elements.
    calls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& c = j[i];
        // Entry 2 with the key "argument" gives "/2/argument"; an empty key names the entry
        // itself, "/2".
        auto at = [&](const char* key) { ctx.errorPointer = "/" + std::to_string(i) + (key[0] ? "/" : "") + key; };
        // A copy of a live tree writes a call to an object outside the copy as
        // {"external": n}: the copy calls the same outside object.
        const bool outside = c.is_object() && c.contains("target") && c["target"].is_object();
        if (!c.is_object() || !c.contains("target") || !(c["target"].is_string() || outside) ||
            !c.contains("component") || !c["component"].is_string() || !c.contains("method") ||
            !c["method"].is_string())
            return at(""), Fail(ctx, "a call needs \"target\", \"component\" and \"method\"");
        PersistentCall& call = calls[i];
        if (!outside) call.targetPath = c["target"].get<std::string>();
        call.componentType = c["component"].get<std::string>();
        call.methodName = c["method"].get<std::string>();
        call.argument = c.contains("argument") ? c["argument"] : Json();
        const TypeInfo* type = TypeRegistry::Global().Find(call.componentType);
        if (!type) return at("component"), Fail(ctx, "unknown component type '" + call.componentType + "'");
        const MethodInfo* m = type->FindMethod(call.methodName);
        if (!m) return at("method"), Fail(ctx, "'" + call.componentType + "' has no method '" + call.methodName + "'");
        // A missing argument has become null above, so a method that takes none accepts it, while
        // Int, Bool and String refuse it. Int wants a JSON integer: 3 passes, 3.0 does not.
        bool argOk = true;
        switch (m->arg) {
            case ArgKind::None: argOk = call.argument.is_null(); break;
            case ArgKind::Int: {
                int32_t value = 0;
                argOk = call.argument.is_number_integer() && JsonNumber::ReadInteger(call.argument, value);
                break;
            }
            case ArgKind::Float: {
                float value = 0;
                argOk = JsonNumber::ReadReal(call.argument, value);
                break;
            }
            case ArgKind::Bool: argOk = call.argument.is_boolean(); break;
            case ArgKind::String: argOk = call.argument.is_string(); break;
        }
        if (!argOk) return at("argument"), Fail(ctx, "argument of the wrong kind for '" + call.methodName + "'");
        call.method = m;
        if (outside) {
            std::string path;
            int index = 0, external = -1;
            // external starts at -1, so an object that parses but leaves it unset is refused too.
            if (!ParseRefJson(c["target"], path, index, external, ctx) || external < 0)
                return at("target"), Fail(ctx, "expected a call target path");
            if (!ctx.externals || external >= static_cast<int>(ctx.externals->size()))
                return at("target"), Fail(ctx, "call target is an unknown outside object");
            auto* comp = dynamic_cast<Component*>((*ctx.externals)[external]);
            const TypeInfo* actual = TypeRegistry::Global().Of(comp);
            if (!comp || !actual || !actual->FindMethod(call.methodName))
                return at("target"), Fail(ctx, "call target outside the copy has no " + call.componentType);
            call.target.Reset(comp);
            // Kept for WritePersistentCalls, which falls back on this path when the target is
            // null.
            call.targetPath = comp->GetNode()->PathFrom(nullptr);
            continue;
        }
        PersistentCall* slot = &call;
        auto resolve = ctx.resolve;
        std::type_index wanted = type->type;
        // Runs once the nodes are built. It copies resolve and the type, since ctx may be gone by
        // then.
        ctx.fixups.push_back([slot, resolve, wanted](std::string& error) {
            Node* node = resolve ? resolve(slot->targetPath) : nullptr;
            if (!node) {
                error = "call target '" + slot->targetPath + "' resolves to nothing";
                return false;
            }
            // The exact type is looked for among all components first, so a derived one standing
            // earlier does not take the call.
            for (auto& comp : node->Components()) {
                const Component& held = *comp;
                if (std::type_index(typeid(held)) == wanted) {
                    slot->target.Reset(comp.get());
                    return true;
                }
            }
            // A derived component also answers for its base type's methods.
            const TypeInfo* t = TypeRegistry::Global().Find(wanted);
            for (auto& comp : node->Components())
                if (const TypeInfo* ct = TypeRegistry::Global().Of(comp.get()); ct && t && ct->FindMethod(slot->methodName)) {
                    slot->target.Reset(comp.get());
                    return true;
                }
            error = "call target '" + slot->targetPath + "' has no " + slot->componentType;
            return false;
        });
    }
    return true;
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls, FieldWriteContext& ctx) {
    Json out = Json::array();
    for (auto& c : calls) {
        Json call;
        Component* target = c.target.Get();
        // Inside the written tree a call names its node; outside it, the
        // component itself goes to the externals.
        Json path = target ? RefPath(target, target->GetNode(), 0, ctx) : Json(c.targetPath);
        // When RefPath gives null, the call keeps the path stored with it.
        if (path.is_null()) path = c.targetPath;
        call["target"] = path;
        call["component"] = c.componentType;
        call["method"] = c.methodName;
        // Left out when null; the reader turns a missing key back into null.
        if (!c.argument.is_null()) call["argument"] = c.argument;
        out.push_back(std::move(call));
    }
    return out;
}

}  // namespace orrin::detail
