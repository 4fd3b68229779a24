#pragma once
// The test pilot's script commands: what each one says, read from its line. They take time, so
// the script's time stands still while the pilot flies one (`TestPilot` runs them); NAME is one
// word, the name of a scene object:
//
//   fly_to NAME [ALTITUDE]        climb to ALTITUDE (default 75), turn and fly to NAME until
//                                 inside its volume, until it is switched off, until the
//                                 helicopter's controls go off (water, a crash, a start or end
//                                 point), or 120 s
//   follow NAME S                 keep close behind NAME for S seconds
//   hover S                       hold the height for S seconds
//   hover_over NAME S             hold still a little above NAME for S seconds, or until it is
//                                 switched off or gone
//   face NAME                     turn on the spot towards NAME (at most 20 s)
//   aim NAME                      turn towards NAME and bring the missile spot level with its
//                                 middle (at most 20 s)
//   wait_until NAME active|inactive S   wait until NAME is shown (hidden), at most S seconds
//
// A line that breaks these rules is refused with its line number before the run starts
// ("line 3: \"hover\" needs a time above 0, got \"-1\"").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/input/input_script.h"

namespace testbed {

enum class PilotCommand : std::uint8_t { fly_to, follow, hover, hover_over, face, aim, wait_until };

/// One pilot command as its line says it.
struct PilotOrder {
  PilotCommand command = PilotCommand::hover;
  /// The scene object's name; empty for hover.
  std::string target;
  /// The seconds, or the altitude of fly_to.
  float value = 0.0F;
  /// wait_until: whether it waits for the object to be shown.
  bool shown = true;
};

/// The command's name as scripts write it ("fly_to").
[[nodiscard]] std::string_view name_of(PilotCommand command);

/// The order of a script line (the command's name in lower case, then its arguments), or the
/// script's error for it, without the line number.
[[nodiscard]] engine::Result<PilotOrder> read_pilot_order(std::string_view line);

/// The pilot's commands, for the script parser.
[[nodiscard]] std::vector<engine::ScriptCommand> pilot_commands();

/// Every command a run's script may use beyond the engine's own: the desktop ad SDK's "ad ..."
/// and the pilot's. Headless and windowed runs parse with these, and so do the tests that fly
/// scripts.
[[nodiscard]] std::vector<engine::ScriptCommand> script_commands();

}  // namespace testbed
