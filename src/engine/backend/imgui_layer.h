#pragma once
// Dear ImGui in the window: its context, the SDL2 and OpenGL3 backends that ship with the
// library, the fonts (DejaVu Sans, found at run time), and the immediate-mode GUI that on_gui
// hooks reach through the engine's Gui facade.
//
// ImGui works in window points; the engine's UI and GUI rectangles are pixels. Fonts are
// rasterised at pixel sizes so text stays sharp on high-DPI screens.
//
// A frame: begin() (once, whichever of the GUI phase or the canvas drawing comes first), draw
// lists filled, render() into the bound framebuffer.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/ui/gui.h"

struct ImFont;
struct ImGuiContext;

namespace engine {
class Input;
}

namespace engine::backend {

class SdlWindow;

class ImGuiLayer final : public GuiBackend {
 public:
  /// Font sizes rasterised into the atlas, in pixels at a pixel scale of 1.
  static constexpr std::array<float, 6> kFontSizes{13.0F, 18.0F, 24.0F, 32.0F, 48.0F, 64.0F};
  /// Text size of GUI labels without a size of their own, in pixels.
  static constexpr float kDefaultFontSize = 15.0F;

  /// Needs the window's context current. Null (logged) when a backend fails to start. The
  /// pointer comes from `input` (mouse, or the first finger), so ImGui and the game's UI agree on
  /// where it is and touches work too; `input` must outlive this.
  static std::unique_ptr<ImGuiLayer> create(const SdlWindow& window, const Input& input, Log& log);
  ~ImGuiLayer() override;
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void process_event(const SDL_Event& event);
  /// Starts the ImGui frame unless it started already.
  void begin();
  /// Ends the frame and draws it into the bound framebuffer; returns the draw calls made.
  int render();

  /// Pixels per ImGui point in this frame.
  [[nodiscard]] float pixel_scale() const { return pixel_scale_; }
  /// The font to draw text of `pixels` size with: the smallest rasterised one at least as large.
  [[nodiscard]] ImFont* font_for(float pixels) const;

  // GuiBackend
  void begin_frame(const GuiRect& screen) override;
  void end_frame() override;
  void label(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;
  float horizontal_scrollbar(const GuiRect& rect, float value, float thumb_size, float min, float max) override;
  bool toggle(const GuiRect& rect, bool value, std::string_view label) override;
  bool button(const GuiRect& rect, std::string_view label) override;

 private:
  ImGuiLayer(const SdlWindow& window, const Input& input, ImGuiContext* context)
      : window_(window), input_(input), context_(context) {}
  void load_fonts(Log& log);
  void feed_pointer();
  /// Places the next control at `rect` (pixels) and gives it an id of its own.
  void place(const GuiRect& rect);

  const SdlWindow& window_;
  const Input& input_;
  ImGuiContext* context_;
  std::vector<std::pair<float, ImFont*>> fonts_;
  float pixel_scale_ = 1.0F;
  bool in_frame_ = false;
  bool in_overlay_ = false;
  int control_ = 0;
};

}  // namespace engine::backend
