#include "engine/core/state_dump.h"

#include "engine/core/scenes.h"
#include "engine/io/store.h"
#include "engine/core/world.h"

namespace engine {
namespace {

void dump_object(const GameObject& o, const std::string& prefix, nlohmann::json& out) {
  const std::string path = prefix.empty() ? o.name() : prefix + "/" + o.name();
  const Vec3 p = o.transform().position();
  out.push_back({{"path", path},
                 {"active", o.active_in_hierarchy()},
                 {"active_self", o.active_self()},
                 {"position", {p.x, p.y, p.z}}});
  for (const Transform* c : o.transform().children()) dump_object(c->game_object(), path, out);
}

}  // namespace

nlohmann::json dump_state(const World& world) {
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [key, value] : world.store().all()) store[key] = value;
  nlohmann::json objects = nlohmann::json::array();
  for (const auto& o : world.objects()) {
    if (!o || o->destroy_requested() || o->transform().parent() != nullptr) continue;
    dump_object(*o, "", objects);
  }
  return {{"scene", world.scenes().active_name()},
          {"time", world.time().time()},
          {"frames", world.time().frame_count()},
          {"store", store},
          {"objects", objects}};
}

}  // namespace engine
