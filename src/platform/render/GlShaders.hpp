// GLSL sources of the renderer, written for GLSL 330 core and GLSL ES 300 alike (the version
// line is added when they are compiled).
#pragma once

namespace pw::gl::shaders {

extern const char* const kUnlitVertex;
extern const char* const kLitVertex;
extern const char* const kSurfaceFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kStretchVertex;
extern const char* const kStretchFragment;
extern const char* const kGuiVertex;
extern const char* const kGuiFragment;

}  // namespace pw::gl::shaders
