/*
 * Checks how Application keeps its settings and which addresses open_url lets through. Most tests
 * share one fixture whose app writes to a log the test can read. Addresses leave the app by one of
 * two routes: a callback installed with record_urls, which collects them in memory, or a real
 * child process, for which a test puts its own xdg-open script on PATH. In both cases the tests
 * compare what the opener received with opened_urls and with the log.
 */
#include "engine/core/application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/env.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// log_ is declared before app_ because members are built in that order and app_ is constructed
// with it.
class ApplicationTest : public ::testing::Test {
 protected:
  // Replaces the desktop opener, so no process is started. The lambda reads opener_succeeds_ at
  // the time of each call, so a test may change the flag after calling this.
  void record_urls() {
    app_.set_url_opener([this](const std::string& url) {
      handed_over_.push_back(url);
      return opener_succeeds_;
    });
  }

  Log log_;
  Application app_{"/data/rotorcity", log_};
  std::vector<std::string> handed_over_;
  bool opener_succeeds_ = true;
};

TEST_F(ApplicationTest, HoldsSettingsWithSaneDefaults) {
  EXPECT_EQ(app_.data_path(), fs::path("/data/rotorcity"));
  EXPECT_FALSE(app_.quit_requested());
  app_.quit();
  EXPECT_TRUE(app_.quit_requested());

  EXPECT_FALSE(app_.keep_screen_awake());
  app_.set_keep_screen_awake(true);
  EXPECT_TRUE(app_.keep_screen_awake());

  EXPECT_EQ(app_.target_frame_rate(), -1);
  app_.set_target_frame_rate(60);
  EXPECT_EQ(app_.target_frame_rate(), 60);
  // A rate of 0 reads back as -1, the same value as before any rate was set.
  app_.set_target_frame_rate(0);
  EXPECT_EQ(app_.target_frame_rate(), -1);

  EXPECT_FLOAT_EQ(app_.screen_dpi(), 96.0F);
  app_.set_screen_dpi(144.0F);
  // Each of the four bad values leaves 144 in place and adds one log line. The count of 4 below
  // also shows that none of the valid settings above logged anything.
  for (const float bad : {0.0F, -10.0F, NAN, INFINITY}) {
    app_.set_screen_dpi(bad);
  }
  EXPECT_FLOAT_EQ(app_.screen_dpi(), 144.0F);
  EXPECT_EQ(log_.lines().size(), 4U);
}

TEST_F(ApplicationTest, OpensOnlyWebAddressesAndStoreLinksWithoutControlCharacters) {
  record_urls();
  const std::vector<std::string> accepted = {
      "https://play.google.com/store/apps/details?id=com.Tolvane.Fenlock",
      "http://example.com",
      "HTTPS://EXAMPLE.COM/Path",
  };
  // The explicit length 25 keeps the NUL inside the string: 20 characters up to the slash, the
  // NUL, then "tail". Built from the literal alone, the string would end at the slash and be a
  // valid address. The bytes c2 85 are the UTF-8 form of the control character U+0085.
  const std::vector<std::string> refused = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "https://example.com/\nforged line",
      "https://example.com/\r",
      std::string("https://example.com/\0tail", 25),
      "https://example.com/\x7f",
      "https://example.com/\xc2\x85",
      "https://",
      "http:///etc/passwd",
      "ftp://example.com",
      "market://details?id=x",
      "market://details?id=com.tolvane.one&referrer=x",
      "market://details?id=com.tolvane.one/../x",
      "market://details?id=com..tolvane",
      "market://details?id=com.1tolvane",
      "market://details?id=com.tolvane.",
      "market://details?id=com.tol%76ane",
      "market://details?id=com.tolvane\n.forged",
      "market://search?q=com.tolvane.one",
      "market://details?id=",
      "intent://details?id=com.tolvane.one",
      " https://example.com",
      "httpsx://example.com",
  };
  // The refused addresses go first, so one that slipped through would stand at the front of the
  // opened list compared below.
  for (const auto& url : refused) {
    EXPECT_FALSE(app_.open_url(url)) << url;
  }
  for (const auto& url : accepted) {
    EXPECT_TRUE(app_.open_url(url)) << url;
  }
  // A store link opens the store's web page for its package.
  std::vector<std::string> opened = accepted;
  // The second pair shows that the scheme matches in either case while the package name keeps its
  // own.
  for (const auto& [link, page] : std::vector<std::pair<std::string, std::string>>{
           {"market://details?id=com.tolvane.one", "https://play.google.com/store/apps/details?id=com.tolvane.one"},
           {"MARKET://details?id=Com.Tol_vane.G2", "https://play.google.com/store/apps/details?id=Com.Tol_vane.G2"}}) {
    EXPECT_TRUE(app_.open_url(link)) << link;
    opened.push_back(page);
  }
  EXPECT_EQ(app_.opened_urls(), opened);
  // The opener receives the web page's address, not the market link that was passed in.
  EXPECT_EQ(handed_over_, opened);
  EXPECT_EQ(log_.lines().size(), refused.size());
  // Some refused addresses contain line breaks. Written to the log as they are, they could pass
  // for separate log entries.
  for (const auto& line : log_.lines()) {
    EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
  }
}

TEST_F(ApplicationTest, AddressTheOpenerCouldNotOpenIsNotListed) {
  record_urls();
  opener_succeeds_ = false;
  EXPECT_FALSE(app_.open_url("https://example.com"));
  // The address did reach the opener, so the false result comes from the opener's answer and not
  // from the address check.
  EXPECT_EQ(handed_over_.size(), 1U);
  EXPECT_TRUE(app_.opened_urls().empty());
}

// The lines a detached process wrote to `file`, once it appears; the deadline only keeps a
// broken run from hanging.
std::vector<std::string> wait_for_lines(const fs::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waiting for the file to exist is enough because the script writes to a .tmp name and then
  // renames it, so the file appears with all its lines. If the deadline passes first, the stream
  // fails to open and the result is empty.
  while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST_F(ApplicationTest, DesktopOpenerGetsTheAddressAsOneArgumentAndIsNotWaitedFor) {
  const support::TempDir tmp{"rotorcity-app"};
  const std::string out = (tmp.path() / "argv").string();
  const std::string go = (tmp.path() / "go").string();
  const fs::path pwned = tmp.path() / "pwned";
  const fs::path opener = tmp.path() / "xdg-open";
  // The stand-in opener holds on until the test lets it go, as a browser would: had open_url
  // waited for it, it would have given up first and said so.
  std::ofstream(opener) << R"(#!/bin/sh
i=0
while [ ! -e "$OPENER_GO" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done
[ -e "$OPENER_GO" ] && state=released || state=waited-for
printf '%s\n%s\n%s\n' "$state" "$#" "$1" > "$OPENER_OUT.tmp" && mv "$OPENER_OUT.tmp" "$OPENER_OUT"
)";
  // The script is started as a program, so it needs the execute bit.
  fs::permissions(opener, fs::perms::owner_all);
  // The temporary directory comes first so that its xdg-open is the one found; the system
  // directories stay for the sleep and mv the script uses. All three variables must be set before
  // open_url, since the child inherits the environment as it is then.
  const support::EnvOverride path("PATH", (tmp.path().string() + ":/usr/bin:/bin").c_str());
  const support::EnvOverride go_file("OPENER_GO", go.c_str());
  const support::EnvOverride out_file("OPENER_OUT", out.c_str());
  // The address holds a space, quotes and command substitutions. Had a shell expanded it, the
  // argument would come back changed or split, or the pwned file would exist.
  const std::string url =
      "https://example.com/a b?q=$(touch " + pwned.string() + ");touch${IFS}" + pwned.string() +
      "&x='\"`id`\"'";

  EXPECT_TRUE(app_.open_url(url));

  // Nothing left to reap: setsid is gone and the opener was never our child.
  const pid_t leftover = ::waitpid(-1, nullptr, WNOHANG);
  // errno is saved at once, before the checks can run library calls that overwrite it. A result of
  // 0 would mean a child still running, a positive one a child not yet reaped; -1 with ECHILD
  // means there is none.
  const int wait_error = errno;
  EXPECT_EQ(leftover, -1);
  EXPECT_EQ(wait_error, ECHILD);
  // The opener is released only after the child check, so that check runs while the script is
  // still waiting.
  std::ofstream(go) << "go";
  // The lines are the script's state, its argument count and its first argument.
  EXPECT_EQ(wait_for_lines(out), (std::vector<std::string>{"released", "1", url}));
  EXPECT_FALSE(fs::exists(pwned));
  EXPECT_EQ(app_.opened_urls(), std::vector<std::string>{url});
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ApplicationTest, MissingDesktopOpenerIsLoggedAndNotListed) {
  const support::TempDir tmp{"rotorcity-app"};
  // PATH names only an empty directory, so no xdg-open can be found, even on a machine that has
  // one installed.
  const support::EnvOverride path("PATH", tmp.path().c_str());
  EXPECT_FALSE(app_.open_url("https://example.com"));
  EXPECT_TRUE(app_.opened_urls().empty());
  EXPECT_TRUE(log_.contains_part("was not found"));
}

}  // namespace
}  // namespace engine
