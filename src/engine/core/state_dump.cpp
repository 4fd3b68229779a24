/*
 * Builds the JSON snapshot of a world from its store entries, clock, active scene name and
 * objects. Roots are picked from the flat object list, and a recursion from each writes a parent
 * before its children.
 */
#include "engine/core/state_dump.h"

#include "engine/core/scenes.h"
#include "engine/io/store.h"
#include "engine/core/world.h"
#include "engine/ui/ui_widgets.h"

namespace engine {
namespace {

void dump_object(const GameObject& o, const std::string& prefix, nlohmann::json& out) {
  // A root "A" with a child "B" gives the paths "A" and "A/B".
  const std::string path = prefix.empty() ? o.name() : prefix + "/" + o.name();
  const Vec3 p = o.transform().position();
  nlohmann::json entry{{"path", path},
                       {"active", o.active_in_hierarchy()},
                       {"active_self", o.active_self()},
                       {"position", {p.x, p.y, p.z}}};
  // What a label says is what a bug report about the screens needs.
  if (const auto* label = o.get_component<Text>()) entry["text"] = label->text;
  out.push_back(std::move(entry));
  for (const Transform* c : o.transform().children()) dump_object(c->game_object(), path, out);
}

}  // namespace

nlohmann::json dump_state(const World& world) {
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [key, value] : world.store().all()) store[key] = value;
  nlohmann::json objects = nlohmann::json::array();
  for (const auto& o : world.objects()) {
    // Children are skipped because the recursion from their root reaches them. Null slots belong
    // to erased objects, and a root awaiting destruction takes its whole subtree out of the dump.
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
