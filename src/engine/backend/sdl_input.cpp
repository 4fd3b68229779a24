/*
 * Turns SDL events and gamepad state into one `InputFrame` per frame. `poll` first refreshes the
 * window mapping, since positions are converted as their events arrive, then passes queued events
 * through `handle` and finishes with `write_frame`. The handlers keep two sorts of state: what is
 * down now, which lasts across frames, and what happened since the last frame, which `write_frame`
 * hands over and clears. Sticks, triggers and held pad buttons bypass the events and are read from
 * the open pads while the frame is written. Losing window focus cancels presses through
 * `cancel_all`.
 */
#include "engine/backend/sdl_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/compat.h"
#include "engine/core/log.h"

namespace engine::backend {
namespace {

// Sticks rest a little off centre; below this they read 0.
constexpr float kStickDeadZone = 0.15F;
// SDL axes run from -32768 to 32767, so dividing by this puts full positive travel at exactly 1;
// `axis_value` clamps the slightly larger negative end.
constexpr float kStickRange = 32767.0F;
// The mouse's id among touches and pointer events; `free_finger_id` starts at 1 so that no finger
// shares it.
constexpr int kMousePointer = 0;
// SDL's full community database is well under a megabyte; a bigger file is a wrong one.
constexpr std::uintmax_t kMaxMappingBytes = 16U << 20U;

std::size_t bit(Key key) { return static_cast<std::size_t>(key); }

struct ScancodeKey {
  SDL_Scancode code;
  Key key;
};

// Keys outside the letter, digit and keypad digit runs, searched in order by `key_from_scancode`.
// Two scancodes may share a key, as both Enter keys do; they then also share one bit in `held_`,
// so releasing either clears it.
constexpr std::array kNamedScancodes{
    ScancodeKey{SDL_SCANCODE_SPACE, Key::space},       ScancodeKey{SDL_SCANCODE_RETURN, Key::return_key},
    ScancodeKey{SDL_SCANCODE_KP_ENTER, Key::return_key}, ScancodeKey{SDL_SCANCODE_ESCAPE, Key::escape},
    ScancodeKey{SDL_SCANCODE_AC_BACK, Key::escape},    ScancodeKey{SDL_SCANCODE_TAB, Key::tab},
    ScancodeKey{SDL_SCANCODE_BACKSPACE, Key::backspace}, ScancodeKey{SDL_SCANCODE_UP, Key::up},
    ScancodeKey{SDL_SCANCODE_DOWN, Key::down},         ScancodeKey{SDL_SCANCODE_LEFT, Key::left},
    ScancodeKey{SDL_SCANCODE_RIGHT, Key::right},       ScancodeKey{SDL_SCANCODE_LSHIFT, Key::left_shift},
    ScancodeKey{SDL_SCANCODE_RSHIFT, Key::right_shift}, ScancodeKey{SDL_SCANCODE_LCTRL, Key::left_control},
    ScancodeKey{SDL_SCANCODE_RCTRL, Key::right_control}, ScancodeKey{SDL_SCANCODE_LALT, Key::left_alt},
    ScancodeKey{SDL_SCANCODE_RALT, Key::right_alt},    ScancodeKey{SDL_SCANCODE_F1, Key::f1},
    ScancodeKey{SDL_SCANCODE_F2, Key::f2},             ScancodeKey{SDL_SCANCODE_F3, Key::f3},
    ScancodeKey{SDL_SCANCODE_F4, Key::f4},
};

// Works only while the `Key` values of a run are consecutive and in SDL's order. For C, the offset
// from `SDL_SCANCODE_A` is 2, which gives the key two after `Key::a`.
Key offset_key(Key first, int offset) { return static_cast<Key>(static_cast<int>(first) + offset); }

struct PadButton {
  SDL_GameControllerButton sdl;
  GamepadButton button;
};

// Triggers are axes in SDL; the engine counts them as buttons from their pull.
constexpr std::array kPadButtons{
    PadButton{SDL_CONTROLLER_BUTTON_A, GamepadButton::a},
    PadButton{SDL_CONTROLLER_BUTTON_B, GamepadButton::b},
    PadButton{SDL_CONTROLLER_BUTTON_X, GamepadButton::x},
    PadButton{SDL_CONTROLLER_BUTTON_Y, GamepadButton::y},
    PadButton{SDL_CONTROLLER_BUTTON_BACK, GamepadButton::back},
    PadButton{SDL_CONTROLLER_BUTTON_GUIDE, GamepadButton::guide},
    PadButton{SDL_CONTROLLER_BUTTON_START, GamepadButton::start},
    PadButton{SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::left_stick},
    PadButton{SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::right_stick},
    PadButton{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::left_shoulder},
    PadButton{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::right_shoulder},
    PadButton{SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::dpad_up},
    PadButton{SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::dpad_down},
    PadButton{SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::dpad_left},
    PadButton{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::dpad_right},
};

std::optional<GamepadButton> pad_button(Uint8 sdl) {
  const auto it = compat::ranges::find(kPadButtons, static_cast<SDL_GameControllerButton>(sdl), &PadButton::sdl);
  if (it == kPadButtons.end()) return std::nullopt;
  return it->button;
}

// The most negative reading, -32768, divides to about -1.00003, hence the clamp.
float axis_value(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / kStickRange, -1.0F, 1.0F);
}

// The dead zone applies to each axis alone and the rest is not rescaled: a raw 4915 (just under
// 0.15) reads 0, while 4916 reads about 0.15.
float stick_value(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  const float v = axis_value(pad, axis);
  return std::abs(v) < kStickDeadZone ? 0.0F : v;
}

SDL_JoystickID instance_id(SDL_GameController* pad) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)); }

std::string pad_name(SDL_GameController* pad) {
  const char* name = SDL_GameControllerName(pad);
  return quoted_for_log(name != nullptr ? name : "?");
}

}  // namespace

// The digit 0 needs its own case in both blocks, because SDL places it after 9 and not before 1.
std::optional<Key> key_from_scancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return offset_key(Key::a, code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return offset_key(Key::digit1, code - SDL_SCANCODE_1);
  if (code == SDL_SCANCODE_0) return Key::digit0;
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return offset_key(Key::keypad1, code - SDL_SCANCODE_KP_1);
  if (code == SDL_SCANCODE_KP_0) return Key::keypad0;
  for (const ScancodeKey& k : kNamedScancodes) {
    if (k.code == code) return k.key;
  }
  return std::nullopt;
}

// `mapping` must be callable, as `refresh_mapping` calls it unchecked; `listener` may be empty and
// `log` null.
SdlInput::SdlInput(MappingSource mapping, EventListener listener, Log* log)
    : mapping_source_(std::move(mapping)), listener_(std::move(listener)), log_(log) {
  // Touches arrive as fingers; SDL's mouse copies of them would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The reverse copies, mouse clicks posing as fingers, are turned off as well.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Closes the pads opened in `handle_device`, so this object should go before SDL's game controller
// subsystem shuts down.
SdlInput::~SdlInput() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::poll(InputFrame& frame, double /*unscaled_time*/) {
  refresh_mapping();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  write_frame(frame);
}

// The listener only observes: whatever it does with an event, the event still reaches the handlers
// below.
void SdlInput::handle(const SDL_Event& event) {
  if (listener_) listener_(event);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: handle_key(event.key); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handle_mouse_button(event.button); break;
    case SDL_MOUSEMOTION: handle_mouse_motion(event.motion); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: handle_finger(event.tfinger); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: handle_controller_button(event.cbutton); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: handle_device(event.cdevice); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancel_all();
      // Stops `write_frame` from updating the pointer position until the next motion or left
      // button event.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) mouse_inside_ = false;
      break;
    default: break;
  }
}

void SdlInput::handle_key(const SDL_KeyboardEvent& e) {
  const std::optional<Key> key = key_from_scancode(e.keysym.scancode);
  // Repeats are dropped so that a key held down counts as one press, and so that they cannot set a
  // key again after `cancel_all` released it.
  if (!key || e.repeat != 0) return;
  const bool down = e.type == SDL_KEYDOWN;
  held_.set(bit(*key), down);
  if (down) tapped_.set(bit(*key));
}

void SdlInput::handle_mouse_button(const SDL_MouseButtonEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
  const Vec2 at = mapping_.from_points(static_cast<float>(e.x), static_cast<float>(e.y));
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  mouse_position_ = at;
  mouse_inside_ = true;
  pointer_events_.push_back({down ? PointerAction::down : PointerAction::up, kMousePointer, at, {}});
  if (down) {
    mouse_down_ = true;
    mouse_cancelled_ = false;
    mouse_tap_ = at;
    return;
  }
  // `mouse_tap_` stays set on release; `write_touches` needs it to show a click that began and
  // ended within one frame.
  mouse_down_ = false;
}

void SdlInput::handle_mouse_motion(const SDL_MouseMotionEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  mouse_position_ = mapping_.from_points(static_cast<float>(e.x), static_cast<float>(e.y));
  mouse_inside_ = true;
  // Screen y points up, SDL's down.
  mouse_delta_ += Vec2{static_cast<float>(e.xrel) * mapping_.pixels_per_point_x,
                       -static_cast<float>(e.yrel) * mapping_.pixels_per_point_y};
}

// In a window of 800 x 600 pixels, a finger at (0.25, 0.1) lands at (200, 540).
Vec2 SdlInput::finger_position(const SDL_TouchFingerEvent& e) const {
  // Finger coordinates are fractions of the window, top-left origin.
  return {e.x * mapping_.pixel_width, (1.0F - e.y) * mapping_.pixel_height};
}

// Picks the lowest id not in the list: with 1 and 3 taken it returns 2. A lifted finger holds its
// id until `write_touches` erases it, so a new finger in the same frame cannot be confused with
// it.
int SdlInput::free_finger_id() const {
  // Small ids, reused once free, as touch screens hand them out; 0 is the mouse.
  for (int id = 1;; ++id) {
    const bool taken = std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
    if (!taken) return id;
  }
}

void SdlInput::handle_finger(const SDL_TouchFingerEvent& e) {
  const Vec2 at = finger_position(e);
  // Lifted entries are skipped because SDL may reuse a finger id before the frame is written; the
  // new touch then gets an entry of its own.
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [&](const Finger& f) { return f.sdl_id == e.fingerId && !f.lifted; });
  if (e.type == SDL_FINGERDOWN) {
    if (it != fingers_.end()) return;
    const int id = free_finger_id();
    fingers_.push_back({e.fingerId, id, at});
    pointer_events_.push_back({PointerAction::down, id, at, {}});
    return;
  }
  // A finger erased after a cancel may still move or lift; without an entry it is ignored until it
  // goes down anew.
  if (it == fingers_.end()) return;
  it->position = at;
  if (e.type != SDL_FINGERUP) return;
  it->lifted = true;
  pointer_events_.push_back({PointerAction::up, it->id, at, {}});
}

// What is held is read from the pads each frame; the event only keeps a tap shorter than a frame.
void SdlInput::handle_controller_button(const SDL_ControllerButtonEvent& e) {
  const std::optional<GamepadButton> button = pad_button(e.button);
  if (button && e.type == SDL_CONTROLLERBUTTONDOWN) tapped_pad_.set(static_cast<std::size_t>(*button));
}

void SdlInput::handle_device(const SDL_ControllerDeviceEvent& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    SDL_GameController* pad = SDL_GameControllerOpen(e.which);
    if (pad == nullptr) {
      if (log_ != nullptr) log_->warn(std::string("Input: a gamepad could not be opened: ") + escaped_for_log(SDL_GetError()));
      return;
    }
    // Opening a pad twice hands out the same one; it is listed once.
    if (compat::ranges::find(pads_, pad) != pads_.end()) {
      // SDL counts the opens of a pad, so this close only undoes the repeated one and the listed
      // handle stays valid.
      SDL_GameControllerClose(pad);
      return;
    }
    pads_.push_back(pad);
    if (log_ != nullptr) log_->info("Input: gamepad " + pad_name(pad) + " connected");
    return;
  }
  // On removal `which` is the instance id, not the device index.
  auto it = compat::ranges::find_if(pads_, [&](SDL_GameController* pad) { return instance_id(pad) == e.which; });
  if (it == pads_.end()) return;
  if (log_ != nullptr) log_->info("Input: gamepad " + pad_name(*it) + " disconnected");
  SDL_GameControllerClose(*it);
  pads_.erase(it);
}

// Pad buttons lose only their pending taps here; held ones are read afresh from the pads in
// `write_pads`.
void SdlInput::cancel_all() {
  held_.reset();
  tapped_.reset();
  tapped_pad_.reset();
  // Whatever was pressed is let go, so no hold button stays down while the window is away.
  for (Finger& f : fingers_) {
    if (!f.lifted) pointer_events_.push_back({PointerAction::up, f.id, f.position, {}});
    f.cancelled = true;
  }
  if (mouse_down_) pointer_events_.push_back({PointerAction::up, kMousePointer, mouse_position_, {}});
  // A click already finished but not yet shown in a frame is reported as cancelled too. The tap
  // must be cleared below, since `write_touches` checks it before the cancelled flag.
  if (mouse_down_ || mouse_tap_) mouse_cancelled_ = true;
  mouse_down_ = false;
  mouse_tap_.reset();
}

// Pads are neither added nor averaged: the first in connection order with either axis outside the
// dead zone supplies both axes.
Vec2 SdlInput::stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const {
  for (SDL_GameController* pad : pads_) {
    // Stick y grows downwards; the engine's grows upwards.
    const Vec2 v{stick_value(pad, x), -stick_value(pad, y)};
    if (v.x != 0.0F || v.y != 0.0F) return v;
  }
  return Vec2{0.0F};
}

// The strongest pull over all pads, with no dead zone; 0 without pads.
float SdlInput::trigger(SDL_GameControllerAxis axis) const {
  float pull = 0.0F;
  for (SDL_GameController* pad : pads_) pull = std::max(pull, axis_value(pad, axis));
  return pull;
}

void SdlInput::write_pads(InputFrame& frame) {
  // The taps are assigned first, replacing the frame's old buttons, and held buttons are added on
  // top. The other order would wipe the held ones.
  frame.pad_buttons = tapped_pad_;
  tapped_pad_.reset();
  for (SDL_GameController* pad : pads_) {
    for (const PadButton& b : kPadButtons) {
      if (SDL_GameControllerGetButton(pad, b.sdl) != 0) frame.set_pad_button(b.button, true);
    }
  }
  frame.right_stick = stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
  frame.left_trigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  frame.right_trigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  frame.pad_connected = !pads_.empty();
}

// Appends to `frame.touches` without clearing it. A held mouse shows its current position, a
// finished click the point where it was pressed.
void SdlInput::write_touches(InputFrame& frame) {
  if (mouse_down_ || mouse_tap_) {
    frame.touches.push_back({kMousePointer, mouse_down_ ? mouse_position_ : *mouse_tap_, false});
  } else if (mouse_cancelled_) {
    frame.touches.push_back({kMousePointer, mouse_position_, true});
  }
  mouse_tap_.reset();
  mouse_cancelled_ = false;
  // A finger lifted before any frame saw it still shows once; otherwise its absence is the end.
  for (Finger& f : fingers_) {
    // A finger seen in an earlier frame is left out once lifted. One that went down and up between
    // frames has `reported` still false, so it passes here once and is erased below.
    if (f.lifted && f.reported && !f.cancelled) continue;
    frame.touches.push_back({f.id, f.position, f.cancelled});
    f.reported = true;
  }
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted || f.cancelled; });
}

void SdlInput::write_frame(InputFrame& frame) {
  // A key pressed and released since the last frame is gone from `held_` but still in `tapped_`,
  // so the union shows it for one frame.
  frame.keys = held_ | tapped_;
  tapped_.reset();
  const Vec2 s = stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
  frame.stick = s;
  frame.set_axis(Axis::horizontal, s.x);
  frame.set_axis(Axis::vertical, s.y);
  frame.set_axis(Axis::mouse_x, mouse_delta_.x);
  frame.set_axis(Axis::mouse_y, mouse_delta_.y);
  mouse_delta_ = Vec2{0.0F};
  write_touches(frame);
  frame.pointer_events = std::move(pointer_events_);
  // A moved-from vector has no guaranteed content, so it is cleared before new events are
  // collected.
  pointer_events_.clear();
  if (mouse_inside_) frame.pointer_position = mouse_position_;
  // Without a usable window size the frame keeps the `screen_size` it came with.
  if (mapping_.pixel_width > 0.0F && mapping_.pixel_height > 0.0F) {
    frame.screen_size = Vec2{mapping_.pixel_width, mapping_.pixel_height};
  }
  write_pads(frame);
}

int load_controller_mappings(const std::filesystem::path& file, Log& log) {
  const std::string where = quoted_for_log(file.native());
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    log.info("Input: no controller mappings at " + where + ", SDL's own serve");
    return 0;
  }
  // SDL reads the whole file at once, and a folder reads to it as endless.
  const bool regular = std::filesystem::is_regular_file(file, ec);
  const auto size = regular ? std::filesystem::file_size(file, ec) : 0;
  std::string why;
  if (!regular) {
    why = "not a regular file";
  } else if (ec) {
    why = ec.message();
  } else if (size > kMaxMappingBytes) {
    why = "larger than " + std::to_string(kMaxMappingBytes >> 20U) + " MiB";
  }
  if (!why.empty()) {
    log.warn("Input: controller mappings " + where + " not loaded: " + why);
    return 0;
  }
  const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
  // SDL returns -1 on failure; 0 is a valid result, meaning the file added nothing new.
  if (added < 0) {
    log.warn("Input: controller mappings " + where + " not loaded: " + escaped_for_log(SDL_GetError()));
    return 0;
  }
  log.info("Input: " + std::to_string(added) + " controller mappings from " + where);
  return added;
}

}  // namespace engine::backend
