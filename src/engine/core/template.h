#pragma once
// Templates build an object hierarchy under a fresh root; `World::instantiate` creates one at a
// position and rotation. Components added while a template builds see awake and on_enable only
// after the whole hierarchy exists, so they can look up children and siblings there.

#include <functional>
#include <string>
#include <utility>

namespace engine {

class GameObject;

class Template {
 public:
  using Builder = std::function<void(GameObject& root)>;
  Template() = default;
  Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] bool valid() const { return static_cast<bool>(build_); }
  void build(GameObject& root) const {
    if (build_) build_(root);
  }

 private:
  std::string name_;
  Builder build_;
};

}  // namespace engine
