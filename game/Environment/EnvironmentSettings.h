#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/RenderSettings.h"

// A level's look: its fog, and optionally the camera placement of a template
// camera kept (inactive) under this object, copied onto the main camera. The
// camera always gets the wide 100 degree view the levels are framed for.
class EnvironmentSettings : public orrin::Behaviour {
public:
    bool fog = false;
    orrin::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    orrin::FogMode fogMode = orrin::FogMode::Linear;
    float fogStart = 50;
    float fogEnd = 200;
    float fogDensity = 0.004f;
    bool overrideCanmeraSettings = false;
    orrin::Ref<orrin::Camera> cameraConfig;
    bool overrideLightSettings = false;
    orrin::Ref<orrin::Light> lightConfig;

    void ApplyFog();
    // `cam` defaults to the main camera.
    void ApplyCameraSettings(orrin::Camera* cam);
    void ApplyLightSettings(orrin::Light* light);

    void OnStart() override;

    const char* TypeName() const override { return "EnvironmentSettings"; }
    static void Describe(orrin::TypeBuilder<EnvironmentSettings>& b) {
        b.Field("fog", &EnvironmentSettings::fog);
        b.Field("fogColor", &EnvironmentSettings::fogColor);
        b.Field("fogMode", &EnvironmentSettings::fogMode);
        b.Field("fogStart", &EnvironmentSettings::fogStart);
        b.Field("fogEnd", &EnvironmentSettings::fogEnd);
        b.Field("fogDensity", &EnvironmentSettings::fogDensity);
        b.Field("overrideCanmeraSettings", &EnvironmentSettings::overrideCanmeraSettings);
        b.Field("cameraConfig", &EnvironmentSettings::cameraConfig);
        b.Field("overrideLightSettings", &EnvironmentSettings::overrideLightSettings);
        b.Field("lightConfig", &EnvironmentSettings::lightConfig);
        b.Method("ApplyFog", &EnvironmentSettings::ApplyFog);
    }

    static constexpr float kFieldOfView = 100.0f;
};
