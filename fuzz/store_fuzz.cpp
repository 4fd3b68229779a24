// The persistent store. The first byte picks what the rest is:
//   0: a store file as found on disk (damaged, tampered or foreign): opening it never crashes,
//      reads give values or defaults, and the run can write and commit;
//   1: a run of writes, deletes and commits with keys of any bytes: reads always match a plain
//      map, the file holds the same after reopening, and a state dump never throws.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/runtime/state_dump.h"
#include "engine/core/world.h"
#include "engine/io/store.h"

namespace {

namespace fs = std::filesystem;

// In memory where the system offers it: every commit syncs, which on a disk would be most of the
// time spent. Removed when the fuzzer exits.
class Scratch {
 public:
  Scratch() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "rotorcity-fuzz-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  [[nodiscard]] const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

const fs::path& scratch_dir() {
  static const Scratch scratch;
  return scratch.dir();
}

void clear_scratch() {
  for (const auto& entry : fs::directory_iterator(scratch_dir())) fs::remove_all(entry.path());
}

void open_file_image(std::string_view bytes) {
  const fs::path file = scratch_dir() / "progress.sqlite";
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  engine::Log log;
  auto store = engine::Store::open(file, log);
  for (const auto& [key, value] : store->all()) {
    if (store->get_int(key, value ^ 1) != value) std::abort();
  }
  store->set_int("Cash", 700);
  store->commit();
  if (store->get_int("Cash") != 700) std::abort();
}

// Reads a length-prefixed piece of `bytes`, at most 255 long.
std::string take(std::string_view& bytes) {
  if (bytes.empty()) return {};
  const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(bytes.front()), bytes.size() - 1);
  std::string piece(bytes.substr(1, n));
  bytes.remove_prefix(n + 1);
  return piece;
}

void run_operations(std::string_view bytes) {
  engine::World world(engine::WorldConfig{.data_dir = scratch_dir()});
  engine::Store& store = world.store();
  std::map<std::string, int> model;
  while (!bytes.empty()) {
    const auto op = static_cast<unsigned char>(bytes.front()) % 4;
    bytes.remove_prefix(1);
    const std::string key = take(bytes);
    const int value = static_cast<int>(std::hash<std::string>{}(key) ^ bytes.size());
    switch (op) {
      case 0: store.set_int(key, value); model[key] = value; break;
      case 1: store.delete_key(key); model.erase(key); break;
      case 2: world.step_frame(0.02F); break;
      default: break;
    }
    const auto it = model.find(key);
    if (store.get_int(key, -7) != (it == model.end() ? -7 : it->second)) std::abort();
  }
  world.step_frame(0.02F);
  if (store.all() != model) std::abort();
  (void)engine::dump_state(world).dump();
  engine::Log log;
  if (engine::Store::open(scratch_dir() / "progress.sqlite", log)->all() != model) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  clear_scratch();
  if (data[0] % 2 == 0) {
    open_file_image(bytes);
  } else {
    run_operations(bytes);
  }
  return 0;
}
