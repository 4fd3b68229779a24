#pragma once
// What the OpenGL flavour of the platform decides: the context SDL is asked for, whether the one
// it made will do, and the line every shader starts with. The desktop runs OpenGL 3.3 core
// (gl_platform_desktop.cpp); the web runs WebGL 2, which is OpenGL ES 3.0 (gl_platform_web.cpp).
// The shaders are written once, in GLSL 3.30; their first (#version) line is replaced by the
// platform's prelude.

#include <string_view>

namespace engine::backend {

/// Sets SDL's attributes for the platform's context; before the window is made.
void request_gl_context();
/// True when the current context has what the renderer needs.
[[nodiscard]] bool gl_context_usable();
/// The context's name in the line that says it is missing.
[[nodiscard]] std::string_view gl_context_name();
/// The lines a shader starts with: the #version line and, on OpenGL ES, default precisions.
[[nodiscard]] std::string_view glsl_prelude();
/// The #version line alone (for Dear ImGui's renderer).
[[nodiscard]] const char* glsl_version_line();

}  // namespace engine::backend
