#include "engine/runtime/state_dump.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui_widgets.h"

namespace engine {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 (overlong forms,
// surrogates and code points past U+10FFFF are not well-formed).
std::size_t utf8_sequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Store keys come from a file and may be any bytes; JSON text must be UTF-8. Bytes that are not
// are written as "\xNN", so the dump still shows which key it was.
std::string json_safe_key(std::string_view key) {
  std::string out;
  while (!key.empty()) {
    const std::size_t n = utf8_sequence(key);
    if (n == 0) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(key.front()));
      key.remove_prefix(1);
      continue;
    }
    out += key.substr(0, n);
    key.remove_prefix(n);
  }
  return out;
}

void dump_object(const GameObject& o, const std::string& prefix, nlohmann::json& out) {
  const std::string path = prefix.empty() ? o.name() : prefix + "/" + o.name();
  const Vec3 p = o.transform().position();
  nlohmann::json entry{{"path", path},
                       {"active", o.active_in_hierarchy()},
                       {"active_self", o.active_self()},
                       {"position", {p.x, p.y, p.z}}};
  // What a label says is what a bug report about the screens needs.
  if (const auto* label = o.get_component<Text>()) entry["text"] = label->text;
  // A picture's texture: where it came from and its size (the promotion slots show downloads).
  if (const auto* picture = o.get_component<RawImage>(); picture != nullptr && picture->texture) {
    const Texture& t = *picture->texture;
    entry["texture"] = {{"name", json_safe_key(t.name())}, {"size", {t.width(), t.height()}}};
  }
  out.push_back(std::move(entry));
  for (const Transform* c : o.transform().children()) dump_object(c->game_object(), path, out);
}

/// 64-bit FNV-1a: small, and the same on every machine.
class Hasher {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ ^= p[i];
      value_ *= 0x100000001B3ULL;
    }
  }
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof(v));
  }
  // A length is hashed as a 64-bit value, so a 32-bit build (wasm32) hashes it alike.
  void add(std::string_view text) {
    add(static_cast<std::uint64_t>(text.size()));
    bytes(text.data(), text.size());
  }
  void add(const Vec3& v) { bytes(&v[0], sizeof(float) * 3); }
  void add(const Quat& q) { bytes(&q[0], sizeof(float) * 4); }
  [[nodiscard]] std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ULL;
};

void hash_object(const GameObject& o, Hasher& h) {
  const Transform& t = o.transform();
  h.add(std::string_view(o.name()));
  h.add(o.active_self());
  h.add(t.position());
  h.add(t.rotation());
  h.add(t.local_scale());
  if (const auto* label = o.get_component<Text>()) h.add(std::string_view(label->text));
  for (const RigidBody* b : o.get_components<RigidBody>()) {
    h.add(b->velocity());
    h.add(b->angular_velocity());
  }
  h.add(t.child_count());
  for (const Transform* c : t.children()) hash_object(c->game_object(), h);
}

// Every file under the data folder, relative to it and sorted (the store, the banner cache).
nlohmann::json data_files(const std::filesystem::path& root) {
  std::vector<std::string> names;
  std::error_code ec;
  if (root.empty()) return nlohmann::json::array();
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_regular_file(type_ec)) names.push_back(json_safe_key(it->path().lexically_relative(root).generic_string()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool dumped(const GameObject& o) { return !o.destroy_requested() && o.transform().parent() == nullptr; }

}  // namespace

nlohmann::json dump_state(const World& world) {
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [key, value] : world.store().all()) store[json_safe_key(key)] = value;
  nlohmann::json objects = nlohmann::json::array();
  nlohmann::json texts = nlohmann::json::array();
  for (const auto& o : world.objects()) {
    if (!o || o->destroy_requested()) continue;
    const auto* text = o->get_component<Text>();
    if (text != nullptr && o->active_in_hierarchy()) texts.push_back({{"name", o->name()}, {"text", text->text}});
    if (dumped(*o)) dump_object(*o, "", objects);
  }
  return {{"scene", world.scenes().active_name()},
          {"time", world.time().time()},
          {"frames", world.time().frame_count()},
          {"hash", state_hash_text(world)},
          {"time_scale", world.time().time_scale()},
          {"volume", world.audio().volume()},
          {"group_volumes",
           {{"effects", world.audio().group_volume(AudioGroup::effects)},
            {"engine", world.audio().group_volume(AudioGroup::engine)}}},
          {"texts", texts},
          {"store", store},
          {"data_files", data_files(world.app().data_path())},
          {"objects", objects}};
}

std::uint64_t state_hash(const World& world) {
  Hasher h;
  h.add(std::string_view(world.scenes().active_name()));
  h.add(world.time().frame_count());
  for (const auto& [key, value] : world.store().all()) {
    h.add(std::string_view(key));
    h.add(value);
  }
  for (const auto& o : world.objects()) {
    if (o && dumped(*o)) hash_object(*o, h);
  }
  return h.value();
}

std::string state_hash_text(const World& world) { return fmt::format("{:016x}", state_hash(world)); }

}  // namespace engine
