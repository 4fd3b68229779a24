#pragma once
// A private X display for render tests: an Xvfb server started on first use (it picks a free
// display number itself) and stopped when the test process ends. Rendering goes through Mesa's
// software rasteriser, and sound to OpenAL Soft's null output, so tests behave the same on any
// machine.

#include <string>

namespace support {

/// Starts the display if needed and points DISPLAY at it. Returns an empty string when ready,
/// else why not. `xvfb_missing` tells the caller to skip rather than fail.
std::string ensure_test_display(bool& xvfb_missing);

/// Sends OpenAL Soft to its null output; call before the first OpenAL use of the process.
void use_null_audio();

}  // namespace support

/// Skips the test when Xvfb is not installed and fails it when the display does not start.
#define REQUIRE_TEST_DISPLAY()                                                                   \
  do {                                                                                           \
    bool xvfb_missing_ = false;                                                                  \
    const std::string why_ = ::support::ensure_test_display(xvfb_missing_); \
    if (xvfb_missing_) GTEST_SKIP() << why_;                                                     \
    ASSERT_TRUE(why_.empty()) << why_;                                                           \
  } while (false)
