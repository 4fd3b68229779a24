/*
 * Keeps lists of the enabled cameras, mesh renderers, lights and particle systems and turns them
 * into camera draws, once per frame or on demand. A draw runs hooks on both sides of the backend
 * call, and hooks may start further draws, so much of the state here exists to survive that
 * nesting. The culling of each drawn camera is recorded, which lets visibility questions be
 * answered later without culling every renderer up front. The view handed to the backend is one
 * shared buffer, filled and consumed with no hook in between.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/skybox.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Adding an item twice leaves one entry at its first position, so the list keeps the order of
// registration.
template <class T>
void add_to(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void remove_from(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world) {}
RenderSystem::~RenderSystem() = default;

// Null selects the built-in backend, so `backend_` is never null and its callers need no check.
void RenderSystem::set_backend(RenderBackend* backend) { backend_ = backend != nullptr ? backend : &null_backend_; }

void RenderSystem::add_camera(Camera& c) { add_to(cameras_, c); }
void RenderSystem::remove_camera(Camera& c) { remove_from(cameras_, c); }
void RenderSystem::add_renderer(MeshRenderer& r) { add_to(renderers_, r); }
void RenderSystem::remove_renderer(MeshRenderer& r) { remove_from(renderers_, r); }
void RenderSystem::add_light(Light& l) { add_to(lights_, l); }
void RenderSystem::remove_light(Light& l) { remove_from(lights_, l); }
void RenderSystem::add_particles(ParticleSystem& p) { add_to(particles_, p); }
void RenderSystem::remove_particles(ParticleSystem& p) { remove_from(particles_, p); }

Camera* RenderSystem::main_camera() const {
  for (Camera* c : cameras_) {
    if (c->game_object().compare_tag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> RenderSystem::all_cameras() const {
  std::vector<Camera*> out = cameras_;
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return out;
}

void RenderSystem::render_frame() {
  // Hooks may enable or disable cameras; this frame draws the ones enabled when it began.
  frame_cameras_.clear();
  for (Camera* c : cameras_) frame_cameras_.emplace_back(c);
  std::stable_sort(frame_cameras_.begin(), frame_cameras_.end(),
                   [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth() < b->depth(); });
  // Swapping keeps the finished frame's cullings for was_drawn and reuses the older buffer for
  // this frame.
  drawn_before_.swap(drawn_now_);
  drawn_now_.clear();
  rendering_frame_ = true;
  for (const Ref<Camera>& ref : frame_cameras_) {
    Camera* c = ref.get();
    // An earlier camera's hooks may have destroyed or disabled this one since the list was made.
    if (c != nullptr && c->is_active_and_enabled()) render_camera(*c);
  }
  rendering_frame_ = false;
  ++frames_rendered_;
}

void RenderSystem::render_camera(Camera& camera) {
  if (camera.rendering_) return;
  camera.rendering_ = true;
  run_camera_hooks(camera, Hook::pre_render, &Component::on_pre_render);
  run_will_render(camera);
  // Recorded even when nothing is drawn, so was_drawn also works headless. It is taken after the
  // hooks above, so their changes to the camera count. The reference lasts only until `drawn_now_`
  // grows, so no hook may run before build_view has used it.
  const CullingTest& culling = drawn_now_.emplace_back(camera);
  if (backend_->draws() && !(screen_hidden_ && camera.target_texture() == nullptr)) {
    build_view(camera, culling);
    backend_->draw_camera(camera, view_);
  }
  run_camera_hooks(camera, Hook::post_render, &Component::on_post_render);
  camera.rendering_ = false;
}

void RenderSystem::run_camera_hooks(Camera& camera, Hook hook, void (Component::*fn)(Camera&)) {
  const GameObject* owner = &camera.game_object();
  world_.for_each_hooked(hook, [&](Component& c) {
    if (&c.game_object() == owner) (c.*fn)(camera);
  });
}

namespace {

// One visible renderer is enough: the hook then goes to the whole object.
bool shows(const GameObject& object, const CullingTest& culling) {
  for (const auto& c : object.components()) {
    const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
    if (r != nullptr && r->is_active_and_enabled() && culling.passes(object.layer(), r->bounds())) return true;
  }
  return false;
}

}  // namespace

void RenderSystem::run_will_render(Camera& camera) {
  if (world_.hooked(Hook::will_render_object).empty()) return;
  // Only the hooked objects are culled; who gets the hook is settled before the first one runs.
  const CullingTest culling(camera);
  // Each nesting level fills its own list: the outer draw uses list 0, and a camera drawn from one
  // of its hooks finds depth 1 and uses list 1. That may move the outer vector's elements; the
  // running loop's iterators stay valid because a moved vector keeps its buffer, but `chosen` must
  // not be touched once a hook has run.
  if (will_render_depth_ == will_render_lists_.size()) will_render_lists_.emplace_back();
  std::vector<Component*>& chosen = will_render_lists_[will_render_depth_];
  chosen.clear();
  world_.for_each_hooked(Hook::will_render_object, [&](Component& c) {
    if (shows(c.game_object(), culling)) chosen.push_back(&c);
  });
  ++will_render_depth_;
  for (Component* c : chosen) {
    const GameObject* object = &c->game_object();
    // An earlier hook may have switched it off meanwhile.
    if (!c->is_active_and_enabled()) continue;
    // Compares objects, not components, so a nested draw also skips the sibling components of an
    // object whose hook is running.
    if (std::find(inside_will_render_.begin(), inside_will_render_.end(), object) != inside_will_render_.end()) continue;
    inside_will_render_.push_back(object);
    c->on_will_render_object(camera);
    inside_will_render_.pop_back();
  }
  --will_render_depth_;
}

void RenderSystem::collect_visible(const CullingTest& culling, std::vector<VisibleRenderer>& out) const {
  out.clear();
  for (MeshRenderer* r : renderers_) {
    const int layer = r->game_object().layer();
    if (!culling.passes(layer, r->bounds())) continue;
    out.push_back({r, r->mesh(), r->shared_material().get(), r->world_matrix(), layer});
  }
}

std::vector<VisibleRenderer> RenderSystem::visible_renderers(const Camera& camera) const {
  std::vector<VisibleRenderer> out;
  collect_visible(CullingTest(camera), out);
  return out;
}

bool RenderSystem::was_drawn(const MeshRenderer& renderer) const {
  if (!renderer.is_active_and_enabled()) return false;
  const int layer = renderer.game_object().layer();
  auto passes = [&](const CullingTest& culling) { return culling.passes(layer, renderer.bounds()); };
  if (std::any_of(drawn_now_.begin(), drawn_now_.end(), passes)) return true;
  // Mid-frame, `drawn_now_` lacks the cameras still to come, so the previous frame stands in for
  // them. Between frames it is complete and the older list would be out of date.
  return rendering_frame_ && std::any_of(drawn_before_.begin(), drawn_before_.end(), passes);
}

void RenderSystem::build_view(const Camera& camera, const CullingTest& culling) {
  view_.world_to_camera = camera.world_to_camera_matrix();
  view_.projection = camera.projection_matrix();
  view_.culling = camera.culling_matrix();
  view_.pixel_width = camera.pixel_width();
  view_.pixel_height = camera.pixel_height();
  view_.invert_culling = invert_culling_;
  const Skybox* sky = camera.game_object().get_component<Skybox>();
  view_.skybox = sky != nullptr && sky->is_active_and_enabled() ? sky : nullptr;
  collect_visible(culling, view_.renderers);
  view_.particles.clear();
  for (const ParticleSystem* p : particles_) {
    // Particle systems are tested by layer alone, not by bounds, and lights are not culled at all.
    if (p->is_alive() && culling.includes(p->game_object().layer())) view_.particles.push_back(p);
  }
  view_.lights.assign(lights_.begin(), lights_.end());
}

}  // namespace engine
