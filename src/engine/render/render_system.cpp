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

template <class T>
void add_to(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void remove_from(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world), gui_(world.log()) {}
RenderSystem::~RenderSystem() = default;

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
  std::vector<Ref<Camera>> order;
  for (Camera* c : all_cameras()) order.emplace_back(c);
  for (const Ref<Camera>& ref : order) {
    Camera* c = ref.get();
    if (c != nullptr && c->is_active_and_enabled()) render_camera(*c);
  }
  ++frames_rendered_;
}

void RenderSystem::render_camera(Camera& camera) {
  if (camera.rendering_) return;
  camera.rendering_ = true;
  run_camera_hooks(camera, Hook::pre_render, &Component::on_pre_render);
  run_will_render(camera);
  const RenderView view = build_view(camera);
  for (const VisibleRenderer& v : view.renderers) v.renderer->seen_frame_ = frames_rendered_ + 1;
  backend_->draw_camera(camera, view);
  run_camera_hooks(camera, Hook::post_render, &Component::on_post_render);
  camera.rendering_ = false;
}

void RenderSystem::run_camera_hooks(Camera& camera, Hook hook, void (Component::*fn)(Camera&)) {
  const GameObject* owner = &camera.game_object();
  world_.for_each_hooked(hook, [&](Component& c) {
    if (&c.game_object() == owner) (c.*fn)(camera);
  });
}

void RenderSystem::run_will_render(Camera& camera) {
  if (world_.hooked(Hook::will_render_object).empty()) return;
  std::vector<const GameObject*> seen;
  for (const VisibleRenderer& v : visible_renderers(camera)) seen.push_back(&v.renderer->game_object());
  std::sort(seen.begin(), seen.end());
  world_.for_each_hooked(Hook::will_render_object, [&](Component& c) {
    const GameObject* object = &c.game_object();
    if (!std::binary_search(seen.begin(), seen.end(), object)) return;
    if (std::find(inside_will_render_.begin(), inside_will_render_.end(), object) != inside_will_render_.end()) return;
    inside_will_render_.push_back(object);
    c.on_will_render_object(camera);
    inside_will_render_.pop_back();
  });
}

std::vector<VisibleRenderer> RenderSystem::visible_renderers(const Camera& camera) const {
  const CullingTest culling(camera);
  std::vector<VisibleRenderer> out;
  for (MeshRenderer* r : renderers_) {
    const int layer = r->game_object().layer();
    if (!culling.passes(layer, r->bounds())) continue;
    out.push_back({r, r->mesh(), r->shared_material().get(), r->world_matrix(), layer});
  }
  return out;
}

RenderView RenderSystem::build_view(const Camera& camera) const {
  RenderView view;
  view.world_to_camera = camera.world_to_camera_matrix();
  view.projection = camera.projection_matrix();
  view.pixel_width = camera.pixel_width();
  view.pixel_height = camera.pixel_height();
  view.invert_culling = invert_culling_;
  const Skybox* sky = camera.game_object().get_component<Skybox>();
  view.skybox = sky != nullptr && sky->is_active_and_enabled() ? sky : nullptr;
  view.renderers = visible_renderers(camera);
  const CullingTest culling(camera);
  for (const ParticleSystem* p : particles_) {
    if (p->is_alive() && culling.includes(p->game_object().layer())) view.particles.push_back(p);
  }
  view.lights.assign(lights_.begin(), lights_.end());
  return view;
}

void RenderSystem::gui_frame() {
  const ScreenSize screen = screen_size();
  gui_.begin_frame(GuiRect{0.0F, 0.0F, static_cast<float>(screen.width), static_cast<float>(screen.height)});
  world_.for_each_hooked(Hook::gui, [](Component& c) { c.on_gui(); });
  gui_.end_frame();
}

}  // namespace engine
