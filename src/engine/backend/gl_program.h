#pragma once
// A linked GLSL program with its uniform locations looked up once and cached.

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Log;
}

namespace engine::backend {

class GlProgram {
 public:
  /// Compiles and links; null (with the driver's message logged) when either stage fails.
  /// `defines` is inserted after the #version line of both stages.
  static std::unique_ptr<GlProgram> build(std::string_view name, std::string_view vertex, std::string_view fragment,
                                          std::string_view defines, Log& log);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void use() const { glUseProgram(id_); }
  [[nodiscard]] GLuint id() const { return id_; }
  /// -1 when the program has no active uniform of that name.
  [[nodiscard]] GLint location(std::string_view name) const;
  [[nodiscard]] bool has(std::string_view name) const { return location(name) >= 0; }

  // Setters on the program in use; a name the program lacks is ignored.
  void set(std::string_view name, float v) const;
  void set(std::string_view name, int v) const;
  void set(std::string_view name, const Vec2& v) const;
  void set(std::string_view name, const Vec3& v) const;
  void set(std::string_view name, const Vec4& v) const;
  void set(std::string_view name, const Mat4& m) const;

  /// Every active uniform with its type, for binding material properties by name.
  [[nodiscard]] const std::map<std::string, GLenum, std::less<>>& uniform_types() const { return types_; }

 private:
  explicit GlProgram(GLuint id);

  GLuint id_;
  std::map<std::string, GLint, std::less<>> locations_;
  std::map<std::string, GLenum, std::less<>> types_;
};

}  // namespace engine::backend
