/*
 * Turns one line of script text into a checked PilotOrder, or into the message that says why the
 * line is refused. The first word picks a command from a table, and a reader for that command's
 * argument shape checks the words that remain. The script parser gets the same readers through
 * pilot_commands, wrapped so that only the error comes back, so both ways in apply one set of
 * rules. Nothing here keeps state between calls.
 */
#include "testbed/pilot_commands.h"

#include <array>
#include <optional>

#include "engine/core/log.h"
#include "platform/desktop_ad_sdk.h"

namespace testbed {
namespace {

using engine::Failure;
using engine::Result;
using Words = std::vector<std::string_view>;

// Height a fly_to climbs to when the script names none: above the city's rooftops.
constexpr double kDefaultAltitude = 75.0;

struct Word {
  std::string_view name;
  PilotCommand command;
};

// The one list of command words: name_of, read_pilot_order and pilot_commands all walk it. A
// command left out could not be read from a script, and name_of would call it "pilot".
constexpr std::array kWords{Word{"fly_to", PilotCommand::fly_to},         Word{"follow", PilotCommand::follow},
                            Word{"hover", PilotCommand::hover},           Word{"hover_over", PilotCommand::hover_over},
                            Word{"face", PilotCommand::face},             Word{"aim", PilotCommand::aim},
                            Word{"wait_until", PilotCommand::wait_until}};

// Script text may hold any bytes; messages show a short piece, escaped.
std::string in_quotes(std::string_view s) { return engine::quoted_short_for_log(s); }

// Copies the target into the order, so the order does not depend on the script text it was read
// from.
PilotOrder order(PilotCommand command, std::string_view target, double value) {
  return {command, std::string(target), static_cast<float>(value), true};
}

Result<double> seconds(std::string_view name, std::string_view word) {
  const auto s = engine::script_number(word);
  // An unreadable number and a number of 0 or less share the message below.
  if (s && *s > 0.0) return *s;
  return Failure{in_quotes(name) + " needs a time above 0, got " + in_quotes(word)};
}

Result<PilotOrder> fly_to(const Words& args) {
  if (args.empty() || args.size() > 2) return Failure{"\"fly_to\" needs an object name and maybe an altitude"};
  // Only a missing altitude falls back to the default; a second word that is no number leaves the
  // optional empty and is refused below.
  const std::optional<double> altitude = args.size() == 2 ? engine::script_number(args[1]) : kDefaultAltitude;
  if (!altitude) return Failure{"bad altitude " + in_quotes(args[1])};
  return order(PilotCommand::fly_to, args[0], *altitude);
}

// follow and hover_over: an object and seconds; hover: seconds only.
Result<PilotOrder> timed(PilotCommand command, const Words& args, bool with_target) {
  const std::string_view name = name_of(command);
  if (args.size() != (with_target ? 2U : 1U)) {
    return Failure{in_quotes(name) + (with_target ? " needs an object name and a time in seconds" : " needs a time in seconds")};
  }
  // The time is the last word in both shapes: "5" for hover, "Tower 5" for the other two. The
  // count check above guarantees that there is one.
  const Result<double> s = seconds(name, args.back());
  if (!s) return Failure{s.error()};
  return order(command, with_target ? args[0] : std::string_view{}, s.value());
}

Result<PilotOrder> facing(PilotCommand command, const Words& args) {
  if (args.size() != 1) return Failure{in_quotes(name_of(command)) + " needs an object name"};
  return order(command, args[0], 0.0);
}

Result<PilotOrder> wait_until(const Words& args) {
  // The count is tested first, so args[1] is read only when it exists.
  if (args.size() != 3 || (args[1] != "active" && args[1] != "inactive")) {
    return Failure{"\"wait_until\" needs an object name, active or inactive, and a time in seconds"};
  }
  const Result<double> s = seconds("wait_until", args[2]);
  if (!s) return Failure{s.error()};
  PilotOrder o = order(PilotCommand::wait_until, args[0], s.value());
  o.shown = args[1] == "active";
  return o;
}

Result<PilotOrder> order_of(PilotCommand command, std::string_view arguments) {
  const Words args = engine::script_words(arguments);
  switch (command) {
    case PilotCommand::fly_to: return fly_to(args);
    case PilotCommand::follow:
    case PilotCommand::hover_over: return timed(command, args, true);
    case PilotCommand::hover: return timed(command, args, false);
    case PilotCommand::face:
    case PilotCommand::aim: return facing(command, args);
    case PilotCommand::wait_until: return wait_until(args);
  }
  return Failure{"not a test-pilot command"};
}

}  // namespace

std::string_view name_of(PilotCommand command) {
  for (const Word& w : kWords) {
    if (w.command == command) return w.name;
  }
  return "pilot";
}

Result<PilotOrder> read_pilot_order(std::string_view line) {
  // Without a space, find gives npos and substr takes the whole line as the name, leaving the
  // arguments empty; "hover 5" splits into "hover" and "5".
  const auto space = line.find(' ');
  const std::string_view name = line.substr(0, space);
  const std::string_view arguments = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
  for (const Word& w : kWords) {
    if (w.name == name) return order_of(w.command, arguments);
  }
  return Failure{"not a test-pilot command: " + in_quotes(name)};
}

std::vector<engine::ScriptCommand> pilot_commands() {
  std::vector<engine::ScriptCommand> out;
  for (const Word& w : kWords) {
    const PilotCommand command = w.command;
    out.push_back({std::string(w.name),
                   [command](std::string_view arguments) -> std::optional<std::string> {
                     // The order itself is dropped: the parser gets an error text, or nullopt for
                     // a good line.
                     const Result<PilotOrder> read = order_of(command, arguments);
                     if (!read) return read.error();
                     return std::nullopt;
                   },
                   true});
  }
  return out;
}

std::vector<engine::ScriptCommand> script_commands() {
  std::vector<engine::ScriptCommand> out{platform::DesktopAdSdk::script_command()};
  for (engine::ScriptCommand& c : pilot_commands()) out.push_back(std::move(c));
  return out;
}

}  // namespace testbed
