/*
 * Checks that quoted_for_log escapes quotes, backslashes and control characters, keeping a message
 * on one line.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, QuotedForLogEscapesWhatCouldBreakALine) {
  EXPECT_EQ(quoted_for_log("plain"), "\"plain\"");
  EXPECT_EQ(quoted_for_log("a\nb\"c\\d\x7f"), R"("a\x0ab\"c\\d\x7f")");
}

}  // namespace
}  // namespace engine
