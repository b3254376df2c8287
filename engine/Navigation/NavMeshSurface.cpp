/*
 * Reads and writes the bake settings as JSON and ties a surface to the NavigationSystem. One table
 * of names and member pointers drives both directions, so they cannot drift apart. Enabling a
 * surface hands it to the system, which sets system_ and bakes later; disabling or destroying
 * takes it out again, and while system_ is null a surface has no mesh and rebuilding does nothing.
 */
#include "Navigation/NavMeshSurface.h"

#include "Navigation/NavigationSystem.h"

namespace orrin {

namespace {
struct SettingsField {
    const char* name;
    float NavMeshSettings::*member;
};
// A setting missing here is refused as unknown on reading and left out on writing.
constexpr SettingsField kSettingsFields[] = {
    {"agentRadius", &NavMeshSettings::agentRadius},
    {"agentHeight", &NavMeshSettings::agentHeight},
    {"agentMaxClimb", &NavMeshSettings::agentMaxClimb},
    {"agentMaxSlope", &NavMeshSettings::agentMaxSlope},
    {"cellSize", &NavMeshSettings::cellSize},
    {"cellHeight", &NavMeshSettings::cellHeight},
    {"minRegionArea", &NavMeshSettings::minRegionArea},
    {"mergeRegionArea", &NavMeshSettings::mergeRegionArea},
    {"edgeMaxLength", &NavMeshSettings::edgeMaxLength},
    {"edgeMaxError", &NavMeshSettings::edgeMaxError},
    {"detailSampleDistance", &NavMeshSettings::detailSampleDistance},
    {"detailSampleMaxError", &NavMeshSettings::detailSampleMaxError},
};
}  // namespace

bool FieldTraits<NavMeshSettings>::Read(const Json& j, NavMeshSettings& s, FieldReadContext& ctx) {
    if (!j.is_object()) return detail::Fail(ctx, "expected an object of bake settings");
    // Works on a copy so that a failure part-way leaves s untouched. Starting from s keeps the
    // values of absent keys: {"agentRadius": 0.4} changes the radius alone.
    NavMeshSettings out = s;
    for (auto& [key, value] : j.items()) {
        const SettingsField* f = nullptr;
        for (const SettingsField& candidate : kSettingsFields)
            if (key == candidate.name) f = &candidate;
        if (!f) return detail::Fail(ctx, "unknown bake setting '" + key + "'");
        if (!JsonNumber::ReadReal(value, out.*(f->member)))
            return detail::Fail(ctx, "bake setting '" + key + "' must be a finite number");
    }
    s = out;
    return true;
}

Json FieldTraits<NavMeshSettings>::Write(const NavMeshSettings& s, FieldWriteContext&) {
    Json j = Json::object();
    for (const SettingsField& f : kSettingsFields) j[f.name] = s.*(f.member);
    return j;
}

NavMeshSurface::~NavMeshSurface() {
    // system_ is already null if the surface was disabled first, so it is not removed twice.
    if (system_) system_->RemoveSurface(this);
}

void NavMeshSurface::OnEnable() {
    if (Engine* e = Engine::Current()) e->GetSystem<NavigationSystem>().AddSurface(this);
}

void NavMeshSurface::OnDisable() {
    if (system_) system_->RemoveSurface(this);
}

bool NavMeshSurface::HasMesh() const {
    return system_ && system_->SurfaceHasMesh(this);
}

void NavMeshSurface::Rebuild() {
    if (system_) system_->RebakeSurface(this);
}

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& b) {
    b.Field("settings", &NavMeshSurface::settings);
}

}  // namespace orrin
