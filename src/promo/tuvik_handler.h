#pragma once
// A promotion slot: a raw image in a menu showing one banner of the promotion manager, and a
// button that opens the banner's store page. The slot stays transparent until its set is ready,
// then shows its banner, and takes the new one once after every refill of the set (the main set
// refills when the player flies on after a mission result, enters the garage, or presses G).

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_widgets.h"

class Tuvik_Handler final : public engine::Component {
 public:
  /// 1-based position of the banner in its set; for the main set, the screen id.
  int bannerID = 1;
  /// Shows the backscreen set instead of the main set.
  bool backscreen_ad = false;
  /// Engine time at which the slot last took note of a refill; 0 at start.
  float LastUpdated = 0.0F;

  [[nodiscard]] bool textureSet() const { return textureSet_; }
  [[nodiscard]] engine::RawImage* TextureTuvik() const { return TextureTuvik_.get(); }

  /// Finds the raw image on the same object and makes it transparent while it has no banner.
  void awake() override;
  void start() override;
  void update() override;

  /// Shows the slot's banner when its set is ready.
  void LoadTexture();
  /// The slot's button: logs the press and opens the banner's store link.
  void FncBtnPress();

 private:
  engine::Ref<engine::RawImage> TextureTuvik_;
  bool textureSet_ = false;
  // The refill whose banner was asked for; a set that is ready is asked once per refill, even
  // when it has no banner for this slot.
  int asked_refill_ = -1;
  int noted_refill_ = -1;
};
