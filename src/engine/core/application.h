#pragma once
// The running application as the game sees it: quitting, screen sleep, window mode, frame rate,
// the data folder, the screen's density, and opening web addresses in the desktop's browser.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Log;

class Application {
 public:
  /// Opens one address; returns whether it was handed over.
  using UrlOpener = std::function<bool(const std::string& url)>;

  /// Frame rate value that leaves the pace to the platform (vsync on desktop).
  static constexpr int kPlatformFrameRate = -1;
  static constexpr float kDefaultScreenDpi = 96.0F;

  /// `data_path` is the resolved data folder (see resolve_data_dir). `log` must outlive this.
  Application(std::filesystem::path data_path, Log& log);

  /// Asks the main loop to end after the current frame.
  void quit() { quit_requested_ = true; }
  [[nodiscard]] bool quit_requested() const { return quit_requested_; }

  /// A player sits at a real window (not a headless, scripted or screenshot run): only then may
  /// the game stop to ask a question of its own. The windowed mode sets it; false until then.
  void set_interactive(bool on) { interactive_ = on; }
  [[nodiscard]] bool interactive() const { return interactive_; }

  /// Whether the screen must not dim or lock while the game runs; the windowed backend applies it.
  void set_keep_screen_awake(bool awake) { keep_screen_awake_ = awake; }
  [[nodiscard]] bool keep_screen_awake() const { return keep_screen_awake_; }

  /// Asks for fullscreen or a window. The windowed backend switches once per request; headless,
  /// the request is only kept.
  void request_fullscreen(bool on) {
    fullscreen_ = on;
    ++fullscreen_requests_;
  }
  /// The mode last asked for, or the one the window opened in (false before either).
  [[nodiscard]] bool fullscreen() const { return fullscreen_; }
  /// How many requests were made; the backend acts when this moves on.
  [[nodiscard]] int fullscreen_requests() const { return fullscreen_requests_; }
  /// The window opened in this mode; not a request.
  void set_opened_fullscreen(bool on) { fullscreen_ = on; }
  /// The window's fullscreen key (F11, Alt+Enter) went down. A game that keeps the window mode
  /// as a setting takes the key with a handler and asks for the mode itself; without one the
  /// other mode is asked for.
  void press_fullscreen_key();
  void set_fullscreen_key_handler(std::function<void()> handler) { fullscreen_key_ = std::move(handler); }

  /// Frames per second the main loop aims for; zero or less means kPlatformFrameRate.
  void set_target_frame_rate(int fps);
  [[nodiscard]] int target_frame_rate() const { return target_frame_rate_; }

  [[nodiscard]] const std::filesystem::path& data_path() const { return data_path_; }

  /// Dots per inch of the screen; kDefaultScreenDpi until the windowed backend knows better.
  /// A value that is not a positive finite number is logged and ignored.
  void set_screen_dpi(float dpi);
  [[nodiscard]] float screen_dpi() const { return screen_dpi_; }

  /// Opens `url` with the opener, only when it is an http:// or https:// address with a host and
  /// no control characters; a store link market://details?id=ID with ID a package name
  /// (com.example.game) opens the store's web page for ID instead. Anything else is refused with
  /// a log line. Returns whether it was opened. The desktop opener runs xdg-open detached, with
  /// the address as its one argument.
  bool open_url(std::string_view url);
  /// Replaces the opener (tests and headless runs record instead); an empty one restores the
  /// desktop opener.
  void set_url_opener(UrlOpener opener);
  /// Every address opened so far, in order.
  [[nodiscard]] const std::vector<std::string>& opened_urls() const { return opened_urls_; }

 private:
  std::filesystem::path data_path_;
  Log& log_;
  UrlOpener url_opener_;
  std::function<void()> fullscreen_key_;
  std::vector<std::string> opened_urls_;
  int target_frame_rate_ = kPlatformFrameRate;
  float screen_dpi_ = kDefaultScreenDpi;
  bool quit_requested_ = false;
  bool interactive_ = false;
  bool keep_screen_awake_ = false;
  bool fullscreen_ = false;
  int fullscreen_requests_ = 0;
};

}  // namespace engine
