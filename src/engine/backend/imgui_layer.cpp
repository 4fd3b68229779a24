#include "engine/backend/imgui_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/backend/gl_platform.h"
#include "engine/backend/sdl_window.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/io/files.h"

namespace engine::backend {
namespace {

constexpr float kShortestStep = 1.0F / 1000.0F;

// Where distributions put DejaVu Sans.
constexpr std::array kDejaVuPaths{
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};

// DejaVu Sans is about 750 KiB; a file much larger is not the font.
constexpr std::size_t kMaxFontBytes = std::size_t{16} << 20U;

// Scroll bars work in whole steps; this many steps per unit of the range.
constexpr float kScrollSteps = 10000.0F;

// Channels outside 0 to 1 are clamped when packed into 8 bits each.
ImU32 to_imgui_color(const Vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

// The error_code overload makes an unreadable path count as absent instead of throwing.
const char* find_dejavu() {
  for (const char* path : kDejaVuPaths) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<ImGuiLayer> ImGuiLayer::create(const SdlWindow& window, const Input& input, Log& log) {
  IMGUI_CHECKVERSION();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  // No imgui.ini next to the game: the overlay lays itself out every frame anyway.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer(window, input, context));
  layer->pixel_scale_ = window.pixel_scale();
  layer->load_fonts(log);
  if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.context())) {
    log.error("UI: ImGui's SDL2 backend did not start");
    ImGui::DestroyContext(context);
    return nullptr;
  }
  if (!ImGui_ImplOpenGL3_Init(glsl_version_line())) {
    log.error("UI: ImGui's OpenGL 3 backend did not start");
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
    return nullptr;
  }
  return layer;
}

// An open frame is ended first, and the backends shut down while the context that holds their
// state still exists.
ImGuiLayer::~ImGuiLayer() {
  ImGui::SetCurrentContext(context_);
  if (in_frame_) ImGui::EndFrame();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

void ImGuiLayer::load_fonts(Log& log) {
  ImGuiIO& io = ImGui::GetIO();
  const char* path = find_dejavu();
  std::vector<std::uint8_t> font_file;
  if (path != nullptr) font_file = read_file(path, kMaxFontBytes).value_or(std::vector<std::uint8_t>{});
  if (font_file.empty()) log.warn("UI: DejaVu Sans not found; using ImGui's built-in font");
  for (float size : kFontSizes) {
    ImFontConfig config;
    config.SizePixels = size * pixel_scale_;
    // One texel per pixel across: the labels sit on whole pixels, so sub-pixel copies of each
    // glyph would only triple the atlas.
    config.OversampleH = 1;
    // Not the atlas's to free: it copies the bytes for each size.
    config.FontDataOwnedByAtlas = false;
    ImFont* font = font_file.empty()
                       ? io.Fonts->AddFontDefault(&config)
                       : io.Fonts->AddFontFromMemoryTTF(font_file.data(), static_cast<int>(font_file.size()),
                                                        config.SizePixels, &config);
    // The atlas holds pixel sizes; drawn at point sizes they come out one texel per pixel.
    font->Scale = 1.0F / pixel_scale_;
    fonts_.emplace_back(size, font);
  }
  const auto default_font = std::find_if(fonts_.begin(), fonts_.end(), [](const auto& f) { return f.first >= kDefaultFontSize; });
  io.FontDefault = default_font->second;
  // Rasterised now, once, into one atlas: the glyphs are all it needs from here on, so the copies
  // of the file's bytes each size took, and the sizes' settings, go.
  io.Fonts->Build();
  io.Fonts->ClearInputData();
}

// With a pixel scale of 2, a request for 30 pixels skips 13 (26 pixels) and returns 18 (36
// pixels). Requests above the largest size get the largest font, which is then magnified.
ImFont* ImGuiLayer::font_for(float pixels) const {
  for (const auto& [size, font] : fonts_) {
    if (size * pixel_scale_ >= pixels) return font;
  }
  return fonts_.back().second;
}

void ImGuiLayer::process_event(const SDL_Event& event) {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::begin() {
  if (in_frame_) return;
  ImGui::SetCurrentContext(context_);
  pixel_scale_ = window_.pixel_scale();
  ImGui_ImplOpenGL3_NewFrame();
  // Once the backend has uploaded the atlas's texture (in the first frame), its pixels in memory
  // (the glyphs' coverage and the RGBA copy made for the upload) go; later frames find none.
  ImGui::GetIO().Fonts->ClearTexData();
  ImGui_ImplSDL2_NewFrame();
  // Two frames on one clock reading (a browser's virtual time does it) would be a zero step.
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = std::max(io.DeltaTime, kShortestStep);
  feed_pointer();
  ImGui::NewFrame();
  in_frame_ = true;
  control_ = 0;
}

int ImGuiLayer::render() {
  // Opens an empty frame if nothing was drawn, because ImGui::Render() needs a started one.
  begin();
  ImGui::Render();
  in_frame_ = false;
  ImDrawData* data = ImGui::GetDrawData();
  int calls = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) calls += data->CmdLists[i]->CmdBuffer.Size;
  ImGui_ImplOpenGL3_RenderDrawData(data);
  return calls;
}

// The first touch that has not ended or been cancelled holds the left button down; with none, the
// button is up.
void ImGuiLayer::feed_pointer() {
  ImGuiIO& io = ImGui::GetIO();
  const float height = static_cast<float>(window_.drawable_size().height);
  // Engine y grows upwards from the bottom edge, ImGui's downwards from the top. At height 1080
  // and scale 2, (200, 1000) becomes (100, 40).
  auto to_points = [&](const Vec2& p) { return ImVec2(p.x / pixel_scale_, (height - p.y) / pixel_scale_); };
  for (const Touch& t : input_.touches()) {
    if (t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled) continue;
    io.MousePos = to_points(t.position);
    io.MouseDown[0] = true;
    return;
  }
  io.MouseDown[0] = false;
  if (const std::optional<Vec2>& p = input_.pointer_position()) io.MousePos = to_points(*p);
}

// ---- Immediate-mode GUI ----

void ImGuiLayer::begin_frame(const GuiRect& /*screen*/) {
  begin();
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0.0F, 0.0F));
  ImGui::SetNextWindowSize(io.DisplaySize);
  constexpr ImGuiWindowFlags kOverlay = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse;
  // No padding: the layout starts at the screen's very corner, and text there is not clipped.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0F, 0.0F));
  ImGui::Begin("##gui", nullptr, kOverlay);
  // Begin() has already read the padding, so the style is restored before any control is drawn.
  ImGui::PopStyleVar();
  in_overlay_ = true;
}

void ImGuiLayer::end_frame() {
  // ImGui::End() without a matching Begin() is an error, so a stray call is ignored.
  if (!in_overlay_) return;
  ImGui::End();
  in_overlay_ = false;
}

// Leaves an id on ImGui's stack that the caller must pop. The running number keeps two controls
// with the same label apart.
void ImGuiLayer::place(const GuiRect& rect) {
  ImGui::SetCursorScreenPos(ImVec2(rect.x / pixel_scale_, rect.y / pixel_scale_));
  ImGui::PushID(control_++);
}

// Paints straight into the window's draw list, so it takes no control number and uses just the
// rectangle's corner: text is neither wrapped nor cut to its size.
void ImGuiLayer::label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  const float pixels = style.font_size > 0 ? static_cast<float>(style.font_size) : kDefaultFontSize;
  const ImVec2 at(rect.x / pixel_scale_, rect.y / pixel_scale_);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // A soft shadow keeps labels readable over a bright sky or the game's own screens.
  const ImVec2 shadow(at.x + 1.0F / pixel_scale_, at.y + 1.0F / pixel_scale_);
  // The end pointer is passed because a string_view need not be zero-terminated.
  draw->AddText(font_for(pixels), pixels / pixel_scale_, shadow, IM_COL32(0, 0, 0, 170), text.data(),
                text.data() + text.size());
  draw->AddText(font_for(pixels), pixels / pixel_scale_, at, to_imgui_color(style.text_color), text.data(),
                text.data() + text.size());
}

float ImGuiLayer::horizontal_scrollbar(const GuiRect& rect, float value, float thumb_size, float min, float max) {
  place(rect);
  const ImVec2 lo(rect.x / pixel_scale_, rect.y / pixel_scale_);
  const ImRect bb(lo, ImVec2(lo.x + rect.width / pixel_scale_, lo.y + rect.height / pixel_scale_));
  // ImGui scrolls in integers, so the range becomes steps of 0.0001. For a range of 0 to 10 and a
  // thumb of 1, contents are 100000 and the view 10000, so dragging stops at 90000, which is 9:
  // max less the thumb.
  const auto before = static_cast<ImS64>(std::lround((value - min) * kScrollSteps));
  ImS64 scroll = before;
  const auto avail = static_cast<ImS64>(std::max(thumb_size, 0.0F) * kScrollSteps);
  const auto contents = static_cast<ImS64>((max - min) * kScrollSteps);
  // Contents are never smaller than the view, so a thumb wider than the range leaves nothing to
  // scroll.
  ImGui::ScrollbarEx(bb, ImGui::GetID("##scroll"), ImGuiAxis_X, &scroll, avail, std::max(contents, avail),
                     ImDrawFlags_RoundCornersAll);
  ImGui::PopID();
  // Untouched, the value goes back exactly as it came: steps would round it.
  if (scroll == before) return value;
  return min + static_cast<float>(scroll) / kScrollSteps;
}

// Returns the state after this frame's input; the caller has to keep it and pass it back next
// frame. Just the rectangle's position is used, as ImGui sizes the box itself.
bool ImGuiLayer::toggle(const GuiRect& rect, bool value, std::string_view label) {
  place(rect);
  bool v = value;
  ImGui::Checkbox(std::string(label).c_str(), &v);
  ImGui::PopID();
  return v;
}

// True in the one frame the click completes. A width or height of 0 lets ImGui fit that side to
// the label.
bool ImGuiLayer::button(const GuiRect& rect, std::string_view label) {
  place(rect);
  const bool clicked =
      ImGui::Button(std::string(label).c_str(), ImVec2(rect.width / pixel_scale_, rect.height / pixel_scale_));
  ImGui::PopID();
  return clicked;
}

}  // namespace engine::backend
