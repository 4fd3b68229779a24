/*
 * Asks SDL for an OpenGL 3.3 core context, checks the version it got and supplies the matching
 * GLSL version line.
 */
#include "engine/backend/gl_platform.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine::backend {

void request_gl_context() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

// epoxy gives major times ten plus minor, so 3.3 reads 33.
bool gl_context_usable() { return epoxy_gl_version() >= 33; }

std::string_view gl_context_name() { return "OpenGL 3.3 core context"; }

std::string_view glsl_prelude() { return "#version 330 core\n"; }

const char* glsl_version_line() { return "#version 330 core"; }

}  // namespace engine::backend
