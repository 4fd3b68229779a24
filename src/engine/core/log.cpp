/*
 * Sends each log line through one spdlog logger to an in-memory list and, if asked, to standard
 * output. The searches and `clear` work on that list alone. The log escapes nothing itself, so
 * callers pass outside text through the quoting helpers before they build a line.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <mutex>

#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "engine/core/compat.h"

namespace engine {

class CaptureSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  std::vector<std::string> lines;

 protected:
  // The payload is the bare message, so captured lines carry no level prefix. It is a view into
  // the caller's data and has to be copied.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

namespace {

std::string escaped(std::string_view text, bool quotes, bool ascii = false) {
  std::string out;
  for (const char c : text) {
    // Plain `char` may be signed; without the cast a byte such as 0xC3 could be negative and pass
    // for a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || (quotes && c == '"')) {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F || (ascii && byte > 0x7F)) {
      out += fmt::format("\\x{:02x}", byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string quoted_for_log(std::string_view text) { return "\"" + escaped(text, true) + "\""; }

std::string quoted_short_for_log(std::string_view text, std::size_t max_bytes) {
  const bool cut = text.size() > max_bytes;
  // The cut comes before escaping, so `max_bytes` counts source bytes: 80 newlines still give 320
  // characters between the quotes.
  return "\"" + escaped(text.substr(0, max_bytes), true, true) + (cut ? "\"..." : "\"");
}

std::string escaped_for_log(std::string_view text) { return escaped(text, false); }

Log::Log(bool to_stdout) : capture_(std::make_shared<CaptureSink>()) {
  std::vector<spdlog::sink_ptr> sinks{capture_};
  if (to_stdout) {
    auto out = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    out->set_pattern("[%l] %v");
    sinks.push_back(out);
  }
  logger_ = std::make_shared<spdlog::logger>("engine", sinks.begin(), sinks.end());
  logger_->set_level(spdlog::level::trace);
  logger_->flush_on(spdlog::level::trace);
}

Log::~Log() = default;

// Passed as an argument, not as the format string, so braces in `line` are printed as they are.
void Log::info(std::string_view line) { logger_->info("{}", line); }
void Log::warn(std::string_view line) { logger_->warn("{}", line); }
void Log::error(std::string_view line) { logger_->error("{}", line); }

const std::vector<std::string>& Log::lines() const { return capture_->lines; }

bool Log::contains(std::string_view line) const {
  return compat::ranges::find(capture_->lines, line) != capture_->lines.end();
}

bool Log::contains_part(std::string_view part) const {
  return compat::ranges::any_of(capture_->lines,
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

void Log::clear() { capture_->lines.clear(); }

}  // namespace engine
