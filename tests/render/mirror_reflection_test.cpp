// The planar mirror headless: the level-of-detail table, the mirrored camera, the oblique near
// plane, the projective texture matrix, the shared texture's life and names, the layer never
// reflected, reversed culling around the reflection camera's draw, and the mends (a camera at or
// under the plane, a first frame and a dropped texture never drawn to the screen).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/skybox.h"
#include "render/mirror_reflection.h"
#include "support/compare.h"
#include "support/test_world.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

/// What the backend was asked to draw, camera by camera.
struct Draw {
  std::string camera;
  bool invert_culling = false;
  // Read from the camera at the moment of the draw, so a texture attached just before drawing
  // counts and one lost before it shows as a draw to the screen.
  bool into_texture = false;
};

// Draws pile up across frames in the order the renderer asks for them, so a test clears the list
// just before the frames it wants to judge.
class RecordingBackend final : public engine::RenderBackend {
 public:
  void draw_camera(Camera& camera, const engine::RenderView& view) override {
    draws.push_back({camera.game_object().name(), view.invert_culling, camera.target_texture() != nullptr});
  }
  [[nodiscard]] engine::ScreenSize screen_size() const override { return {1280, 720}; }
  std::vector<Draw> draws;
};

class MirrorReflectionTest : public testing::Test {
 protected:
  // The viewer stands 10 high and looks 30 degrees down, so its line of sight meets the surface at
  // 10 / tan 30, about 17.3 ahead. The tests place their points and the small water around that
  // spot.
  void SetUp() override {
    GameObject& view = t.world.create_object("View");
    view.set_tag("MainCamera");
    view.transform().set_position({0.0F, 10.0F, 0.0F});
    view.transform().set_euler_angles({30.0F, 0.0F, 0.0F});
    camera = &view.add_component<Camera>();
    material = std::make_shared<engine::Material>("RotorCity/Water");
    mirror = &add_mirror("Water", Vec3{0.0F});
  }

  // Needs `material` to be set already. Mirrors made here share that one material, so what either
  // writes to it, the reflection texture included, is seen by both surfaces.
  MirrorReflection& add_mirror(const std::string& name, const Vec3& at) {
    GameObject& water = t.world.create_object(name);
    water.set_layer(4);
    water.transform().set_position(at);
    // 100 m across, so it fills the lower half of the view.
    water.transform().set_local_scale({10.0F, 1.0F, 10.0F});
    water.add_component<engine::MeshFilter>(std::make_shared<engine::Mesh>(engine::MeshKind::plane));
    water.add_component<engine::MeshRenderer>(material);
    return water.add_component<MirrorReflection>();
  }

  // The camera exists only once a frame has run with something to reflect, so call this after
  // t.frame() with the viewer above the plane and the mirror enabled.
  [[nodiscard]] Camera& reflection() const {
    Camera* r = mirror->m_ReflectionCamera.get();
    EXPECT_NE(r, nullptr);
    return *r;
  }
  [[nodiscard]] int lod() const { return material->shader().maximum_lod(); }

  support::TestWorld t;
  Camera* camera = nullptr;
  std::shared_ptr<engine::Material> material;
  MirrorReflection* mirror = nullptr;
};

// The clamped alpha decides the level, not the one asked for: 1.3 becomes 1.0 and gives the opaque
// level 200, while -0.2 becomes 0 and gives 250 like other partial values. Without reflections the
// same split gives 100 and 150.
TEST_F(MirrorReflectionTest, AlphaIsClampedAndPicksTheLevelOfDetail) {
  struct Case {
    float alpha;
    bool reflections;
    float stored;
    int lod;
  };
  for (const Case& c : {Case{1.3F, true, 1.0F, 200}, Case{0.99F, true, 0.99F, 250}, Case{1.0F, false, 1.0F, 100},
                        Case{0.5F, false, 0.5F, 150}, Case{-0.2F, true, 0.0F, 250}}) {
    mirror->alpha = c.alpha;
    mirror->enableMirrorReflection = c.reflections;
    t.frame();
    EXPECT_FLOAT_EQ(mirror->alpha, c.stored) << c.alpha;
    // The fallback of -1 lies outside the clamped range, so a mirror that never wrote the property
    // cannot pass by accident.
    EXPECT_FLOAT_EQ(material->get_float("_Alpha", -1.0F), c.stored) << c.alpha;
    EXPECT_EQ(lod(), c.lod) << c.alpha << (c.reflections ? " on" : " off");
  }
}

// The fixture sets neither field, so whatever they hold after one frame was found by the mirror:
// the material on its own renderer and the camera tagged MainCamera.
TEST_F(MirrorReflectionTest, TakesTheSurfaceMaterialAndTheMainCameraWhenUnset) {
  t.frame();
  EXPECT_EQ(mirror->oceanMaterial, material);
  EXPECT_EQ(mirror->cam.get(), camera);
  EXPECT_EQ(MirrorReflection::instance(t.world), mirror);
}

TEST_F(MirrorReflectionTest, MirrorsTheViewingCameraThroughThePlaneLiftedByTheOffset) {
  // A world-to-camera matrix takes the eye to the origin, so its inverse takes the origin back to
  // the eye. Mirroring height 10 in the plane y = 0.1 gives 2 * 0.1 - 10 = -9.8.
  t.frame();
  const Mat4 view = camera->world_to_camera_matrix();
  const Mat4 mirrored = reflection().world_to_camera_matrix();
  // Camera at height 10 over a surface at 0 with offset 0.1: the plane is y = 0.1.
  const Vec3 eye = engine::multiply_point3x4(glm::inverse(mirrored), Vec3{0.0F});
  EXPECT_TRUE(support::near(eye, Vec3{0.0F, -9.8F, 0.0F}, 1e-4F));
  // If the mirrored view is the viewer's matrix times a reflection, undoing the viewer's part
  // leaves the reflection alone. Its second row must then read y' = -y + 0.2, which takes 10 to
  // -9.8.
  const Mat4 m = glm::inverse(view) * mirrored;
  const Vec4 row1 = engine::row(m, 1);
  EXPECT_NEAR(row1.x, 0.0F, 1e-5F);
  EXPECT_NEAR(row1.y, -1.0F, 1e-5F);
  EXPECT_NEAR(row1.z, 0.0F, 1e-5F);
  EXPECT_NEAR(row1.w, 0.2F, 1e-5F);
  // The transform only follows the viewer: its position, its yaw and roll, no pitch.
  EXPECT_TRUE(support::near(reflection().transform().position(), camera->transform().position(), 1e-4F));
  // The viewer is pitched by 30 degrees, so a zero here means the pitch was dropped on the way and
  // not that there was none to copy.
  EXPECT_NEAR(reflection().transform().euler_angles().x, 0.0F, 1e-3F);
}

TEST_F(MirrorReflectionTest, TheObliqueNearPlaneIsTheReflectionPlane) {
  t.frame();
  const Mat4 clip = reflection().projection_matrix() * reflection().world_to_camera_matrix();
  // Depth after the division by w, where -1 is the near plane and 1 the far one. A value below -1
  // is clipped away in front of the near plane.
  auto ndc_depth = [&](const Vec3& p) {
    const Vec4 c = clip * Vec4{p, 1.0F};
    return c.z / c.w;
  };
  // The mirror shows the world above the plane; what lies below it is cut off at the near plane.
  EXPECT_NEAR(ndc_depth({3.0F, 0.1F, 15.0F}), -1.0F, 1e-3F);
  // A second point on y = 0.1, at another distance and on the other side, shows that the whole
  // plane maps to -1. An ordinary near plane facing the camera could pass through the first point
  // alone.
  EXPECT_NEAR(ndc_depth({-4.0F, 0.1F, 30.0F}), -1.0F, 1e-3F);
  const float above = ndc_depth({0.0F, 5.0F, 20.0F});
  EXPECT_GT(above, -1.0F);
  EXPECT_LT(above, 1.0F);
  EXPECT_LT(ndc_depth({0.0F, -3.0F, 20.0F}), -1.0F);
  // Only the depth row changes: the picture is the viewer's, mirrored.
  for (int r : {0, 1, 3}) {
    // Rows 0, 1 and 3 give clip x, y and w, which settle where a point lands on the screen.
    // Bending the near plane may touch row 2 only, or the reflection would no longer line up with
    // the viewer's picture.
    const Vec4 a = engine::row(reflection().projection_matrix(), r);
    const Vec4 b = engine::row(camera->projection_matrix(), r);
    EXPECT_LT(glm::length(a - b), 1e-5F) << "row " << r;
  }
}

TEST_F(MirrorReflectionTest, ProjectorMatrixMapsTheSurfaceToWhereTheViewerSeesIt) {
  // Uneven scales show that each axis is undone by its own factor. The point (-4, 0, 20) goes in
  // as (-12, 0, 40) and must still land where the viewer sees (-4, 0, 20).
  mirror->transform().set_local_scale({3.0F, 1.0F, 2.0F});
  t.frame();
  const Mat4 projector = material->get_matrix("_ProjMatrix", Mat4{0.0F});
  const Vec3 k = mirror->transform().lossy_scale();
  for (const Vec3& p : {Vec3{0.0F, 0.0F, 12.0F}, Vec3{-4.0F, 0.0F, 20.0F}, Vec3{6.0F, 0.0F, 9.0F}}) {
    // The renderer hands the world point times the surface's scale; the matrix undoes the scale.
    const Vec4 uv = projector * Vec4{p * k, 1.0F};
    const Vec4 c = camera->projection_matrix() * camera->world_to_camera_matrix() * Vec4{p, 1.0F};
    // Moves the -1 to 1 range of the screen into the 0 to 1 range of a texture, so the middle of
    // the view, 0, becomes 0.5.
    const engine::Vec2 screen = (engine::Vec2{c.x, c.y} / c.w + 1.0F) * 0.5F;
    EXPECT_TRUE(support::near(engine::Vec2{uv.x, uv.y} / uv.w, screen, 1e-4F)) << support::to_text(p);
  }
}

TEST_F(MirrorReflectionTest, TheReflectionCullsOnlyWhatLandsOutsideTheWaterAndItsRipples) {
  // Inside the clip volume of a matrix, a world point.
  auto inside = [](const Mat4& clip, const Vec3& p) {
    // Depth is left out on purpose, as only the sideways and vertical limits are being compared. A
    // point behind the camera has a negative w, and no absolute value is below that, so it counts
    // as outside.
    const Vec4 c = clip * Vec4{p, 1.0F};
    return std::abs(c.x) <= c.w && std::abs(c.y) <= c.w;
  };
  struct Case {
    const char* what;
    Vec3 point;
    bool with_small_water;
  };
  // Ten metres of water straight ahead: its rectangle spans about a quarter of the screen's width
  // and, with the ripples' reach, about half of it. A box 12 m aside mirrors beyond that.
  const std::vector<Case> cases{{"over the small water", {3.0F, 1.0F, 17.0F}, true},
                                {"aside of the small water", {12.0F, 1.0F, 17.0F}, false},
                                {"high above the small water", {0.0F, 6.0F, 17.0F}, true}};
  // At scale 1 the plane is 10 m across, and at 17 ahead it sits almost exactly where the viewer
  // is looking.
  mirror->transform().set_position({0.0F, 0.0F, 17.0F});
  mirror->transform().set_local_scale({1.0F, 1.0F, 1.0F});
  t.frame();
  // The full mirrored view holds all three points. That makes the box aside a fair case: when the
  // culling matrix leaves it out, the narrower culling is the cause and not the edge of the
  // picture.
  const Mat4 seen = reflection().projection_matrix() * reflection().world_to_camera_matrix();
  for (const Case& c : cases) {
    EXPECT_TRUE(inside(seen, c.point)) << c.what;
    EXPECT_EQ(inside(reflection().culling_matrix(), c.point), c.with_small_water) << c.what;
  }
  // Water all over the lower half: nothing of these is left out.
  mirror->transform().set_local_scale({10.0F, 1.0F, 10.0F});
  t.frame();
  for (const Case& c : cases) EXPECT_TRUE(inside(reflection().culling_matrix(), c.point)) << c.what;
}

// The first frame must already make the texture, hook it up to material and camera, and draw in
// the right order. The second frame then has to reuse both objects.
TEST_F(MirrorReflectionTest, CreatesOneNamedTextureAndCameraAndDrawsThemInOrder) {
  RecordingBackend backend;
  t.world.render().set_backend(&backend);
  t.frame();
  engine::RenderTexture* texture = MirrorReflection::shared_texture(t.world);
  ASSERT_NE(texture, nullptr);
  // The shared texture carries the id of the mirror that made it, which lets the test with two
  // mirrors tell whose texture is in use.
  EXPECT_EQ(texture->name(), "__MirrorReflection" + std::to_string(mirror->instance_id()));
  EXPECT_EQ(texture->width(), 512);
  EXPECT_EQ(texture->height(), 512);
  EXPECT_EQ(texture->depth_bits(), 16);
  EXPECT_TRUE(texture->is_power_of_two());
  EXPECT_EQ(material->get_render_texture("_ReflectionTex"), texture);

  Camera& r = reflection();
  EXPECT_EQ(r.game_object().name(), "Mirror Refl Camera id" + std::to_string(mirror->instance_id()) + " for " +
                                        std::to_string(camera->instance_id()));
  EXPECT_NE(r.game_object().get_component<engine::Skybox>(), nullptr);
  EXPECT_NE(r.game_object().get_component<ReflectionCameraControl>(), nullptr);
  // One step lower in depth puts the reflection ahead of its viewer in the drawing order, so the
  // texture is filled before the water samples it.
  EXPECT_FLOAT_EQ(r.depth(), camera->depth() - 1.0F);
  EXPECT_EQ(r.target_texture(), texture);

  // Drawn before the viewer, reversed, into the texture from its first frame on; culling is back
  // to normal for the viewer.
  ASSERT_EQ(backend.draws.size(), 2U);
  EXPECT_EQ(backend.draws[0].camera, r.game_object().name());
  EXPECT_TRUE(backend.draws[0].invert_culling);
  EXPECT_TRUE(backend.draws[0].into_texture);
  EXPECT_EQ(backend.draws[1].camera, "View");
  EXPECT_FALSE(backend.draws[1].invert_culling);
  EXPECT_FALSE(t.world.render().invert_culling());

  // Comparing addresses after another frame proves reuse: equal names and sizes would also fit a
  // texture that is made afresh each frame.
  t.frame();
  EXPECT_EQ(MirrorReflection::shared_texture(t.world), texture);
  EXPECT_EQ(&reflection(), &r);
  // The backend is a local of this test and dies before the fixture's world does, so the renderer
  // must let go of it first. Any test that installs a backend has to end this way.
  t.world.render().set_backend(nullptr);
}

TEST_F(MirrorReflectionTest, TwoMirrorsShareATextureThatDisablingEitherDrops) {
  // The sizes differ so that the width tells which mirror made the texture: 512 for the first, 256
  // for this one.
  MirrorReflection& second = add_mirror("Second Water", Vec3{0.0F, 0.0F, 40.0F});
  second.m_TextureSize = 256;
  RecordingBackend backend;
  t.world.render().set_backend(&backend);
  t.frame();
  engine::RenderTexture* first = MirrorReflection::shared_texture(t.world);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 512);
  EXPECT_EQ(second.m_ReflectionCamera->target_texture(), first);

  // These references empty when their object is destroyed, so they can tell a texture that is gone
  // from one that is merely no longer shared. The name is copied as text because it is needed
  // after the camera's object is gone.
  engine::Ref<engine::RenderTexture> dropped(first);
  engine::Ref<GameObject> first_camera(&reflection().game_object());
  const std::string first_name = first_camera->name();
  mirror->set_enabled(false);
  // Checked without a frame in between: disabling has to destroy the texture and let go of the
  // camera within the call itself, even though the other mirror was still using that texture.
  EXPECT_FALSE(dropped);
  EXPECT_EQ(MirrorReflection::shared_texture(t.world), nullptr);
  EXPECT_EQ(mirror->m_ReflectionCamera.get(), nullptr);

  backend.draws.clear();
  t.frame();
  EXPECT_FALSE(first_camera);
  // The other mirror makes it again, at its own size, and its camera draws into the new one.
  engine::RenderTexture* again = MirrorReflection::shared_texture(t.world);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->width(), 256);
  EXPECT_EQ(again->name(), "__MirrorReflection" + std::to_string(second.instance_id()));
  EXPECT_EQ(second.m_ReflectionCamera->target_texture(), again);
  for (const Draw& d : backend.draws) {
    // A camera without a target texture draws to the screen, so a reflection camera left holding
    // the dropped one would paint over the game's picture. Only the viewer may draw there.
    EXPECT_TRUE(d.camera == "View" || d.into_texture) << d.camera << " drew to the screen";
    EXPECT_NE(d.camera, first_name) << "the disabled mirror's camera still drew";
  }

  mirror->set_enabled(true);
  t.frame();
  EXPECT_NE(mirror->m_ReflectionCamera.get(), nullptr);
  t.world.render().set_backend(nullptr);
}

TEST_F(MirrorReflectionTest, EachWorldHasItsOwnTexture) {
  support::TestWorld other;
  GameObject& view = other.world.create_object("View");
  view.set_tag("MainCamera");
  view.transform().set_position({0.0F, 10.0F, 0.0F});
  view.transform().set_euler_angles({30.0F, 0.0F, 0.0F});
  view.add_component<Camera>();
  GameObject& water = other.world.create_object("Water");
  water.transform().set_local_scale({10.0F, 1.0F, 10.0F});
  water.add_component<engine::MeshFilter>(std::make_shared<engine::Mesh>(engine::MeshKind::plane));
  water.add_component<engine::MeshRenderer>(std::make_shared<engine::Material>("RotorCity/Water"));
  auto& elsewhere = water.add_component<MirrorReflection>();
  // Both worlds run a frame before anything is compared. A texture or instance kept once for the
  // whole program would then show up as the same pointer in both.
  t.frame();
  other.frame();
  engine::RenderTexture* mine = MirrorReflection::shared_texture(t.world);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(MirrorReflection::shared_texture(other.world), nullptr);
  EXPECT_NE(MirrorReflection::shared_texture(other.world), mine);
  elsewhere.set_enabled(false);
  EXPECT_EQ(MirrorReflection::shared_texture(other.world), nullptr);
  EXPECT_EQ(MirrorReflection::shared_texture(t.world), mine);
  // Disabling a mirror drops its world's texture but not its place as that world's instance, so
  // lookups still find it while it is off.
  EXPECT_EQ(MirrorReflection::instance(other.world), &elsewhere);
  EXPECT_EQ(MirrorReflection::instance(t.world), mirror);
}

TEST_F(MirrorReflectionTest, ATextureDroppedAfterTheLateStepIsMadeAgainBeforeTheDraw) {
  RecordingBackend backend;
  t.world.render().set_backend(&backend);
  t.frame();
  // As if another mirror had been disabled between this one's late step and the draw.
  Camera& r = reflection();
  // Only the camera's link is cut here, which leaves it in the state where its next draw would go
  // to the screen.
  r.set_target_texture(nullptr);
  backend.draws.clear();
  // Drawing this camera directly skips the rest of the frame, so the mirror's late step cannot be
  // what puts the texture back. It has to happen on the way into the draw.
  t.world.render().render_camera(r);
  ASSERT_EQ(backend.draws.size(), 1U);
  EXPECT_TRUE(backend.draws[0].into_texture);
  EXPECT_NE(MirrorReflection::shared_texture(t.world), nullptr);
  t.world.render().set_backend(nullptr);
}

TEST_F(MirrorReflectionTest, LayerFourIsNeverReflected) {
  struct Case {
    engine::LayerMask wanted;
    engine::LayerMask drawn;
  };
  // Bit 4 is cleared and the other bits stay as asked: 16 + 256 leaves 256. The last mask never
  // had the bit and must come through unchanged, which would fail if the bit were flipped instead
  // of cleared.
  for (const Case& c : {Case{engine::kAllLayers, engine::kAllLayers & ~(1U << 4U)}, Case{(1U << 4U) | (1U << 8U), 1U << 8U},
                        Case{1U, 1U}}) {
    mirror->m_ReflectLayers = c.wanted;
    t.frame();
    EXPECT_EQ(reflection().culling_mask(), c.drawn) << c.wanted;
  }
}

TEST_F(MirrorReflectionTest, TheReflectDistanceLimitsEveryLayerOfTheReflection) {
  // A box 30 m ahead, seen by the reflection while the distance reaches it and left out after.
  const engine::Bounds box{{0.0F, 2.0F, 30.0F}, Vec3{0.5F}};
  // Zero means no limit, so the box stays visible. A limit of 40 reaches it, while 20 ends well
  // short of its near face at 29.5.
  for (const float distance : {0.0F, 40.0F, 20.0F}) {
    mirror->m_ReflectDistance = distance;
    t.frame();
    for (const float limit : reflection().layer_cull_distances()) EXPECT_EQ(limit, distance);
    EXPECT_EQ(reflection().sees(0, box), distance != 20.0F) << distance;
  }
}

// The reflection is drawn only for a surface the viewer shows, and again in the very frame it
// shows once more.
TEST_F(MirrorReflectionTest, TheReflectionCameraSkipsFramesWhileTheSurfaceIsNotShown) {
  RecordingBackend backend;
  t.world.render().set_backend(&backend);
  auto* surface = mirror->game_object().get_component<engine::MeshRenderer>();
  // hide(true) must be fully undone by hide(false), because the cases run one after another on the
  // same scene. The draw expected at the start of each pass would fail if the one before had left
  // something behind.
  struct Case {
    std::string name;
    std::function<void(bool)> hide;
  };
  const std::vector<Case> cases = {
      {"looking straight up at the sky", [&](bool on) { camera->transform().set_euler_angles({on ? -90.0F : 30.0F, 0.0F, 0.0F}); }},
      {"looking away along the shore", [&](bool on) { camera->transform().set_position({on ? 200.0F : 0.0F, 10.0F, 0.0F}); camera->transform().set_euler_angles({30.0F, on ? 90.0F : 0.0F, 0.0F}); }},
      {"the surface's renderer off", [&](bool on) { surface->set_enabled(!on); }},
      {"the water layer left out by the viewer", [&](bool on) { camera->set_culling_mask(on ? engine::kAllLayers & ~(1U << 4U) : engine::kAllLayers); }},
  };
  // The viewer has no target texture here, so a draw into a texture can only be the reflection's.
  auto reflection_drawn = [&] {
    return std::ranges::any_of(backend.draws, [](const Draw& d) { return d.into_texture; });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.draws.clear();
    t.frame();
    EXPECT_TRUE(reflection_drawn());
    c.hide(true);
    backend.draws.clear();
    // The list is cleared before both frames, so even the first frame after hiding may not draw a
    // reflection; there is no frame of grace.
    t.frame();
    t.frame();
    EXPECT_FALSE(reflection_drawn());
    EXPECT_FALSE(reflection().enabled());
    c.hide(false);
    backend.draws.clear();
    t.frame();
    EXPECT_TRUE(reflection_drawn()) << "drawn in the frame the surface shows again";
  }
  t.world.render().set_backend(nullptr);
}

TEST_F(MirrorReflectionTest, NoReflectionForACameraAtOrUnderThePlane) {
  // Exactly on the lifted plane, between the surface and that plane, and well below both. In none
  // of them has a reflection been made yet, so the camera must not come into being, and the level
  // is the one for full alpha without reflections.
  for (float height : {0.1F, 0.05F, -3.0F}) {
    camera->transform().set_position({0.0F, height, 0.0F});
    t.frame();
    EXPECT_EQ(mirror->m_ReflectionCamera.get(), nullptr) << height;
    EXPECT_EQ(lod(), 100) << height;
  }
  camera->transform().set_position({0.0F, 10.0F, 0.0F});
  t.frame();
  ASSERT_NE(mirror->m_ReflectionCamera.get(), nullptr);
  EXPECT_EQ(lod(), 200);
  // Once made, a camera that dips under the plane leaves the last good matrices in place.
  const Mat4 before = reflection().projection_matrix();
  // At 0.1 the eye lies on the plane itself. A near plane through the eye gives no usable
  // projection, so the earlier matrix has to stay, finite and equal in every element.
  camera->transform().set_position({0.0F, 0.1F, 0.0F});
  t.frame();
  EXPECT_EQ(lod(), 100);
  const Mat4 after = reflection().projection_matrix();
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      EXPECT_TRUE(std::isfinite(engine::at(after, r, c)));
      EXPECT_FLOAT_EQ(engine::at(after, r, c), engine::at(before, r, c));
    }
  }
}

TEST_F(MirrorReflectionTest, ReflectionsOffKeepTheCameraButStopItsUpdates) {
  t.frame();
  const Mat4 before = reflection().world_to_camera_matrix();
  mirror->enableMirrorReflection = false;
  // An update would show in row 0: with the viewer unturned, moving x from 0 to 5 changes that
  // row's last element from 0 to -5.
  camera->transform().set_position({5.0F, 20.0F, -3.0F});
  t.frame();
  ASSERT_NE(mirror->m_ReflectionCamera.get(), nullptr);
  const Mat4 after = reflection().world_to_camera_matrix();
  EXPECT_EQ(engine::row(after, 0), engine::row(before, 0));
  EXPECT_EQ(engine::row(after, 3), engine::row(before, 3));
}

// With nothing to reflect the kept reflection camera draws nothing; it draws again, into the
// texture and before the viewer, once there is.
TEST_F(MirrorReflectionTest, TheReflectionCameraDrawsNothingWhileThereIsNothingToReflect) {
  struct Case {
    const char* name;
    bool reflections;
    float viewer_height;
  };
  RecordingBackend backend;
  t.world.render().set_backend(&backend);
  t.frame();
  // Kept as text so that later draws can be matched with the very camera made in this first frame.
  const std::string reflection_name = reflection().game_object().name();
  for (const Case& c : {Case{"reflections off", false, 10.0F}, Case{"viewer under the plane", true, -2.0F}}) {
    SCOPED_TRACE(c.name);
    mirror->enableMirrorReflection = c.reflections;
    camera->transform().set_position({0.0F, c.viewer_height, 0.0F});
    backend.draws.clear();
    t.frames(3);
    // Three frames give exactly three draws, all the viewer's. The reflection camera is kept but
    // switched off, so it costs no draw at all.
    ASSERT_EQ(backend.draws.size(), 3U);
    for (const Draw& d : backend.draws) EXPECT_EQ(d.camera, "View");
    ASSERT_NE(mirror->m_ReflectionCamera.get(), nullptr);
    EXPECT_FALSE(reflection().enabled());

    // Both settings are put back whichever one the case changed, so the next case starts from a
    // working reflection.
    mirror->enableMirrorReflection = true;
    camera->transform().set_position({0.0F, 10.0F, 0.0F});
    backend.draws.clear();
    t.frame();
    ASSERT_EQ(backend.draws.size(), 2U);
    EXPECT_EQ(backend.draws[0].camera, reflection_name);
    EXPECT_TRUE(backend.draws[0].into_texture);
  }
  t.world.render().set_backend(nullptr);
}

TEST_F(MirrorReflectionTest, ANewTextureSizeRemakesTheSharedTextureOnlyWhenItDiffers) {
  t.frame();
  engine::Ref<engine::RenderTexture> first(MirrorReflection::shared_texture(t.world));
  // 512 is the size already in use, so the call must leave the texture alone; remaking it would
  // change the pointer.
  mirror->set_texture_size(512);
  EXPECT_EQ(MirrorReflection::shared_texture(t.world), first.get());
  mirror->set_texture_size(256);
  // The old texture is destroyed inside the call and its replacement comes with the next frame.
  // Material and camera must both move to the new one, since what they held no longer exists.
  EXPECT_FALSE(first);
  t.frame();
  engine::RenderTexture* again = MirrorReflection::shared_texture(t.world);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->width(), 256);
  EXPECT_EQ(material->get_render_texture("_ReflectionTex"), again);
  EXPECT_EQ(reflection().target_texture(), again);
}

TEST_F(MirrorReflectionTest, CopiesTheViewersSettingsAndSky) {
  camera->set_far_clip(800.0F);
  camera->set_near_clip(0.5F);
  camera->set_field_of_view(48.0F);
  camera->set_aspect(2.0F);
  camera->set_orthographic_size(7.0F);
  camera->set_background_color({0.1F, 0.2F, 0.3F, 1.0F});
  auto& sky = camera->game_object().add_component<engine::Skybox>();
  sky.set_material(std::make_shared<engine::Material>("Skybox/Gradient"));
  t.frame();
  Camera& r = reflection();
  EXPECT_FLOAT_EQ(r.far_clip(), 800.0F);
  EXPECT_FLOAT_EQ(r.near_clip(), 0.5F);
  EXPECT_FLOAT_EQ(r.field_of_view(), 48.0F);
  EXPECT_FLOAT_EQ(r.aspect(), 2.0F);
  EXPECT_FLOAT_EQ(r.orthographic_size(), 7.0F);
  EXPECT_EQ(r.clear_mode(), engine::CameraClear::skybox);
  EXPECT_EQ(r.background_color(), camera->background_color());
  auto* copied = r.game_object().get_component<engine::Skybox>();
  // The sky's material is shared with the viewer's and not duplicated, so the pointers are equal.
  EXPECT_TRUE(copied->enabled());
  EXPECT_EQ(copied->material(), sky.material());

  // A sky without a material is the renderer's default on the reflection camera.
  sky.set_material(nullptr);
  t.frame();
  // The reflection camera keeps its sky component and only switches it off, which is why the
  // pointer taken earlier can still be used here.
  EXPECT_FALSE(copied->enabled());
}

}  // namespace
