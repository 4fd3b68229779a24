#pragma once
// The UI system: lays out the UI components of the world (model in ui_widgets.h), hit-tests them
// and routes the frame's pointer events to buttons and hold buttons. The renderer draws from the
// same layout, so what is hit is what is drawn.
//
// Pointer events at a position go to the topmost graphic under it that is a raycast target (on an
// active object, enabled, under enabled canvases); from there to the first enabled button or hold
// button on that object or up its parents. A raycast target with no button above it swallows the
// press, so a panel shields what lies beneath. A release goes to whatever its press reached, and
// clicks a button only if it is over that button, which is still active and interactable.
//
// Named events (from scripts) go straight to the object with that name (a plain name or a path
// "Parent/Child"; the first active match in creation order), whatever covers it. A named press or
// click on an object that is missing, inactive, on a disabled canvas, without a button, or not
// interactable writes one line "UI: <what> on "<name>" ignored: <why>" to the log and does nothing.
//
// Focus navigation (ui_navigation.cpp), for players without a mouse or a finger: while the game
// turns it on, one reachable button or hold button has the focus (reachable: a press on its
// middle would reach it and be taken, as `can_press` says, and it shows: one of its graphics is
// drawn and not fully transparent). The arrow keys, the pad's d-pad and its left stick move the
// focus (held: again after 0.4 s, then every 0.15 s of real time); Enter, Space or the pad's A
// press the focused widget and their release clicks it (a hold button is held meanwhile). The
// focus shows as the widget's highlighted state and an outline only while keys or a pad are in
// use: a mouse move or a touch hides it, and the next navigation input only shows it again. Off,
// those keys are left to the game; the focus stays where it was if its screen stayed open.
//
// Where the focus goes by itself only ever is a widget that may take it first (`auto_focus`, off
// for adverts and promotion slots): a screen that opens (one that had no such widget a moment
// ago, or one that closed and came back while navigation was off) starts on its first one in
// reading order, top row first and left to right; a screen closed over the focus gives it back
// to the widget that had it; a widget that leaves the screen passes it to the nearest one. Where
// no such widget shows, nothing has the focus and confirm presses nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_widgets.h"

namespace engine {

class GameObject;
class World;
struct PointerEvent;
namespace ui_layout {
class Layout;
}

/// A direction the focus moves in, on screen.
enum class NavDirection : std::uint8_t { up, down, left, right };

/// One UI object as laid out this frame.
struct UiElement {
  GameObject* object = nullptr;
  /// The top-level canvas it draws on.
  Canvas* canvas = nullptr;
  /// Screen pixels, origin bottom-left.
  UiRect rect;
  /// Screen pixels per reference pixel (font sizes scale with it).
  float scale = 1.0F;
};

class UiSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// Called by the world after input each frame: updates hover and routes the pointer events.
  void begin_frame();
  /// Called by the world after the game's late updates: the focus follows the screens the frame
  /// opened or closed before they are drawn.
  void end_frame();

  /// The screen size in pixels; the windowed backend keeps it current. 1280 × 720 until then.
  void set_screen_size(const Vec2& pixels) { screen_size_ = pixels; }
  [[nodiscard]] Vec2 screen_size() const { return screen_size_; }

  /// Every active object under an enabled top-level canvas, in draw order (back to front). One
  /// layout serves every query until the UI or the screen size changes (internal/ui_layout.h);
  /// the list holds until then.
  [[nodiscard]] const std::vector<UiElement>& layout() const;
  /// Some element of `layout` hides the whole screen behind it: a plain image (a colour with full
  /// alpha, no picture, no fill, no button tint) as large as the screen or larger. Nothing drawn
  /// under the UI would be seen.
  [[nodiscard]] bool screen_covered() const;
  /// `object` as `layout` lays it out; nullopt where `layout` leaves it out. For one widget that
  /// needs its own rectangle (a joystick, a stand-in key).
  [[nodiscard]] std::optional<UiElement> element_of(const GameObject& object) const;
  /// Called by `RectTransform::place` when it moved a box.
  void rect_changed(const GameObject& object);
  /// The topmost raycast-target graphic's object at a screen position, or null.
  [[nodiscard]] GameObject* raycast(const Vec2& screen_position) const;
  /// The button or hold button a press at this position reaches, or null.
  [[nodiscard]] Selectable* selectable_at(const Vec2& screen_position) const;
  /// A press on the middle of `object` would reach its button and be taken: the object is on
  /// screen, its button interactable, and nothing that takes presses covers it. For keys and pad
  /// buttons that stand in for an on-screen control.
  [[nodiscard]] bool can_press(const GameObject& object) const;

  /// Canvases register while they run, so laying out never searches the scene.
  void add_canvas(Canvas& canvas);
  void remove_canvas(Canvas& canvas);
  [[nodiscard]] std::uint64_t next_canvas_order() { return ++canvas_order_; }

  /// Routes one event as `begin_frame` does (the windowed runtime may call it directly).
  void handle(const PointerEvent& event);

  /// Focus navigation on or off (see above); off by default.
  void set_navigation(bool on) { navigation_ = on; }
  [[nodiscard]] bool navigation() const { return navigation_; }
  /// The focused widget, or null.
  [[nodiscard]] Selectable* focused() const { return focus_.get(); }
  /// The focus outline shows (navigation on, keys or a pad in use, a widget focused).
  [[nodiscard]] bool focus_shown() const;
  /// Moves the focus as one navigation input in `direction` does, whether or not it shows.
  void move_focus(NavDirection direction);
  /// Puts the focus on `selectable` (the game may choose where a screen starts).
  void focus(Selectable& selectable);
  /// Seconds a held direction waits before it repeats, and between repeats.
  static constexpr double kRepeatDelay = 0.4;
  static constexpr double kRepeatPeriod = 0.15;

  /// A line from the engine itself for the player (progress that cannot be saved), drawn over
  /// everything for `seconds` of real time. A later notice replaces it.
  void show_notice(std::string text, float seconds = kNoticeSeconds);
  /// The notice on screen now, or null.
  [[nodiscard]] const std::string* notice() const;
  static constexpr float kNoticeSeconds = 8.0F;

 private:
  struct Press {
    int pointer_id = 0;
    /// Set for a named press; a named release finds its press by this name.
    std::string name;
    Ref<Selectable> target;
  };

  std::vector<Canvas*> canvases_;
  std::uint64_t canvas_order_ = 0;

  /// A widget the focus may go to, where it sits and the screen (child of a top canvas) it is on.
  struct Reachable {
    Selectable* selectable = nullptr;
    UiRect rect;
    Vec2 centre{0.0F};
    const GameObject* screen = nullptr;
  };
  struct NavigationView {
    std::vector<Reachable> reachable;
    /// The topmost screen with a widget that may take the focus first, or null.
    const GameObject* top = nullptr;
    /// `selectable` (null reaches nothing) is among the reachable ones.
    [[nodiscard]] bool reaches(const Selectable* selectable) const;
  };

  /// The layout, brought up to date.
  [[nodiscard]] ui_layout::Layout& current_layout() const;
  [[nodiscard]] bool laid_out(const Selectable& selectable) const;
  void update_hover();
  [[nodiscard]] NavigationView navigation_view() const;
  void navigate();
  /// Keeps the focus on a reachable widget (see ui_navigation.cpp for where it goes).
  void settle_focus(const NavigationView& view);
  void step_focus(NavDirection direction, const NavigationView& view);
  /// Confirm pressed (`held`) presses the focus, its release clicks it; `acts` false only tracks.
  void confirm(const NavigationView& view, bool held, bool acts);
  void release_confirm(bool clicked);
  void set_focus(Selectable* selectable, const NavigationView& view);
  /// The top screen's first widget in reading order that may take the focus first, or null.
  [[nodiscard]] static Selectable* first_on_top_screen(const NavigationView& view);
  /// The widget that may take the focus first nearest to where the focus was, or null.
  [[nodiscard]] Selectable* nearest_to_focus(const NavigationView& view) const;
  /// Whether `view.top` opened since the last settle; remembers the screens of this one.
  bool top_screen_opened(const NavigationView& view);
  /// The most recently covered widget that is reachable again, or null.
  Selectable* uncovered(const NavigationView& view);
  void show_focus_flag(const NavigationView& view);
  void press_at(const PointerEvent& e);
  void release_at(const PointerEvent& e);
  void press_named(const PointerEvent& e);
  void release_named(const PointerEvent& e);
  void click_named(const PointerEvent& e);
  std::vector<Press>::iterator positional_press(int pointer_id);
  /// Forgets a press (end() is none) and returns its widget, if that still exists.
  Selectable* take_press(std::vector<Press>::iterator it);
  /// The widget a named event may reach, or null after logging why not.
  Selectable* named_target(std::string_view what, std::string_view name) const;
  void ignore(std::string_view what, std::string_view name, std::string_view why) const;

  World& world_;
  std::unique_ptr<ui_layout::Layout> layout_;
  Vec2 screen_size_{1280.0F, 720.0F};
  std::string notice_;
  double notice_until_ = 0.0;
  std::vector<Press> presses_;
  Ref<Selectable> hovered_;

  bool navigation_ = false;
  /// Navigation was on in the last frame.
  bool navigating_ = false;
  Ref<Selectable> focus_;
  /// The focused widget's centre when last reachable; set once anything had the focus.
  std::optional<Vec2> focus_centre_;
  /// The screens that had a widget to take the focus first at the last settle.
  std::vector<Ref<const GameObject>> focus_screens_;
  /// Widgets that lost the focus to a screen opened over them, oldest first.
  std::vector<Ref<Selectable>> covered_;
  /// Keys or a pad were used last (not the mouse or a finger).
  bool keys_in_use_ = false;
  Ref<Selectable> flagged_;
  std::optional<NavDirection> held_;
  /// The held direction began while navigation was off: it never repeats.
  bool held_stale_ = false;
  double next_repeat_ = 0.0;
  bool confirm_held_ = false;
  Ref<Selectable> confirm_press_;
};

}  // namespace engine
