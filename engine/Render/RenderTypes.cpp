/*
 * Fills the registry it is given with the render enumerations and components, each under a text
 * name, so that data naming them can be resolved.
 */
#include "Render/RenderTypes.h"

#include "Core/TypeRegistry.h"
#include "Render/BillboardRenderer.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/RawImage.h"
#include "Render/RenderSettings.h"

namespace orrin {

void RegisterRenderTypes(TypeRegistry& registry) {
    // The numbers are literals, not taken from the enumerators, so a renumbered enumerator needs
    // the same edit here. This list and FogMode start at 1, which leaves 0 without a name.
    registry.RegisterEnum<CameraClearFlags>(
        "CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
    registry.RegisterEnum<DepthTextureMode>("DepthTextureMode", {{"None", 0}, {"Depth", 1}});
    registry.RegisterEnum<LightShadows>("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
    registry.RegisterEnum<FogMode>("FogMode", {{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}});
    registry.RegisterEnum<BlendMode>("BlendMode", {{"Opaque", 0}, {"Alpha", 1}, {"Additive", 2}});

    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<BillboardRenderer>("BillboardRenderer");
    registry.Register<RawImage>("RawImage");
}

}  // namespace orrin
