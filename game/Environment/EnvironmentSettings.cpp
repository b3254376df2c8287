#include "Environment/EnvironmentSettings.h"

#include "Core/Log.h"
#include "Core/Node.h"

using namespace orrin;

// At start rather than on enable: the level is built inside the gameplay
// controller's creation, and the controller sets its own field of view after
// building it; the level's look is applied over that, once the whole scene is
// up.
void EnvironmentSettings::OnStart() {
    ApplyFog();
    ApplyCameraSettings(nullptr);
}

void EnvironmentSettings::ApplyFog() {
    RenderSettings& rs = RenderSettings::Get();
    rs.fog = fog;
    rs.fogMode = fogMode;
    rs.fogDensity = fogDensity;
    rs.fogStartDistance = fogStart;
    rs.fogEndDistance = fogEnd;
    rs.fogColor = fogColor;
}

void EnvironmentSettings::ApplyCameraSettings(Camera* cam) {
    if (!overrideCanmeraSettings) return;
    if (!cameraConfig) cameraConfig = GetNode()->GetComponentInChildren<Camera>(true);
    if (!cam) cam = Camera::Main();
    const Camera* config = cameraConfig.Get();
    if (!config) {
        Log::Warning(
            "EnvironmentSettings on '" + NodeName() + "' has no template camera; the camera is left alone",
            this);
        return;
    }
    if (!cam) return;
    Node* target = cam->GetNode();
    const Node* source = config->GetNode();
    target->SetPosition(source->Position());
    target->SetLocalRotation(source->LocalRotation());
    cam->clearFlags = config->clearFlags;
    cam->backgroundColor = config->backgroundColor;
    cam->fieldOfView = kFieldOfView;
    cam->nearClipPlane = config->nearClipPlane;
    cam->farClipPlane = config->farClipPlane;
}

void EnvironmentSettings::ApplyLightSettings(Light* light) {
    if (!overrideLightSettings || !light) return;
    if (!lightConfig) lightConfig = GetNode()->GetComponentInChildren<Light>(true);
    const Light* config = lightConfig.Get();
    if (!config) return;
    light->GetNode()->SetLocalRotation(config->GetNode()->LocalRotation());
    light->color = config->color;
    light->intensity = config->intensity;
}
