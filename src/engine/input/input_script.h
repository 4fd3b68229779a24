#pragma once
// Scripted input for headless runs and bug-report replays.
//
// A script is plain text, one command per line; `#` starts a comment, blank lines are skipped,
// names of keys, axes and commands ignore case. Commands run at the script's current time, which
// starts at 0 (the first frame the backend polls) and only `wait` moves on:
//
//   wait S               advance the script's time by S seconds (S >= 0)
//   hold KEY S           KEY goes down now and up S seconds later (S > 0); does not wait
//   press KEY            KEY is down for exactly one frame
//   down KEY / up KEY    KEY goes down / up and stays so
//   click NAME           press and release on the UI object named NAME, in one frame
//   pointer_down NAME    press on NAME (for hold buttons) ...
//   pointer_up NAME      ... and release it
//   axis NAME VALUE      the device value behind an axis from now on: a stick's deflection for
//                        Horizontal / Vertical, a pointer movement per frame in pixels for
//                        Mouse X / Mouse Y (see input.h); -1 ... 1 and -10000 ... 10000
//   click_at X Y [ID]    press and release at screen pixel X, Y (origin bottom-left), in one
//                        frame; ID is the pointer (0, the mouse, when left out; a finger's id)
//   pointer_down_at X Y [ID] / pointer_up_at X Y [ID]   press / release there
//   touch ID X Y         finger ID is down at X, Y from now on (or moves there)
//   touch_up ID          ... and is lifted; a finger lifted in the frame it came down still
//                        shows for that one frame
//   touch_cancel ID      the system takes finger ID away: it shows once as cancelled
//   screen W H           the screen is W x H pixels from now on (what the UI lays out for)
//
// A frame lists the mouse (finger 0) first, then the fingers in the order they came down, as a
// window lists them.
//
// Gamepad commands (BUTTON is a name of gamepad_button_name: A, B, X, Y, Back, Start, DpadUp,
// LeftShoulder, LeftTrigger ...; the left stick is the Horizontal / Vertical axes above):
//
//   pad_hold BUTTON S    BUTTON goes down now and up S seconds later (S > 0); does not wait
//   pad_press BUTTON     BUTTON is down for exactly one frame
//   pad_down BUTTON / pad_up BUTTON   BUTTON goes down / up and stays so
//   right_stick X Y      the right stick from now on, each -1 ... 1
//   pad_trigger left|right VALUE      how far a trigger is pulled from now on, 0 ... 1 (past
//                        0.5 it counts as its button)
//   pad_connect / pad_disconnect      a gamepad is plugged in / pulled out (which lets go of its
//                        buttons, right stick and triggers); while a pad command holds a button,
//                        the right stick or a trigger, a pad counts as plugged in anyway
//
// Layers above the engine may add commands of their own: the caller of the parser passes each
// extra command's name with a check of its arguments (`ScriptCommand`). One that is over in its
// frame (the desktop ad SDK's "ad ...") reaches Input::commands() when due, as its line: the
// command in lower case, then the arguments as written. One that takes time is run frame by
// frame, holding keys as it likes, by the `ScriptRunner` the replay has for its name: the
// script's time stands still while it runs, and the commands after it follow from the moment it
// is done. Without a runner it ends at once.
//
// NAME is the rest of the line and may hold spaces or a path "Panel/Button"; an axis NAME may
// hold a space ("Mouse X"). A command is due in the first frame whose time has reached it. Two
// presses of one key (or gamepad button) always have a frame with it up between them: a press that
// would follow its previous press directly waits one frame, and the commands after it wait with
// it. `press` on a key that is held changes nothing. Replay is deterministic: the same script and
// frame times give the same frames.
//
// Parsing never throws: errors come back as values with their line numbers, and a script with
// errors must not be run.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

enum class ScriptAction : std::uint8_t {
  key_down,
  key_up,
  key_press,
  pointer_down,
  pointer_up,
  click,
  axis,
  command,
  timed_command,
  touch,
  touch_up,
  touch_cancel,
  screen,
  pad_down,
  pad_up,
  pad_press,
  right_stick,
  pad_trigger,
  pad_connect,
  pad_disconnect
};

/// One command of a parsed script, at its time in seconds from the script's start.
struct ScriptEvent {
  double time = 0.0;
  ScriptAction action = ScriptAction::key_down;
  Key key = Key::space;
  Axis axis = Axis::horizontal;
  float value = 0.0F;
  /// Pointer commands at a position, touches and the screen size: pixels; the pointer or finger id.
  Vec2 position{0.0F};
  int pointer_id = 0;
  /// The gamepad button of the pad commands; for pad_trigger, the trigger's button.
  GamepadButton button = GamepadButton::a;
  /// The right stick's deflection.
  Vec2 stick{0.0F};
  /// The UI object's name for the named pointer commands (empty for those at a position); the
  /// whole line for an extra command.
  std::string target;
  /// The source line, for messages.
  int line = 0;
};

struct InputScript {
  /// Ordered by time; commands due at the same time keep the order of the text.
  std::vector<ScriptEvent> events;
  /// The script's time at its end, trailing waits included; timed commands count as no time.
  double length = 0.0;
  /// Time of the last command (a hold counts until its release).
  [[nodiscard]] double duration() const { return events.empty() ? 0.0 : events.back().time; }
};

struct ScriptError {
  /// 1-based line of the script; 0 for an error about the whole file.
  int line = 0;
  std::string message;
  /// "line 3: unknown key \"Foo\"".
  [[nodiscard]] std::string to_string() const;
};

struct ScriptParseResult {
  InputScript script;
  /// The errors found, in line order: the first 20, then one counting the rest. The script is
  /// usable only when there are none.
  std::vector<ScriptError> errors;
  [[nodiscard]] bool ok() const { return errors.empty(); }
};

/// A command that a layer above the engine adds to scripts.
struct ScriptCommand {
  /// The command's first word, in lower case ("ad").
  std::string name;
  /// Checks the arguments (the rest of the line); returns the script's error as it is to read,
  /// the line number left out, or nothing.
  std::function<std::optional<std::string>(std::string_view arguments)> check;
  /// It takes time, run by the replay's runner for `name`; otherwise it is over in its frame.
  bool timed = false;
};

/// The words of a command's arguments, split at spaces and tabs.
[[nodiscard]] std::vector<std::string_view> script_words(std::string_view arguments);
/// A number as scripts write it: the whole word, finite.
[[nodiscard]] std::optional<double> script_number(std::string_view word);

[[nodiscard]] ScriptParseResult parse_input_script(std::string_view text, const std::vector<ScriptCommand>& extra = {});
/// Reads and parses a script file; a file that cannot be read is an error at line 0.
[[nodiscard]] ScriptParseResult load_input_script(const std::filesystem::path& file,
                                                  const std::vector<ScriptCommand>& extra = {});

/// Runs the timed commands of a script that a layer above the engine adds, frame by frame.
class ScriptRunner {
 public:
  ScriptRunner() = default;
  virtual ~ScriptRunner() = default;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  /// One frame of the command `line` (its name in lower case, then the arguments as written),
  /// `seconds` after it began (0 on its first frame): sets in `keys` the keys held in this frame.
  /// Returns true once the command is done; its keys then go up.
  virtual bool run(std::string_view line, double seconds, std::bitset<kKeyCount>& keys) = 0;
};

/// Replays a parsed script by the unscaled clock.
class ScriptInputBackend final : public InputBackend {
 public:
  /// Frame times add up float steps: a script of 1 s has finished in the frame at 0.99999998.
  static constexpr double kFinishTolerance = 1e-4;

  explicit ScriptInputBackend(InputScript script) : script_(std::move(script)) {}

  /// Who runs the timed command `name` (in lower case); must outlive the replay. A timed
  /// command without a runner ends at once.
  void set_runner(const std::string& name, ScriptRunner* runner) { runners_[name] = runner; }

  void poll(InputFrame& frame, double unscaled_time) override;

  /// Every command has run, the last wait included, and no press is still down.
  [[nodiscard]] bool finished() const {
    return next_ == script_.events.size() && pressed_.none() && pad_pressed_.none() &&
           elapsed_ - stood_still_ + kFinishTolerance >= script_.length;
  }
  /// Seconds of script time played so far (0 before the first poll).
  [[nodiscard]] double elapsed() const { return elapsed_; }

 private:
  struct Finger {
    RawTouch touch;
    bool shown = false;
    bool lifted = false;
  };

  void apply(const ScriptEvent& e, InputFrame& frame);
  void touch(const ScriptEvent& e);
  void lift(int finger_id);
  void write_touches(InputFrame& frame);
  void apply_pad(const ScriptEvent& e);
  void write_pad(InputFrame& frame) const;

  /// Starts the due timed command with the runner for its name.
  void begin_timed(const ScriptEvent& e);
  /// Runs the due timed command for this frame; true once it is done.
  bool run_timed(std::bitset<kKeyCount>& keys);

  InputScript script_;
  std::map<std::string, ScriptRunner*, std::less<>> runners_;
  std::size_t next_ = 0;
  std::optional<double> start_;
  double elapsed_ = 0.0;
  /// Seconds the timed commands took, by which the script's time lags the clock.
  double stood_still_ = 0.0;
  /// A timed command (events[next_]) runs, since `began_`, by `runner_` (none: it ends at once).
  bool running_ = false;
  ScriptRunner* runner_ = nullptr;
  double began_ = 0.0;
  std::bitset<kKeyCount> held_;
  std::bitset<kKeyCount> pressed_;
  std::array<float, kAxisCount> axes_{};
  /// Fingers down, in the order a frame lists them.
  std::vector<Finger> fingers_;
  std::optional<Vec2> screen_;
  std::bitset<kGamepadButtonCount> pad_held_;
  std::bitset<kGamepadButtonCount> pad_pressed_;
  Vec2 right_stick_{0.0F};
  float left_trigger_ = 0.0F;
  float right_trigger_ = 0.0F;
  bool pad_connected_ = false;
};

}  // namespace engine
