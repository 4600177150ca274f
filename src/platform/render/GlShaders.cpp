#include "platform/render/GlShaders.hpp"

namespace pw::gl::shaders {

// [SECTION] scene: lit or unlit meshes, plain or instanced, with fog

// Both kinds of surface hand the pixel stage the same three things: the surface colour times
// its light with the fog taken out (vMul), what is added on top (highlights and fog colour,
// vAdd) and, when textured, the texture coordinates. On llvmpipe every interpolated float
// costs in every pixel, so the pixel stage gets seven or nine, and at most one texture fetch.

// Unlit surfaces. Instanced draws take the model from a uniform array, not from per-instance
// attributes: llvmpipe makes (and does not keep in its shader cache) a vertex program of its
// own for every attribute layout, a fifth of a second at the first wave of balls.

const char* const kUnlitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uInstances[MAX_INSTANCES];
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform int uInstanced;
uniform vec3 uCameraPos;
uniform vec4 uColor;
uniform float uVertexColor;
uniform float uEmission;
uniform vec2 uTexScale;
uniform vec3 uFogColor;
uniform float uFog;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 vMul;
out vec3 vAdd;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
  mat4 model = uInstanced == 1 ? uInstances[gl_InstanceID] : uModel;
  vec4 w = model * vec4(aPos, 1.0);
  float fog = clamp((length(uCameraPos - w.xyz) - uFogStart) / max(uFogEnd - uFogStart, 1e-3),
                    0.0, 1.0) * uFog;
  vec4 base = uColor * mix(vec4(1.0), aColor, uVertexColor);
  vMul = vec4(base.rgb * (1.0 + uEmission) * (1.0 - fog), base.a);
  vAdd = uFogColor * fog;
#ifdef TEXTURED
  vUv = aUv * uTexScale;
#endif
  gl_Position = uViewProj * w;
}
)";

// Lit surfaces, lit per vertex: on llvmpipe every pixel costs CPU time, and a 2 m terrain grid
// or a small ball shows no difference. Options are multipliers rather than branches (llvmpipe
// runs both sides of a branch).
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uInstances[MAX_INSTANCES];
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform int uInstanced;
uniform vec4 uColor;
uniform float uVertexColor;
uniform float uEmission;
uniform vec2 uTexScale;
uniform float uSpecular;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform vec3 uFogColor;
uniform float uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uDoubleSided;
out vec4 vMul;
out vec3 vAdd;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
  mat4 model = uInstanced == 1 ? uInstances[gl_InstanceID] : uModel;
  mat3 nm = uInstanced == 1 ? mat3(model) : uNormalMat;
  vec4 w = model * vec4(aPos, 1.0);
  vec3 n = normalize(nm * aNormal);
  vec3 v = normalize(uCameraPos - w.xyz);
  if (uDoubleSided == 1 && dot(n, v) < 0.0) n = -n;
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 l = uPointPos[i] - w.xyz;
    float d = length(l);
    float att = clamp(1.0 - d / uPointRange[i], 0.0, 1.0);
    light += uPointColor[i] * att * att * (0.25 + 0.75 * max(dot(n, l / max(d, 1e-4)), 0.0));
  }
  light += uSunColor * max(dot(n, uSunDir), 0.0) + uEmission;
  // Powers by multiplying: pow is a logarithm and an exponential, costly in every vertex.
  float facing = 1.0 - max(dot(n, v), 0.0);
  float rim = facing * facing * facing * 0.45;
  vec3 h = normalize(uSunDir + v);
  float s5 = max(dot(n, h), 0.0);
  s5 *= s5 * s5 * s5 * s5;
  float s40 = s5 * s5;
  s40 *= s40;
  s40 *= s40;
  vec3 highlight = uSunColor * s40 * uSpecular +
              rim * (uSkyAmbient + vec3(0.08, 0.06, 0.12));
  float fog = clamp((length(uCameraPos - w.xyz) - uFogStart) / max(uFogEnd - uFogStart, 1e-3),
                    0.0, 1.0) * uFog;
  vec4 base = uColor * mix(vec4(1.0), aColor, uVertexColor);
  vMul = vec4(base.rgb * light * (1.0 - fog), base.a);
  vAdd = highlight * (1.0 - fog) + uFogColor * fog;
#ifdef TEXTURED
  vUv = aUv * uTexScale;
#endif
  gl_Position = uViewProj * w;
}
)";

// The pixel stage of every surface, lit or not: the texture times the colour and light, plus
// highlights and fog. Untextured surfaces have a program of their own: llvmpipe runs both sides
// of a choice, so a uniform that skipped the fetch would still pay for it in every pixel.
const char* const kSurfaceFragment = R"(
in vec4 vMul;
in vec3 vAdd;
layout(location = 0) out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = vec4(t.rgb * vMul.rgb + vAdd, t.a * vMul.a);
}
#else
void main() {
  fragColor = vec4(vMul.rgb + vAdd, vMul.a);
}
#endif
)";

// [SECTION] blob shadows: decals on the ground under the casters, darkening what is there

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aShade;  // strength, outline exponent, height above the caster
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform float uFog;
uniform float uFogStart;
uniform float uFogEnd;
out vec2 vUv;
out vec3 vShade;
void main() {
  float fog = clamp((length(uCameraPos - aPos) - uFogStart) / max(uFogEnd - uFogStart, 1e-3),
                    0.0, 1.0) * uFog;
  vUv = aUv;
  vShade = vec3(aShade.x * (1.0 - fog), aShade.yz);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The shadow takes away the sun and part of the ambient light: what the surface keeps is the
// destination's share (blended as destination × (1 - alpha)).
const char* const kShadowFragment = R"(
in vec2 vUv;
in vec3 vShade;
layout(location = 0) out vec4 fragColor;
uniform float uHeadroom;
void main() {
  float e = vShade.y;
  float r = pow(pow(abs(vUv.x), e) + pow(abs(vUv.y), e), 1.0 / e);
  float sh = vShade.x * (1.0 - smoothstep(0.25, 1.0, r)) * step(vShade.z, uHeadroom);
  fragColor = vec4(0.0, 0.0, 0.0, 1.0 - (1.0 - 0.6 * sh) * (1.0 - 0.62 * sh));
}
)";

// [SECTION] stretch: the 3D scene drawn at a lower resolution, filtered up to the window's

// One triangle over the whole viewport, made from the vertex number (no vertex buffer).
const char* const kStretchVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kStretchFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTex;
void main() {
  fragColor = texture(uTex, vUv);
}
)";

// [SECTION] GUI: textured, tinted quads (font atlases hold one channel: white ink whose
// coverage is the alpha)

const char* const kGuiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* const kGuiFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTex;
uniform int uCoverage;
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = (uCoverage == 1 ? vec4(1.0, 1.0, 1.0, t.r) : t) * vColor;
}
)";

}  // namespace pw::gl::shaders
