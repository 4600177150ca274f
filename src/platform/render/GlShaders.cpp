#include "platform/render/GlShaders.hpp"

namespace pw::gl::shaders {

// [SECTION] scene: lit or unlit meshes, plain or instanced, with fog and blob shadows

// Unlit surfaces; instanced draws take the model from attributes.

const char* const kUnlitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aI0;
layout(location = 5) in vec4 aI1;
layout(location = 6) in vec4 aI2;
layout(location = 7) in vec4 aI3;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform int uInstanced;
uniform vec3 uCameraPos;
uniform float uFog;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
  mat4 model = uInstanced == 1 ? mat4(aI0, aI1, aI2, aI3) : uModel;
  vec4 w = model * vec4(aPos, 1.0);
  vFog = clamp((length(uCameraPos - w.xyz) - uFogStart) / max(uFogEnd - uFogStart, 1e-3), 0.0,
               1.0) * uFog;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// Lit surfaces, lit per vertex: on llvmpipe every pixel costs CPU time, and a 2 m terrain grid
// or a small ball shows no difference. Only the blob shadow, the texture and the fog are per
// pixel. Options are multipliers rather than branches (llvmpipe runs both sides of a branch).
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aI0;
layout(location = 5) in vec4 aI1;
layout(location = 6) in vec4 aI2;
layout(location = 7) in vec4 aI3;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform int uInstanced;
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
uniform float uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uDoubleSided;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
out vec3 vAmbient;  // ambient, lamps and rim: not shadowed by the sun
out vec3 vSun;      // sun diffuse: blob shadows take it away
out vec3 vSpec;
out float vFog;
void main() {
  mat4 model = uInstanced == 1 ? mat4(aI0, aI1, aI2, aI3) : uModel;
  mat3 nm = uInstanced == 1 ? mat3(model) : uNormalMat;
  vec4 w = model * vec4(aPos, 1.0);
  vec3 n = normalize(nm * aNormal);
  vec3 v = normalize(uCameraPos - w.xyz);
  if (uDoubleSided == 1 && dot(n, v) < 0.0) n = -n;
  vec3 amb = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 l = uPointPos[i] - w.xyz;
    float d = length(l);
    float att = clamp(1.0 - d / uPointRange[i], 0.0, 1.0);
    amb += uPointColor[i] * att * att * (0.25 + 0.75 * max(dot(n, l / max(d, 1e-4)), 0.0));
  }
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.45;
  vec3 h = normalize(uSunDir + v);
  vAmbient = amb;
  vSun = uSunColor * max(dot(n, uSunDir), 0.0);
  vSpec = uSunColor * pow(max(dot(n, h), 0.0), 40.0) * uSpecular +
          rim * (uSkyAmbient + vec3(0.08, 0.06, 0.12));
  vFog = clamp((length(uCameraPos - w.xyz) - uFogStart) / max(uFogEnd - uFogStart, 1e-3), 0.0,
               1.0) * uFog;
  vWorld = w.xyz;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
in vec3 vAmbient;
in vec3 vSun;
in vec3 vSpec;
in float vFog;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTex;
uniform vec2 uTexScale;
uniform float uVertexColor;
uniform float uEmission;
uniform vec3 uFogColor;
uniform float uShadow;
uniform sampler2D uShadowTex;
uniform vec4 uShadowRegion;  // min x, min z, 1 / size, base height
uniform float uShadowRange;  // heights stored over this many units above the base
void main() {
  vec4 base = uColor * mix(vec4(1.0), vColor, uVertexColor);
  if (uTextured == 1) base *= texture(uTex, vUv * uTexScale);
  vec2 st = (vWorld.xz - uShadowRegion.xy) * uShadowRegion.z;
  vec4 s = texture(uShadowTex, st);
  float inside = step(0.0, st.x) * step(0.0, st.y) * step(st.x, 1.0) * step(st.y, 1.0);
  float below = step(vWorld.y, uShadowRegion.w + s.g * uShadowRange + 0.6);
  float sh = s.r * inside * below * uShadow;
  vec3 color = base.rgb * ((vAmbient + vSun * (1.0 - sh)) * (1.0 - 0.6 * sh) + uEmission) +
               vSpec * (1.0 - sh);
  fragColor = vec4(mix(color, uFogColor, vFog), base.a);
}
)";

// Unlit surfaces: colour × vertex colour × texture, brightened by emission, optionally fogged.
const char* const kUnlitFragment = R"(
in vec4 vColor;
in vec2 vUv;
in float vFog;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTex;
uniform vec2 uTexScale;
uniform float uVertexColor;
uniform float uEmission;
uniform vec3 uFogColor;
void main() {
  vec4 base = uColor * mix(vec4(1.0), vColor, uVertexColor);
  if (uTextured == 1) base *= texture(uTex, vUv * uTexScale);
  fragColor = vec4(mix(base.rgb * (1.0 + uEmission), uFogColor, vFog), base.a);
}
)";

// [SECTION] blob shadows: soft footprints drawn from above into a small map

const char* const kShadowVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aParams;  // strength, normalised height, shape exponent
out vec2 vUv;
out vec3 vParams;
void main() {
  vUv = aUv;
  vParams = aParams;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* const kShadowFragment = R"(
in vec2 vUv;
in vec3 vParams;
layout(location = 0) out vec4 fragColor;
void main() {
  float e = vParams.z;
  float r = pow(pow(abs(vUv.x), e) + pow(abs(vUv.y), e), 1.0 / e);
  float a = vParams.x * (1.0 - smoothstep(0.25, 1.0, r));
  fragColor = vec4(a, a > 0.02 ? vParams.y : 0.0, 0.0, 1.0);
}
)";

// [SECTION] GUI: textured, tinted quads (font atlases sample as white ink with coverage alpha)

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
void main() {
  fragColor = texture(uTex, vUv) * vColor;
}
)";

}  // namespace pw::gl::shaders
