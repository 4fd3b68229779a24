/*
 * Drives the render system through a World and checks what cameras, renderers, materials and the
 * UI produce. In the fixture a backend that draws nothing and the hook components write into one
 * shared event list, so stepping a frame leaves an ordered transcript that tests compare whole;
 * details of a draw are read from the last view the backend received. The table-driven culling
 * tests build a new World per case, so no object or setting leaks between rows. The mesh bounds
 * and material tests need no backend and query the objects directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/skybox.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

// Notes every render hook it gets as "<hook> <object>@<camera>".
class HookRecorder : public Component {
 public:
  // Holds a reference, so the list must outlive the component; tests pass the fixture's list or a
  // local one.
  explicit HookRecorder(Events& events) : events_(events) {}
  void on_pre_render(Camera& cam) override { note("pre", cam); }
  void on_will_render_object(Camera& cam) override { note("will", cam); }
  void on_post_render(Camera& cam) override { note("post", cam); }

 private:
  void note(const char* hook, Camera& cam) {
    events_.push_back(std::string(hook) + " " + game_object().name() + "@" + cam.game_object().name());
  }
  Events& events_;
};

// Stands in for the real drawing code: a draw becomes a line in the same list the hooks write to,
// which is what lets tests check hooks and draws in one sequence.
class RecordingBackend : public RenderBackend {
 public:
  explicit RecordingBackend(Events& events) : events_(events) {}
  void draw_camera(Camera& camera, const RenderView& view) override {
    events_.push_back("draw " + camera.game_object().name() + (view.invert_culling ? " inverted" : ""));
    // Overwritten by the next draw, so after a frame with several cameras this is the view of the
    // one drawn last.
    last_view = view;
  }
  // The aspect of 2 and the pixel width of 800 that tests expect of a camera without a target come
  // from here.
  [[nodiscard]] ScreenSize screen_size() const override { return {800, 400}; }
  RenderView last_view;

 private:
  Events& events_;
};

class RenderTest : public ::testing::Test {
 protected:
  // The world gets a plain pointer to a fixture member. The destructor clears it again before the
  // members are torn down.
  RenderTest() { world.render().set_backend(&backend); }
  ~RenderTest() override { world.render().set_backend(nullptr); }

  // Puts the camera on its own untagged object. Event lines show the object's name, so names
  // should differ within a test.
  Camera& make_camera(const std::string& name, float depth, const Vec3& pos = Vec3{0.0F}) {
    GameObject& o = world.create_object(name);
    o.transform().set_position(pos);
    auto& cam = o.add_component<Camera>();
    cam.set_depth(depth);
    return cam;
  }

  // Gives the object both a mesh and a renderer with a material, so that it can appear in a view;
  // hooks are left for the test to add.
  GameObject& make_shown(const std::string& name, const Vec3& pos, int layer = 0) {
    GameObject& o = world.create_object(name);
    o.transform().set_position(pos);
    o.set_layer(layer);
    o.add_component<MeshFilter>(std::make_shared<Mesh>(MeshKind::box));
    o.add_component<MeshRenderer>(std::make_shared<Material>());
    return o;
  }

  // The order of these members matters. The backend binds the event list, so the list comes first;
  // the world comes last and is destroyed first, while the list its components refer to still
  // exists.
  Events events;
  RecordingBackend backend{events};
  World world;
};

TEST_F(RenderTest, WorldToCameraFlipsZAndProjectionCentresTheAxis) {
  Camera& cam = make_camera("Cam", 0.0F, Vec3{1.0F, 2.0F, 3.0F});
  // Turns about two axes, so a wrong rotation order or a missed inverse would move the point off
  // the view axis.
  cam.transform().set_rotation(euler(20.0F, 90.0F, 0.0F));
  const Vec3 ahead = cam.transform().position() + cam.transform().forward() * 5.0F;

  // Camera space looks down negative z: a point 5 units along the transform's forward ends at (0,
  // 0, -5).
  const Vec3 in_camera = multiply_point(cam.world_to_camera_matrix(), ahead);
  EXPECT_NEAR(in_camera.x, 0.0F, 1e-4F);
  EXPECT_NEAR(in_camera.y, 0.0F, 1e-4F);
  EXPECT_NEAR(in_camera.z, -5.0F, 1e-4F);

  const Vec3 ndc = multiply_point(cam.projection_matrix() * cam.world_to_camera_matrix(), ahead);
  EXPECT_NEAR(ndc.x, 0.0F, 1e-4F);
  EXPECT_NEAR(ndc.y, 0.0F, 1e-4F);
  // Strict bounds, because a point 5 units ahead lies between the near and far planes and not on
  // either.
  EXPECT_GT(ndc.z, -1.0F);
  EXPECT_LT(ndc.z, 1.0F);
  // A point to the camera's right lands right of the centre.
  const Vec3 right = multiply_point(cam.projection_matrix() * cam.world_to_camera_matrix(),
                                    ahead + cam.transform().right());
  EXPECT_GT(right.x, 0.0F);
}

TEST_F(RenderTest, AspectFollowsScreenThenTargetUnlessSet) {
  Camera& cam = make_camera("Cam", 0.0F);
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0F);
  EXPECT_EQ(cam.pixel_width(), 800);
  // The target's 512 by 256 has the same aspect of 2 as the 800 by 400 screen, so it is the pixel
  // height of 256 that shows the camera has switched to the texture.
  auto target = std::make_unique<RenderTexture>(512, 256);
  cam.set_target_texture(target.get());
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0F);
  EXPECT_EQ(cam.pixel_height(), 256);
  cam.set_aspect(1.5F);
  EXPECT_FLOAT_EQ(cam.aspect(), 1.5F);
  cam.reset_aspect();
  // Destroys the texture while the camera still refers to it. The camera must then report no
  // target and measure the screen again, not keep a dangling pointer.
  target.reset();
  EXPECT_EQ(cam.target_texture(), nullptr);
  EXPECT_EQ(cam.pixel_width(), 800);
}

TEST_F(RenderTest, MatrixOverridesHoldUntilReset) {
  Camera& cam = make_camera("Cam", 0.0F, Vec3{0.0F, 10.0F, 0.0F});
  const Mat4 view = cam.world_to_camera_matrix();
  const Mat4 proj = cam.projection_matrix();
  // A flip of y, which neither a moved camera nor a changed field of view could produce, so an
  // override can't be mistaken for a computed matrix.
  const Mat4 mirror = glm::scale(Mat4{1.0F}, Vec3{1.0F, -1.0F, 1.0F});
  cam.set_world_to_camera_matrix(view * mirror);
  cam.set_projection_matrix(mirror);
  // Changes both inputs the matrices are normally computed from; while the overrides hold, neither
  // change may show.
  cam.transform().set_position(Vec3{5.0F});
  cam.set_field_of_view(30.0F);
  EXPECT_EQ(cam.world_to_camera_matrix(), view * mirror);
  EXPECT_EQ(cam.projection_matrix(), mirror);

  cam.reset_world_to_camera_matrix();
  cam.reset_projection_matrix();
  // After the reset the matrices come from the current state, not from what was cached before the
  // override. The camera now stands at (5, 5, 5), so that point maps to the camera's own origin,
  // with z 0.
  EXPECT_NE(cam.world_to_camera_matrix(), view);
  EXPECT_NEAR(multiply_point(cam.world_to_camera_matrix(), Vec3{5.0F}).z, 0.0F, 1e-5F);
  EXPECT_NE(cam.projection_matrix(), proj);
  // 60 degrees is the field of view the camera started with, so the first projection must come
  // back exactly.
  cam.set_field_of_view(60.0F);
  EXPECT_EQ(cam.projection_matrix(), proj);
}

TEST_F(RenderTest, CullingMaskAndLayerDistancesChooseWhoGetsWillRender) {
  // In the sideways rows the box is 40 deep, inside 50 when depth is measured, but its nearest
  // corner is about 59.5 away in a straight line (44.5 across, 39.5 deep), outside 50 when
  // distance is measured. The row behind the camera expects true: these tests of mask and distance
  // do not reject what lies behind.
  struct Case {
    const char* name;
    Vec3 position;
    int layer;
    bool spherical;
    bool expected;
  };
  // The camera looks along +z from the origin; layer 5 is excluded, layer 8 ends at 50 units.
  const Case cases[] = {
      {"near_default", {0.0F, 0.0F, 10.0F}, 0, false, true},
      {"inside_far", {0.0F, 0.0F, 999.0F}, 0, false, true},
      {"beyond_far", {0.0F, 0.0F, 1002.0F}, 0, false, false},
      {"masked_out", {0.0F, 0.0F, 10.0F}, 5, false, false},
      {"layer_inside", {0.0F, 0.0F, 49.0F}, 8, false, true},
      // The box's near face (z 50.3) counts, not its centre.
      {"layer_edge", {0.0F, 0.0F, 50.3F}, 8, false, true},
      {"layer_beyond", {0.0F, 0.0F, 51.0F}, 8, false, false},
      {"planar_sideways", {45.0F, 0.0F, 40.0F}, 8, false, true},
      {"spherical_sideways", {45.0F, 0.0F, 40.0F}, 8, true, false},
      // Spherical distances count the box's nearest point too: its centre lies beyond 50, its face inside.
      {"spherical_edge", {0.0F, 0.0F, 50.3F}, 8, true, true},
      {"behind", {0.0F, 0.0F, -30.0F}, 8, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Events seen;
    GameObject& cam_obj = w.create_object("Cam");
    auto& cam = cam_obj.add_component<Camera>();
    cam.set_culling_mask(kAllLayers & ~(LayerMask{1} << 5U));
    // The zero entries mean no limit of their own: layer 0 keeps 0 here and is still seen at 999
    // units, up to the far clip.
    std::array<float, kLayerCount> limits{};
    limits[8] = 50.0F;
    cam.set_layer_cull_distances(limits);
    cam.set_layer_cull_spherical(c.spherical);
    GameObject& o = w.create_object("Thing");
    o.transform().set_position(c.position);
    o.set_layer(c.layer);
    o.add_component<MeshFilter>(std::make_shared<Mesh>(MeshKind::box));
    // Has no material, which must not stop the renderer from counting as visible.
    o.add_component<MeshRenderer>();
    o.add_component<HookRecorder>(seen);
    w.step_frame(0.02F);
    // The recorder sits on the object and not on the camera, so a non-empty list can only come
    // from the will-render hook. Visibility is checked beside it because both must follow the same
    // culling decision.
    EXPECT_EQ(!seen.empty(), c.expected);
    EXPECT_EQ(o.get_component<MeshRenderer>()->is_visible(), c.expected);
  }
}

TEST_F(RenderTest, TheQualityScaleShortensEveryLayersDistanceAndTheFarOne) {
  // Worked rows: at scale 0.5 layer 8 ends at 25, so a box at 25.3 (near face 24.8) is seen and
  // one at 26 (near face 25.5) is not. The far clip becomes 500, which cuts the box at 501, whose
  // face is at 500.5. At scale 2 the layer reaches 100, so 90 is seen.
  struct Case {
    float scale;
    float z;
    int layer;
    bool expected;
  };
  // Layer 8 ends at 50 units, the rest at the far clip, 1000; the box reaches 0.5 towards the camera.
  const Case cases[] = {{1.0F, 50.3F, 8, true},  {0.5F, 25.3F, 8, true},  {0.5F, 26.0F, 8, false},
                        {1.0F, 999.0F, 0, true}, {0.5F, 499.0F, 0, true}, {0.5F, 501.0F, 0, false},
                        {2.0F, 90.0F, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " at " << c.z << " on " << c.layer);
    World w;
    auto& cam = w.create_object("Cam").add_component<Camera>();
    std::array<float, kLayerCount> limits{};
    limits[8] = 50.0F;
    cam.set_layer_cull_distances(limits);
    // Set after the layer table, and without a particle limit, so that the distance scale is the
    // one thing that varies.
    w.render().set_quality({c.scale, RenderQuality::kNoParticleBudget});
    GameObject& o = w.create_object("Thing");
    o.transform().set_position({0.0F, 0.0F, c.z});
    o.set_layer(c.layer);
    o.add_component<MeshFilter>(std::make_shared<Mesh>(MeshKind::box));
    const auto& r = o.add_component<MeshRenderer>();
    // Asks the camera directly, with no frame stepped, so the scale must apply at the moment of
    // the question.
    EXPECT_EQ(cam.sees(c.layer, r.bounds()), c.expected);
    // The camera's own table stays as it was set.
    EXPECT_EQ(cam.layer_cull_distances()[8], 50.0F);
  }
}

TEST_F(RenderTest, DisabledRendererOrInactiveObjectGetsNoWillRender) {
  make_camera("Cam", 0.0F);
  GameObject& a = make_shown("A", Vec3{0.0F, 0.0F, 5.0F});
  GameObject& b = make_shown("B", Vec3{0.0F, 0.0F, 5.0F});
  a.add_component<HookRecorder>(events);
  b.add_component<HookRecorder>(events);
  // Both objects stand in the same place, so the disabled renderer is the one reason for A to be
  // missing.
  a.get_component<MeshRenderer>()->set_enabled(false);
  world.step_frame(0.02F);
  EXPECT_EQ(events, (Events{"will B@Cam", "draw Cam"}));
  EXPECT_FALSE(a.get_component<MeshRenderer>()->is_visible());

  events.clear();
  // Swaps the roles and the cause: B's renderer stays enabled but its object is inactive, while A
  // comes back once its renderer is enabled again.
  b.set_active(false);
  a.get_component<MeshRenderer>()->set_enabled(true);
  world.step_frame(0.02F);
  EXPECT_EQ(events, (Events{"will A@Cam", "draw Cam"}));
  ASSERT_EQ(backend.last_view.renderers.size(), 1U);
  EXPECT_EQ(backend.last_view.renderers[0].renderer, a.get_component<MeshRenderer>());
  EXPECT_EQ(backend.last_view.renderers[0].mesh->kind(), MeshKind::box);
}

TEST_F(RenderTest, CamerasDrawInDepthOrderWithHooksAroundEach) {
  // Created in the opposite order to their depths, so drawing by creation order would fail the
  // test.
  Camera& front = make_camera("Front", 1.0F);
  Camera& back = make_camera("Back", -1.0F);
  front.game_object().add_component<HookRecorder>(events);
  back.game_object().add_component<HookRecorder>(events);
  make_shown("Box", Vec3{0.0F, 0.0F, 5.0F}).add_component<HookRecorder>(events);
  // Has the lowest depth, so it would come first if disabled cameras were not left out of both the
  // drawing and the camera list.
  Camera& off = make_camera("Off", -5.0F);
  off.set_enabled(false);

  world.step_frame(0.02F);
  // For one camera the order is pre, will-render of the objects it sees, draw, post, and the whole
  // sequence ends before the next camera starts.
  EXPECT_EQ(events, (Events{"pre Back@Back", "will Box@Back", "draw Back", "post Back@Back", "pre Front@Front",
                            "will Box@Front", "draw Front", "post Front@Front"}));
  EXPECT_EQ(world.render().all_cameras(), (std::vector<Camera*>{&back, &front}));
}

// Under a screen the UI hides whole (a splash), the screen's cameras run their hooks but are not
// drawn; a camera drawing into a texture still is. Only a plain, opaque, whole image hides it.
TEST_F(RenderTest, AScreenTheUiHidesWholeIsNotDrawnButItsHooksAndTexturesAre) {
  Camera& screen = make_camera("Screen", 0.0F);
  screen.game_object().add_component<HookRecorder>(events);
  // The lower depth puts this camera's draw first in both expected lists. It has no recorder, so
  // it adds just its draw line.
  Camera& into_texture = make_camera("Texture", -1.0F);
  const auto target = std::make_unique<RenderTexture>(64, 64);
  into_texture.set_target_texture(target.get());
  GameObject& canvas = world.create_object("Canvas");
  canvas.add_component<Canvas>();
  GameObject& cover = world.create_object("Cover", &canvas.transform());
  // An untouched image is opaque and spans the canvas, so the first frame is already covered.
  Image& image = cover.add_component<Image>();
  RectTransform& rect = cover.add_component<RectTransform>();
  const Events hidden{"draw Texture", "pre Screen@Screen", "post Screen@Screen"};
  const Events shown{"draw Texture", "pre Screen@Screen", "draw Screen", "post Screen@Screen"};
  // Clears the list first and returns a copy, so a result holds one frame's events and later
  // frames don't alter it.
  const auto frame = [&] {
    events.clear();
    world.step_frame(0.02F);
    return events;
  };
  EXPECT_EQ(frame(), hidden);
  EXPECT_TRUE(world.ui().screen_covered());

  // The rows share one scene and run in order, so an undo must leave the cover whole again; the
  // loop checks that before the next row starts. The rectangle's sizes are in canvas units, not
  // the backend's 800 by 400 pixels, and being one unit short of 1280 is enough to show the
  // screen.
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
  };
  const std::vector<Case> cases = {
      {"see-through", [&] { image.color.w = 0.99F; }, [&] { image.color.w = 1.0F; }},
      {"a picture", [&] { image.texture = Texture::create(1, 1, {0, 0, 0, 255}); }, [&] { image.texture = nullptr; }},
      {"half filled",
       [&] {
         // The undo leaves the radial method in place, so a radial image filled to 1 must count as
         // whole too.
         image.fill_method = FillMethod::radial;
         image.set_fill_amount(0.5F);
       },
       [&] { image.set_fill_amount(1.0F); }},
      {"smaller than the screen", [&] { rect.place(Vec2{0.5F}, Vec2{1279.0F, 720.0F}); }, [&] { rect.place(Vec2{0.5F}, Vec2{1280.0F, 720.0F}); }},
      {"not drawn", [&] { image.drawn = false; }, [&] { image.drawn = true; }},
      {"hidden", [&] { cover.set_active(false); }, [&] { cover.set_active(true); }},
      // A button's tint may lighten it; it goes at the end of the frame, so the next one is shown.
      {"a button", [&] { cover.add_component<Button>(); },
       [&] {
         world.destroy(*cover.get_component<Button>());
         frame();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(frame(), shown);
    c.undo();
    EXPECT_EQ(frame(), hidden) << "hidden again";
  }
}

TEST_F(RenderTest, MainCameraIsFirstEnabledTaggedOne) {
  Camera& plain = make_camera("Plain", 0.0F);
  Camera& first = make_camera("First", 0.0F);
  Camera& second = make_camera("Second", 0.0F);
  // The untagged camera was created before the tagged ones, so taking simply the first camera
  // would fail.
  first.game_object().set_tag("MainCamera");
  second.game_object().set_tag("MainCamera");
  EXPECT_EQ(world.render().main_camera(), &first);
  first.set_enabled(false);
  EXPECT_EQ(world.render().main_camera(), &second);
  second.game_object().set_active(false);
  // No fallback to an untagged camera: with one tagged camera disabled and the other on an
  // inactive object the answer is null, though the plain one is still listed as enabled.
  EXPECT_EQ(world.render().main_camera(), nullptr);
  EXPECT_EQ(world.render().all_cameras(), (std::vector<Camera*>{&plain}));
}

// Draws a second camera from its will-render hook, as a mirror does, and flips culling for it.
class MirrorHook : public Component {
 public:
  MirrorHook(Events& events, Camera& reflection) : events_(events), reflection_(&reflection) {}
  void on_will_render_object(Camera& cam) override {
    events_.push_back("will " + game_object().name() + "@" + cam.game_object().name());
    // Asks for the camera that is already being drawn. This must do nothing, or the hook would
    // call itself without end.
    cam.render();
    reflection_->render();
  }

 private:
  Events& events_;
  Ref<Camera> reflection_;
};

// Changes state held by the render system, not by the camera, so the post hook has to put it back
// before another camera is drawn.
class FlipCulling : public Component {
 public:
  void on_pre_render(Camera& /*cam*/) override { world().render().set_invert_culling(true); }
  void on_post_render(Camera& /*cam*/) override { world().render().set_invert_culling(false); }
};

TEST_F(RenderTest, HookRenderingAnotherCameraIsGuardedAgainstRecursion) {
  make_camera("Main", 0.0F, Vec3{0.0F, 5.0F, 0.0F});
  Camera& reflection = make_camera("Refl", -1.0F, Vec3{0.0F, -5.0F, 0.0F});
  reflection.game_object().add_component<FlipCulling>();
  reflection.game_object().add_component<HookRecorder>(events);
  // Disabled cameras are left out of the frame's own pass, yet a direct call to render still draws
  // them; the first half of the test relies on this.
  reflection.set_enabled(false);
  GameObject& water = make_shown("Water", Vec3{0.0F, 0.0F, 10.0F});
  water.add_component<MirrorHook>(events, reflection);

  world.step_frame(0.02F);
  // The nested draw runs the reflection camera's pre and post hooks but lists no will-render call
  // for the water, so the hook isn't entered again from within itself. Main is drawn after the
  // nested draw has finished and is not inverted.
  EXPECT_EQ(events, (Events{"will Water@Main", "pre Refl@Refl", "draw Refl inverted", "post Refl@Refl", "draw Main"}));
  EXPECT_FALSE(world.render().invert_culling());

  // Enabled, the reflection camera draws on its own first; its will-render hook on the water
  // then draws it again on demand, which is skipped.
  events.clear();
  // With depth -1 the reflection goes first. During that pass both render calls in the water's
  // hook name the camera being drawn, so both are skipped; during Main's pass the reflection is
  // drawn a second time.
  reflection.set_enabled(true);
  world.step_frame(0.02F);
  EXPECT_EQ(events, (Events{"pre Refl@Refl", "will Water@Refl", "draw Refl inverted", "post Refl@Refl",
                            "will Water@Main", "pre Refl@Refl", "draw Refl inverted", "post Refl@Refl",
                            "draw Main"}));
}

TEST_F(RenderTest, ViewCarriesLightsSkyAndMatrices) {
  Camera& cam = make_camera("Cam", 0.0F, Vec3{0.0F, 1.0F, 0.0F});
  auto& sky = cam.game_object().add_component<Skybox>();
  auto& sun = world.create_object("Sun").add_component<Light>(LightType::directional);
  // A disabled light must be left out of the view, so the list below holds the sun alone.
  world.create_object("Lamp").add_component<Light>(LightType::point).set_enabled(false);
  world.step_frame(0.02F);
  EXPECT_EQ(backend.last_view.skybox, &sky);
  EXPECT_EQ(backend.last_view.lights, (std::vector<const Light*>{&sun}));
  EXPECT_EQ(backend.last_view.world_to_camera, cam.world_to_camera_matrix());
  EXPECT_EQ(backend.last_view.pixel_width, 800);

  // The view's sky comes from the component on the camera's own object and turns null when that
  // component is disabled.
  sky.set_enabled(false);
  world.step_frame(0.02F);
  EXPECT_EQ(backend.last_view.skybox, nullptr);
}

TEST(RenderMeshRenderer, WorldBoundsFollowTransformAndMesh) {
  World w;
  GameObject& o = w.create_object("Pillar");
  auto& filter = o.add_component<MeshFilter>(std::make_shared<Mesh>(MeshKind::cylinder));
  auto& r = o.add_component<MeshRenderer>();
  o.transform().set_position(Vec3{1.0F, 2.0F, 3.0F});
  o.transform().set_local_scale(Vec3{2.0F});
  // The unrotated half sizes, 0.5, 1 and 0.5, double with the scale to 1, 2 and 1; a quarter turn
  // about z then swaps x and y.
  o.transform().set_rotation(euler(0.0F, 0.0F, 90.0F));
  const Bounds b = r.bounds();
  EXPECT_NEAR(b.center.x, 1.0F, 1e-5F);
  EXPECT_NEAR(b.extents.x, 2.0F, 1e-5F);  // the cylinder's height of 2, scaled, now lies along x
  EXPECT_NEAR(b.extents.y, 1.0F, 1e-5F);
  EXPECT_NEAR(b.extents.z, 1.0F, 1e-5F);

  MeshData triangle;
  triangle.positions = {{0.0F, 0.0F, 0.0F}, {4.0F, 1.0F, 0.0F}, {0.0F, 1.0F, 2.0F}};
  triangle.indices = {0, 1, 2};
  // Replaces the mesh after the renderer exists, so the bounds must be taken from the filter's
  // current mesh. The far corner (4, 1, 2) scales to (8, 2, 4) and moves by (1, 2, 3) to (9, 4,
  // 7).
  filter.set_mesh(std::make_shared<Mesh>(std::move(triangle)));
  o.transform().set_rotation(identity_quat());
  EXPECT_EQ(r.bounds().min(), Vec3(1.0F, 2.0F, 3.0F));
  EXPECT_EQ(r.bounds().max(), Vec3(9.0F, 4.0F, 7.0F));
}

TEST(RenderMaterial, PropertiesByKindWithFallbacks) {
  Material m("Water/Mirror");
  m.set_float("_Alpha", 0.7F);
  // The same name as the float above: values are kept apart by kind, so neither write disturbs the
  // other. The later float write replaces 0.7 with 0.8.
  m.set_color("_Alpha", Vec4{1.0F, 0.0F, 0.0F, 1.0F});
  m.set_vector("_Wave", Vec4{1.0F, 2.0F, 3.0F, 4.0F});
  const Mat4 proj = glm::scale(Mat4{1.0F}, Vec3{0.5F});
  m.set_matrix("_ProjMatrix", proj);
  m.set_float("_Alpha", 0.8F);

  EXPECT_FLOAT_EQ(m.get_float("_Alpha"), 0.8F);
  EXPECT_EQ(m.get_color("_Alpha"), Vec4(1.0F, 0.0F, 0.0F, 1.0F));
  EXPECT_EQ(m.get_vector("_Wave"), Vec4(1.0F, 2.0F, 3.0F, 4.0F));
  EXPECT_EQ(m.get_matrix("_ProjMatrix"), proj);
  EXPECT_FLOAT_EQ(m.get_float("_Missing", 2.5F), 2.5F);
  EXPECT_TRUE(m.has_property("_ProjMatrix"));
  EXPECT_FALSE(m.has_property("_Missing"));
  // No colour was set under the main colour, so it reads as opaque white, unaffected by the red
  // stored above.
  EXPECT_EQ(m.color(), Vec4(1.0F));

  m.set_main_texture_offset(Vec2{0.0F, -0.01F});
  // Scale and offset belong to the slot and can be set with no texture bound; setting the scale
  // leaves the offset at zero.
  m.set_texture_scale("_BumpMap", Vec2{2.0F});
  EXPECT_EQ(m.main_texture_offset(), Vec2(0.0F, -0.01F));
  EXPECT_EQ(m.texture_scale("_BumpMap"), Vec2(2.0F));
  EXPECT_EQ(m.texture_offset("_BumpMap"), Vec2(0.0F));
  EXPECT_EQ(m.main_texture(), nullptr);
}

TEST(RenderMaterial, TexturesImagesAndRenderTargets) {
  Material m;
  const TextureRef image = Texture::create(1, 1, {1, 2, 3, 4});
  ASSERT_NE(image, nullptr);
  m.set_main_texture(image);
  m.set_main_texture_offset(Vec2{0.5F});
  EXPECT_EQ(m.main_texture(), image);

  auto target = std::make_unique<RenderTexture>(512, 512, 16);
  // A slot holds either an image or a render target, so binding the target makes the image getter
  // return null.
  m.set_texture(Material::kMainTexture, target.get());
  EXPECT_EQ(m.main_texture(), nullptr);
  EXPECT_EQ(m.get_render_texture(Material::kMainTexture), target.get());
  EXPECT_EQ(m.main_texture_offset(), Vec2(0.5F));  // binding keeps the slot's offset
  // The material doesn't own the target, so destroying it must empty the slot and not leave a
  // dangling pointer.
  target.reset();
  EXPECT_EQ(m.get_render_texture(Material::kMainTexture), nullptr);
}

TEST(RenderMaterial, RendererInstanceIsPrivateButShaderIsShared) {
  World w;
  auto shared = std::make_shared<Material>("Water");
  auto& a = w.create_object("A").add_component<MeshRenderer>(shared);
  auto& b = w.create_object("B").add_component<MeshRenderer>(shared);

  // The first call copies the shared material for this renderer and makes the copy its shared one
  // too, so writes through it reach neither the original nor B.
  Material& own = a.material();
  own.set_float("_Alpha", 0.2F);
  EXPECT_EQ(&a.material(), &own);  // made once
  EXPECT_EQ(a.shared_material().get(), &own);
  EXPECT_FALSE(shared->has_property("_Alpha"));
  EXPECT_EQ(b.shared_material(), shared);

  // The copy still uses the original's shader object, so a limit set through one material is seen
  // through the other.
  own.shader().set_maximum_lod(250);
  EXPECT_EQ(shared->shader().maximum_lod(), 250);

  // Even with no material assigned, asking for one gives a usable material with the standard
  // shader, not null.
  b.set_shared_material(nullptr);
  EXPECT_EQ(b.material().shader().name(), "Standard");
}

TEST_F(RenderTest, ParticlesOnALayerTheCameraCullsAreNotDrawn) {
  Camera& cam = make_camera("Cam", 0.0F);
  cam.set_culling_mask(kAllLayers & ~(LayerMask{1} << 7U));
  GameObject& shown = world.create_object("Shown");
  auto& seen = shown.add_component<ParticleSystem>();
  GameObject& hidden = world.create_object("Hidden");
  // Layer 7 is the bit cleared from the mask above, while the other system stays on the default
  // layer. The list must hold that one system, though no particle has been emitted by the test.
  hidden.set_layer(7);
  hidden.add_component<ParticleSystem>();
  world.step_frame(0.02F);
  EXPECT_EQ(backend.last_view.particles, (std::vector<const ParticleSystem*>{&seen}));
}

}  // namespace
}  // namespace engine
