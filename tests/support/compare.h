#pragma once
// Comparisons with a tolerance that print both values when they fail:
//   EXPECT_TRUE(support::near(body.velocity(), Vec3{0, 10, 0}, 1e-4F));

#include <gtest/gtest.h>

#include <string>

#include "engine/core/math.h"

namespace support {

[[nodiscard]] std::string to_text(const engine::Vec2& v);
[[nodiscard]] std::string to_text(const engine::Vec3& v);
[[nodiscard]] std::string to_text(const engine::Quat& q);

/// Every component within `tolerance`.
[[nodiscard]] ::testing::AssertionResult near(const engine::Vec2& actual, const engine::Vec2& expected,
                                              float tolerance = 1e-4F);
[[nodiscard]] ::testing::AssertionResult near(const engine::Vec3& actual, const engine::Vec3& expected,
                                              float tolerance = 1e-4F);
/// The same rotation: q and -q are equal, so the sign of the quaternion does not matter.
[[nodiscard]] ::testing::AssertionResult near(const engine::Quat& actual, const engine::Quat& expected,
                                              float tolerance = 1e-4F);

}  // namespace support
