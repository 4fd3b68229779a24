#pragma once
// A scene of the build list whose content files are read when it is first entered, not at start:
// the first scene opens without reading the others' files, and a faulty file is reported with its
// message ("<file>: <field>: <what>") when its scene is entered (see engine/core/scenes.h).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "content/readers/loaded.h"
#include "engine/core/scenes.h"

namespace engine {
class World;
}

namespace content {

/// Appends `name`, read by `read(assets_dir)` on its first entry and built by `build` from what it
/// read (kept for later entries); returns its build index.
template <class Content>
int add_read_on_entry(engine::SceneManager& scenes, std::string_view name, const std::filesystem::path& assets_dir,
                      Loaded<Content> (*read)(const std::filesystem::path&),
                      void (*build)(engine::World&, const Content&)) {
  return scenes.add_read_on_entry(
      std::string(name), [assets_dir, read, build]() -> engine::Result<engine::SceneManager::Builder> {
        Loaded<Content> content = read(assets_dir);
        if (!content) return LoadError{content.error()};
        auto shared = std::make_shared<const Content>(std::move(content.value()));
        return engine::SceneManager::Builder([shared, build](engine::World& world) { build(world, *shared); });
      });
}

}  // namespace content
