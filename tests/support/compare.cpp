/*
 * Turns vectors and quaternions into text and compares them with a tolerance. The comparisons
 * share one loop over the components, which stops at the first one out of range and puts both
 * whole values in the failure message.
 */
#include "support/compare.h"

#include <cmath>
#include <sstream>

namespace support {
namespace {

template <int N>
std::string join(const float (&values)[N]) {
  std::ostringstream out;
  out << "(";
  for (int i = 0; i < N; ++i) out << (i > 0 ? ", " : "") << values[i];
  out << ")";
  return out.str();
}

template <class V>
::testing::AssertionResult within(const V& actual, const V& expected, float tolerance) {
  for (int i = 0; i < V::length(); ++i) {
    // Written so that NaN fails.
    if (!(std::abs(actual[i] - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure() << to_text(actual) << " is not within " << tolerance << " of "
                                           << to_text(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

std::string to_text(const engine::Vec2& v) { return join({v.x, v.y}); }
std::string to_text(const engine::Vec3& v) { return join({v.x, v.y, v.z}); }
// Written w first, so the identity rotation prints as "quat(1, 0, 0, 0)".
std::string to_text(const engine::Quat& q) { return "quat" + join({q.w, q.x, q.y, q.z}); }

::testing::AssertionResult near(const engine::Vec2& actual, const engine::Vec2& expected, float tolerance) {
  return within(actual, expected, tolerance);
}

::testing::AssertionResult near(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance) {
  return within(actual, expected, tolerance);
}

::testing::AssertionResult near(const engine::Quat& actual, const engine::Quat& expected, float tolerance) {
  // A negative dot product means the two lie on opposite signs: (-1, 0, 0, 0) against (1, 0, 0, 0)
  // gives -1, is negated and then matches exactly. A failure prints this flipped value.
  const engine::Quat flipped = glm::dot(actual, expected) < 0.0F ? -actual : actual;
  return within(flipped, expected, tolerance);
}

}  // namespace support
