#pragma once
// Game time of one world. Scaled time stops at time scale 0; unscaled time always runs.

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Length of the current frame in scaled seconds; inside a physics step, the step length.
  [[nodiscard]] float delta_time() const { return in_fixed_step_ ? fixed_delta_time_ : delta_time_; }
  [[nodiscard]] float unscaled_delta_time() const { return unscaled_delta_time_; }
  /// Scaled seconds since the world started.
  [[nodiscard]] double time() const { return time_; }
  [[nodiscard]] double unscaled_time() const { return unscaled_time_; }
  /// Scaled time of the physics clock (advances by one step per physics step).
  [[nodiscard]] double fixed_time() const { return fixed_time_; }
  [[nodiscard]] float fixed_delta_time() const { return fixed_delta_time_; }
  void set_fixed_delta_time(float dt);
  [[nodiscard]] float time_scale() const { return time_scale_; }
  /// 0 pauses scaled time, physics, timers and routine waits.
  void set_time_scale(float scale);
  [[nodiscard]] std::uint64_t frame_count() const { return frame_count_; }
  [[nodiscard]] bool in_fixed_step() const { return in_fixed_step_; }

 private:
  friend class World;
  float delta_time_ = 0.0F;
  float unscaled_delta_time_ = 0.0F;
  double time_ = 0.0;
  double unscaled_time_ = 0.0;
  double fixed_time_ = 0.0;
  double fixed_accumulator_ = 0.0;
  float fixed_delta_time_ = 0.02F;
  float time_scale_ = 1.0F;
  std::uint64_t frame_count_ = 0;
  bool in_fixed_step_ = false;
};

}  // namespace engine
