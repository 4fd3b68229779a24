/*
 * Draws the views of cameras into an off-screen screen target or a render texture, then copies the
 * screen target to the window. begin_frame has to run first, because it makes the screen target
 * that draw_camera, present and read_screen use. For one camera the visible meshes are culled,
 * turned into items, sorted into opaque and blended lists and uploaded as one instance buffer;
 * neighbouring items that look alike become one instanced draw. bound_framebuffer_ and
 * current_program_ remember what is bound, to avoid sampling the texture being drawn into and to
 * skip repeated program setup.
 */
#include "engine/backend/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "engine/backend/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/skybox.h"
#include "engine/core/transform.h"

namespace engine::backend {
namespace {

// Ascending, and in the same order as the programs in water_: water_variant uses an index found
// here to pick the program.
constexpr std::array kWaterLods{100, 150, 200, 250};
// Unit 0 belongs to the main texture; bind_material hands out the units from here on to other
// samplers.
constexpr GLint kFirstExtraUnit = 1;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

/// Frustum planes (a, b, c, d with the inside where a x + b y + c z + d >= 0) of a clip matrix.
std::array<Vec4, 6> frustum_planes(const Mat4& clip) {
  // A point is inside when each of its clip x, y and z lies between -w and w. For the left side, x
  // >= -w becomes dot(r3 + r0, point) >= 0. The planes are not normalized, which is enough for
  // in_frustum, as it looks only at the sign.
  const Vec4 r0 = row(clip, 0);
  const Vec4 r1 = row(clip, 1);
  const Vec4 r2 = row(clip, 2);
  const Vec4 r3 = row(clip, 3);
  return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool in_frustum(const std::array<Vec4, 6>& planes, const Bounds& b) {
  for (const Vec4& p : planes) {
    const Vec3 n{p};
    // The box's half-size measured along the plane normal, so the test uses the corner farthest
    // inside. For plane (1, 0, 0, 1), a box centred at x = -2 with extent 0.5 gives -2 + 1 + 0.5 =
    // -0.5 and is culled; with extent 1.5 it gives 0.5 and stays. A box outside near a frustum
    // corner may still pass, which costs a draw but loses nothing.
    const float reach = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w + reach < 0.0F) return false;
  }
  return true;
}

// Values for float properties the material does not set, so that an unset _Alpha means opaque
// rather than invisible.
float default_float(std::string_view name) {
  if (name == "_Alpha") return 1.0F;
  if (name == "_ReflectionIntensity") return 0.5F;
  return 0.0F;
}

// The first active directional light in list order wins. Null makes camera_state fall back to a
// black light pointing down.
const Light* main_light(const std::vector<const Light*>& lights) {
  for (const Light* l : lights) {
    if (l->type() == LightType::directional && l->is_active_and_enabled()) return l;
  }
  return nullptr;
}

}  // namespace

GlRenderer::GlRenderer(Log& log, SizeSource screen) : log_(log), screen_(std::move(screen)) {}

std::unique_ptr<GlRenderer> GlRenderer::create(Log& log, SizeSource screen) {
  std::unique_ptr<GlRenderer> r(new GlRenderer(log, std::move(screen)));
  // Programs come first: when one fails, nothing else is created and the caller gets null.
  if (!r->build_programs()) return nullptr;
  const std::uint8_t white[4] = {255, 255, 255, 255};
  r->white_ = std::make_unique<GpuTexture>(white);
  glGenBuffers(1, &r->instance_buffer_);
  glGenBuffers(1, &r->particle_buffer_);
  glGenVertexArrays(1, &r->empty_vao_);
  // Needs particle_buffer_ to exist, because the vertex array records the buffer bound while its
  // attributes are set.
  r->setup_particle_vao();
  return r;
}

GlRenderer::~GlRenderer() {
  // The context has to be current still, here and when the members holding GL objects are
  // destroyed.
  glDeleteBuffers(1, &instance_buffer_);
  glDeleteBuffers(1, &particle_buffer_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteVertexArrays(1, &particle_vao_);
}

bool GlRenderer::build_programs() {
  using namespace shaders;
  // All variants are built before the result is checked, so one run logs the errors of each broken
  // one. The mesh variants share one source and differ only in their defines.
  lit_ = GlProgram::build("lit", kMeshVertex, kMeshFragment, "", log_);
  lit_textured_ = GlProgram::build("lit textured", kMeshVertex, kMeshFragment, "#define TEXTURED", log_);
  unlit_ = GlProgram::build("unlit", kMeshVertex, kMeshFragment, "#define UNLIT", log_);
  unlit_textured_ =
      GlProgram::build("unlit textured", kMeshVertex, kMeshFragment, "#define UNLIT\n#define TEXTURED", log_);
  // The order has to match kWaterLods, and the entries with SEE_THROUGH have to stay at 1 and 3,
  // where water_variant reports them as see-through.
  water_[0] = GlProgram::build("water 100", kMeshVertex, kMeshFragment, "#define WATER", log_);
  water_[1] = GlProgram::build("water 150", kMeshVertex, kMeshFragment, "#define WATER\n#define SEE_THROUGH", log_);
  water_[2] = GlProgram::build("water 200", kMeshVertex, kMeshFragment, "#define WATER\n#define REFLECTION", log_);
  water_[3] = GlProgram::build("water 250", kMeshVertex, kMeshFragment,
                               "#define WATER\n#define REFLECTION\n#define SEE_THROUGH", log_);
  sky_ = GlProgram::build("sky", kSkyVertex, kSkyFragment, "", log_);
  particles_ = GlProgram::build("particles", kParticleVertex, kParticleFragment, "", log_);
  return lit_ && lit_textured_ && unlit_ && unlit_textured_ && std::all_of(water_.begin(), water_.end(), [](const auto& p) { return p != nullptr; }) &&
         sky_ && particles_;
}

// ---- Frame ----

void GlRenderer::begin_frame() {
  const ScreenSize size = screen_();
  // A minimized window can report a size of 0, so the target is kept at least one pixel each way.
  const int w = std::max(1, size.width);
  const int h = std::max(1, size.height);
  if (!screen_target_ || screen_target_->width() != w || screen_target_->height() != h) {
    screen_target_ = std::make_unique<GpuTarget>(w, h, 24, false);
  }
  bind_screen();
  // glClear leaves depth alone while depth writes are off, so they are turned on before clearing.
  glDepthMask(GL_TRUE);
  glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  meshes_.collect();
  textures_.collect();
  targets_.collect();
  stats_ = {};
}

void GlRenderer::bind_screen() {
  bound_framebuffer_ = screen_target_->framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, bound_framebuffer_);
  glViewport(0, 0, screen_target_->width(), screen_target_->height());
}

void GlRenderer::present() const {
  const ScreenSize size = screen_();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_target_->framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The target has the size seen in begin_frame while the window size is read anew, so a resize in
  // between stretches the picture for that one frame.
  glBlitFramebuffer(0, 0, screen_target_->width(), screen_target_->height(), 0, 0, size.width, size.height,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Pixels GlRenderer::read_screen() const {
  Pixels out;
  out.width = screen_target_->width();
  out.height = screen_target_->height();
  const auto row_bytes = static_cast<std::size_t>(out.width) * 4;
  std::vector<std::uint8_t> bottom_up(row_bytes * static_cast<std::size_t>(out.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_target_->framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  out.rgba.resize(bottom_up.size());
  for (int y = 0; y < out.height; ++y) {
    // GL returns the bottom row first, while the result starts at the top. With a height of 3,
    // output row 0 is copied from source row 2, row 1 from 1 and row 2 from 0.
    const auto src = bottom_up.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(out.height - 1 - y) * row_bytes);
    std::copy(src, src + static_cast<std::ptrdiff_t>(row_bytes),
              out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row_bytes));
  }
  return out;
}

// ---- One camera ----

GlRenderer::CameraState GlRenderer::camera_state(const RenderView& view) {
  CameraState s;
  s.view_projection = view.projection * view.world_to_camera;
  // The camera sits at the origin of its own space, so mapping that origin back gives its world
  // position.
  s.eye = multiply_point3x4(glm::inverse(view.world_to_camera), Vec3{0.0F});
  s.light_direction = -kUp;
  s.light_color = Vec3{0.0F};
  if (const Light* light = main_light(view.lights)) {
    s.light_direction = glm::normalize(light->transform().forward());
    s.light_color = Vec3{light->color()} * light->intensity();
  }
  return s;
}

void GlRenderer::draw_camera(Camera& camera, const RenderView& view) {
  if (!bind_target(camera, view)) return;
  ++stats_.cameras;
  // Forgetting the program makes use_program send this camera's matrices and light again, even if
  // the last camera ended on the same program.
  current_program_ = nullptr;
  const CameraState state = camera_state(view);
  clear(camera);
  glEnable(GL_DEPTH_TEST);
  // The equal case matters for the sky: it lies at the far plane, exactly at the cleared depth,
  // and would be rejected by GL_LESS.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our triangles wind clockwise on screen seen from the front (world-to-camera mirrors z).
  glFrontFace(view.invert_culling ? GL_CCW : GL_CW);
  std::vector<Item> opaque;
  std::vector<Item> blended;
  // Runs after bind_target, because sampler_texture compares each render texture with the
  // framebuffer now bound.
  collect_items(view, opaque, blended);
  upload_instances(opaque, blended);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  draw_items(opaque, 0, state);
  if (camera.clear_mode() == CameraClear::skybox) draw_sky(view.skybox, view, state);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still hidden by opaque ones but write no depth, so they do not cut away
  // surfaces or particles drawn after them.
  glDepthMask(GL_FALSE);
  draw_items(blended, opaque.size(), state);
  draw_particles(view, state);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  bind_screen();
}

bool GlRenderer::bind_target(Camera& camera, const RenderView& view) {
  RenderTexture* texture = camera.target_texture();
  if (texture == nullptr) {
    bind_screen();
    return true;
  }
  GpuTarget* target = targets_.get(*texture);
  // Without a GPU target the camera is skipped altogether, before it is counted or anything is
  // cleared.
  if (target == nullptr) return false;
  bound_framebuffer_ = target->framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, bound_framebuffer_);
  // A view larger than the texture is cut to the texture's size.
  glViewport(0, 0, std::min(view.pixel_width, target->width()), std::min(view.pixel_height, target->height()));
  return true;
}

void GlRenderer::clear(const Camera& camera) {
  glDepthMask(GL_TRUE);
  switch (camera.clear_mode()) {
    // The sky is drawn after the opaque geometry, only where nothing stands in front of it.
    case CameraClear::skybox: glClear(GL_DEPTH_BUFFER_BIT); return;
    case CameraClear::solid_color: {
      const Vec4 c = camera.background_color();
      glClearColor(c.x, c.y, c.z, c.w);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      return;
    }
    case CameraClear::depth_only: glClear(GL_DEPTH_BUFFER_BIT); return;
    case CameraClear::nothing: return;
  }
}

void GlRenderer::draw_sky(const Skybox* skybox, const RenderView& view, const CameraState& state) {
  const Skybox& sky = skybox != nullptr ? *skybox : default_sky_;
  const Material* m = sky.material().get();
  // A colour set on the sky's material wins over the one the skybox itself holds.
  auto color = [m](std::string_view name, const Vec4& fallback) { return m != nullptr ? m->get_color(name, fallback) : fallback; };
  sky_->use();
  // Recorded because the sky bypasses use_program; otherwise a following blended item with the
  // last opaque program would skip its use() and draw with the sky's.
  current_program_ = sky_.get();
  sky_->set("u_projection", view.projection);
  sky_->set("u_camera_to_world", glm::inverse(view.world_to_camera));
  sky_->set("u_top", color("_TopColor", sky.top_color()));
  sky_->set("u_horizon", color("_HorizonColor", sky.horizon_color()));
  sky_->set("u_bottom", color("_BottomColor", sky.bottom_color()));
  sky_->set("u_sun_direction", state.light_direction);
  sky_->set("u_sun_color", state.light_color * 0.6F);
  // At the far plane, where the depth was cleared: the sky fills what the geometry left.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  // The core profile needs a vertex array bound for a draw, even one that reads no attributes, as
  // with this single triangle.
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.draw_calls;
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

// ---- Looks and batches ----

const GlProgram* GlRenderer::water_variant(int maximum_lod, bool& see_through) const {
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < kWaterLods.size(); ++i) {
    // The last level not above the maximum wins, so a maximum of 180 picks index 1 (150). Below
    // 100 nothing matches and index 0 stays.
    if (kWaterLods[i] <= maximum_lod) chosen = i;
  }
  see_through = chosen == 1 || chosen == 3;
  return water_[chosen].get();
}

GlRenderer::Look GlRenderer::look_of(const Material* material) const {
  Look look;
  look.program = lit_.get();
  look.material = material;
  if (material == nullptr) return look;
  const std::string& shader = material->shader().name();
  // Blending follows from the shader's name or the render queue; either one is enough. See-through
  // water adds to this below.
  look.blend = contains(shader, "Transparent") || contains(shader, "Fade") ||
               material->render_queue() >= Material::kTransparentQueue;
  if (contains(shader, "Water") || contains(shader, "Mirror")) {
    bool see_through = false;
    look.program = water_variant(material->shader().maximum_lod(), see_through);
    look.family = Family::water;
    look.blend = look.blend || see_through;
    // Ties the batch to this one material, since water's own properties are set as uniforms per
    // batch and not per instance.
    look.own = material;
  } else if (contains(shader, "Unlit")) {
    look.family = Family::unlit;
  }
  const Vec2 scale = material->main_texture_scale();
  const Vec2 offset = material->main_texture_offset();
  look.main_st = {scale.x, scale.y, offset.x, offset.y};
  return look;
}

bool GlRenderer::same_batch(const Item& a, const Item& b) {
  // Compares what draw_items sets once per batch. Colour and matrix are missing here because they
  // travel with each instance. Scale counts only for water, which takes it from a uniform.
  return a.mesh == b.mesh && a.look.program == b.look.program && a.look.blend == b.look.blend &&
         a.look.own == b.look.own && a.look.main_texture == b.look.main_texture && a.look.main_st == b.look.main_st &&
         (a.look.family != Family::water || a.object_scale == b.object_scale);
}

void GlRenderer::collect_items(const RenderView& view, std::vector<Item>& opaque,
                               std::vector<Item>& blended) {
  const auto planes = frustum_planes(view.culling);
  for (const VisibleRenderer& v : view.renderers) {
    const GpuMesh* mesh = meshes_.get(v.mesh);
    if (mesh == nullptr) continue;
    const Bounds bounds = v.renderer->bounds();
    if (!in_frustum(planes, bounds)) continue;
    Item item{mesh, look_of(v.material), {v.local_to_world, Vec4{1.0F}}, Vec3{1.0F}, 0.0F};
    if (v.material != nullptr) {
      item.instance.color = v.material->color();
      item.look.main_texture = sampler_texture(*v.material, Material::kMainTexture);
    }
    // look_of could not know whether a main texture resolves, so the final lit or unlit program is
    // chosen only now. A texture that resolves to 0 leads to the untextured one.
    if (item.look.family != Family::water) item.look.program = plain_or_textured(item.look);
    if (item.look.family == Family::water) item.object_scale = v.renderer->transform().lossy_scale();
    // The camera looks along -z, so the sign is flipped: a centre at z = -12 gets depth 12, and
    // larger means farther.
    item.depth = -multiply_point3x4(view.world_to_camera, bounds.center).z;
    (item.look.blend ? blended : opaque).push_back(item);
  }
  // Near to far within a batch, so nearer instances hide what lies behind them before it is shaded.
  auto key = [](const Item& i) {
    return std::make_tuple(i.look.program, i.look.own, i.look.main_texture, i.mesh, i.look.main_st.x,
                           i.look.main_st.y, i.look.main_st.z, i.look.main_st.w, i.depth);
  };
  // Batch fields come before depth in the key, so items that can share a draw end up side by side;
  // draw_items merges only neighbours.
  std::stable_sort(opaque.begin(), opaque.end(), [&](const Item& a, const Item& b) { return key(a) < key(b); });
  // Far to near, so nearer see-through surfaces blend over farther ones.
  std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

const GlProgram* GlRenderer::plain_or_textured(const Look& look) const {
  const bool textured = look.main_texture != 0;
  if (look.family == Family::unlit) return textured ? unlit_textured_.get() : unlit_.get();
  return textured ? lit_textured_.get() : lit_.get();
}

void GlRenderer::upload_instances(const std::vector<Item>& opaque, const std::vector<Item>& blended) {
  instance_scratch_.clear();
  // Opaque first, then blended, in sorted order: draw_items finds an instance by its position in
  // these lists. Neither list may be reordered after this.
  for (const Item& i : opaque) instance_scratch_.push_back(i.instance);
  for (const Item& i : blended) instance_scratch_.push_back(i.instance);
  if (instance_scratch_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_scratch_.size() * sizeof(InstanceData)),
               instance_scratch_.data(), GL_STREAM_DRAW);
  ++stats_.instance_uploads;
}

void GlRenderer::draw_items(const std::vector<Item>& items, std::size_t base, const CameraState& state) {
  std::size_t first = 0;
  while (first < items.size()) {
    std::size_t end = first + 1;
    while (end < items.size() && same_batch(items[first], items[end])) ++end;
    // The run from first to end shares one draw, set up from its first item. Items A A B A take
    // three draws, of 2, 1 and 1 instances.
    const Item& lead = items[first];
    use_program(*lead.look.program, state);
    bind_material(*lead.look.program, lead.look);
    lead.look.program->set("u_object_scale", lead.object_scale);
    // base skips the instances of the lists before this one. With 5 opaque items, a blended batch
    // starting at item 1 reads from instance 6.
    lead.mesh->draw_instances(instance_buffer_, (base + first) * sizeof(InstanceData), static_cast<int>(end - first));
    ++stats_.draw_calls;
    stats_.instances += static_cast<int>(end - first);
    first = end;
  }
}

void GlRenderer::use_program(const GlProgram& program, const CameraState& state) {
  // The values below are the same for a whole camera, so they are sent only when the program
  // changes. draw_camera clears current_program_ to force them out anew.
  if (current_program_ == &program) return;
  current_program_ = &program;
  program.use();
  program.set("u_view_projection", state.view_projection);
  program.set("u_eye", state.eye);
  program.set("u_light_direction", state.light_direction);
  program.set("u_light_color", state.light_color);
  program.set("u_ambient", settings_.ambient);
  program.set("u_fog_color", settings_.fog_color);
  program.set("u_fog_range", Vec2{settings_.fog_start, settings_.fog_end});
  program.set("u_fog_on", settings_.fog ? 1.0F : 0.0F);
}

GLuint GlRenderer::sampler_texture(const Material& material, std::string_view name) {
  const TextureProperty* slot = material.texture_property(name);
  if (slot == nullptr) return 0;
  // An image takes precedence over a render texture in the same slot. 0 means no texture, which
  // bind_material replaces with white.
  if (slot->image) return textures_.get(slot->image);
  RenderTexture* rt = slot->render_texture.get();
  if (rt == nullptr) return 0;
  GpuTarget* target = targets_.get(*rt);
  if (target == nullptr) return 0;
  // Sampling the texture being drawn into is undefined; the surface shows no texture instead.
  return bound_framebuffer_ == target->framebuffer() ? 0 : target->color();
}

void GlRenderer::bind_material(const GlProgram& program, const Look& look) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, look.main_texture != 0 ? look.main_texture : white_->id());
  program.set("_MainTex", 0);
  program.set("u_main_st", look.main_st);
  const Material* m = look.material;
  GLint unit = kFirstExtraUnit;
  // Material properties are the uniforms starting with an underscore. The types handled below are
  // written even without a material, because a program keeps the values of its previous batch.
  for (const auto& [name, type] : program.uniform_types()) {
    if (name.empty() || name.front() != '_' || name == Material::kMainTexture) continue;
    switch (type) {
      case GL_FLOAT: program.set(name, m != nullptr ? m->get_float(name, default_float(name)) : default_float(name)); break;
      case GL_FLOAT_VEC4: {
        // A colour of that name wins, then a vector, then zero.
        const Vec4 fallback = m != nullptr ? m->get_vector(name, Vec4{0.0F}) : Vec4{0.0F};
        program.set(name, m != nullptr ? m->get_color(name, fallback) : fallback);
        break;
      }
      case GL_FLOAT_MAT4: program.set(name, m != nullptr ? m->get_matrix(name) : Mat4{1.0F}); break;
      case GL_SAMPLER_2D: {
        const GLuint id = m != nullptr ? sampler_texture(*m, name) : 0;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, id != 0 ? id : white_->id());
        // The sampler gets the unit its texture was just bound to, then the counter moves on: the
        // first extra sampler uses unit 1, the next unit 2.
        program.set(name, unit++);
        break;
      }
      default: break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

// ---- Particles ----

struct ParticleInstance {
  // One record per particle, read straight from the buffer by the GPU; a changed or added field
  // needs the attribute table in setup_particle_vao changed with it.
  Vec3 center;
  float size;
  Vec4 color;
};

void GlRenderer::setup_particle_vao() {
  glGenVertexArrays(1, &particle_vao_);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
  const std::array<std::pair<GLint, std::size_t>, 3> attributes{{{3, offsetof(ParticleInstance, center)},
                                                                 {1, offsetof(ParticleInstance, size)},
                                                                 {4, offsetof(ParticleInstance, color)}}};
  for (GLuint i = 0; i < attributes.size(); ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attributes[i].first, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(attributes[i].second));  // NOLINT(performance-no-int-to-ptr)
    // Advances once per particle, not per vertex, so the four corners of a quad read the same
    // record.
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
}

void GlRenderer::draw_particles(const RenderView& view, const CameraState& state) {
  std::vector<ParticleInstance> all;
  for (const ParticleSystem* system : view.particles) {
    const Mat4 to_world = system->simulation_to_world();
    // Positions are brought to world space here, so particles of all systems fit in one buffer and
    // one draw.
    for (const Particle& p : system->particles()) all.push_back({multiply_point3x4(to_world, p.position), p.size, p.color});
  }
  if (all.empty()) return;
  const Mat4 camera_to_world = glm::inverse(view.world_to_camera);
  particles_->use();
  current_program_ = particles_.get();
  particles_->set("u_view_projection", state.view_projection);
  // The camera's right and up axes in world space, the first two columns of its matrix, let the
  // quads face the viewer.
  particles_->set("u_camera_right", Vec3{column(camera_to_world, 0)});
  particles_->set("u_camera_up", Vec3{column(camera_to_world, 1)});
  // The quads are drawn whichever way they wind, also in views with inverted culling. Culling is
  // turned back on below for later meshes.
  glDisable(GL_CULL_FACE);
  glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(ParticleInstance)), all.data(),
               GL_STREAM_DRAW);
  glBindVertexArray(particle_vao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(all.size()));
  ++stats_.draw_calls;
  stats_.particles += static_cast<int>(all.size());
  glEnable(GL_CULL_FACE);
}

}  // namespace engine::backend
