#pragma once
// Cameras. A camera draws the layers of its culling mask, as seen through its world-to-camera
// and projection matrices, into the screen or its target texture. Enabled cameras are drawn every
// frame in ascending depth; `render()` draws one more time on demand.
//
// Camera space follows OpenGL: the camera looks along -z, so world-to-camera is flip_z() times
// the inverse of the camera's position and rotation (scale ignored). Both matrices can be
// replaced (a mirror's reflection camera does) and reset to the computed ones.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_texture.h"

namespace engine {

struct Bounds;

/// A bit per layer: bit n set means layer n is included (kAllLayers: every one).
using LayerMask = std::uint32_t;
inline constexpr int kLayerCount = 32;

enum class CameraClear : std::uint8_t {
  /// Clear to the skybox (the camera object's Skybox, else the renderer's default sky).
  skybox,
  solid_color,
  /// Keep the colour, clear depth only.
  depth_only,
  nothing,
};

class Camera;

/// A camera's culling test (mask and per-layer distances), its matrix worked out once so it can
/// check many objects.
class CullingTest {
 public:
  explicit CullingTest(const Camera& camera);
  /// The layer is in the camera's culling mask.
  [[nodiscard]] bool includes(int layer) const;
  /// Included, and the box is no farther than the layer's distance (or the far clip distance
  /// for layers without one), times the world's RenderQuality scale. No frustum test.
  [[nodiscard]] bool passes(int layer, const Bounds& bounds) const;

 private:
  Mat4 view_;
  Vec3 eye_;
  LayerMask mask_;
  std::array<float, kLayerCount> limits_;
  bool spherical_;
};

class Camera : public Component {
 public:
  Camera() = default;

  void on_enable() override;
  void on_disable() override;

  /// Vertical field of view in degrees.
  [[nodiscard]] float field_of_view() const { return field_of_view_; }
  void set_field_of_view(float degrees) { field_of_view_ = degrees; }
  [[nodiscard]] float near_clip() const { return near_clip_; }
  void set_near_clip(float d) { near_clip_ = d; }
  [[nodiscard]] float far_clip() const { return far_clip_; }
  void set_far_clip(float d) { far_clip_ = d; }
  [[nodiscard]] bool orthographic() const { return orthographic_; }
  void set_orthographic(bool on) { orthographic_ = on; }
  /// Half the view height in world units when orthographic.
  [[nodiscard]] float orthographic_size() const { return orthographic_size_; }
  void set_orthographic_size(float size) { orthographic_size_ = size; }

  /// Width over height: as set, else of the target texture, else of the screen.
  [[nodiscard]] float aspect() const;
  void set_aspect(float aspect) { aspect_ = aspect; }
  /// Goes back to following the target texture or the screen.
  void reset_aspect() { aspect_.reset(); }
  /// Pixel size of what the camera draws into (target texture or screen).
  [[nodiscard]] int pixel_width() const;
  [[nodiscard]] int pixel_height() const;

  /// Draw order: lower depths draw first, so higher ones draw on top.
  [[nodiscard]] float depth() const { return depth_; }
  void set_depth(float depth) { depth_ = depth; }

  [[nodiscard]] LayerMask culling_mask() const { return culling_mask_; }
  void set_culling_mask(LayerMask mask) { culling_mask_ = mask; }
  /// Per-layer drawing distance; 0 means the far clip distance applies.
  [[nodiscard]] const std::array<float, kLayerCount>& layer_cull_distances() const { return layer_cull_distances_; }
  void set_layer_cull_distances(const std::array<float, kLayerCount>& distances) { layer_cull_distances_ = distances; }
  /// Distances measured from the camera's position (true) or along its view direction (false).
  [[nodiscard]] bool layer_cull_spherical() const { return layer_cull_spherical_; }
  void set_layer_cull_spherical(bool on) { layer_cull_spherical_ = on; }
  /// Whether an object on `layer` with world box `bounds` passes the culling (see CullingTest).
  [[nodiscard]] bool sees(int layer, const Bounds& bounds) const { return CullingTest(*this).passes(layer, bounds); }

  [[nodiscard]] CameraClear clear_mode() const { return clear_mode_; }
  void set_clear_mode(CameraClear mode) { clear_mode_ = mode; }
  [[nodiscard]] Vec4 background_color() const { return background_color_; }
  void set_background_color(const Vec4& c) { background_color_ = c; }

  /// Where the camera draws; null means the screen (also once the texture was destroyed).
  [[nodiscard]] RenderTexture* target_texture() const { return target_texture_.get(); }
  void set_target_texture(RenderTexture* texture) { target_texture_.reset(texture); }

  /// The override if one is set, else flip_z() * inverse(position and rotation).
  [[nodiscard]] Mat4 world_to_camera_matrix() const;
  void set_world_to_camera_matrix(const Mat4& m) { world_to_camera_ = m; }
  void reset_world_to_camera_matrix() { world_to_camera_.reset(); }
  /// The override if one is set, else an OpenGL projection (clip depth -1 ... 1) from the field of
  /// view (or orthographic size), aspect and clip distances.
  [[nodiscard]] Mat4 projection_matrix() const;
  void set_projection_matrix(const Mat4& m) { projection_ = m; }
  void reset_projection_matrix() { projection_.reset(); }
  /// The matrix whose view volume decides which objects are drawn: the override if one is set,
  /// else projection times world-to-camera. A narrower one leaves out what would land outside the
  /// part of the picture that is used (a mirror's camera, whose water covers part of the screen).
  [[nodiscard]] Mat4 culling_matrix() const;
  void set_culling_matrix(const Mat4& m) { culling_ = m; }
  void reset_culling_matrix() { culling_.reset(); }

  /// Draws this camera once now: its hooks run and the backend draws. Ignored while the camera
  /// is already drawing (a hook of its own asked for it).
  void render();
  /// True while the camera is being drawn.
  [[nodiscard]] bool is_rendering() const { return rendering_; }

 private:
  friend class RenderSystem;

  float field_of_view_ = 60.0F;
  float near_clip_ = 0.3F;
  float far_clip_ = 1000.0F;
  bool orthographic_ = false;
  float orthographic_size_ = 5.0F;
  std::optional<float> aspect_;
  float depth_ = 0.0F;
  LayerMask culling_mask_ = kAllLayers;
  std::array<float, kLayerCount> layer_cull_distances_{};
  bool layer_cull_spherical_ = false;
  CameraClear clear_mode_ = CameraClear::skybox;
  Vec4 background_color_{0.19F, 0.3F, 0.47F, 0.0F};
  Ref<RenderTexture> target_texture_;
  std::optional<Mat4> world_to_camera_;
  std::optional<Mat4> projection_;
  std::optional<Mat4> culling_;
  bool rendering_ = false;
};

}  // namespace engine
