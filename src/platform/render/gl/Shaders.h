#pragma once

namespace Engine::Shaders {

// GLSL bodies without the version line: the renderer puts "#version 330 core" (or the GLES 3.0
// line and precisions) in front, so one source serves both.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const k2DVertex;
extern const char* const k2DFragment;
extern const char* const kEdgeSmoothVertex;
extern const char* const kEdgeSmoothFragment;

}  // namespace Engine::Shaders
