#include "engine/backend/gl_platform.h"

#include <SDL.h>

namespace engine::backend {

// WebGL 2 is what SDL's emscripten layer makes from an OpenGL ES 3.0 request; a desktop profile
// request is refused ("context attributes are not supported").
void request_gl_context() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

bool gl_context_usable() { return true; }

std::string_view gl_context_name() { return "WebGL 2 context"; }

std::string_view glsl_prelude() {
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp samplerCube;\n";
}

const char* glsl_version_line() { return "#version 300 es"; }

}  // namespace engine::backend
