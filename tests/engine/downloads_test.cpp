#include "engine/io/downloads.h"
#include "engine/render/image_decoder.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "support/http_server.h"
#include "support/png.h"
#include "support/test_world.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Steps the world until `d` completes, or fails the test after 10 s of real time.
void await(support::TestWorld& t, const DownloadRef& d) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!d->is_done() && std::chrono::steady_clock::now() < deadline) {
    t.frame();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(d->is_done()) << d->url();
}

class DownloadsTest : public ::testing::Test {
 protected:
  support::TestWorld t;
  support::HttpServer server;
  Downloads& downloads() { return t.world.downloads(); }
};

TEST_F(DownloadsTest, TextBytesAndTextureFromTheServer) {
  server.serve("/feed.json", std::string(R"({"slots": []})"), "application/json");
  server.serve("/red.png", support::solid_png(3, 2, {255, 0, 0, 255}));
  const DownloadRef text = downloads().get(server.url("/feed.json"));
  const DownloadRef image = downloads().get(server.url("/red.png?17"));
  await(t, text);
  await(t, image);
  ASSERT_TRUE(text->ok()) << text->error();
  EXPECT_EQ(text->text(), R"({"slots": []})");
  EXPECT_EQ(text->status(), 200);
  const Result<TextureRef> decoded = decode_image(image->bytes());
  ASSERT_TRUE(decoded) << decoded.error();
  const TextureRef& texture = decoded.value();
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->pixels()[0], 255);
  EXPECT_EQ(texture->pixels()[1], 0);
  EXPECT_EQ(downloads().active(), 0U);
}

// Headless replays wait: a download asked for before the frame's poll is done after that frame,
// however slow the server, so a replay does not depend on the machine's speed.
TEST_F(DownloadsTest, WaitingForTransfersFinishesThemInTheFrameThatPolls) {
  server.slow("/slow", "late", 300ms);
  downloads().set_wait_for_transfers(true);
  const DownloadRef d = downloads().get(server.url("/slow"));
  t.frame();
  ASSERT_TRUE(d->is_done());
  EXPECT_EQ(d->text(), "late");
  EXPECT_EQ(downloads().active(), 0U);
}

// A routine waiting for a download resumes while the game is paused: the wait ends on the answer.
TEST_F(DownloadsTest, RoutineWaitEndsWhileTimeIsStopped) {
  struct Waiter : Component {};
  server.serve("/a", std::string("answer"));
  auto& waiter = t.world.create_object("waiter").add_component<Waiter>();
  t.world.time().set_time_scale(0.0F);
  std::string got;
  const DownloadRef d = downloads().get(server.url("/a"));
  waiter.start_routine([](DownloadRef dl, std::string& out) -> Routine {
    co_await Operation{dl};
    out = dl->text();
  }(d, got));
  await(t, d);
  t.frame();
  EXPECT_EQ(got, "answer");
}

struct Refusal {
  const char* name;
  const char* path;  // served by the test server; empty for `address`
  const char* address;
  const char* error_part;
};

// Hostile or broken answers end with an error text and never with a body.
TEST_F(DownloadsTest, FailuresEndWithAnError) {
  server.redirect("/to-file", "file:///etc/passwd");
  server.redirect("/to-ok", "/ok");
  server.serve("/ok", std::string("fine"));
  server.stall("/stall");
  server.endless("/endless");
  const Refusal cases[] = {
      {"missing page", "/missing", "", "HTTP 404"},
      {"file address", "", "file:///etc/passwd", "only http and https"},
      {"ftp address", "", "ftp://127.0.0.1/x", "only http and https"},
      {"redirect to a file", "/to-file", "", "file"},
      {"stalled answer", "/stall", "", "timed out"},
      {"endless body", "/endless", "", "larger than 1048576 bytes"},
  };
  DownloadLimits limits;
  limits.total_timeout = 500ms;
  limits.max_bytes = 1U << 20U;
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const DownloadRef d = downloads().get(*c.path != '\0' ? server.url(c.path) : std::string(c.address), limits);
    await(t, d);
    EXPECT_FALSE(d->ok());
    EXPECT_NE(d->error().find(c.error_part), std::string::npos) << d->error();
    EXPECT_TRUE(d->bytes().empty());
  }
  EXPECT_EQ(server.requests("/stall"), 1);
  // A redirect within http is followed.
  const DownloadRef followed = downloads().get(server.url("/to-ok"));
  await(t, followed);
  EXPECT_EQ(followed->text(), "fine");
}

TEST_F(DownloadsTest, DroppingTheLastReferenceCancelsTheTransfer) {
  server.stall("/stall");
  DownloadRef d = downloads().get(server.url("/stall"));
  t.frames(3);
  EXPECT_EQ(downloads().active(), 1U);
  d.reset();
  t.frame();
  EXPECT_EQ(downloads().active(), 0U);
}

TEST_F(DownloadsTest, FilesAreReadByPathWithACap) {
  const auto file = t.data / "banner_1.png";
  const std::vector<std::uint8_t> png = support::solid_png(2, 2, {0, 0, 255, 255});
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  const DownloadRef read = Downloads::read_file(file, 1U << 20U);
  ASSERT_TRUE(read->ok());
  EXPECT_TRUE(decode_image(read->bytes()));
  EXPECT_FALSE(Downloads::read_file(file, png.size() - 1)->ok());
  EXPECT_FALSE(Downloads::read_file(t.data / "missing.png", 1U << 20U)->ok());
}

}  // namespace
}  // namespace engine
