#pragma once
// What the ad controller calls when a reward video earned the helicopter reward. The gameplay
// controller implements it and publishes itself under it, so the ad controller reaches the
// garage's reward without knowing the gameplay layer.

class VehicleReward {
 public:
  /// A reward video was watched to the end while "AdForCar" was 1.
  virtual void RewardForCar() = 0;

 protected:
  VehicleReward() = default;
  ~VehicleReward() = default;
  VehicleReward(const VehicleReward&) = default;
  VehicleReward& operator=(const VehicleReward&) = default;
};
