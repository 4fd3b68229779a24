#pragma once
// A planar mirror for flat reflecting surfaces such as the harbour water. `MirrorReflection`
// keeps, for its viewing camera, a reflection camera that sees the world mirrored in the surface's
// plane and cut off at that plane by an oblique near plane; it draws into one render texture
// shared by every mirror of the world, which the surface's water shader samples through
// "_ProjMatrix". `ReflectionCameraControl` sits on the reflection camera and reverses back-face
// culling while it draws (the mirror matrix flips every triangle's winding).
//
// The surface's level of detail picks the water shader's variant: 200 with reflections, 100
// without, plus 50 while `alpha` < 1 (see-through).
//
// Layer 4 ("Water") never shows in a reflection: the surface must not reflect itself.
//
// The reflection texture lines up with the viewer's screen, and the water samples it only where
// the surface shows, bent by its ripples: the reflection camera's culling matrix is narrowed to
// the surface's screen rectangle widened by the ripples' reach, so what the mirror would put
// elsewhere is not drawn. The picture on the water stays the same.
//
// While there is nothing to reflect (reflections off, the viewer at or under the plane, or the
// surface's renderer off, left out by the viewer's culling mask or outside its view) the
// reflection camera is kept but switched off, so it costs no draw. It is back on in the frame the
// surface comes into view, before that frame draws, so the water never shows a stale reflection.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace engine {
class World;
}

class ReflectionCameraControl;

class MirrorReflection : public engine::Component {
 public:
  static constexpr int kReflectionLod = 200;
  static constexpr int kPlainLod = 100;
  static constexpr int kSeeThroughLodStep = 50;
  static constexpr int kNeverReflectedLayer = 4;
  static constexpr std::string_view kTextureName = "__MirrorReflection";
  static constexpr std::string_view kCameraName = "Mirror Refl Camera id";

  /// The world's mirror: the one remembered, else the first found in the loaded scenes (which is
  /// then remembered); null when there is none.
  static MirrorReflection* instance(engine::World& world);
  /// The reflection texture every mirror of `world` draws into; null while none exists.
  static engine::RenderTexture* shared_texture(engine::World& world);

  void awake() override;
  void late_update() override;
  void on_disable() override;

  /// A new size for the reflection texture; a shared texture of another size is dropped and made
  /// again at this size before the next draw.
  void set_texture_size(int size);

  // Width and height of the reflection texture in pixels.
  int m_TextureSize = 512;
  // How far the reflection plane is pushed along the surface normal.
  float m_ClipPlaneOffset = 0.1F;
  // Layers the reflection shows (layer 4 is always left out).
  engine::LayerMask m_ReflectLayers = engine::kAllLayers;
  // How far (along the view) the reflection shows things, on every layer; 0: as far as the
  // viewer's far clip.
  float m_ReflectDistance = 0.0F;
  // This mirror's reflection camera, made on first use.
  engine::Ref<engine::Camera> m_ReflectionCamera;
  // The surface material that receives the reflection; the surface renderer's by default.
  std::shared_ptr<engine::Material> oceanMaterial;
  // The viewing camera that is mirrored; the main camera by default.
  engine::Ref<engine::Camera> cam;
  bool enableMirrorReflection = true;
  // Surface opacity handed to the shader, kept within 0 ... 1.
  float alpha = 1.0F;

 private:
  friend class ReflectionCameraControl;

  /// The shared texture, made (at this mirror's size) when none exists.
  engine::RenderTexture& reflection_texture();
  engine::Camera& CreateMirrorObjects(engine::Camera& currentCamera);
  static void UpdateCameraModes(const engine::Camera& src, engine::Camera* dest);
  [[nodiscard]] engine::Vec4 CameraSpacePlane(const engine::Camera& camera, const engine::Vec3& pos,
                                              const engine::Vec3& normal, float sideSign) const;
  static void CalculateReflectionMatrix(engine::Mat4& reflectionMat, const engine::Vec4& plane);
  static void CalculateObliqueMatrix(engine::Mat4& projection, const engine::Vec4& clipPlane);
  static float sgn(float a);
  /// The reflection camera for `viewer` mirrored in `plane`
  /// (through the surface point `p` with normal `n`), and the surface's shader properties.
  void reflect(engine::Camera& viewer, const engine::Vec3& p, const engine::Vec3& n, const engine::Vec4& plane);
  void set_level_of_detail(bool reflection);
  /// Whether the surface's own renderer, which samples the reflection, shows to `viewer` now; a
  /// mirror without a renderer of its own reflects always.
  [[nodiscard]] bool surface_in_view(const engine::Camera& viewer) const;
  /// The part of `viewer`'s screen (normalised device x and y, min then max) where the surface's
  /// water may sample its reflection: the surface's rectangle widened by the ripples' reach.
  [[nodiscard]] engine::Vec4 sampled_rect(const engine::Camera& viewer) const;
  /// Keeps the reflection camera, if any, from drawing until reflections are wanted again.
  void pause_reflection_camera();
};

class ReflectionCameraControl : public engine::Component {
 public:
  void on_pre_render(engine::Camera& camera) override;
  void on_post_render(engine::Camera& camera) override;
  void on_destroy() override;

 private:
  friend class MirrorReflection;
  // The mirror that made this camera.
  engine::Ref<MirrorReflection> m_Mirror;
};
