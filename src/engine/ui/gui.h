#pragma once
// The immediate-mode GUI that on_gui hooks call. Controls are placed by an automatic vertical
// layout: each one goes below the previous, starting at the top-left corner of the screen (or of
// the area opened by begin_area). The facade records every call of the current GUI frame for
// tests and hands the control, with its laid-out rectangle, to a `GuiBackend`: Dear ImGui in the
// windowed runtime; headless, a null backend that returns every value unchanged.
//
// Reach it as world().gui(); calls are only valid inside on_gui.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Log;

/// A rectangle in GUI units (pixels), y growing downwards from the top-left corner.
struct GuiRect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
};

/// How a label is drawn.
struct GuiStyle {
  /// Text size in pixels; 0 takes the skin's default.
  int font_size = 0;
  Vec4 text_color{1.0F};
};

enum class GuiKind : std::uint8_t { label, horizontal_scrollbar, toggle, button };

/// One control as called in the current GUI frame.
struct GuiCall {
  GuiKind kind = GuiKind::label;
  /// The label's text, the toggle's or button's caption; empty for scroll bars.
  std::string label;
  /// The value passed in (toggle: 0 or 1; label and button: 0).
  float value = 0.0F;
  /// The value handed back (button: 1 when clicked).
  float result = 0.0F;
  /// Scroll bars: the thumb size and the range.
  float thumb_size = 0.0F;
  float range_min = 0.0F;
  float range_max = 0.0F;
  int font_size = 0;
  GuiRect rect;
};

/// Draws the controls and reports the user's input. Every method gets the rectangle the layout
/// chose; the scroll bar value passed in is already within its range.
class GuiBackend {
 public:
  virtual ~GuiBackend() = default;
  virtual void begin_frame(const GuiRect& /*screen*/) {}
  virtual void end_frame() {}
  virtual void label(const GuiRect& rect, std::string_view text, const GuiStyle& style) = 0;
  virtual float horizontal_scrollbar(const GuiRect& rect, float value, float thumb_size, float min, float max) = 0;
  virtual bool toggle(const GuiRect& rect, bool value, std::string_view label) = 0;
  virtual bool button(const GuiRect& rect, std::string_view label) = 0;
};

/// No drawing and no user: values come back as they went in, buttons are never clicked.
class NullGuiBackend final : public GuiBackend {
 public:
  void label(const GuiRect& /*rect*/, std::string_view /*text*/, const GuiStyle& /*style*/) override {}
  float horizontal_scrollbar(const GuiRect& /*rect*/, float value, float /*thumb*/, float /*min*/,
                             float /*max*/) override {
    return value;
  }
  bool toggle(const GuiRect& /*rect*/, bool value, std::string_view /*label*/) override { return value; }
  bool button(const GuiRect& /*rect*/, std::string_view /*label*/) override { return false; }
};

class Gui {
 public:
  // Layout metrics of the default skin.
  static constexpr float kLineHeight = 21.0F;
  static constexpr float kScrollbarHeight = 15.0F;
  static constexpr float kSpacing = 4.0F;

  explicit Gui(Log& log) : log_(log) {}

  /// The backend that draws; null goes back to the null backend. Not owned: it must outlive
  /// the world or be unset first.
  void set_backend(GuiBackend* backend) { backend_ = backend != nullptr ? backend : &null_backend_; }

  void label(std::string_view text, const GuiStyle& style = {});
  /// A horizontal scroll bar over min ... max whose thumb covers `thumb_size`; the value it
  /// yields stays within min ... max - thumb_size. `width` 0 spans the layout area.
  float horizontal_scrollbar(float value, float thumb_size, float min, float max, float width = 0.0F);
  bool toggle(bool value, std::string_view label);
  /// True in the frame the button is clicked.
  bool button(std::string_view label);
  /// Lays out the following controls inside `area` (screen coordinates) until end_area.
  void begin_area(const GuiRect& area);
  void end_area();

  /// Calls of the current GUI frame (or of the last one, once it ended), in order.
  [[nodiscard]] const std::vector<GuiCall>& calls() const { return calls_; }
  /// True while on_gui hooks run.
  [[nodiscard]] bool in_frame() const { return in_frame_; }

  // Driven by the render system around the on_gui hooks.
  void begin_frame(const GuiRect& screen);
  void end_frame();

 private:
  struct Area {
    GuiRect rect;
    float cursor_y;
  };
  /// False (and logged) outside a GUI frame.
  bool require_frame();
  /// Takes the next slot of the layout.
  bool place(float width, float height, GuiRect& out);
  GuiCall& record(GuiKind kind, std::string_view label, float value, const GuiRect& rect);

  Log& log_;
  NullGuiBackend null_backend_;
  GuiBackend* backend_ = &null_backend_;
  std::vector<Area> areas_;
  std::vector<GuiCall> calls_;
  bool in_frame_ = false;
};

}  // namespace engine
