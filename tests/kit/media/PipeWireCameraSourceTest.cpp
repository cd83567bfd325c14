#include "kit/media/PipeWireCameraSource.h"

#include <dlfcn.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spa/param/video/format-utils.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "kit/media/CaptureSession.h"
#include "kit/media/PipeWireApi.h"
#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/kit/media/CameraFixture.h"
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
  // The nodes reach the registry a moment after they are published; the first listing
  // that has them has their own properties (the location) too.
  std::vector<CameraDevice> found;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (found.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    found = source.devices();
  }
  std::sort(found.begin(), found.end(),
            [](const CameraDevice& a, const CameraDevice& b) { return a.id < b.id; });
  // The registry's announcement carries the node's name and description; the location
  // is in the node's own properties, read from the bound node.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], (CameraDevice{"quibo-test-back", "Test back camera", CameraLocation::back}));
  EXPECT_EQ(found[1],
            (CameraDevice{"quibo-test-front", "Test front camera", CameraLocation::front}));
  EXPECT_FALSE(source.accessRefused());
}

}  // namespace

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kRowPadding = 16;  // the camera's rows are wider than its pixels
constexpr const char* kCameraNode = "quibo-test-camera";
constexpr const char* kCameraName = "Quibo test camera";

/// A function of libpipewire that the source itself has no use for (the library is
/// loaded by then).
template <typename Function>
Function pipeWireFunction(const char* name) {
  void* library = ::dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_NOLOAD);
  return library ? reinterpret_cast<Function>(::dlsym(library, name)) : nullptr;
}

/// The test pattern: BGRx pictures are blue across and green down; YUY2 pictures a grey
/// ramp across (neutral chroma).
std::uint32_t expectedBgrxPixel(int x, int y) {
  return 0xFF000000u | 200u << 16 | static_cast<std::uint32_t>(y * 5) << 8 |
         static_cast<std::uint32_t>(x * 4);
}
int lumaAt(int x) {
  return 16 + x * 3;
}

/// A camera published by the test on the private daemon: a producer stream (a
/// Video/Source node in the Camera role, libcamera's front camera) sending pictures of
/// the test pattern. The daemon runs no session manager, so this also does what one
/// would: it links the app's capture stream ("quibo-camera") to the camera once both
/// have their ports.
class PublishedCamera {
 public:
  explicit PublishedCamera(spa_video_format format)
      : pw_(*kit::media::pipeWireApi()),
        format_(format),
        stride_(kWidth * (format == SPA_VIDEO_FORMAT_YUY2 ? 2 : 4) + kRowPadding),
        updateParams_(
            pipeWireFunction<decltype(&pw_stream_update_params)>("pw_stream_update_params")) {
    loop_ = pw_.pw_thread_loop_new("test-camera", nullptr);
    context_ = pw_.pw_context_new(pw_.pw_thread_loop_get_loop(loop_), nullptr, 0);
    core_ = pw_.pw_context_connect(context_, nullptr, 0);
    if (!core_ || !updateParams_) return;
    pw_.pw_thread_loop_start(loop_);
    pw_.pw_thread_loop_lock(loop_);
    publish();
    watchRegistry();
    pw_.pw_thread_loop_unlock(loop_);
  }
  ~PublishedCamera() {
    if (core_) {
      pw_.pw_thread_loop_lock(loop_);
      goAwayLocked();
      if (registry_) {
        spa_hook_remove(&registryListener_);
        pw_.pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
      }
      pw_.pw_thread_loop_unlock(loop_);
      pw_.pw_thread_loop_stop(loop_);
      pw_.pw_core_disconnect(core_);
    }
    pw_.pw_context_destroy(context_);
    pw_.pw_thread_loop_destroy(loop_);
  }
  PublishedCamera(const PublishedCamera&) = delete;
  PublishedCamera& operator=(const PublishedCamera&) = delete;

  bool connected() const { return core_ != nullptr && stream_ != nullptr; }
  int picturesSent() const { return sent_; }

  /// Takes the camera away, as when it is unplugged or its daemon's node goes.
  void goAway() {
    pw_.pw_thread_loop_lock(loop_);
    goAwayLocked();
    pw_.pw_thread_loop_unlock(loop_);
  }

 private:
  void publish() {
    pw_properties* props =
        pw_.pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Camera",
                              PW_KEY_NODE_NAME, kCameraNode, PW_KEY_NODE_DESCRIPTION, kCameraName,
                              "api.libcamera.location", "front", nullptr);
    stream_ = pw_.pw_stream_new(core_, kCameraNode, props);
    static const pw_stream_events events = {.version = PW_VERSION_STREAM_EVENTS,
                                            .param_changed = &PublishedCamera::onParam,
                                            .process = &PublishedCamera::onProcess};
    pw_.pw_stream_add_listener(stream_, &streamListener_, &events, this);
    std::uint8_t buffer[512];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof buffer);
    spa_video_info_raw info{};
    info.format = format_;
    info.size = {kWidth, kHeight};
    info.framerate = {30, 1};
    const spa_pod* params[1] = {spa_format_video_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    pw_.pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, PW_STREAM_FLAG_MAP_BUFFERS,
                          params, 1);
  }

  void goAwayLocked() {
    if (link_) pw_.pw_proxy_destroy(static_cast<pw_proxy*>(link_));
    link_ = nullptr;
    if (stream_) pw_.pw_stream_destroy(stream_);
    stream_ = nullptr;
  }

  // The camera's buffers: one plane of padded rows.
  static void onParam(void* data, uint32_t id, const spa_pod* param) {
    auto* self = static_cast<PublishedCamera*>(data);
    if (!param || id != SPA_PARAM_Format) return;
    std::uint8_t buffer[256];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof buffer);
    const auto* buffers = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
        SPA_PARAM_BUFFERS_size, SPA_POD_Int(self->stride_ * kHeight), SPA_PARAM_BUFFERS_stride,
        SPA_POD_Int(self->stride_)));
    self->updateParams_(self->stream_, &buffers, 1);
  }

  static void onProcess(void* data) {
    auto* self = static_cast<PublishedCamera*>(data);
    pw_buffer* buffer = self->pw_.pw_stream_dequeue_buffer(self->stream_);
    if (!buffer) return;
    spa_data& plane = buffer->buffer->datas[0];
    const auto size = static_cast<std::uint32_t>(self->stride_ * kHeight);
    if (plane.data && plane.maxsize >= size) {
      self->draw(static_cast<std::uint8_t*>(plane.data));
      plane.chunk->offset = 0;
      plane.chunk->size = size;
      plane.chunk->stride = self->stride_;
      ++self->sent_;
    }
    self->pw_.pw_stream_queue_buffer(self->stream_, buffer);
  }

  void draw(std::uint8_t* pixels) const {
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* row = pixels + y * stride_;
      std::fill(row, row + stride_, 0xEE);  // the padding must not show
      for (int x = 0; x < kWidth; ++x) {
        if (format_ == SPA_VIDEO_FORMAT_YUY2) {
          row[x * 2] = static_cast<std::uint8_t>(lumaAt(x));
          row[x * 2 + 1] = 128;  // U for even pixels, V for odd ones
        } else {
          const std::uint32_t pixel = expectedBgrxPixel(x, y);
          row[x * 4] = static_cast<std::uint8_t>(pixel);
          row[x * 4 + 1] = static_cast<std::uint8_t>(pixel >> 8);
          row[x * 4 + 2] = static_cast<std::uint8_t>(pixel >> 16);
          row[x * 4 + 3] = 0;
        }
      }
    }
  }

  // Standing in for the session manager: nodes by name, ports by node and direction.
  void watchRegistry() {
    registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    static const pw_registry_events events = {.version = PW_VERSION_REGISTRY_EVENTS,
                                              .global = &PublishedCamera::onGlobal};
    pw_registry_add_listener(registry_, &registryListener_, &events, this);
  }

  static void onGlobal(void* data, uint32_t id, uint32_t, const char* type, uint32_t,
                       const spa_dict* props) {
    auto* self = static_cast<PublishedCamera*>(data);
    if (!props) return;
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
      const char* name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
      const char* mediaClass = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
      if (name && std::strcmp(name, kCameraNode) == 0) {
        self->nodes_[id] = kCameraNode;
      } else if (mediaClass && std::strcmp(mediaClass, "Stream/Input/Video") == 0) {
        self->nodes_[id] = "capture";
      }
      return;
    }
    if (std::strcmp(type, PW_TYPE_INTERFACE_Port) != 0) return;
    const char* node = spa_dict_lookup(props, PW_KEY_NODE_ID);
    const char* direction = spa_dict_lookup(props, PW_KEY_PORT_DIRECTION);
    if (!node || !direction) return;
    const auto owner = self->nodes_.find(static_cast<uint32_t>(std::stoul(node)));
    if (owner == self->nodes_.end()) return;
    if (owner->second == kCameraNode && std::strcmp(direction, "out") == 0) {
      self->output_ = {owner->first, id};
    } else if (owner->second == "capture" && std::strcmp(direction, "in") == 0) {
      self->input_ = {owner->first, id};
    }
    self->linkWhenReady();
  }

  void linkWhenReady() {
    if (link_ || !stream_ || !output_.port || !input_.port) return;
    const std::string values[] = {std::to_string(output_.node), std::to_string(output_.port),
                                  std::to_string(input_.node), std::to_string(input_.port)};
    const spa_dict_item items[] = {{PW_KEY_LINK_OUTPUT_NODE, values[0].c_str()},
                                   {PW_KEY_LINK_OUTPUT_PORT, values[1].c_str()},
                                   {PW_KEY_LINK_INPUT_NODE, values[2].c_str()},
                                   {PW_KEY_LINK_INPUT_PORT, values[3].c_str()}};
    const spa_dict dict = SPA_DICT_INIT_ARRAY(items);
    link_ = pw_core_create_object(core_, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK,
                                  &dict, 0);
  }

  struct PortOf {
    uint32_t node = 0;
    uint32_t port = 0;
  };

  const kit::media::PipeWireApi& pw_;
  const spa_video_format format_;
  const int stride_;
  decltype(&pw_stream_update_params) updateParams_;
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_stream* stream_ = nullptr;
  spa_hook streamListener_{};
  pw_registry* registry_ = nullptr;
  spa_hook registryListener_{};
  void* link_ = nullptr;
  std::map<uint32_t, std::string> nodes_;  // loop thread: the camera and the capture stream
  PortOf output_;
  PortOf input_;
  std::atomic<int> sent_{0};
};

/// A camera session on the private daemon, through PipeWireCameraSource as the app opens it.
class PipeWireCameraStreamTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    if (!isInstalled("pipewire")) {
      GTEST_SKIP() << "the pipewire daemon is not installed: camera streams are not tested here";
    }
    ASSERT_NE(kit::media::pipeWireApi(), nullptr);
    environment_.set("XDG_RUNTIME_DIR", runtime_.path().string());
    environment_.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    environment_.set("PIPEWIRE_REMOTE", std::nullopt);
    daemon_ = std::make_unique<PrivateDaemon>(runtime_.path());
    ASSERT_TRUE(daemon_->ready()) << "the private pipewire daemon did not start";
  }

  /// The published camera as the first listing that has it lists it (it reaches the
  /// registry a moment after it is published).
  std::optional<CameraDevice> listedCamera() {
    std::optional<CameraDevice> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
      for (const CameraDevice& device : pipewire_->devices()) {
        if (device.id == kCameraNode) seen = device;
      }
    }
    return seen;
  }

  /// Starts a session on the published camera into `sink_`, and waits for two pictures.
  std::unique_ptr<kit::media::CaptureSession> startSession() {
    auto camera = listedCamera();
    if (!camera) return nullptr;
    auto session = std::make_unique<kit::media::CaptureSession>(pipewire_, *camera);
    session->setPreviewSink(sink_);
    session->startRunning();
    if (!pumpUntil([&] { return sink_->frames.size() >= 2; })) {
      for (const std::string& line : kit::console::captured()) ADD_FAILURE() << line;
      return nullptr;
    }
    return session;
  }

  test_support::TempDir runtime_{"quibo-pipewire"};
  test_support::ScopedEnvironment environment_;
  std::unique_ptr<PrivateDaemon> daemon_;
  std::shared_ptr<kit::media::PipeWireCameraSource> pipewire_ =
      std::make_shared<kit::media::PipeWireCameraSource>(2);
  std::shared_ptr<RecordingSink> sink_ =
      std::make_shared<RecordingSink>(kit::PixelSize{kWidth, kHeight});
};

TEST_F(PipeWireCameraStreamTest, PicturesArriveWithTheCamerasPatternAndStopPromptly) {
  for (const spa_video_format format : {SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_YUY2}) {
    SCOPED_TRACE(format == SPA_VIDEO_FORMAT_BGRx ? "BGRx" : "YUY2");
    sink_->frames.clear();
    PublishedCamera camera(format);
    ASSERT_TRUE(camera.connected());
    auto listed = listedCamera();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->name, kCameraName);
    EXPECT_EQ(listed->location, CameraLocation::front);

    auto session = startSession();
    ASSERT_TRUE(session) << "no pictures came; the camera sent " << camera.picturesSent();
    EXPECT_EQ(session->state(), kit::media::CaptureSession::State::running);
    const kit::Image& picture = sink_->frames.back();
    ASSERT_EQ(picture.widthPx(), kWidth);
    ASSERT_EQ(picture.heightPx(), kHeight);
    const std::pair<int, int> probes[] = {
        {0, 0}, {kWidth - 1, 0}, {17, 23}, {kWidth - 1, kHeight - 1}};
    for (const auto& [x, y] : probes) {
      SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
      const std::uint32_t pixel = picture.pixel(x, y);
      if (format == SPA_VIDEO_FORMAT_BGRx) {
        EXPECT_EQ(pixel, expectedBgrxPixel(x, y));
      } else {
        // Grey: (Y - 16) scaled from video range to full range, within rounding.
        const int grey = (lumaAt(x) - 16) * 255 / 219;
        EXPECT_EQ(pixel >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>(pixel >> 16 & 0xFF), grey, 2);
        EXPECT_NEAR(static_cast<int>(pixel >> 8 & 0xFF), grey, 2);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), grey, 2);
      }
    }

    // Stopping waits for no picture and no daemon time-out; nothing comes after it.
    const auto stopping = std::chrono::steady_clock::now();
    session->stopRunning();
    const auto stopped = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping);
    RecordProperty(format == SPA_VIDEO_FORMAT_BGRx ? "stop_seconds_bgrx" : "stop_seconds_yuy2",
                   std::to_string(stopped.count()));
    EXPECT_EQ(session->state(), kit::media::CaptureSession::State::stopped);
    const int delivered = session->framesDelivered();
    kit::RunLoop::main().waitForQueued(0.1);
    kit::RunLoop::main().runDue();
    EXPECT_EQ(session->framesDelivered(), delivered);
  }
}

TEST_F(PipeWireCameraStreamTest, ACameraThatGoesAwayIsALostCamera) {
  PublishedCamera camera(SPA_VIDEO_FORMAT_BGRx);
  ASSERT_TRUE(camera.connected());
  auto session = startSession();
  ASSERT_TRUE(session) << "no pictures came; the camera sent " << camera.picturesSent();

  camera.goAway();
  ASSERT_TRUE(pumpUntil([&] { return !session->isRunning(); }));
  EXPECT_EQ(session->state(), kit::media::CaptureSession::State::lost);
  int lines = 0;
  for (const std::string& line : kit::console::captured()) {
    if (line.rfind(std::string("Camera ") + kCameraName + " stopped: ", 0) == 0) ++lines;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(kit::console::captured().size(), 1u);
  // The preview keeps its last picture; stopping the lost session is quiet.
  EXPECT_TRUE(sink_->clears == 0);
  session->stopRunning();
  EXPECT_EQ(kit::console::captured().size(), 1u);
}

}  // namespace
