/*
 * Builds and takes apart rotations, blends and steps values, and applies matrices to points and
 * vectors, on top of GLM. The functions keep no state, so they can be called in any order.
 * Building from Euler angles and reading them back rely on the same axis order and must change
 * together. Directions shorter than 1e-8 give an identity rotation or a zero angle instead of a
 * division by almost nothing.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float wrap360(float deg) {
  // fmod keeps the sign of its input: 725 gives 5, while -30 stays -30 and needs the added turn to
  // become 330.
  float w = std::fmod(deg, 360.0F);
  if (w < 0.0F) w += 360.0F;
  // fmod can land on 360 after the add for tiny negatives.
  return w >= 360.0F ? 0.0F : w;
}

}  // namespace

Quat euler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  // The rightmost factor acts first, so this product rolls, then pitches, then yaws.
  return qy * qx * qz;
}

Vec3 euler_angles(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R = Ry * Rx * Rz gives R(1,2) = -sin(x).
  const float r12 = std::clamp(m[2][1], -1.0F, 1.0F);
  const float x = std::asin(-r12);
  float y = 0.0F;
  float z = 0.0F;
  // Near a pitch of 90 or -90 degrees, yaw and roll turn about the same axis and cannot be told
  // apart. Roll is then left at 0 and yaw takes the combined turn: angles of 90, 30, 10 read back
  // as about 90, 20, 0, which is the same rotation.
  if (std::abs(r12) < 0.99999F) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat angle_axis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-8F) return identity_quat();
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
  const float flen = glm::length(forward);
  if (flen < 1e-8F) return identity_quat();
  const Vec3 z = forward / flen;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6F) {
    // Up parallel to forward: pick any perpendicular right axis.
    x = glm::cross(std::abs(z.y) < 0.9F ? kUp : kRight, z);
  }
  x = glm::normalize(x);
  // z and x are perpendicular unit vectors here, so y has unit length too and the three form a
  // pure rotation matrix.
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat from_to_rotation(const Vec3& from, const Vec3& to) {
  const float lf = glm::length(from);
  const float lt = glm::length(to);
  if (lf < 1e-8F || lt < 1e-8F) return identity_quat();
  return glm::rotation(from / lf, to / lt);
}

float clamp01(float t) { return std::clamp(t, 0.0F, 1.0F); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Vec4 lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * clamp01(t); }
Quat slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

float angle_between(const Quat& a, const Quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
  // rounding from pushing acos out of its domain. The dot product holds the cosine of half the
  // angle, so 0.7071 means 90 degrees.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0F);
  return glm::degrees(2.0F * std::acos(d));
}

float angle_between(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la < 1e-8F || lb < 1e-8F) return 0.0F;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0F, 1.0F)));
}

float move_towards(float current, float target, float max_delta) {
  // Landing exactly on the target prevents overshoot: with a step of 2, going from 3 to 10 gives
  // 5, and from 9 it gives 10.
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= max_delta || len < 1e-8F) return target;
  return current + d / len * max_delta;
}

Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the rotation's columns equals multiplying by the scale on the right, so scale acts
  // before rotation.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.0F);
  return m;
}

Vec4 row(const Mat4& m, int r) { return {m[0][r], m[1][r], m[2][r], m[3][r]}; }
Vec4 column(const Mat4& m, int c) { return m[c]; }

void set_row(Mat4& m, int r, const Vec4& v) {
  for (int c = 0; c < 4; ++c) m[c][r] = v[c];
}

void set_column(Mat4& m, int c, const Vec4& v) { m[c] = v; }

Vec3 multiply_point(const Mat4& m, const Vec3& p) {
  const Vec4 h = m * Vec4(p, 1.0F);
  // With w close to zero the division is skipped and the undivided coordinates are returned.
  if (std::abs(h.w) < 1e-12F || h.w == 1.0F) return Vec3(h);
  return Vec3(h) / h.w;
}

Vec3 multiply_point3x4(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0F)); }
// With w = 0 the translation column drops out, so only rotation and scale affect the vector.
Vec3 multiply_vector(const Mat4& m, const Vec3& v) { return Vec3(m * Vec4(v, 0.0F)); }

Mat4 flip_z() {
  Mat4 m(1.0F);
  m[2][2] = -1.0F;
  return m;
}

}  // namespace engine
