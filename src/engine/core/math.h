#pragma once
// Maths on GLM with the engine's conventions: x right, y up, z forward; Euler angles in degrees,
// applied z (roll), then x (pitch), then y (yaw), and read back in 0 ... 360.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0F, 0.0F, 1.0F};
inline constexpr Vec3 kRight{1.0F, 0.0F, 0.0F};
inline constexpr Vec3 kUp{0.0F, 1.0F, 0.0F};

inline Quat identity_quat() { return Quat{1.0F, 0.0F, 0.0F, 0.0F}; }

/// Rotation from Euler angles in degrees: roll about z first, then pitch about x, then yaw about y.
Quat euler(const Vec3& degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
/// Euler angles in degrees of a rotation, each in 0 ... 360 (the inverse of `euler`).
Vec3 euler_angles(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised).
Quat angle_axis(float degrees, const Vec3& axis);
/// Rotation whose forward axis is `forward` and whose up axis leans to `up`.
Quat look_rotation(const Vec3& forward, const Vec3& up = kUp);
/// Shortest rotation taking direction `from` to direction `to`.
Quat from_to_rotation(const Vec3& from, const Vec3& to);

float clamp01(float t);
/// a + (b - a) * t with t clamped to 0 ... 1.
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Vec4 lerp(const Vec4& a, const Vec4& b, float t);
/// Spherical blend with the weight clamped to 0 ... 1.
Quat slerp(const Quat& a, const Quat& b, float t);
/// Angle in degrees between two rotations.
float angle_between(const Quat& a, const Quat& b);
/// Angle in degrees between two directions.
float angle_between(const Vec3& a, const Vec3& b);
/// Moves `current` towards `target` by at most `max_delta`.
float move_towards(float current, float target, float max_delta);
Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta);

/// Builds translation * rotation * scale.
Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);

// Row/column access in the mathematical sense: m(row, col). GLM stores columns, so m[col][row].
inline float at(const Mat4& m, int row, int col) { return m[col][row]; }
inline void set(Mat4& m, int row, int col, float v) { m[col][row] = v; }
Vec4 row(const Mat4& m, int r);
Vec4 column(const Mat4& m, int c);
void set_row(Mat4& m, int r, const Vec4& v);
void set_column(Mat4& m, int c, const Vec4& v);
/// Transforms a point (w = 1) and divides by w when it is not 1.
Vec3 multiply_point(const Mat4& m, const Vec3& p);
/// Transforms a point by the affine part only (no division).
Vec3 multiply_point3x4(const Mat4& m, const Vec3& p);
Vec3 multiply_vector(const Mat4& m, const Vec3& v);

/// Mirrors z: the engine's world looks along +z, OpenGL's camera space along -z.
Mat4 flip_z();

}  // namespace engine
