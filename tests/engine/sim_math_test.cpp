// The simulation's maths is musl's libm, linked whole into every executable (scripts/musl_math.sh):
// the web build's C library computes with the same code, so both builds get the same bits and the
// same state hash. These tests catch the desktop build falling back to the system's libm, for the
// game's own calls and for Bullet's, which is a shared library calling libm by name.

#include <dlfcn.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "support/paths.h"

namespace {

// One line of the table: a function, its input bits (atan2: y then x) and musl's result bits.
struct Row {
  std::string name;
  std::vector<std::uint64_t> args;
  std::uint64_t result = 0;
};

std::vector<Row> musl_table() {
  std::ifstream in(support::source_dir() / "tests" / "engine" / "data" / "musl_math_bits.txt");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words(line);
    Row row;
    words >> row.name;
    std::vector<std::uint64_t> numbers;
    for (std::string word; words >> word;) numbers.push_back(std::stoull(word, nullptr, 16));
    row.result = numbers.back();
    numbers.pop_back();
    row.args = numbers;
    rows.push_back(row);
  }
  return rows;
}

bool is_float(const std::string& name) { return name.back() == 'f'; }

double d(std::uint64_t bits) { return std::bit_cast<double>(bits); }
float f(std::uint64_t bits) { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
std::uint64_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// The call as the game's code makes it: through <cmath>, bound by the linker.
std::uint64_t call_as_the_game(const Row& row) {
  const auto& n = row.name;
  const auto& a = row.args;
  if (n == "sin") return bits(std::sin(d(a[0])));
  if (n == "cos") return bits(std::cos(d(a[0])));
  if (n == "tan") return bits(std::tan(d(a[0])));
  if (n == "asin") return bits(std::asin(d(a[0])));
  if (n == "acos") return bits(std::acos(d(a[0])));
  if (n == "atan") return bits(std::atan(d(a[0])));
  if (n == "atan2") return bits(std::atan2(d(a[0]), d(a[1])));
  if (n == "sinf") return bits(std::sin(f(a[0])));
  if (n == "cosf") return bits(std::cos(f(a[0])));
  if (n == "tanf") return bits(std::tan(f(a[0])));
  if (n == "asinf") return bits(std::asin(f(a[0])));
  if (n == "acosf") return bits(std::acos(f(a[0])));
  if (n == "atanf") return bits(std::atan(f(a[0])));
  if (n == "atan2f") return bits(std::atan2(f(a[0]), f(a[1])));
  ADD_FAILURE() << "no call for " << n;
  return 0;
}

// The same function looked up by name, as a shared library's call is bound at run time.
std::uint64_t call_through(void* function, const Row& row) {
  const auto& a = row.args;
  if (is_float(row.name)) {
    if (a.size() == 2) return bits(reinterpret_cast<float (*)(float, float)>(function)(f(a[0]), f(a[1])));
    return bits(reinterpret_cast<float (*)(float)>(function)(f(a[0])));
  }
  if (a.size() == 2) return bits(reinterpret_cast<double (*)(double, double)>(function)(d(a[0]), d(a[1])));
  return bits(reinterpret_cast<double (*)(double)>(function)(d(a[0])));
}

// The system's own libm, opened by file name, so its functions are reached past the process's.
void* system_libm() {
  static void* const handle = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

void* system_function(const char* name) { return dlsym(system_libm(), name); }

// The file a code address belongs to.
std::string object_of(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "?";
  return info.dli_fname;
}

TEST(SimMath, GivesMuslsBitsWhereTheSystemLibmDiffers) {
  const std::vector<Row> rows = musl_table();
  ASSERT_GE(rows.size(), 300u);
  ASSERT_NE(system_libm(), nullptr) << dlerror();
  std::map<std::string, int> system_differs;
  for (const Row& row : rows) {
    EXPECT_EQ(call_as_the_game(row), row.result) << row.name << " of " << std::hex << row.args[0];
    void* system = system_function(row.name.c_str());
    ASSERT_NE(system, nullptr) << row.name;
    if (call_through(system, row) != row.result) ++system_differs[row.name];
  }
  // sincos and sincosf (what the compiler makes of a sin and a cos of one angle) agree with them.
  for (const Row& row : rows) {
    if (row.name != "sin" && row.name != "cos" && row.name != "sinf" && row.name != "cosf") continue;
    const bool is_sin = row.name.starts_with("sin");
    std::uint64_t got = 0;
    if (is_float(row.name)) {
      float s = 0;
      float c = 0;
      sincosf(f(row.args[0]), &s, &c);
      got = bits(is_sin ? s : c);
    } else {
      double s = 0;
      double c = 0;
      sincos(d(row.args[0]), &s, &c);
      got = bits(is_sin ? s : c);
    }
    EXPECT_EQ(got, row.result) << "sincos for " << row.name << " of " << std::hex << row.args[0];
  }
  // Else the table no longer tells the two apart on this machine and proves nothing.
  for (const char* name : {"sin", "cos", "tan", "asin", "acos", "atan", "atan2", "sinf", "cosf", "tanf",
                           "asinf", "acosf", "atanf", "atan2f"}) {
    EXPECT_GT(system_differs[name], 0) << name << ": the system libm gives musl's bits for every input";
  }
}

TEST(SimMath, EveryLibraryOfTheProcessBindsTheExecutablesMaths) {
  // A shared library's call is bound to the first definition in the process's global scope, which
  // starts with the executable; RTLD_DEFAULT looks a name up the same way.
  const std::string executable = object_of(reinterpret_cast<const void*>(&musl_table));
  for (const char* name : {"sin", "cos", "tan", "asin", "acos", "atan", "atan2", "sincos", "sinf", "cosf",
                           "tanf", "asinf", "acosf", "atanf", "atan2f", "sincosf", "exp", "expf", "log",
                           "logf", "pow", "powf", "fmod", "fmodf", "sqrt", "sqrtf"}) {
    void* bound = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(bound, nullptr) << name;
    EXPECT_EQ(object_of(bound), executable) << name << " is bound to another file";
    EXPECT_NE(bound, system_function(name)) << name << " is the system libm's";
  }
}

// The turn Bullet's integration makes of a body's angular velocity, with the system libm's sinf and
// cosf in place of the process's (as btTransformUtil::integrateTransform from an identity pose).
btMatrix3x3 turn_with_system_libm(const btVector3& angular_velocity, btScalar step) {
  const auto sin_f = reinterpret_cast<float (*)(float)>(system_function("sinf"));
  const auto cos_f = reinterpret_cast<float (*)(float)>(system_function("cosf"));
  const btScalar angle = btSqrt(angular_velocity.length2());
  const btVector3 axis = angular_velocity * (sin_f(btScalar(0.5) * angle * step) / angle);
  btQuaternion turn = btQuaternion(axis.x(), axis.y(), axis.z(), cos_f(angle * step * btScalar(0.5))) *
                      btQuaternion::getIdentity();
  turn.safeNormalize();
  return btMatrix3x3(turn);
}

btMatrix3x3 turn_in_this_executable(const btVector3& angular_velocity, btScalar step) {
  btTransform turned;
  btTransformUtil::integrateTransform(btTransform::getIdentity(), btVector3(0, 0, 0), angular_velocity, step,
                                      turned);
  return turned.getBasis();
}

bool same_bits(const btMatrix3x3& a, const btMatrix3x3& b) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (bits(a[r][c]) != bits(b[r][c])) return false;
    }
  }
  return true;
}

TEST(SimMath, BulletTurnsABodyWithTheSameMaths) {
  ASSERT_NE(system_libm(), nullptr) << dlerror();
  const btScalar step = btScalar(1) / btScalar(60);
  // An angular velocity whose turn the two libms round differently.
  btVector3 angular_velocity(0, 0, 0);
  for (int i = 0; i < 200000; ++i) {
    const btVector3 candidate(btScalar(0.3), btScalar(1) + btScalar(i) * btScalar(0.0001), btScalar(-0.2));
    if (!same_bits(turn_with_system_libm(candidate, step), turn_in_this_executable(candidate, step))) {
      angular_velocity = candidate;
      break;
    }
  }
  ASSERT_GT(angular_velocity.length2(), 0) << "no angular velocity tells the two libms apart";

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, 0, 0));
  btSphereShape ball(1);
  btVector3 inertia(0, 0, 0);
  ball.calculateLocalInertia(1, inertia);
  btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &ball, inertia));
  body.setFlags(0);  // no gyroscopic term: the turn is the integration's alone
  body.setActivationState(DISABLE_DEACTIVATION);
  body.setAngularVelocity(angular_velocity);
  world.addRigidBody(&body);
  world.stepSimulation(step, 0);  // one step of exactly `step`, integrated inside libBulletDynamics
  world.removeRigidBody(&body);

  EXPECT_TRUE(same_bits(body.getWorldTransform().getBasis(), turn_in_this_executable(angular_velocity, step)));
  EXPECT_FALSE(same_bits(body.getWorldTransform().getBasis(), turn_with_system_libm(angular_velocity, step)));
}

}  // namespace
