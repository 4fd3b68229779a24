#pragma once
// A helicopter display of the garage: spins its rotor parts and decides, each time the display
// is shown, whether its helicopter is locked. Unlocking is never stored; it follows from the
// cash and the watched videos at that moment.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class WingsRotator final : public engine::Component {
 public:
  /// Cash above this many per rank unlocks a helicopter.
  static constexpr int kCashPerRank = 1500;
  /// Watched videos per rank that unlock it.
  static constexpr int kVideosPerRank = 10;

  /// Computed when the display is shown.
  bool IsLocked = false;
  /// The helicopter's rank: thresholds are No × kCashPerRank cash and No × kVideosPerRank videos.
  int No = 0;
  /// Rotor parts of the display; the first two spin.
  std::vector<engine::Ref<engine::GameObject>> Wings;
  /// Degrees added per frame to each spinning part, about its own axes.
  int X = 0;
  int Y = 0;
  int Z = 0;
  /// Fraction of the required videos watched.
  float Value = 0.0F;
  /// "VideosWatched" as read when the display was shown.
  int videoWatched = 0;
  /// The helicopter's name, as the garage shows it.
  std::string Name;

  /// The lock test.
  void on_enable() override;
  void update() override;
  /// Refreshes the garage screen for this helicopter.
  void ShowStatus();
  /// What unlocks it, for the player: free, or the cash and the videos it takes (with the
  /// videos watched while it is locked), as the lock test last found it.
  [[nodiscard]] std::string unlock_rule() const;
};
