#include "promo/tuvik_manager.h"

#include "engine/core/world.h"

Tuvik_Manager* Tuvik_Manager::Instance(const engine::World& world) { return world.find_first<Tuvik_Manager>(true); }

// No banner feed yet, so there is no set to refill.
void Tuvik_Manager::ResetMainBanners() {}
