/*
 * Ties one menu slot to the promotion manager, which it looks up again on each use and may find
 * missing. Two refill counts drive the slot: one tells update that the set has been filled anew,
 * the other limits a ready set to one request per count. At first, until the set is ready, update
 * retries every frame.
 */
#include "promo/tuvik_handler.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "promo/tuvik_manager.h"

namespace {

int refills(const Tuvik_Manager& m, bool backscreen) { return backscreen ? m.BackscreenRefills() : m.MainRefills(); }
bool ready(const Tuvik_Manager& m, bool backscreen) {
  return backscreen ? m.Backscreen_TuvikReady() : m.Main_TuvikReady();
}

}  // namespace

void Tuvik_Handler::awake() {
  TextureTuvik_ = game_object().get_component<engine::RawImage>();
  if (!textureSet_ && TextureTuvik_) TextureTuvik_->color = {1.0F, 1.0F, 1.0F, 0.0F};
}

void Tuvik_Handler::start() {
  if (!textureSet_) LoadTexture();
}

void Tuvik_Handler::LoadTexture() {
  const Tuvik_Manager* manager = Tuvik_Manager::Instance(world());
  if (manager == nullptr || !ready(*manager, backscreen_ad)) return;
  // Recorded before the texture is known: after a null answer textureSet_ stays false, and this
  // count alone keeps update from asking, and logging, again each frame.
  asked_refill_ = refills(*manager, backscreen_ad);
  engine::TextureRef texture = manager->GetAdTexture(bannerID, backscreen_ad);
  if (!texture || !TextureTuvik_) return;
  TextureTuvik_->texture = std::move(texture);
  TextureTuvik_->color = engine::kWhite;
  textureSet_ = true;
}

// A refill is noticed once, by its count rather than its time: while the game is paused the
// clock stands still, and a time test would reload the banner every frame.
void Tuvik_Handler::update() {
  const Tuvik_Manager* manager = Tuvik_Manager::Instance(world());
  if (manager == nullptr) return;
  const int refill = refills(*manager, backscreen_ad);
  if (noted_refill_ != refill) {
    noted_refill_ = refill;
    LastUpdated = static_cast<float>(world().time().time());
    textureSet_ = false;
  }
  if (!textureSet_ && asked_refill_ != refill) LoadTexture();
}

void Tuvik_Handler::FncBtnPress() {
  world().log().info(game_object().name() + ": I am clicked.");
  const Tuvik_Manager* manager = Tuvik_Manager::Instance(world());
  // During a refill the old banner can still be on screen, but a press opens nothing until the set
  // is ready again.
  if (manager == nullptr || !ready(*manager, backscreen_ad)) return;
  const std::string url = manager->GetAdURL(bannerID, backscreen_ad);
  if (!url.empty()) world().app().open_url(url);
}
