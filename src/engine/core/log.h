#pragma once
// The engine log: one logger per world, writing to standard output (optional) and to an
// in-memory capture that tests read. Game code writes its fixed lines here.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace engine {

class CaptureSink;

/// `text` in double quotes with quotes, backslashes and control bytes escaped, so that text from
/// outside can neither break nor forge a log line.
[[nodiscard]] std::string quoted_for_log(std::string_view text);
/// Text read from a file or the command line, echoed in a message: as quoted_for_log, with every
/// byte above 0x7F escaped too (the message stays valid UTF-8 whatever the bytes) and cut after
/// `max_bytes` bytes, marked by "..." after the closing quote.
[[nodiscard]] std::string quoted_short_for_log(std::string_view text, std::size_t max_bytes = 80);
/// `text` with backslashes and control bytes escaped but no quotes added: for outside text at the
/// end of a fixed line, which must stay one line.
[[nodiscard]] std::string escaped_for_log(std::string_view text);

class Log {
 public:
  /// `to_stdout` mirrors every line to standard output (headless runs, the game).
  explicit Log(bool to_stdout = false);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view line);
  void warn(std::string_view line);
  void error(std::string_view line);

  /// Every line written so far, message text only, oldest first.
  [[nodiscard]] const std::vector<std::string>& lines() const;
  /// True when some captured line equals `line` exactly.
  [[nodiscard]] bool contains(std::string_view line) const;
  /// True when some captured line contains `part`.
  [[nodiscard]] bool contains_part(std::string_view part) const;
  void clear();

 private:
  std::shared_ptr<CaptureSink> capture_;
  std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace engine
