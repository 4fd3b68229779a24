#pragma once
// Events: a list of callbacks a component raises and others subscribe to. A subscriber tied to an
// owner is dropped once the owner is destroyed, so nothing calls into a dead component.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/compat.h"
#include "engine/core/handle.h"

namespace engine {

/// Callbacks called in the order they were added. One tied to an owner is skipped and dropped once
/// the owner is destroyed. Adding or removing from inside a call is safe: added ones wait for the
/// next call, removed ones are not called again.
template <class... Args>
class Multicast {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = std::uint32_t;

  /// Adds `fn`; the caller keeps whatever it captures alive, or removes it in time.
  Id add(Fn fn) { return insert({}, false, std::move(fn)); }
  /// Adds `fn` for as long as `owner` lives.
  Id add(const Object& owner, Fn fn) { return insert(owner.lifetime(), true, std::move(fn)); }
  void remove(Id id) {
    for (Slot& s : slots_) {
      if (s.id == id) s.fn.reset();
    }
    compact();
  }
  void clear() {
    for (Slot& s : slots_) s.fn.reset();
    compact();
  }
  /// Number of callbacks that would be called now.
  [[nodiscard]] std::size_t size() const {
    return static_cast<std::size_t>(compat::ranges::count_if(slots_, &Slot::live));
  }

  void invoke(Args... args) {
    ++calling_;
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!slots_[i].live()) continue;
      // Hold the callback: it may add to the list and move it.
      const std::shared_ptr<Fn> fn = slots_[i].fn;
      (*fn)(args...);
    }
    --calling_;
    compact();
  }

 private:
  struct Slot {
    Id id = 0;
    std::weak_ptr<const void> owner;
    bool owned = false;
    std::shared_ptr<Fn> fn;
    [[nodiscard]] bool live() const { return fn && (!owned || !owner.expired()); }
  };

  Id insert(std::weak_ptr<const void> owner, bool owned, Fn fn) {
    const Id id = next_id_++;
    slots_.push_back({id, std::move(owner), owned, std::make_shared<Fn>(std::move(fn))});
    return id;
  }
  void compact() {
    if (calling_ == 0) std::erase_if(slots_, [](const Slot& s) { return !s.live(); });
  }

  std::vector<Slot> slots_;
  Id next_id_ = 1;
  int calling_ = 0;
};

}  // namespace engine
