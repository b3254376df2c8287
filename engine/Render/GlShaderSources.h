/*
 * Holds the GLSL text for lit, depth-only and sky drawing. The standard and skinned vertex stages
 * write the same five outputs, so either one links with the standard fragment body. That body has
 * no version line: the version and the switches go in front of it, and each switch it tests needs
 * a value, 0 for off, because GLSL does not read an undefined name in #if as 0. The two depth
 * vertex stages need no more than the empty depth fragment stage, and the sky pair needs no vertex
 * attributes. A location number means the same attribute in each stage that declares it.
 */
#pragma once
// The OpenGL back end's shaders, GLSL 3.30 core. Kept in the binary so a
// missing or stale file can never leave the game without them.

namespace orrin::gl {

// The vertex layout must follow these locations: a matrix goes in as one attribute per column, so
// the model matrix fills 4 to 7 and the normal matrix 8 to 10. UVs are scaled before they are
// offset: with uTexST (2, 2, 0.5, 0), the UV (0.25, 1) becomes (1, 2). A normal of zero length
// must not come in, since normalize has no defined result for it and vShadowPos is built from the
// normal too. The shadow offset goes along the world normal, so uShadowNormalBias is in world
// units and does not grow with the model's scale.
inline constexpr const char* kStandardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// Per instance: the model matrix and the normal matrix, by columns.
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uTexST;            // scale in xy, offset in zw
uniform float uShadowNormalBias;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadowPos;

void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vUV = aUV * uTexST.xy + uTexST.zw;
    vColor = aColor;
    // Looking the receiver up a little off its surface keeps lit faces free of acne.
    vShadowPos = uShadowMatrix * vec4(world.xyz + vNormal * uShadowNormalBias, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Skinned meshes: the standard vertex stage with each vertex moved by up to
// four joints first. Joint matrices come as three rows each (the fourth is
// always 0 0 0 1), 64 joints in 192 vectors.
inline constexpr const char* kSkinnedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in uvec4 aJoints;
layout(location = 12) in vec4 aWeights;

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uTexST;
uniform float uShadowNormalBias;
uniform vec4 uJoints[192];

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadowPos;

void main() {
    vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
    for (int k = 0; k < 4; ++k) {
        int j = int(aJoints[k]) * 3;
        r0 += uJoints[j] * aWeights[k];
        r1 += uJoints[j + 1] * aWeights[k];
        r2 += uJoints[j + 2] * aWeights[k];
    }
    vec4 p = vec4(aPosition, 1.0);
    vec3 skinned = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    vec3 n = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(skinned, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(mat3(iNormal0, iNormal1, iNormal2) * n);
    vUV = aUV * uTexST.xy + uTexST.zw;
    vColor = aColor;
    vShadowPos = uShadowMatrix * vec4(world.xyz + vNormal * uShadowNormalBias, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Blends joints exactly as the lit skinned stage does, so a mesh's depth and shadow follow its
// drawn pose; a change to the blend belongs in both. Joint j starts at row 3j: joint 63 reads rows
// 189 to 191, the last of the 192, so higher indices run past the array. The weights have to add
// up to 1, because w is set to 1 afterwards instead of being divided out. With identity joints and
// weights adding up to 0.5, a vertex at (2, 0, 0) would land at (1, 0, 0), halfway to the mesh's
// origin.
inline constexpr const char* kSkinnedDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 11) in uvec4 aJoints;
layout(location = 12) in vec4 aWeights;
uniform mat4 uViewProj;
uniform vec4 uJoints[192];
void main() {
    vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
    for (int k = 0; k < 4; ++k) {
        int j = int(aJoints[k]) * 3;
        r0 += uJoints[j] * aWeights[k];
        r1 += uJoints[j + 1] * aWeights[k];
        r2 += uJoints[j + 2] * aWeights[k];
    }
    vec4 p = vec4(aPosition, 1.0);
    vec4 skinned = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * skinned);
}
)";

// The fragment half is built in variants: the defines below, put in front
// of it, leave out what a draw does not use (a software rasteriser pays for
// every sample and every branch on every pixel).
//   TEXTURED      samples uMainTex
//   SOFT_DOT      an untextured particle's round spot, worked out in place
//   LIT, FLAT     lighting, with faceted normals
//   LIGHTS        how many directional lights (the first is the sun)
//   SHADOW, SOFT  the sun's shadow map, filtered over a few texels
//   FOG_MODE      0 none, 1 linear, 2 exponential, 3 exponential squared
//   BLEND         0 opaque, 1 alpha, 2 additive
//   DEPTH_FADE    fades out against the scene's depth texture
inline constexpr const char* kStandardFragmentBody = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadowPos;

uniform vec4 uColor;
uniform sampler2D uMainTex;

uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec2 uShadowTexel;
uniform vec2 uShadowFade;       // distance where shadows start fading out, and where they are gone

// Linear: end, and one over the distance from start to end (a wall at the
// start when end is not beyond it: end = start, and a huge slope);
// exponential: density in z.
uniform vec3 uFogParams;
uniform vec3 uFogColor;
uniform vec3 uCameraPos;

uniform float uDepthFade;
uniform sampler2D uSceneDepth;
uniform vec2 uViewSize;
uniform vec3 uClip;             // near, far, orthographic

out vec4 fragColor;

#if DEPTH_FADE
float LinearDepth(float d) {
    float n = uClip.x, f = uClip.y;
    if (uClip.z > 0.5) return n + d * (f - n);
    float z = d * 2.0 - 1.0;
    return 2.0 * n * f / (f + n - z * (f - n));
}
#endif

#if SHADOW
// The map has no smaller levels: looked up at level 0, no derivatives needed.
float ShadowAt(vec3 p) {
#if SOFT
    // Four filtered 2 x 2 compares 1.2 texels apart: a smooth penumbra about
    // three texels wide in which the map's grid does not show.
    vec2 o = uShadowTexel * 0.6;
    float sum = textureLod(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z), 0.0);
    sum += textureLod(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z), 0.0);
    sum += textureLod(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z), 0.0);
    sum += textureLod(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z), 0.0);
    return sum * 0.25;
#else
    return textureLod(uShadowMap, p, 0.0);
#endif
}

float Shadow(float distance) {
    if (distance >= uShadowFade.y) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= uShadowBias;
    float lit = ShadowAt(p);
    float fade = clamp((distance - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 1e-4), 0.0, 1.0);
    return mix(lit, 1.0, fade);
}
#endif

void main() {
#if TEXTURED
    vec4 base = uColor * texture(uMainTex, vUV) * vColor;
#elif SOFT_DOT
    // Texture::SoftDot's falloff: smoothstep of one less the distance from the centre.
    float a = clamp(1.0 - length(vUV * 2.0 - 1.0), 0.0, 1.0);
    vec4 base = uColor * vec4(1.0, 1.0, 1.0, a * a * (3.0 - 2.0 * a)) * vColor;
#else
    vec4 base = uColor * vColor;
#endif
#if SHADOW || FOG_MODE != 0
    float distance = length(vWorldPos - uCameraPos);
#endif
    vec3 rgb = base.rgb;
#if LIT
    vec3 n = normalize(vNormal);
#if FLAT
    vec3 face = normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos)));
    n = dot(face, n) < 0.0 ? -face : face;
#endif
    if (!gl_FrontFacing) n = -n;
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#if LIGHTS > 0
    float ndl = max(dot(n, -uLightDir[0]), 0.0);
    float sun = 1.0;
#if SHADOW
    // A face turned from the sun gets none of it, shadowed or not.
    if (ndl > 0.0) sun = mix(1.0, Shadow(distance), uShadowStrength);
#endif
    light += uLightColor[0] * ndl * sun;
#endif
#if LIGHTS > 1
    for (int i = 1; i < LIGHTS; ++i) light += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
#endif
    rgb *= light;
#endif
#if BLEND == 0
    float alpha = 1.0;
#else
    float alpha = base.a;
#endif
#if DEPTH_FADE
    float scene = LinearDepth(texture(uSceneDepth, gl_FragCoord.xy / uViewSize).r);
    float self = LinearDepth(gl_FragCoord.z);
    alpha *= clamp((scene - self) / uDepthFade, 0.0, 1.0);
#endif
#if FOG_MODE != 0
#if FOG_MODE == 1
    float f = (uFogParams.x - distance) * uFogParams.y;
#elif FOG_MODE == 2
    float f = exp(-uFogParams.z * distance);
#else
    float x = uFogParams.z * distance;
    float f = exp(-x * x);
#endif
    f = clamp(f, 0.0, 1.0);
    // Added light fades to nothing in fog rather than to the fog's colour.
#if BLEND == 2
    rgb *= f;
#else
    rgb = mix(uFogColor, rgb, f);
#endif
#endif
    fragColor = vec4(rgb, alpha);
}
)";

// Reads position and model matrix from the locations the standard stage uses, so it can draw from
// the same vertex and instance data and ignore the rest. Whose depth it makes depends on uViewProj
// alone, a camera's or a light's. The brackets apply the model matrix first and then uViewProj,
// the order of the lit stage; multiplying the two matrices together first would round differently
// and could set the depths of the two passes apart.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

// Depth is written from the rasterised position without any help from this stage, so its body
// stays empty. It declares no output, which leaves the colour undefined: a target with a colour
// buffer needs colour writes off. Nothing is discarded either, so a surface lays down depth over
// its whole area, whatever its texture's alpha.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Makes its corners from gl_VertexID, so it is drawn as three vertices with no vertex buffer: 0
// gives (-1, -1), 1 gives (3, -1) and 2 gives (-1, 3), counter-clockwise. The view's square from
// -1 to 1 lies wholly inside that triangle, and vNdc runs over exactly that range on screen. With
// z and w both 1 the depth comes out as 1, the value depth is normally cleared to, so the depth
// test has to let equal values pass or no sky would show.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle over the whole view at the far plane: drawn after the
    // opaque pass, the depth test leaves only what nothing covers.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray of each pixel and colours it by its height alone. For a level camera with
// a half-height slope of 1, the top edge looks along (0, 1, 1), so y is 0.707 and the colour is
// about 81 percent of the way to uTop. Powers below 1 put most of the change near the horizon: y
// of 0.1 is already 25 percent towards uTop, and -0.1 is 40 percent towards uGround. The split at
// zero also keeps pow from getting a negative base, for which GLSL defines no result.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;     // camera right times the half-width slope
uniform vec3 uUp;        // camera up times the half-height slope
uniform vec3 uForward;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + uRight * vNdc.x + uUp * vNdc.y);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uGround, pow(-y, 0.4));
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace orrin::gl
