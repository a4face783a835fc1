/*
 * Holds the GLSL ES 3.00 sources of two programs, each a vertex and fragment pair. The mesh pair
 * places vertices by an instance matrix or by blended bone matrices, then lights and fogs them;
 * the quad pair transforms ready-placed corners and picks its look from a per-vertex mode. Within
 * a pair, the outputs of the vertex stage must match the fragment inputs by name and type. The
 * attribute locations repeat the enums in Shaders.h, so both must change together.
 */
#include "engine/graphics/internal/Shaders.h"

namespace engine::graphics::internal {

// A skinned instance ignores aModel, so its bone matrices must lead all the way to world space.
// Weights are not normalised here and must sum to 1. Bone finds its texels by row: offset 250 plus
// index 10 gives t = 1040, so column 16 of row 1. A matrix never straddles two rows, as 1024 is a
// multiple of 4.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV0;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aUV2;
layout(location = 5) in vec4 aBoneIndex;
layout(location = 6) in vec4 aBoneWeight;
// Per instance: the model matrix, the base colour and the first matrix in the bone texture
// (-1: not skinned).
layout(location = 7) in mat4 aModel;
layout(location = 11) in vec4 aBaseColor;
layout(location = 12) in float aBoneOffset;
uniform mat4 uViewProj;
uniform highp sampler2D uBones;   // RGBA32F, four texels per matrix, 1024 texels per row
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vSpec;
out vec4 vBaseColor;

mat4 Bone(float index) {
    int t = (int(aBoneOffset) + int(index)) * 4;
    ivec2 c = ivec2(t % 1024, t / 1024);
    return mat4(texelFetch(uBones, c, 0), texelFetch(uBones, c + ivec2(1, 0), 0),
                texelFetch(uBones, c + ivec2(2, 0), 0), texelFetch(uBones, c + ivec2(3, 0), 0));
}

void main() {
    mat4 m = aModel;
    if (aBoneOffset >= 0.0) {
        m = Bone(aBoneIndex.x) * aBoneWeight.x + Bone(aBoneIndex.y) * aBoneWeight.y +
            Bone(aBoneIndex.z) * aBoneWeight.z + Bone(aBoneIndex.w) * aBoneWeight.w;
    }
    vec4 world = m * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(m) * aNormal;
    vUV = aUV0;
    vColor = aColor;
    vSpec = aUV2;
    vBaseColor = aBaseColor;
    gl_Position = uViewProj * world;
}
)";

// The wrapped term runs from 0.3 for faces turned from the light to 1.0 facing it. Fog grows
// linearly: from 10 to 50, a point 30 away is half fogged. The 0.001 floor avoids dividing by zero
// when start equals end. Emission is added before fog, so fog hides it too.
const char* const kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vSpec;
in vec4 vBaseColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec3 uFog;          // start distance, end distance, on (1) or off (0)
out vec4 fragColor;

void main() {
    vec4 albedo = vColor * vBaseColor * texture(uMainTex, vUV);
    vec3 color = albedo.rgb;
    vec3 toCamera = uCameraPos - vWorld;
    if (uLit == 1) {
        vec3 V = normalize(toCamera);
        vec3 N = normalize(vNormal);
        if (dot(N, V) < 0.0) N = -N;  // two-sided
        vec3 L = -uLightDir;
        float ndl = max(dot(N, L), 0.0);
        float wrapped = ndl * 0.7 + 0.3;  // soft terminator: bright, toy-like shading
        vec3 H = normalize(L + V);
        float shininess = mix(8.0, 96.0, clamp(vSpec.a, 0.0, 1.0));
        float spec = ndl > 0.0 ? pow(max(dot(N, H), 0.0), shininess) : 0.0;
        float rim = pow(1.0 - max(dot(N, V), 0.0), 3.0) * 0.2;
        color = albedo.rgb * (uAmbient + uLightColor * wrapped) + vSpec.rgb * uLightColor * spec +
                uLightColor * rim * albedo.rgb;
    }
    color += uEmission;
    if (uFog.z > 0.5) {
        float f = clamp((length(toCamera) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor.rgb, f);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// Integer outputs must be flat, so a triangle takes its mode from one vertex; give all its corners
// the same mode.
const char* const kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV0;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aMode;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
flat out int vMode;
void main() {
    vUV = aUV0;
    vColor = aColor;
    vMode = int(aMode);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The disc maps UV 0..1 to -1..1: the centre has d = 0 and full alpha, fading from 0.45 to nothing
// at 1. Discarded pixels write neither colour nor depth.
const char* const kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
flat in int vMode;  // 0: RGBA texture, 1: coverage texture (font atlas), 2: soft disc, 3: no texture
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 t = vec4(1.0);
    if (vMode == 2) {
        float d = length(vUV * 2.0 - 1.0);
        t = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.45, 1.0, d));
    } else if (vMode != 3) {
        t = texture(uTex, vUV);
        if (vMode == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    }
    fragColor = t * vColor;
    if (fragColor.a <= 0.002) discard;
}
)";

} // namespace engine::graphics::internal
