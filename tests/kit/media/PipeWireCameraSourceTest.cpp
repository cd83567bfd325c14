#include "kit/media/PipeWireCameraSource.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spa/param/video/format-utils.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "kit/media/PipeWireApi.h"
#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace {
/// Whether PROGRAM is on the PATH (GLib hands back a copy of its path, ours to free).
bool isInstalled(const char* program) {
  std::unique_ptr<char, decltype(&g_free)> path(g_find_program_in_path(program), g_free);
  return path != nullptr;
}
}  // namespace

// PipeWire's method macros cast in C style and build compound literals.
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using kit::media::CameraDevice;
using kit::media::CameraLocation;

/// A PipeWire daemon of the test's own, its socket in `runtime`; stopped at the end.
class PrivateDaemon {
 public:
  explicit PrivateDaemon(const std::filesystem::path& runtime) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
      ::execlp("pipewire", "pipewire", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Ready once its socket is there (bounded: a daemon that never comes fails the test).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(runtime / "pipewire-0") &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ready_ = std::filesystem::exists(runtime / "pipewire-0");
  }
  ~PrivateDaemon() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

/// Video nodes published on the daemon, as a camera (or a shared screen) would be.
class PublishedNodes {
 public:
  PublishedNodes() : pw_(*kit::media::pipeWireApi()) {
    loop_ = pw_.pw_thread_loop_new("test-nodes", nullptr);
    context_ = pw_.pw_context_new(pw_.pw_thread_loop_get_loop(loop_), nullptr, 0);
    core_ = pw_.pw_context_connect(context_, nullptr, 0);
    pw_.pw_thread_loop_start(loop_);
  }
  ~PublishedNodes() {
    pw_.pw_thread_loop_lock(loop_);
    for (pw_stream* stream : streams_) pw_.pw_stream_destroy(stream);
    pw_.pw_thread_loop_unlock(loop_);
    pw_.pw_thread_loop_stop(loop_);
    if (core_) pw_.pw_core_disconnect(core_);
    pw_.pw_context_destroy(context_);
    pw_.pw_thread_loop_destroy(loop_);
  }
  bool connected() const { return core_ != nullptr; }

  /// Publishes a video source node with these properties (the last is "role", or null).
  void publish(const char* name, const char* description, const char* location, const char* role) {
    pw_.pw_thread_loop_lock(loop_);
    pw_properties* props = pw_.pw_properties_new(
        PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_NODE_NAME, name, PW_KEY_NODE_DESCRIPTION,
        description, "api.libcamera.location", location, role ? PW_KEY_MEDIA_ROLE : "test.role",
        role ? role : "none", nullptr);
    pw_stream* stream = pw_.pw_stream_new(core_, name, props);
    std::uint8_t buffer[512];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof buffer);
    spa_video_info_raw info{};
    info.format = SPA_VIDEO_FORMAT_BGRx;
    info.size = {64, 48};
    info.framerate = {30, 1};
    const spa_pod* params[1] = {spa_format_video_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    pw_.pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER), params, 1);
    streams_.push_back(stream);
    pw_.pw_thread_loop_unlock(loop_);
  }

 private:
  const kit::media::PipeWireApi& pw_;
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  std::vector<pw_stream*> streams_;
};

// The cameras are the daemon's video sources that are cameras: a shared screen is not one.
TEST(PipeWireCameraSourceTest, ListsTheCameraNodesOfAPrivateDaemon) {
  if (!isInstalled("pipewire")) {
    GTEST_SKIP() << "the pipewire daemon is not installed: node listing is not tested here";
  }
  ASSERT_NE(kit::media::pipeWireApi(), nullptr);
  test_support::TempDir runtime{"quibo-pipewire"};
  test_support::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  environment.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  environment.set("PIPEWIRE_REMOTE", std::nullopt);
  PrivateDaemon daemon(runtime.path());
  ASSERT_TRUE(daemon.ready()) << "the private pipewire daemon did not start";

  PublishedNodes nodes;
  ASSERT_TRUE(nodes.connected());
  nodes.publish("quibo-test-back", "Test back camera", "back", nullptr);
  nodes.publish("quibo-test-front", "Test front camera", "front", "Camera");
  nodes.publish("quibo-test-screen", "Shared screen", "external", "Screen");

  kit::media::PipeWireCameraSource source(2);
  // The nodes reach the registry a moment after they are published.
  std::vector<CameraDevice> found;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (found.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    found = source.devices();
  }
  std::sort(found.begin(), found.end(),
            [](const CameraDevice& a, const CameraDevice& b) { return a.id < b.id; });
  // The registry's announcement carries the node's name and description; the location
  // is in the node's own properties, which the listing does not read yet.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].id, "quibo-test-back");
  EXPECT_EQ(found[0].name, "Test back camera");
  EXPECT_EQ(found[1].id, "quibo-test-front");
  EXPECT_EQ(found[1].name, "Test front camera");
  EXPECT_FALSE(source.accessRefused());
}

}  // namespace
