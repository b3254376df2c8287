/*
 * Copies an arena's colours into the shared render settings, overwriting what is there without
 * keeping the old values to put back.
 */
#include "UI/Shop/ArenaLook.h"

#include "Render/RenderSettings.h"

using namespace orrin;

void ArenaLook::Describe(TypeBuilder<ArenaLook>& b) {
    b.Field("skyTopColor", &ArenaLook::skyTopColor);
    b.Field("skyHorizonColor", &ArenaLook::skyHorizonColor);
    b.Field("skyGroundColor", &ArenaLook::skyGroundColor);
    b.Field("ambientLight", &ArenaLook::ambientLight);
    b.Field("ambientGroundLight", &ArenaLook::ambientGroundLight);
    b.Field("tintFog", &ArenaLook::tintFog);
    b.Field("fogColor", &ArenaLook::fogColor);
    b.Method("Apply", &ArenaLook::Apply);
}

void ArenaLook::Apply() {
    RenderSettings& rs = RenderSettings::Get();
    rs.skyTopColor = skyTopColor;
    rs.skyHorizonColor = skyHorizonColor;
    rs.skyGroundColor = skyGroundColor;
    rs.ambientLight = ambientLight;
    rs.ambientGroundLight = ambientGroundLight;
    // With tintFog off the fog keeps whatever colour the render settings already hold, while the
    // sky and ambient colours are still replaced.
    if (tintFog) rs.fogColor = fogColor;
}
