/*
 * Turns a pair of GLSL sources into a linked program and sets its uniforms by name. Each source
 * first gets the platform's prelude and the variant's defines, then both stages are compiled and
 * linked, and the constructor records the active uniforms in two maps. The setters look names up
 * there instead of asking the driver, and they write to whichever program is in use, so use() has
 * to come first.
 */
#include "engine/backend/gl_program.h"

#include <array>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl_platform.h"
#include "engine/core/log.h"

namespace engine::backend {
namespace {

// The platform's prelude takes the place of the source's #version line.
std::string with_defines(std::string_view source, std::string_view defines) {
  const std::size_t line_end = source.find('\n');
  if (line_end == std::string_view::npos) return std::string(source);
  std::string out(glsl_prelude());
  out += defines;
  out += '\n';
  out += source.substr(line_end + 1);
  return out;
}

std::string info_log(GLuint object, bool is_program) {
  GLint length = 0;
  if (is_program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the closing zero and is 0 when there is no log; at least one zeroed
  // char keeps the returned text a valid empty string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (is_program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return text.data();
}

GLuint compile(GLenum stage, const std::string& source, std::string_view name, Log& log) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  log.error("Shader " + std::string(name) + " does not compile: " + info_log(shader, false));
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment,
                                            std::string_view defines, Log& log) {
  const GLuint vs = compile(GL_VERTEX_SHADER, with_defines(vertex, defines), name, log);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, with_defines(fragment, defines), name, log);
  // Tested only after both stages were compiled, so errors in both reach the log in one run.
  // glDeleteShader ignores 0, the value of a failed stage.
  if (vs == 0 || fs == 0) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return nullptr;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Shaders still attached are only marked for deletion here; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    log.error("Shader " + std::string(name) + " does not link: " + info_log(program, true));
    glDeleteProgram(program);
    return nullptr;
  }
  return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::GlProgram(GLuint id) : id_(id) {
  GLint count = 0;
  glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    std::array<char, 128> name{};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id_, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                       name.data());
    std::string key(name.data());
    // Members of uniform blocks have location -1, which the setters skip. An array is listed under
    // its name with [0] appended.
    locations_[key] = glGetUniformLocation(id_, name.data());
    types_[key] = type;
  }
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

GLint GlProgram::location(std::string_view name) const {
  const auto it = locations_.find(name);
  return it == locations_.end() ? -1 : it->second;
}

void GlProgram::set(std::string_view name, float v) const {
  if (const GLint l = location(name); l >= 0) glUniform1f(l, v);
}
void GlProgram::set(std::string_view name, int v) const {
  if (const GLint l = location(name); l >= 0) glUniform1i(l, v);
}
void GlProgram::set(std::string_view name, const Vec2& v) const {
  if (const GLint l = location(name); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
void GlProgram::set(std::string_view name, const Vec3& v) const {
  if (const GLint l = location(name); l >= 0) glUniform3fv(l, 1, glm::value_ptr(v));
}
void GlProgram::set(std::string_view name, const Vec4& v) const {
  if (const GLint l = location(name); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v));
}
void GlProgram::set(std::string_view name, const Mat4& m) const {
  // GL_FALSE means no transpose: glm already stores matrices column by column, as GL expects.
  if (const GLint l = location(name); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine::backend
