#pragma once
// The render phase. Once per frame, after late_update, every enabled camera is drawn in ascending
// depth. For each camera, in order:
//   1. on_pre_render(camera) on the components of the camera's object;
//   2. on_will_render_object(camera) on the components of every object with an enabled
//      MeshRenderer that the camera's culling lets through;
//   3. the backend draws the camera (the null backend draws nothing);
//   4. on_post_render(camera) on the components of the camera's object.
// A hook may draw another camera on demand (Camera::render). A camera already being drawn is
// skipped, and an object's on_will_render_object is not re-entered while it runs. Hooks may create
// objects; destruction waits for the end of the frame as always.
//
// The backend (the OpenGL renderer in the windowed runtime) reads what it draws from RenderView
// and the components themselves; invert_culling() tells it to flip back-face culling for the
// camera being drawn. A backend that draws nothing (the null one of headless runs) gets no view:
// none is built, and no renderer is culled unless something asks (an on_will_render_object hook,
// MeshRenderer::is_visible), so a headless frame costs nothing for renderers.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"

namespace engine {

class GameObject;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Skybox;
class World;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

/// Cheaper frames for slower machines, obeyed by every camera and particle system of the world.
/// The defaults change nothing.
struct RenderQuality {
  static constexpr int kNoParticleBudget = std::numeric_limits<int>::max();

  /// Multiplies each camera's layer distances (the far clip distance for layers without one) in
  /// culling; the far plane itself stays.
  float layer_distance_scale = 1.0F;
  /// No particle system keeps more live particles than this (nor its own maximum), headless too.
  int particle_budget = kNoParticleBudget;
};

/// A renderer that a camera draws this time.
struct VisibleRenderer {
  MeshRenderer* renderer = nullptr;
  /// Null: the object shows no mesh.
  std::shared_ptr<const Mesh> mesh;
  /// Null: the renderer has no material (the backend's default applies).
  const Material* material = nullptr;
  Mat4 local_to_world{1.0F};
  int layer = 0;
};

/// Everything one draw of a camera needs besides the camera itself.
struct RenderView {
  Mat4 world_to_camera{1.0F};
  Mat4 projection{1.0F};
  /// Objects wholly outside this matrix's view volume are not drawn (the camera's culling matrix).
  Mat4 culling{1.0F};
  int pixel_width = 0;
  int pixel_height = 0;
  /// Flip back-face culling for this draw.
  bool invert_culling = false;
  /// The camera object's enabled Skybox, or null for the default sky.
  const Skybox* skybox = nullptr;
  /// In the order the renderers were enabled.
  std::vector<VisibleRenderer> renderers;
  /// Playing or living particle systems on layers the camera shows.
  std::vector<const ParticleSystem*> particles;
  std::vector<const Light*> lights;
};

/// What draws. Implementations must not destroy objects or change the render system's lists.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void draw_camera(Camera& camera, const RenderView& view) = 0;
  /// Size of the window's drawable area in pixels.
  [[nodiscard]] virtual ScreenSize screen_size() const = 0;
  /// False for a backend that draws nothing: draw_camera is then never called.
  [[nodiscard]] virtual bool draws() const { return true; }
};

/// Headless: draws nothing, reports a fixed screen size.
class NullRenderBackend final : public RenderBackend {
 public:
  explicit NullRenderBackend(ScreenSize size = {1280, 720}) : size_(size) {}
  void draw_camera(Camera& /*camera*/, const RenderView& /*view*/) override {}
  [[nodiscard]] ScreenSize screen_size() const override { return size_; }
  [[nodiscard]] bool draws() const override { return false; }

 private:
  ScreenSize size_;
};

class RenderSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  /// Draws every enabled camera in depth order with its hooks.
  void render_frame();
  /// The UI hides the whole screen this frame (a splash, a loading cover): cameras that draw to
  /// the screen run their hooks as ever but a backend that draws is spared their pictures.
  /// Cameras drawing into textures still draw.
  void set_screen_hidden(bool hidden) { screen_hidden_ = hidden; }
  /// Draws one camera now, with its hooks; skipped while that camera is already drawing.
  void render_camera(Camera& camera);

  /// The backend that draws; null goes back to the null backend. Not owned: it must outlive the
  /// world or be unset first.
  void set_backend(RenderBackend* backend);
  [[nodiscard]] RenderBackend& backend() const { return *backend_; }
  [[nodiscard]] ScreenSize screen_size() const { return backend_->screen_size(); }

  /// First enabled camera tagged "MainCamera", or null.
  [[nodiscard]] Camera* main_camera() const;
  /// Enabled cameras in ascending depth (ties in the order they were enabled).
  [[nodiscard]] std::vector<Camera*> all_cameras() const;

  /// Reversed back-face culling, for mirror cameras; hooks switch it around their camera's draw.
  void set_invert_culling(bool on) { invert_culling_ = on; }
  [[nodiscard]] bool invert_culling() const { return invert_culling_; }

  /// Enabled mesh renderers that `camera`'s culling mask and layer distances let through.
  [[nodiscard]] std::vector<VisibleRenderer> visible_renderers(const Camera& camera) const;
  /// Whether some camera drawn in the last rendered frame (or already in the frame being rendered)
  /// lets `renderer` through, as it stands now. Worked out when asked: headless frames cull nothing.
  [[nodiscard]] bool was_drawn(const MeshRenderer& renderer) const;
  [[nodiscard]] const std::vector<Light*>& lights() const { return lights_; }
  [[nodiscard]] const std::vector<ParticleSystem*>& particle_systems() const { return particles_; }

  [[nodiscard]] const RenderQuality& quality() const { return quality_; }
  void set_quality(const RenderQuality& quality) { quality_ = quality; }

  /// Frames fully rendered so far.
  [[nodiscard]] std::uint64_t frames_rendered() const { return frames_rendered_; }

 private:
  friend class Camera;
  friend class Light;
  friend class MeshRenderer;
  friend class ParticleSystem;

  void add_camera(Camera& c);
  void remove_camera(Camera& c);
  void add_renderer(MeshRenderer& r);
  void remove_renderer(MeshRenderer& r);
  void add_light(Light& l);
  void remove_light(Light& l);
  void add_particles(ParticleSystem& p);
  void remove_particles(ParticleSystem& p);

  /// Calls `fn` on the components of the camera's object registered for `hook`.
  void run_camera_hooks(Camera& camera, Hook hook, void (Component::*fn)(Camera&));
  void run_will_render(Camera& camera);
  void collect_visible(const CullingTest& culling, std::vector<VisibleRenderer>& out) const;
  /// Fills `view_` for `camera`; only a backend that draws asks for it.
  void build_view(const Camera& camera, const CullingTest& culling);

  World& world_;
  NullRenderBackend null_backend_;
  RenderBackend* backend_ = &null_backend_;
  bool screen_hidden_ = false;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  // Objects whose on_will_render_object is running, innermost last.
  std::vector<const GameObject*> inside_will_render_;
  // Reused every frame, so a frame allocates nothing once the scene has settled.
  std::vector<Ref<Camera>> frame_cameras_;
  // One list per nesting level: a will-render hook may draw another camera.
  std::vector<std::vector<Component*>> will_render_lists_;
  std::size_t will_render_depth_ = 0;
  // Built, drawn and done before any hook runs again, so one view serves every camera.
  RenderView view_;
  // The culling of every camera drawn in the frame being rendered and in the one before.
  std::vector<CullingTest> drawn_now_;
  std::vector<CullingTest> drawn_before_;
  std::uint64_t frames_rendered_ = 0;
  RenderQuality quality_;
  bool rendering_frame_ = false;
  bool invert_culling_ = false;
};

}  // namespace engine
