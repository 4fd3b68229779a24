// Advert requests at the controller's fixed moments, the advert routine and the store links.

#include <cstdio>
#include <string>
#include <string_view>

#include "ads/admob_manager.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "flight/bound_input.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"

namespace {

// Seconds of the advert cover: before the interstitial, with it, and before new requests.
constexpr float kAdvertLead = 2.0F;
constexpr float kAdvertShow = 1.0F;
constexpr float kAdvertRest = 3.0F;

// The explicit ASCII ranges do not depend on the locale, and bytes above 0x7F match none of them,
// so they get escaped.
bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// A query value with everything but the unreserved characters percent-encoded.
std::string query_value(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (unreserved(c)) {
      out += c;
      continue;
    }
    // Room for the percent sign, two hex digits and the terminator. The cast through unsigned char
    // stops sign extension: byte 0xE9 gives %E9, not a longer run of F digits cut short by the
    // buffer.
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += escaped;
  }
  return out;
}

}  // namespace

void canvas_handler::LoadInterstitial() {
  AdmobManager* ads = AdmobManager::instance(world());
  if (ads == nullptr) return;
  ads->RequestInterstitial(false);
  ads->RequestBanner(platform::AdSize::smart_banner(), AdmobManager::AdPosition::Top, true);
}

void canvas_handler::show_admob() { start_routine(wait_advert()); }

bool canvas_handler::ad_cover_step() {
  AdmobManager* ads = AdmobManager::instance(world());
  const bool covered = ads != nullptr && ads->full_screen_showing();
  // Saved only on the first covered frame; saving again later would store the zeros set below, and
  // the game would stay frozen and mute afterwards.
  if (covered && !before_ad_cover_) {
    before_ad_cover_ = BeforeAdCover{world().time().time_scale(), world().audio().volume()};
    world().time().set_time_scale(0.0F);
    world().audio().set_volume(0.0F);
  } else if (!covered && before_ad_cover_) {
    world().time().set_time_scale(before_ad_cover_->time_scale);
    world().audio().set_volume(before_ad_cover_->volume);
    before_ad_cover_.reset();
  }
  // Closing still returns true, so update() skips escape_chain() and the same press does not also
  // act on a screen beneath. The saved values return on a later call that finds no ad showing.
  if (covered && back_pressed(world())) ads->close_full_screen();
  return covered;
}

// Counted in waited seconds, the cover shows from 0 to 3, the interstitial is asked for at 2 and
// new adverts are requested at 6.
engine::Routine canvas_handler::wait_advert() {
  set_shown(loading_advert_panel, true);
  co_await engine::WaitSeconds{kAdvertLead};
  if (AdmobManager* ads = AdmobManager::instance(world())) ads->ShowInterstitial();
  co_await engine::WaitSeconds{kAdvertShow};
  set_shown(loading_advert_panel, false);
  co_await engine::WaitSeconds{kAdvertRest};
  LoadInterstitial();
}

void canvas_handler::MoreGames() {
  click_sound();
  open_store_page("/store/apps/developer", "Tolvane.");
}

void canvas_handler::open_store_page(std::string_view path, std::string_view id) {
  // Trailing slashes go because `path` brings its own leading one; trimming the view leaves
  // StoreHost unchanged.
  std::string_view host = StoreHost;
  while (host.ends_with('/')) host.remove_suffix(1);
  // The opener itself refuses anything but http and https.
  world().app().open_url(std::string(host) + std::string(path) + "?id=" + query_value(id));
}
