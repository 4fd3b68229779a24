#include "support/test_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <poll.h>

namespace support {
namespace {

constexpr int kStartTimeoutMs = 15000;

std::string find_xvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / "Xvfb";
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    start = end + 1;
  }
  return {};
}

/// The Xvfb child of this process; killed when the process exits.
class XvfbServer {
 public:
  explicit XvfbServer(std::string binary) : binary_(std::move(binary)) { error_ = start(); }
  ~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::string start() {
    std::array<int, 2> pipe_fds{};
    if (pipe(pipe_fds.data()) != 0) return std::string("pipe: ") + std::strerror(errno);
    // Xvfb writes the display number it chose to this descriptor once it accepts clients.
    const std::string fd = std::to_string(pipe_fds[1]);
    // -noreset: the server would otherwise restart whenever its last client leaves, refusing the
    // next test's window meanwhile.
    std::array<const char*, 11> argv{binary_.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                                     "-nolisten", "tcp", "-noreset", "-nocursor", nullptr};
    pid_ = fork();
    if (pid_ == 0) run_child(pipe_fds[0], argv.data());
    close(pipe_fds[1]);
    if (pid_ < 0) {
      close(pipe_fds[0]);
      return std::string("fork: ") + std::strerror(errno);
    }
    const std::string display = read_display(pipe_fds[0]);
    close(pipe_fds[0]);
    if (display.empty()) return "Xvfb did not start or reported no display";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return {};
  }

  /// In the child: quiet, and gone with its parent even if the test process dies.
  [[noreturn]] static void run_child(int read_end, const char* const* argv) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(read_end);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }

  static std::string read_display(int fd) {
    std::string number;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, kStartTimeoutMs) > 0) {
      char c = 0;
      if (read(fd, &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    return number;
  }

  std::string binary_;
  pid_t pid_ = -1;
  std::string error_;
};

}  // namespace

void use_null_audio() { setenv("ALSOFT_DRIVERS", "null", 1); }

std::string ensure_test_display(bool& xvfb_missing) {
  static const std::string binary = find_xvfb();
  xvfb_missing = binary.empty();
  if (xvfb_missing) return "Xvfb is not installed (package xvfb); render tests skipped";
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  // SDL would try Wayland first where a desktop runs one; the test display is X11.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  use_null_audio();
  static const XvfbServer server(binary);
  return server.error();
}

}  // namespace support
