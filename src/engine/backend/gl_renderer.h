#pragma once
// The OpenGL 3.3 renderer: draws each camera the render system hands over.
//
// Per camera: bind the target (its render texture, else the screen), clear as the camera says
// (solid colour, depth only, nothing; a sky camera clears the depth), then opaque geometry, then
// the sky where the geometry left the far plane, then transparent geometry back to front, then
// particles as camera-facing billboards. The instances of a camera's meshes go to the GPU in one
// upload. Back faces are culled; the render view's invert_culling flips which side counts as the
// back.
//
// Batching: renderers that share a mesh and a look are drawn with one instanced draw call, each
// instance carrying its model matrix and main colour; within a batch near instances come first,
// so they hide what lies behind them before it is shaded. Two materials share a look when their
// shader variant, main texture, texture offset and scale and render queue agree, and the variant
// reads nothing else (lit and unlit); water and skybox materials only share with themselves. So a
// city of many buildings in a few materials costs a few draw calls.
//
// Shader families by the material's shader name (case-sensitive substrings):
//   "Water" or "Mirror"   water: variants at levels of detail 100 (opaque), 150 (see-through),
//                         200 (reflection), 250 (reflection, see-through); the richest one not
//                         above the shader's maximum level of detail is used (100 below that)
//   "Unlit"               unlit: main texture x colour
//   anything else         lit with fog
// Lit and unlit come in two variants: with a main texture, and without (the colour alone, as a
// white texture would give).
// "Transparent" or "Fade" in the name, or a render queue of 3000 and up, blends by alpha.
//
// The screen is an off-screen colour and depth target of the window's pixel size; present()
// copies it to the window, and its pixels can be read back for screenshots.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/backend/gl_program.h"
#include "engine/backend/gl_resources.h"
#include "engine/backend/render_types.h"
#include "engine/render/render_system.h"
#include "engine/render/skybox.h"

namespace engine {
class Light;
class Log;
class Material;
class ParticleSystem;
}  // namespace engine

namespace engine::backend {

class GlRenderer final : public RenderBackend {
 public:
  using SizeSource = std::function<ScreenSize()>;

  /// Needs a current OpenGL 3.3 context. Null (logged) when a shader fails to build.
  static std::unique_ptr<GlRenderer> create(Log& log, SizeSource screen);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void draw_camera(Camera& camera, const RenderView& view) override;
  [[nodiscard]] ScreenSize screen_size() const override { return screen_(); }

  /// Starts a frame: resizes the screen target to the window, clears it to black, frees GPU
  /// copies of destroyed meshes, images and render textures, and zeroes the stats.
  void begin_frame();
  /// Binds the screen target for drawing on top (the UI draws here after the cameras).
  void bind_screen();
  /// Copies the screen target into the window's framebuffer.
  void present() const;
  /// What the screen target holds now.
  [[nodiscard]] Pixels read_screen() const;

  [[nodiscard]] RenderSettings& settings() { return settings_; }
  [[nodiscard]] const RenderStats& stats() const { return stats_; }
  /// Counts draw calls the UI made into the screen.
  void count_ui_draw_calls(int n) { stats_.ui_draw_calls += n; }
  /// The GPU copy of an image, for the UI (0 for null).
  GLuint texture(const std::shared_ptr<const Texture>& image) { return textures_.get(image); }
  [[nodiscard]] GLuint white_texture() const { return white_->id(); }

 private:
  enum class Family : std::uint8_t { lit, unlit, water };

  struct Look {
    const GlProgram* program = nullptr;
    Family family = Family::lit;
    bool blend = false;
    /// Set only when the look cannot be shared with other materials.
    const Material* own = nullptr;
    const Material* material = nullptr;
    GLuint main_texture = 0;
    Vec4 main_st{1.0F, 1.0F, 0.0F, 0.0F};
  };
  struct Item {
    const GpuMesh* mesh;
    Look look;
    InstanceData instance;
    Vec3 object_scale;
    float depth;
  };
  struct CameraState {
    Mat4 view_projection;
    Vec3 eye;
    Vec3 light_direction;
    Vec3 light_color;
  };

  GlRenderer(Log& log, SizeSource screen);
  bool build_programs();
  void setup_particle_vao();
  [[nodiscard]] Look look_of(const Material* material) const;
  [[nodiscard]] const GlProgram* water_variant(int maximum_lod, bool& see_through) const;
  [[nodiscard]] static bool same_batch(const Item& a, const Item& b);
  bool bind_target(Camera& camera, const RenderView& view);
  static void clear(const Camera& camera);
  void draw_sky(const Skybox* skybox, const RenderView& view, const CameraState& state);
  void collect_items(const RenderView& view, std::vector<Item>& opaque,
                     std::vector<Item>& blended);
  /// One upload per camera: the opaque instances, then the blended ones.
  void upload_instances(const std::vector<Item>& opaque, const std::vector<Item>& blended);
  /// Draws `items`, whose instances start at instance `base` of the camera's upload.
  void draw_items(const std::vector<Item>& items, std::size_t base, const CameraState& state);
  [[nodiscard]] const GlProgram* plain_or_textured(const Look& look) const;
  void draw_particles(const RenderView& view, const CameraState& state);
  void use_program(const GlProgram& program, const CameraState& state);
  void bind_material(const GlProgram& program, const Look& look);
  GLuint sampler_texture(const Material& material, std::string_view name);
  [[nodiscard]] static CameraState camera_state(const RenderView& view);

  Log& log_;
  SizeSource screen_;
  RenderSettings settings_;
  RenderStats stats_;
  MeshCache meshes_;
  TextureCache textures_;
  RenderTargetCache targets_;
  std::unique_ptr<GpuTarget> screen_target_;
  std::unique_ptr<GpuTexture> white_;
  // Lit and unlit, each without and with a main texture.
  std::unique_ptr<GlProgram> lit_;
  std::unique_ptr<GlProgram> lit_textured_;
  std::unique_ptr<GlProgram> unlit_;
  std::unique_ptr<GlProgram> unlit_textured_;
  // Water variants at levels of detail 100, 150, 200, 250.
  std::array<std::unique_ptr<GlProgram>, 4> water_;
  std::unique_ptr<GlProgram> sky_;
  std::unique_ptr<GlProgram> particles_;
  GLuint instance_buffer_ = 0;
  GLuint particle_buffer_ = 0;
  GLuint empty_vao_ = 0;
  GLuint particle_vao_ = 0;
  // The framebuffer being drawn into, so a material never samples it.
  GLuint bound_framebuffer_ = 0;
  Skybox default_sky_;
  const GlProgram* current_program_ = nullptr;
  std::vector<InstanceData> instance_scratch_;
};

}  // namespace engine::backend
