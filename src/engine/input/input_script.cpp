/*
 * Parses script text into a list of timed events and plays that list back as input frames. The
 * parser keeps a running time that only `wait` moves, stamps events from it and sorts them at the
 * end; a bad line gives an error and parsing goes on. On playback each `poll` applies the events
 * that are due to state kept between frames (held keys, axes, fingers, pad) and then writes that
 * state into the frame. A timed command stops the script's clock until its runner is done.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/core/compat.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Frame times add up float steps; a command due at 1.0 must still fire in the frame at
// 0.99999998. A tenth of a millisecond is far below any frame length.
constexpr double kTimeTolerance = 1e-4;
// Far beyond any hand-written or recorded script; a bigger file is a wrong path.
constexpr std::uintmax_t kMaxScriptBytes = 16U << 20U;

// Trimming `\r` as well lets files with Windows line ends parse, since lines are split at `\n`
// only. The result is a view into `s`.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: `std::tolower` is undefined for the negative values that
  // bytes above 127 have where char is signed.
  compat::ranges::transform(out, out.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return out;
}

// Script text may hold any bytes, and any amount of them; messages show a short piece, escaped.
std::string in_quotes(std::string_view s) { return quoted_short_for_log(s); }

// A script that is not one at all (a wrong file) would give an error on every line; the first
// ones say enough.
constexpr std::size_t kMaxErrors = 20;
// Editors on some systems start a UTF-8 file with a byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What a device can report behind each axis: a stick's full deflection, or a pointer movement
// per frame far beyond any real mouse.
constexpr float kMaxStick = 1.0F;
constexpr float kMaxPointerPixels = 10000.0F;

// Screen positions and sizes far beyond any display, and pointer ids beyond any touch screen.
constexpr double kMaxScreenPixels = 100000.0;
constexpr double kMaxScreenSide = 16384.0;
constexpr int kMaxPointerId = 1000;

// The recorder clamps to the same limits (`clamp_axis`); change both together, or a recorded
// flight may fail to parse.
float axis_limit(Axis axis) {
  return axis == Axis::horizontal || axis == Axis::vertical ? kMaxStick : kMaxPointerPixels;
}

std::string format_limit(float limit) { return std::to_string(static_cast<int>(limit)); }

std::optional<int> parse_id(std::string_view token) {
  int value = 0;
  const auto [end, ec] = compat::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc{} || end != token.data() + token.size() || value < 0 || value > kMaxPointerId) return std::nullopt;
  return value;
}

PointerEvent pointer_event(PointerAction action, const ScriptEvent& e) {
  return {action, e.pointer_id, e.position, e.target};
}

// Reads one script: `line` for each line in order, then `finish` once, which moves the collected
// events and errors out. Holds `extra` by reference, so that list must outlive the parser.
class Parser {
 public:
  explicit Parser(const std::vector<ScriptCommand>& extra) : extra_(extra) {}

  void line(std::string_view text, int number) {
    line_ = number;
    text = trim(text.substr(0, text.find('#')));
    if (text.empty()) return;
    const auto space = text.find_first_of(" \t");
    // Only the command word is lowered; the rest keeps its case and inner spaces for names of UI
    // objects and extra commands.
    const std::string command = lower(text.substr(0, space));
    const std::string_view rest = space == std::string_view::npos ? std::string_view{} : trim(text.substr(space));
    run(command, rest);
  }

  ScriptParseResult finish() {
    // A hold adds its release ahead of time, so events can be out of order: `hold W 2`, `wait 1`,
    // `press X` gives the times 0, 2, 1. The sort must be stable, or commands written for the same
    // moment could swap.
    compat::ranges::stable_sort(events_, {}, &ScriptEvent::time);
    // A wait at the end counts, and so does a hold that outlasts it: `hold W 2` then `wait 1`
    // lasts 2 seconds, with `wait 5` it lasts 5. Worked out before `events_` is moved away.
    const double length = std::max(time_, events_.empty() ? 0.0 : events_.back().time);
    if (more_errors_ > 0) errors_.push_back({0, "and " + std::to_string(more_errors_) + " more errors"});
    return {InputScript{std::move(events_), length}, std::move(errors_)};
  }

 private:
  void run(const std::string& command, std::string_view rest) {
    if (command == "wait") return wait(script_words(rest));
    if (command == "hold") return hold(script_words(rest));
    if (command == "press") return key_command(ScriptAction::key_press, command, script_words(rest));
    if (command == "down") return key_command(ScriptAction::key_down, command, script_words(rest));
    if (command == "up") return key_command(ScriptAction::key_up, command, script_words(rest));
    if (command == "click") return pointer(ScriptAction::click, command, rest);
    if (command == "pointer_down") return pointer(ScriptAction::pointer_down, command, rest);
    if (command == "pointer_up") return pointer(ScriptAction::pointer_up, command, rest);
    if (command == "click_at") return pointer_at(ScriptAction::click, command, script_words(rest));
    if (command == "pointer_down_at") return pointer_at(ScriptAction::pointer_down, command, script_words(rest));
    if (command == "pointer_up_at") return pointer_at(ScriptAction::pointer_up, command, script_words(rest));
    if (command == "touch") return touch(script_words(rest));
    if (command == "touch_up") return finger(ScriptAction::touch_up, command, script_words(rest));
    if (command == "touch_cancel") return finger(ScriptAction::touch_cancel, command, script_words(rest));
    if (command == "screen") return screen(script_words(rest));
    if (command == "axis") return axis(script_words(rest));
    if (command == "pad_hold") return pad_hold(script_words(rest));
    if (command == "pad_press") return pad_command(ScriptAction::pad_press, command, script_words(rest));
    if (command == "pad_down") return pad_command(ScriptAction::pad_down, command, script_words(rest));
    if (command == "pad_up") return pad_command(ScriptAction::pad_up, command, script_words(rest));
    if (command == "right_stick") return right_stick(script_words(rest));
    if (command == "pad_trigger") return pad_trigger(script_words(rest));
    if (command == "pad_connect") return pad_plug(ScriptAction::pad_connect, command, rest);
    if (command == "pad_disconnect") return pad_plug(ScriptAction::pad_disconnect, command, rest);
    // Reached only when no built-in command matched, so an extra command cannot replace one.
    // `command` is in lower case here, so an extra name with capitals is never found.
    for (const ScriptCommand& c : extra_) {
      if (c.name == command) return extra(c, rest);
    }
    error("unknown command " + in_quotes(command));
  }

  void wait(const std::vector<std::string_view>& args) {
    if (args.size() != 1) return error("\"wait\" needs one time in seconds");
    // The only place the script's time moves; zero is allowed and changes nothing.
    if (const auto s = parse_seconds("wait", args[0], true)) time_ += *s;
  }

  void hold(const std::vector<std::string_view>& args) {
    if (args.size() != 2) return error("\"hold\" needs a key and a time in seconds");
    const auto key = parse_key(args[0]);
    const auto s = parse_seconds("hold", args[1], false);
    if (!key || !s) return;
    add(ScriptAction::key_down, time_).key = *key;
    // The release lies ahead while `time_` stays put, so the next line plays at the same moment as
    // the press, not after the hold.
    add(ScriptAction::key_up, time_ + *s).key = *key;
  }

  void key_command(ScriptAction action, const std::string& command, const std::vector<std::string_view>& args) {
    if (args.size() != 1) return error(in_quotes(command) + " needs one key");
    if (const auto key = parse_key(args[0])) add(action, time_).key = *key;
  }

  void pointer(ScriptAction action, const std::string& command, std::string_view name) {
    if (name.empty()) return error(in_quotes(command) + " needs the name of a UI object");
    add(action, time_).target = std::string(name);
  }

  void pointer_at(ScriptAction action, const std::string& command, const std::vector<std::string_view>& args) {
    if (args.size() != 2 && args.size() != 3) return error(in_quotes(command) + " needs X and Y in pixels and maybe a pointer id");
    const auto at = parse_position(args[0], args[1]);
    const auto id = args.size() == 3 ? parse_pointer_id(args[2]) : std::optional<int>{0};
    if (!at || !id) return;
    ScriptEvent& e = add(action, time_);
    e.position = *at;
    e.pointer_id = *id;
  }

  void touch(const std::vector<std::string_view>& args) {
    if (args.size() != 3) return error("\"touch\" needs a finger id and X and Y in pixels");
    const auto id = parse_pointer_id(args[0]);
    const auto at = parse_position(args[1], args[2]);
    if (!id || !at) return;
    ScriptEvent& e = add(ScriptAction::touch, time_);
    e.pointer_id = *id;
    e.position = *at;
  }

  // Does not check that the finger is down: on playback a lift or cancel of an unknown id finds
  // nothing and does nothing.
  void finger(ScriptAction action, const std::string& command, const std::vector<std::string_view>& args) {
    if (args.size() != 1) return error(in_quotes(command) + " needs a finger id");
    if (const auto id = parse_pointer_id(args[0])) add(action, time_).pointer_id = *id;
  }

  void screen(const std::vector<std::string_view>& args) {
    if (args.size() != 2) return error("\"screen\" needs a width and a height in pixels");
    const auto w = script_number(args[0]);
    const auto h = script_number(args[1]);
    const auto fits = [](const std::optional<double>& v) { return v && *v >= 1.0 && *v <= kMaxScreenSide; };
    if (!fits(w) || !fits(h)) {
      return error("\"screen\" needs a width and a height from 1 to " + std::to_string(static_cast<int>(kMaxScreenSide)) +
                   ", got " + in_quotes(args[0]) + " " + in_quotes(args[1]));
    }
    add(ScriptAction::screen, time_).position = Vec2{static_cast<float>(*w), static_cast<float>(*h)};
  }

  std::optional<Vec2> parse_position(std::string_view x, std::string_view y) {
    const auto px = script_number(x);
    const auto py = script_number(y);
    const auto fits = [](const std::optional<double>& v) { return v && std::abs(*v) <= kMaxScreenPixels; };
    if (fits(px) && fits(py)) return Vec2{static_cast<float>(*px), static_cast<float>(*py)};
    error("bad screen position " + in_quotes(x) + " " + in_quotes(y));
    return std::nullopt;
  }

  std::optional<int> parse_pointer_id(std::string_view token) {
    const auto id = parse_id(token);
    if (!id) error("bad pointer id " + in_quotes(token) + " (a whole number from 0 to " + std::to_string(kMaxPointerId) + ")");
    return id;
  }

  void axis(const std::vector<std::string_view>& args) {
    if (args.size() < 2) return error("\"axis\" needs an axis name and a value");
    std::string name(args.front());
    // An axis name may have several words: everything but the last word is joined with single
    // spaces, so `axis Some Name 0.5` gives the name `Some Name` and the value 0.5.
    for (std::size_t i = 1; i + 1 < args.size(); ++i) name += " " + std::string(args[i]);
    const auto a = axis_from_name(name, true);
    const auto v = script_number(args.back());
    if (!a) error("unknown axis " + in_quotes(name));
    if (!v) error("bad number " + in_quotes(args.back()));
    if (!a || !v) return;
    const float limit = axis_limit(*a);
    // Exactly the limit is accepted, which the recorder's clamped values rely on.
    if (std::abs(*v) > limit) {
      return error("\"axis\" " + in_quotes(name) + " needs a value from " + format_limit(-limit) + " to " +
                   format_limit(limit) + ", got " + in_quotes(args.back()));
    }
    ScriptEvent& e = add(ScriptAction::axis, time_);
    e.axis = *a;
    e.value = static_cast<float>(*v);
  }

  void pad_hold(const std::vector<std::string_view>& args) {
    if (args.size() != 2) return error("\"pad_hold\" needs a gamepad button and a time in seconds");
    const auto button = parse_button(args[0]);
    const auto s = parse_seconds("pad_hold", args[1], false);
    if (!button || !s) return;
    add(ScriptAction::pad_down, time_).button = *button;
    add(ScriptAction::pad_up, time_ + *s).button = *button;
  }

  void pad_command(ScriptAction action, const std::string& command, const std::vector<std::string_view>& args) {
    if (args.size() != 1) return error(in_quotes(command) + " needs one gamepad button");
    if (const auto button = parse_button(args[0])) add(action, time_).button = *button;
  }

  void right_stick(const std::vector<std::string_view>& args) {
    if (args.size() != 2) return error("\"right_stick\" needs an x and a y from -1 to 1");
    const auto x = parse_in("right_stick", args[0], -kMaxStick);
    const auto y = parse_in("right_stick", args[1], -kMaxStick);
    if (!x || !y) return;
    add(ScriptAction::right_stick, time_).stick = Vec2{*x, *y};
  }

  void pad_trigger(const std::vector<std::string_view>& args) {
    const bool side_ok = args.size() == 2 && (lower(args[0]) == "left" || lower(args[0]) == "right");
    if (!side_ok) return error("\"pad_trigger\" needs left or right and a value from 0 to 1");
    const auto v = parse_in("pad_trigger", args[1], 0.0F);
    if (!v) return;
    ScriptEvent& e = add(ScriptAction::pad_trigger, time_);
    // The side travels as the button, which `apply_pad` reads to pick the trigger.
    e.button = lower(args[0]) == "left" ? GamepadButton::left_trigger : GamepadButton::right_trigger;
    e.value = *v;
  }

  void pad_plug(ScriptAction action, const std::string& command, std::string_view rest) {
    if (!rest.empty()) return error(in_quotes(command) + " takes nothing after it");
    add(action, time_);
  }

  // A number from `low` to 1.
  std::optional<float> parse_in(std::string_view command, std::string_view token, float low) {
    const auto v = script_number(token);
    // Checked as a double before narrowing, so 1.00000001 is refused instead of rounding to 1.
    if (v && *v >= low && *v <= kMaxStick) return static_cast<float>(*v);
    error(in_quotes(command) + " needs a value from " + format_limit(low) + " to 1, got " + in_quotes(token));
    return std::nullopt;
  }

  std::optional<GamepadButton> parse_button(std::string_view name) {
    const auto button = gamepad_button_from_name(name);
    if (!button) error("unknown gamepad button " + in_quotes(name));
    return button;
  }

  void extra(const ScriptCommand& c, std::string_view rest) {
    if (const auto problem = c.check(rest)) return error(*problem);
    // The target is the whole line again, name first with one space behind it; `begin_timed` finds
    // the runner by the part before that space.
    add(c.timed ? ScriptAction::timed_command : ScriptAction::command, time_).target = c.name + (rest.empty() ? "" : " " + std::string(rest));
  }

  std::optional<double> parse_seconds(std::string_view command, std::string_view token, bool zero_allowed) {
    const auto s = script_number(token);
    // Zero is refused for holds: press and release would fall into the same frame and cancel out
    // before the frame's keys are written.
    if (s && (*s > 0.0 || (zero_allowed && *s == 0.0))) return s;
    error(in_quotes(command) + (zero_allowed ? " needs a time of 0 or more" : " needs a time above 0") + ", got " +
          in_quotes(token));
    return std::nullopt;
  }

  std::optional<Key> parse_key(std::string_view name) {
    const auto key = key_from_name(name);
    if (!key) error("unknown key " + in_quotes(name));
    return key;
  }

  // The reference is good only until the next `add`, which may move the vector's storage; fill in
  // the fields at once.
  ScriptEvent& add(ScriptAction action, double time) {
    ScriptEvent& e = events_.emplace_back();
    e.time = time;
    e.action = action;
    e.line = line_;
    return e;
  }

  void error(std::string message) {
    // The first 20 errors are kept and the rest only counted: 23 mistakes give 20 messages and the
    // line `and 3 more errors` from `finish`.
    if (errors_.size() == kMaxErrors) {
      ++more_errors_;
      return;
    }
    errors_.push_back({line_, std::move(message)});
  }

  const std::vector<ScriptCommand>& extra_;
  double time_ = 0.0;
  int line_ = 0;
  std::vector<ScriptEvent> events_;
  std::vector<ScriptError> errors_;
  std::size_t more_errors_ = 0;
};

}  // namespace

// The words are views into `arguments`, so the text behind it must outlive them. Empty or blank
// text gives an empty list.
std::vector<std::string_view> script_words(std::string_view arguments) {
  std::vector<std::string_view> out;
  while (!(arguments = trim(arguments)).empty()) {
    const auto end = arguments.find_first_of(" \t");
    out.push_back(arguments.substr(0, end));
    // The last word has no blank behind it, and `npos` must not reach `remove_prefix`, which may
    // not go past the end.
    if (end == std::string_view::npos) break;
    arguments.remove_prefix(end);
  }
  return out;
}

std::optional<double> script_number(std::string_view word) {
  double value = 0.0;
  const auto [end, ec] = compat::from_chars(word.data(), word.data() + word.size(), value);
  // Takes the whole word or nothing: `1.5s` is refused, and so are infinity and NaN, so callers
  // have only the range left to check.
  if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string ScriptError::to_string() const {
  if (line == 0) return message;
  return "line " + std::to_string(line) + ": " + message;
}

// Lines that failed are missing from the script but the others are still in it, so the caller must
// look at the errors. Names are copied into the events, so `text` may go away afterwards.
ScriptParseResult parse_input_script(std::string_view text, const std::vector<ScriptCommand>& extra) {
  Parser parser(extra);
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Blank lines count too, so the numbers match an editor's. A last line without a newline is
    // still read.
    parser.line(text.substr(0, end), ++number);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return parser.finish();
}

ScriptParseResult load_input_script(const std::filesystem::path& file, const std::vector<ScriptCommand>& extra) {
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(file, ec);
  const auto size = regular ? std::filesystem::file_size(file, ec) : 0;
  std::string text;
  std::ifstream in;
  // The size is checked before any memory is taken for the text; exactly 16 MiB still passes.
  if (regular && !ec && size <= kMaxScriptBytes) {
    text.resize(size);
    in.open(file, std::ios::binary);
    in.read(text.data(), static_cast<std::streamsize>(size));
  }
  // A file never opened ends here, and so does one that has become shorter since its size was
  // taken, as a short read sets the stream's fail state.
  if (!in.is_open() || !in) {
    std::string why = ec ? ec.message() : "cannot be opened";
    if (!regular) why = std::filesystem::exists(file, ec) ? "not a regular file" : "no such file";
    if (regular && size > kMaxScriptBytes) {
      why = "larger than " + std::to_string(kMaxScriptBytes >> 20U) + " MiB (" + std::to_string(size) + " bytes)";
    }
    ScriptParseResult failed;
    failed.errors.push_back({0, "cannot read input script " + quoted_for_log(file.native()) + ": " + why});
    return failed;
  }
  return parse_input_script(text, extra);
}

void ScriptInputBackend::poll(InputFrame& frame, double unscaled_time) {
  if (!start_) start_ = unscaled_time;
  elapsed_ = unscaled_time - *start_;
  // Fingers lifted or cancelled have had their frame.
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted || f.touch.cancelled; });
  // Keys pressed in the last frame go up now and may not be pressed again in this one.
  const std::bitset<kKeyCount> just_released = pressed_;
  pressed_.reset();
  const std::bitset<kGamepadButtonCount> pad_just_released = pad_pressed_;
  pad_pressed_.reset();
  std::bitset<kKeyCount> runner_keys;
  const auto& events = script_.events;
  while (next_ < events.size()) {
    if (running_) {
      // False means the command still runs, and nothing behind it may play. True means `next_` has
      // moved on, so the loop goes on in the same frame.
      if (!run_timed(runner_keys)) break;
      continue;
    }
    const ScriptEvent& e = events[next_];
    // Script time is the time played less the time spent in timed commands: at 5 seconds with 3
    // stood still, events up to 2 are due. The list is sorted, so the first one not due ends the
    // loop.
    if (e.time > elapsed_ - stood_still_ + kTimeTolerance) break;
    const auto key = static_cast<std::size_t>(e.key);
    // Two presses of one key need an up frame between them: with `press X` twice at one moment, X
    // is down in frame 1, up in frame 2 and down again in frame 3. Breaking instead of skipping
    // keeps the events behind it in order.
    if (e.action == ScriptAction::key_press && (just_released.test(key) || pressed_.test(key))) break;
    const auto button = static_cast<std::size_t>(e.button);
    if (e.action == ScriptAction::pad_press && (pad_just_released.test(button) || pad_pressed_.test(button))) break;
    if (e.action == ScriptAction::timed_command) {
      // `next_` stays on the command, and the next turn of the loop runs it in this same frame
      // with 0 seconds.
      begin_timed(e);
      continue;
    }
    apply(e, frame);
    ++next_;
  }
  // Held keys last until their `up`, pressed ones for this frame, a runner's only while it asks
  // for them again in each frame.
  frame.keys = held_ | pressed_ | runner_keys;
  frame.axes = axes_;
  frame.screen_size = screen_;
  write_touches(frame);
  // A scripted Horizontal / Vertical is a gamepad's stick, which moves the on-screen stick too.
  frame.stick = Vec2{axes_[static_cast<std::size_t>(Axis::horizontal)], axes_[static_cast<std::size_t>(Axis::vertical)]};
  write_pad(frame);
}

void ScriptInputBackend::write_pad(InputFrame& frame) const {
  frame.pad_buttons = pad_held_ | pad_pressed_;
  frame.right_stick = right_stick_;
  frame.left_trigger = left_trigger_;
  frame.right_trigger = right_trigger_;
  // A script that works the pad has one, whether or not it said so.
  const bool in_use = frame.pad_buttons.any() || right_stick_ != Vec2{0.0F} || left_trigger_ > 0.0F || right_trigger_ > 0.0F;
  // A pad button held after `pad_disconnect`, or without any `pad_connect`, still reports a pad
  // while it is down.
  frame.pad_connected = pad_connected_ || in_use;
}

// A command without a registered runner leaves `runner_` null and ends in its first `run_timed`,
// taking no script time. That is why `running_` is a flag of its own.
void ScriptInputBackend::begin_timed(const ScriptEvent& e) {
  const std::string_view name = std::string_view(e.target).substr(0, e.target.find(' '));
  const auto it = runners_.find(name);
  runner_ = it != runners_.end() ? it->second : nullptr;
  running_ = true;
  began_ = elapsed_;
}

bool ScriptInputBackend::run_timed(std::bitset<kKeyCount>& keys) {
  const double seconds = elapsed_ - began_;
  std::bitset<kKeyCount> wanted;
  // A runner returns false while it still needs frames; its keys count only then, and those of its
  // last call are dropped.
  if (runner_ != nullptr && !runner_->run(script_.events[next_].target, seconds, wanted)) {
    keys |= wanted;
    return false;
  }
  // The script's time goes on from where the command began.
  stood_still_ += seconds;
  running_ = false;
  runner_ = nullptr;
  // Moved only now, because the call above reads the running command's text through `next_`.
  ++next_;
  return true;
}

// Keys, axes, screen, fingers and pad change the kept state, which `poll` writes out after its
// loop; presses and commands go straight into the frame and last for that one frame.
void ScriptInputBackend::apply(const ScriptEvent& e, InputFrame& frame) {
  const auto key = static_cast<std::size_t>(e.key);
  switch (e.action) {
    case ScriptAction::key_down: held_.set(key); return;
    case ScriptAction::key_up: held_.reset(key); return;
    case ScriptAction::key_press: pressed_.set(key); return;
    case ScriptAction::axis: axes_[static_cast<std::size_t>(e.axis)] = e.value; return;
    case ScriptAction::pointer_down: return frame.pointer_events.push_back(pointer_event(PointerAction::down, e));
    case ScriptAction::pointer_up: return frame.pointer_events.push_back(pointer_event(PointerAction::up, e));
    case ScriptAction::click: return frame.pointer_events.push_back(pointer_event(PointerAction::click, e));
    case ScriptAction::timed_command: return;
    case ScriptAction::command: return frame.commands.push_back(e.target);
    case ScriptAction::touch: return touch(e);
    case ScriptAction::touch_up: return lift(e.pointer_id);
    case ScriptAction::touch_cancel:
      for (Finger& f : fingers_) {
        // Only marked, so that this frame still reports the finger as cancelled; the next poll
        // removes it.
        if (f.touch.finger_id == e.pointer_id) f.touch.cancelled = true;
      }
      return;
    case ScriptAction::screen: screen_ = e.position; return;
    case ScriptAction::pad_down:
    case ScriptAction::pad_up:
    case ScriptAction::pad_press:
    case ScriptAction::right_stick:
    case ScriptAction::pad_trigger:
    case ScriptAction::pad_connect:
    case ScriptAction::pad_disconnect: return apply_pad(e);
  }
}

void ScriptInputBackend::apply_pad(const ScriptEvent& e) {
  const auto button = static_cast<std::size_t>(e.button);
  switch (e.action) {
    case ScriptAction::pad_down: pad_held_.set(button); return;
    case ScriptAction::pad_up: pad_held_.reset(button); return;
    case ScriptAction::pad_press: pad_pressed_.set(button); return;
    case ScriptAction::right_stick: right_stick_ = e.stick; return;
    case ScriptAction::pad_trigger: (e.button == GamepadButton::left_trigger ? left_trigger_ : right_trigger_) = e.value; return;
    case ScriptAction::pad_connect: pad_connected_ = true; return;
    case ScriptAction::pad_disconnect:
      // Pulled out, it lets go of everything.
      pad_connected_ = false;
      pad_held_.reset();
      right_stick_ = Vec2{0.0F};
      left_trigger_ = 0.0F;
      right_trigger_ = 0.0F;
      return;
    default: return;
  }
}

void ScriptInputBackend::touch(const ScriptEvent& e) {
  // A finger lifted in this very frame and touched again simply stays down.
  const auto it = compat::ranges::find_if(fingers_, [&e](const Finger& f) {
    // A cancelled finger is passed over, so touching again with its id in the same frame adds a
    // new entry beside the cancelled one.
    return f.touch.finger_id == e.pointer_id && !f.touch.cancelled;
  });
  if (it != fingers_.end()) {
    it->touch.position = e.position;
    // Takes back a lift that `lift` had put off because the finger was not shown yet.
    it->lifted = false;
    return;
  }
  // Listed as a window lists them: the mouse first, then fingers in the order they came down.
  const Finger added{RawTouch{e.pointer_id, e.position, false}};
  if (e.pointer_id == 0) {
    fingers_.insert(fingers_.begin(), added);
  } else {
    fingers_.push_back(added);
  }
}

// Lets a tap inside one frame be seen: touch and lift in the same poll leave the finger with
// `shown` false, so `write_touches` reports it once and the next poll removes it.
void ScriptInputBackend::lift(int finger_id) {
  for (Finger& f : fingers_) {
    if (f.touch.finger_id == finger_id) f.lifted = true;
  }
  // A finger seen in a frame before is gone now; one never seen shows once first.
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted && f.shown; });
}

// Runs after the frame's events, so a finger moved twice shows only its last position. Setting
// `shown` here is what lets a later `lift` remove the finger at once.
void ScriptInputBackend::write_touches(InputFrame& frame) {
  for (Finger& f : fingers_) {
    frame.touches.push_back(f.touch);
    f.shown = true;
  }
}

}  // namespace engine
