#pragma once
// The ad test scene's script: buttons that drive each operation of the ad controller by hand.

#include <string>

#include "engine/core/component.h"

class AdmobTestCall final : public engine::Component {
 public:
  /// The scene that SceneLoad opens.
  std::string sceneToLoad;

  void LoadInterstitial();
  void ShowInterstitial();
  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void ShowRewardedVideo();
  /// Does nothing: the controller loads reward videos itself.
  void LoadRewardedBasedVideo();
  void SceneLoad();
};
