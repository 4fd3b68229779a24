// The desktop advertising SDK's views (see desktop_ad_sdk.h): the house ad of the sibling game in
// a banner's rectangle, and the full-screen views built once at awake — the interstitial card
// with its install and close controls, the reward video with its countdown and progress bar —
// all on the SDK's own canvas above the game's screens.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_widgets.h"
#include "platform/desktop_ad_objects.h"

namespace platform {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;

constexpr int kSortOrder = 1000;
// Height of a smart banner in canvas units. It sets both the strip's rectangle and the scale of
// the art inside, whatever height the requested size carries.
constexpr float kSmartBannerHeight = 50.0F;
constexpr Vec4 kBannerColor{0.07F, 0.19F, 0.30F, 1.0F};
constexpr Vec4 kGold{0.96F, 0.76F, 0.22F, 1.0F};
constexpr Vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr Vec4 kPale{0.78F, 0.85F, 0.92F, 1.0F};
// Partly transparent, so the game stays dimly visible behind the interstitial card; the reward
// video uses the opaque black instead.
constexpr Vec4 kShade{0.0F, 0.0F, 0.0F, 0.82F};
constexpr Vec4 kBlack{0.0F, 0.0F, 0.0F, 1.0F};
constexpr Vec4 kCard{0.09F, 0.15F, 0.22F, 1.0F};
constexpr Vec4 kButton{0.18F, 0.62F, 0.31F, 1.0F};
constexpr Vec4 kQuiet{0.23F, 0.27F, 0.33F, 1.0F};

// ---- UI helpers ----

using engine::add_image;
using engine::ui_box;
using engine::ui_child;

/// A label whose font follows the view's size, never below 6 pixels.
engine::Text& write(GameObject& o, std::string text, float size, const Vec4& color,
                    engine::TextAlignment align = engine::TextAlignment::middle_center) {
  // Rounds to the nearest whole size before the floor applies: a banner 20 high asks 4.4 for its
  // line, which rounds to 4 and is raised to 6.
  return engine::add_label(o, std::move(text), std::max(6, static_cast<int>(std::lround(size))), color, align);
}

// Image, caption and button all go through the same object, so a caller can reach the caption from
// the returned button. The caption takes 42% of the height: a control 80 high gets size 34.
engine::Button& button(engine::World& world, GameObject& parent, std::string name, std::string text, Vec2 anchor,
                       Vec2 size, Vec2 position, const Vec4& color) {
  GameObject& o = ui_box(world, parent, std::move(name), anchor, size, position);
  add_image(o, color, true);
  write(o, std::move(text), size.y * 0.42F, kWhite);
  return o.add_component<engine::Button>();
}

/// Anchor and pivot of a standard position.
Vec2 anchor_of(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return {0.5F, 1.0F};
    case AdPosition::Bottom: return {0.5F, 0.0F};
    case AdPosition::TopLeft: return {0.0F, 1.0F};
    case AdPosition::TopRight: return {1.0F, 1.0F};
    case AdPosition::BottomLeft: return {0.0F, 0.0F};
    case AdPosition::BottomRight: return {1.0F, 0.0F};
    case AdPosition::Center: return {0.5F, 0.5F};
  }
  // Reached only by a value outside the enumeration, which is treated as top centre.
  return {0.5F, 1.0F};
}

/// The house ad: the sibling game's icon, name and line, with the "Ad" badge.
void fill_house_ad(engine::World& world, GameObject& banner, float height) {
  add_image(banner, kBannerColor, true);
  // Scales with the banner up to a cap: height 50 gives an icon of 38, while height 250 would give
  // 190 and stops at 120.
  const float icon = std::min(height * 0.76F, 120.0F);
  add_image(ui_box(world, banner, "AdBannerIcon", {0.0F, 0.5F}, Vec2{icon}, {height * 0.12F, 0.0F}, {0.0F, 0.5F}), kGold,
        false);
  // Title and line share the left inset that clears the icon. At height 50 the icon spans 6 to 44
  // and the text starts at 53. The title sits at the bottom of the upper half and the line at the
  // top of the lower half, so the two meet at the middle.
  GameObject& name = ui_child(world, banner, "AdBannerTitle", {0.0F, 0.5F}, {1.0F, 1.0F}, {icon + height * 0.3F, 0.0F},
                        {-4.0F, 0.0F});
  write(name, "MARROWDALE", std::min(height * 0.34F, 40.0F), kWhite, engine::TextAlignment::lower_left);
  GameObject& line = ui_child(world, banner, "AdBannerLine", {0.0F, 0.0F}, {1.0F, 0.5F}, {icon + height * 0.3F, 0.0F},
                        {-4.0F, 0.0F});
  write(line, "Free on Google Play", std::min(height * 0.22F, 26.0F), kPale, engine::TextAlignment::upper_left);
  // Fixed in size, unlike the icon and the text, so the badge stays the same on every banner.
  GameObject& badge = ui_box(world, banner, "AdBannerBadge", {1.0F, 1.0F}, {22.0F, 14.0F}, Vec2{0.0F}, {1.0F, 1.0F});
  add_image(badge, kGold, false);
  write(badge, "Ad", 10.0F, kBlack);
}

/// A banner's view of the house ad, hidden until its ad is loaded.
GameObject& house_ad_view(engine::World& world, GameObject& view, float height) {
  fill_house_ad(world, view, height);
  // An advert: the arrows reach it, but no screen opens with the focus on it.
  view.add_component<engine::Button>().auto_focus = false;
  view.set_active(false);
  return view;
}

}  // namespace

using desktop_ad::DesktopInterstitial;
using desktop_ad::video_of;

// Must run before any banner_view call, which dereferences `banners`. The card and the video are
// built once and then only shown or hidden, so their controls have to find the current ad at the
// moment of the press.
void DesktopAdSdk::State::build_views() {
  engine::World& w = world();
  GameObject& root = sdk.game_object();
  auto& canvas = root.add_component<engine::Canvas>();
  canvas.sort_order = kSortOrder;
  // Added before the card and the video so that the banners lie beneath them.
  banners = ui_child(w, root, "AdBanners", Vec2{0.0F}, Vec2{1.0F});

  GameObject& card_view = ui_child(w, root, "AdInterstitial", Vec2{0.0F}, Vec2{1.0F});
  add_image(card_view, kShade, true);
  GameObject& body = ui_box(w, card_view, "AdInterstitialCard", Vec2{0.5F}, {760.0F, 440.0F});
  add_image(body, kCard, true);
  add_image(ui_box(w, body, "AdInterstitialArt", {0.5F, 1.0F}, {760.0F, 180.0F}, Vec2{0.0F}, {0.5F, 1.0F}), kBannerColor,
        false);
  // Centred on the art strip: 45 down from the top and 90 high, its middle lies at 90, half of the
  // strip's 180.
  write(ui_box(w, body, "AdInterstitialTitle", {0.5F, 1.0F}, {700.0F, 90.0F}, {0.0F, -45.0F}, {0.5F, 1.0F}),
        "MARROWDALE", 64.0F, kGold);
  write(ui_box(w, body, "AdInterstitialLine", {0.5F, 0.5F}, {700.0F, 60.0F}, {0.0F, -10.0F}),
        "The new adventure from Pallomar. Free on Google Play.", 24.0F, kWhite);
  button(w, body, "AdInterstitialInstall", "INSTALL", {0.5F, 0.0F}, {300.0F, 80.0F}, {0.0F, 70.0F}, kButton)
      .on_click.add(sdk, [this] {
        // One card serves whichever interstitial is showing. The weak pointer is locked at the
        // press, so an ad that is already gone makes the press do nothing. The cast relies on
        // `shown_interstitial` holding only DesktopInterstitial objects.
        if (auto shown = std::static_pointer_cast<DesktopInterstitial>(shown_interstitial.lock())) shown->install();
      });
  button(w, body, "AdInterstitialClose", "X", {1.0F, 1.0F}, {56.0F, 56.0F}, {-34.0F, -34.0F}, kQuiet)
      .on_click.add(sdk, [this] { sdk.close_full_screen(); });
  // full_screen_showing reads the active flag of the card and of the video view, so both must
  // start inactive or an ad would count as showing from the outset.
  card_view.set_active(false);
  card = card_view;

  GameObject& video_screen = ui_child(w, root, "AdRewardVideo", Vec2{0.0F}, Vec2{1.0F});
  add_image(video_screen, kBlack, true);
  write(ui_box(w, video_screen, "AdRewardVideoTitle", {0.5F, 0.5F}, {900.0F, 100.0F}, {0.0F, 90.0F}), "MARROWDALE", 72.0F,
        kGold);
  write(ui_box(w, video_screen, "AdRewardVideoLine", {0.5F, 0.5F}, {900.0F, 50.0F}, {0.0F, 20.0F}),
        "Watch to the end to earn your reward", 26.0F, kPale);
  countdown =
      &write(ui_box(w, video_screen, "AdRewardVideoCountdown", {1.0F, 1.0F}, {300.0F, 50.0F}, {-30.0F, -30.0F}, {1.0F, 1.0F}),
             "", 26.0F, kWhite, engine::TextAlignment::middle_right);
  // Stretched across the full width along the bottom edge, 10 high; the progress bar fills this
  // rectangle.
  GameObject& track = ui_child(w, video_screen, "AdRewardVideoTrack", {0.0F, 0.0F}, {1.0F, 0.0F}, {0.0F, 0.0F}, {0.0F, 10.0F});
  add_image(track, kQuiet, false);
  engine::Image& bar = add_image(ui_child(w, track, "AdRewardVideoProgress", Vec2{0.0F}, Vec2{1.0F}), kGold, false);
  bar.fill_method = engine::FillMethod::horizontal;
  progress = &bar;
  engine::Button& close = button(w, video_screen, "AdRewardVideoClose", "SKIP", {0.0F, 1.0F}, {140.0F, 56.0F},
                                 {100.0F, -58.0F}, kQuiet);
  close.on_click.add(sdk, [this] { sdk.close_full_screen(); });
  // Kept so the caption can change after building. This works because `button` writes the caption
  // on the control's own object; were it moved to a child, this lookup would no longer find it.
  video_close = close.game_object().get_component<engine::Text>();
  button(w, video_screen, "AdRewardVideoInstall", "INSTALL", {0.5F, 0.0F}, {300.0F, 80.0F}, {0.0F, 120.0F}, kButton)
      .on_click.add(sdk, [this] { video_of(*this).install(); });
  video_screen.set_active(false);
  video_view = video_screen;
}

GameObject& DesktopAdSdk::State::banner_view(AdSize size, AdPosition position) {
  engine::World& w = world();
  const Vec2 anchor = anchor_of(position);
  GameObject* view = nullptr;
  if (size.smart) {
    // A smart banner spans the full width, so only the vertical part of the position counts:
    // TopLeft, Top and TopRight all give the same strip.
    const float top = anchor.y >= 1.0F ? 1.0F : (anchor.y <= 0.0F ? 0.0F : 0.5F);
    // Shifts the strip so that it stays inside the canvas. At the top the offsets run from -50 to
    // 0, at the bottom from 0 to 50, and in the centre from -25 to 25.
    const float low = -kSmartBannerHeight * top;
    view = &ui_child(w, *banners, "AdBanner", {0.0F, top}, {1.0F, top}, {0.0F, low}, {0.0F, low + kSmartBannerHeight});
  } else {
    const Vec2 extent{static_cast<float>(size.width), static_cast<float>(size.height)};
    // The anchor doubles as the pivot, so the banner's matching corner or edge touches that of the
    // canvas without any offset.
    view = &ui_box(w, *banners, "AdBanner", anchor, extent, Vec2{0.0F}, anchor);
  }
  const float height = size.smart ? kSmartBannerHeight : static_cast<float>(size.height);
  return house_ad_view(w, *view, height);
}

GameObject& DesktopAdSdk::State::banner_view(AdSize size, int x, int y) {
  engine::World& w = world();
  const Vec2 extent{static_cast<float>(size.width), static_cast<float>(size.height)};
  // `y` counts downwards from the top while the canvas counts upwards, hence the sign change: x
  // 20, y 30 puts the banner's top left corner 20 right of and 30 below the canvas's.
  GameObject& view = ui_box(w, *banners, "AdBanner", {0.0F, 1.0F}, extent,
                            {static_cast<float>(x), -static_cast<float>(y)}, {0.0F, 1.0F});
  return house_ad_view(w, view, extent.y);
}

}  // namespace platform
