#include "kit/media/PipeWireCameraSource.h"

#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include "kit/foundation/Console.h"
#include "kit/media/CameraPortal.h"
#include "kit/media/MjpegCameraStream.h"
#include "kit/media/PipeWireApi.h"

// PipeWire's method macros cast in C style and build compound literals.
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kit::media {
namespace {

constexpr int kDaemonTimeoutSeconds = 3;
/// How long a listing waits for the own properties of the camera nodes it bound, past the
/// sync that normally brings them.
constexpr auto kPropertiesWait = std::chrono::seconds(1);

/// One connection to the daemon, with the thread its events run on.
class Connection {
 public:
  Connection(const PipeWireApi& pw) : pw_(pw) {}
  ~Connection() {
    if (loop_) pw_.pw_thread_loop_stop(loop_);
    if (core_) pw_.pw_core_disconnect(core_);
    if (context_) pw_.pw_context_destroy(context_);
    if (loop_) pw_.pw_thread_loop_destroy(loop_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  /// Connects through `remote` (a portal's connection, taken over) or to the daemon.
  std::string connect(int remote) {
    loop_ = pw_.pw_thread_loop_new("quibo-camera", nullptr);
    if (!loop_) return "cannot make a PipeWire loop";
    context_ = pw_.pw_context_new(pw_.pw_thread_loop_get_loop(loop_), nullptr, 0);
    if (!context_) return "cannot make a PipeWire context";
    core_ = remote >= 0 ? pw_.pw_context_connect_fd(context_, remote, nullptr, 0)
                        : pw_.pw_context_connect(context_, nullptr, 0);
    if (!core_) return std::string("cannot reach PipeWire: ") + std::strerror(errno);
    if (pw_.pw_thread_loop_start(loop_) < 0) return "cannot start the PipeWire loop";
    return {};
  }

  void lock() { pw_.pw_thread_loop_lock(loop_); }
  void unlock() { pw_.pw_thread_loop_unlock(loop_); }
  void signal() { pw_.pw_thread_loop_signal(loop_, false); }
  /// Waits (locked) until `done` holds or the daemon is silent too long.
  template <typename Done>
  bool waitLocked(Done done) {
    while (!done()) {
      if (pw_.pw_thread_loop_timed_wait(loop_, kDaemonTimeoutSeconds) != 0) return done();
    }
    return true;
  }
  /// Waits (locked) until `done` holds, for about `limit` at most.
  template <typename Done>
  bool waitLockedFor(std::chrono::steady_clock::duration limit, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      pw_.pw_thread_loop_timed_wait(loop_, 1);  // woken early by signal()
    }
    return done();
  }

  const PipeWireApi& pw_;
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
};

/// A connection as the portal allows it: through the portal when there is one, straight
/// to the daemon when there is none; nothing when the portal refused or failed.
std::unique_ptr<Connection> connectAsAllowed(const PipeWireApi& pw, double portalTimeout,
                                             std::atomic<bool>& denied, std::string& error) {
  int remote = -1;
  std::shared_ptr<FileDescriptor> kept;
  if (CameraPortal::sessionBusAvailable()) {
    CameraPortal::Result portal = CameraPortal::openPipeWireRemote(portalTimeout);
    switch (portal.outcome) {
      case CameraPortal::Outcome::remote:
        kept = portal.remote;
        remote = kept->release();  // the context closes it
        break;
      case CameraPortal::Outcome::noPortal:
        break;
      case CameraPortal::Outcome::denied:
        denied = true;
        error = portal.error;
        return nullptr;
      case CameraPortal::Outcome::failed:
        error = portal.error;
        return nullptr;
    }
  }
  auto connection = std::make_unique<Connection>(pw);
  error = connection->connect(remote);
  return error.empty() ? std::move(connection) : nullptr;
}

const char* lookup(const spa_dict* props, const char* key) {
  return props ? spa_dict_lookup(props, key) : nullptr;
}

CameraLocation locationOf(const char* location) {
  if (!location) return CameraLocation::unknown;
  if (std::strcmp(location, "front") == 0) return CameraLocation::front;
  if (std::strcmp(location, "back") == 0) return CameraLocation::back;
  if (std::strcmp(location, "external") == 0) return CameraLocation::external;
  return CameraLocation::unknown;
}

/// Lists the camera nodes: the registry announces every object, and a core sync
/// answered marks the end of what it had. The side a camera faces is among a node's own
/// properties, which only a bound node tells: each camera node is bound as it is
/// announced, and a further sync marks the end of their answers.
class NodeList {
 public:
  explicit NodeList(Connection& connection) : connection_(connection) {}
  NodeList(const NodeList&) = delete;
  NodeList& operator=(const NodeList&) = delete;

  std::vector<CameraDevice> collect() {
    connection_.lock();
    registry_ = pw_core_get_registry(connection_.core_, PW_VERSION_REGISTRY, 0);
    static const pw_registry_events registryEvents = {.version = PW_VERSION_REGISTRY_EVENTS,
                                                      .global = &NodeList::onGlobal};
    static const pw_core_events coreEvents = {.version = PW_VERSION_CORE_EVENTS,
                                              .done = &NodeList::onDone};
    spa_zero(registryListener_);
    spa_zero(coreListener_);
    pw_registry_add_listener(registry_, &registryListener_, &registryEvents, this);
    pw_core_add_listener(connection_.core_, &coreListener_, &coreEvents, this);
    sync();
    connection_.waitLocked([this] { return synced_; });
    // The daemon sends a bound node's info before it answers the next sync; a node whose
    // info is still missing then (its producer not done setting it up) gets a moment more,
    // rather than being listed once without its location and placed by its name.
    connection_.waitLockedFor(kPropertiesWait, [this] { return allDescribed(); });
    spa_hook_remove(&coreListener_);
    spa_hook_remove(&registryListener_);
    for (auto& node : bound_) {
      spa_hook_remove(&node->listener);
      connection_.pw_.pw_proxy_destroy(node->proxy);
    }
    connection_.pw_.pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    connection_.unlock();
    return found_;
  }

 private:
  /// A camera node bound to read its own properties.
  struct BoundNode {
    NodeList* list = nullptr;
    std::size_t index = 0;  // in found_
    pw_proxy* proxy = nullptr;
    spa_hook listener{};
    bool described = false;  // its properties arrived
  };

  bool allDescribed() const {
    return std::all_of(bound_.begin(), bound_.end(),
                       [](const auto& node) { return node->described; });
  }

  void sync() {
    boundSinceSync_ = false;
    syncSequence_ = pw_core_sync(connection_.core_, PW_ID_CORE, syncSequence_);
  }

  static void onGlobal(void* self, uint32_t id, uint32_t, const char* type, uint32_t,
                       const spa_dict* props) {
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) return;
    const char* mediaClass = lookup(props, PW_KEY_MEDIA_CLASS);
    if (!mediaClass || std::strcmp(mediaClass, "Video/Source") != 0) return;
    const char* role = lookup(props, PW_KEY_MEDIA_ROLE);
    if (role && std::strcmp(role, "Camera") != 0) return;
    const char* nodeName = lookup(props, PW_KEY_NODE_NAME);
    if (!nodeName) return;
    const char* shown = lookup(props, PW_KEY_NODE_DESCRIPTION);
    if (!shown) shown = lookup(props, PW_KEY_NODE_NICK);
    auto* list = static_cast<NodeList*>(self);
    list->found_.push_back(
        {nodeName, shown ? shown : nodeName, locationOf(lookup(props, "api.libcamera.location"))});
    list->bind(id, type);
  }

  void bind(uint32_t id, const char* type) {
    auto* proxy = static_cast<pw_proxy*>(pw_registry_bind(registry_, id, type, PW_VERSION_NODE, 0));
    if (!proxy) return;  // the name decides this camera's side
    auto node = std::make_unique<BoundNode>();
    node->list = this;
    node->index = found_.size() - 1;
    node->proxy = proxy;
    static const pw_node_events nodeEvents = {.version = PW_VERSION_NODE_EVENTS,
                                              .info = &NodeList::onNodeInfo};
    pw_node_add_listener(reinterpret_cast<pw_node*>(proxy), &node->listener, &nodeEvents,
                         node.get());
    bound_.push_back(std::move(node));
    boundSinceSync_ = true;
  }

  static void onNodeInfo(void* data, const pw_node_info* info) {
    auto* node = static_cast<BoundNode*>(data);
    if (!info || !(info->change_mask & PW_NODE_CHANGE_MASK_PROPS)) return;
    const CameraLocation location = locationOf(lookup(info->props, "api.libcamera.location"));
    if (location != CameraLocation::unknown) node->list->found_[node->index].location = location;
    node->described = true;
    node->list->connection_.signal();
  }

  static void onDone(void* data, uint32_t id, int sequence) {
    auto* self = static_cast<NodeList*>(data);
    if (id != PW_ID_CORE || sequence != self->syncSequence_) return;
    // Nodes bound since the last sync answer after it: one more round trip.
    if (self->boundSinceSync_) {
      self->sync();
      return;
    }
    self->synced_ = true;
    self->connection_.signal();
  }

  Connection& connection_;
  pw_registry* registry_ = nullptr;
  spa_hook registryListener_{};
  spa_hook coreListener_{};
  int syncSequence_ = 0;
  bool boundSinceSync_ = false;
  bool synced_ = false;
  std::vector<CameraDevice> found_;
  std::vector<std::unique_ptr<BoundNode>> bound_;
};

/// Pictures of one camera node: the loop thread copies each buffer into a one-picture
/// mailbox that read() takes from.
class PipeWireStream : public CameraStream {
 public:
  explicit PipeWireStream(std::unique_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  ~PipeWireStream() override {
    connection_->lock();
    if (registry_) {
      spa_hook_remove(&registryListener_);
      connection_->pw_.pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    }
    if (stream_) connection_->pw_.pw_stream_destroy(stream_);
    connection_->unlock();
  }

  /// Connects to `node` and waits until it streams; the error text otherwise.
  std::string start(const std::string& node) {
    const PipeWireApi& pw = connection_->pw_;
    connection_->lock();
    stream_ =
        pw.pw_stream_new(connection_->core_, "quibo-camera",
                         pw.pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                              "Capture", PW_KEY_MEDIA_ROLE, "Camera",
                                              PW_KEY_TARGET_OBJECT, node.c_str(), nullptr));
    if (!stream_) {
      connection_->unlock();
      return "cannot make a PipeWire stream";
    }
    static const pw_stream_events events = {.version = PW_VERSION_STREAM_EVENTS,
                                            .state_changed = &PipeWireStream::onState,
                                            .param_changed = &PipeWireStream::onParam,
                                            .process = &PipeWireStream::onProcess};
    spa_zero(listener_);
    pw.pw_stream_add_listener(stream_, &listener_, &events, this);
    watchNode(node);
    std::uint8_t buffer[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof buffer);
    const spa_pod* params[3];
    spa_video_info_raw yuy2{};
    yuy2.format = SPA_VIDEO_FORMAT_YUY2;
    params[0] = spa_format_video_raw_build(&builder, SPA_PARAM_EnumFormat, &yuy2);
    spa_video_info_raw bgrx{};
    bgrx.format = SPA_VIDEO_FORMAT_BGRx;
    params[1] = spa_format_video_raw_build(&builder, SPA_PARAM_EnumFormat, &bgrx);
    spa_video_info_mjpg mjpg{};
    params[2] = spa_format_video_mjpg_build(&builder, SPA_PARAM_EnumFormat, &mjpg);
    int result = pw.pw_stream_connect(
        stream_, PW_DIRECTION_INPUT, PW_ID_ANY,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
        params, 3);
    std::string error;
    if (result < 0) {
      error = std::string("cannot connect to the camera: ") + std::strerror(-result);
    } else if (!connection_->waitLocked([this] { return streaming_ || !failure_.empty(); })) {
      error = "the camera did not start";
    } else if (!failure_.empty()) {
      error = failure_;
    }
    connection_->unlock();
    return error;
  }

  /// Whether the camera settled on JPEG pictures (after start()).
  bool isJpeg() {
    connection_->lock();
    const bool jpeg = format_ == CameraPixelFormat::mjpeg;
    connection_->unlock();
    return jpeg;
  }

  CameraRead read(double timeoutSeconds) override {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                      [this] { return waiting_ || interrupted_ || !lost_.empty(); });
    interrupted_ = false;
    if (waiting_) {
      CameraFrame frame = std::move(*waiting_);
      waiting_.reset();
      return CameraRead::picture(std::move(frame));
    }
    if (!lost_.empty()) return CameraRead::gone(lost_);
    return CameraRead::none();
  }

  void interrupt() override {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    arrived_.notify_all();
  }

 private:
  /// Watches the registry for the camera's node. When the camera goes (unplugged, its
  /// producer gone), the daemon removes the node and its link, and the stream only falls
  /// back to paused: the node's removal is what says the camera is lost.
  void watchNode(const std::string& node) {
    target_ = node;
    registry_ = pw_core_get_registry(connection_->core_, PW_VERSION_REGISTRY, 0);
    static const pw_registry_events events = {.version = PW_VERSION_REGISTRY_EVENTS,
                                              .global = &PipeWireStream::onGlobal,
                                              .global_remove = &PipeWireStream::onGlobalRemove};
    spa_zero(registryListener_);
    pw_registry_add_listener(registry_, &registryListener_, &events, this);
  }

  static void onGlobal(void* data, uint32_t id, uint32_t, const char* type, uint32_t,
                       const spa_dict* props) {
    auto* self = static_cast<PipeWireStream*>(data);
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) return;
    const char* name = lookup(props, PW_KEY_NODE_NAME);
    if (name && self->target_ == name) self->targetId_ = id;
  }

  static void onGlobalRemove(void* data, uint32_t id) {
    auto* self = static_cast<PipeWireStream*>(data);
    if (id == self->targetId_) self->markLost("the camera went away");
  }

  static void onState(void* data, pw_stream_state, pw_stream_state state, const char* error) {
    auto* self = static_cast<PipeWireStream*>(data);
    if (state == PW_STREAM_STATE_STREAMING) self->streaming_ = true;
    if (state == PW_STREAM_STATE_ERROR ||
        (state == PW_STREAM_STATE_UNCONNECTED && self->streaming_)) {
      self->markLost(error ? error : "the camera went away");
    }
    self->connection_->signal();
  }

  /// Loop thread: the camera is gone; a start waiting for it or a read hears so.
  void markLost(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    {
      std::lock_guard lock(mutex_);
      if (lost_.empty()) lost_ = why;
      arrived_.notify_all();
    }
    connection_->signal();
  }

  static void onParam(void* data, uint32_t id, const spa_pod* param) {
    auto* self = static_cast<PipeWireStream*>(data);
    if (!param || id != SPA_PARAM_Format) return;
    uint32_t mediaType = 0;
    uint32_t subtype = 0;
    if (spa_format_parse(param, &mediaType, &subtype) < 0 || mediaType != SPA_MEDIA_TYPE_video) {
      return;
    }
    if (subtype == SPA_MEDIA_SUBTYPE_mjpg) {
      spa_video_info_mjpg info{};
      if (spa_format_video_mjpg_parse(param, &info) < 0) return;
      self->format_ = CameraPixelFormat::mjpeg;
      self->size_ = {static_cast<int>(info.size.width), static_cast<int>(info.size.height)};
      return;
    }
    spa_video_info_raw info{};
    if (subtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0) return;
    self->format_ =
        info.format == SPA_VIDEO_FORMAT_YUY2 ? CameraPixelFormat::yuyv : CameraPixelFormat::bgrx;
    self->size_ = {static_cast<int>(info.size.width), static_cast<int>(info.size.height)};
  }

  static void onProcess(void* data) {
    auto* self = static_cast<PipeWireStream*>(data);
    const PipeWireApi& pw = self->connection_->pw_;
    pw_buffer* buffer = pw.pw_stream_dequeue_buffer(self->stream_);
    if (!buffer) return;
    const spa_data& plane = buffer->buffer->datas[0];
    if (plane.data && plane.chunk && plane.chunk->size > 0 &&
        static_cast<std::uint64_t>(plane.chunk->offset) + plane.chunk->size <= plane.maxsize) {
      CameraFrame frame;
      frame.size = self->size_;
      frame.format = self->format_;
      // Producers may leave the stride out of a packed picture.
      const int packed = self->size_.width * (self->format_ == CameraPixelFormat::yuyv ? 2 : 4);
      frame.stride = plane.chunk->stride > 0 ? plane.chunk->stride : packed;
      frame.time =
          std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      const auto* start = static_cast<const std::uint8_t*>(plane.data) + plane.chunk->offset;
      frame.bytes.assign(start, start + plane.chunk->size);
      std::lock_guard lock(self->mutex_);
      self->waiting_ = std::move(frame);  // a newer picture replaces one not yet read
      self->arrived_.notify_all();
    }
    pw.pw_stream_queue_buffer(self->stream_, buffer);
  }

  std::unique_ptr<Connection> connection_;
  pw_stream* stream_ = nullptr;
  spa_hook listener_{};
  pw_registry* registry_ = nullptr;
  spa_hook registryListener_{};
  // Loop thread (under the loop's lock).
  std::string target_;                  // the camera's node name
  uint32_t targetId_ = SPA_ID_INVALID;  // its global, once announced
  bool streaming_ = false;
  std::string failure_;
  PixelSize size_;
  CameraPixelFormat format_ = CameraPixelFormat::bgrx;
  // Shared with read().
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::optional<CameraFrame> waiting_;
  bool interrupted_ = false;
  std::string lost_;
};

}  // namespace

PipeWireCameraSource::PipeWireCameraSource(double portalTimeout) : portalTimeout_(portalTimeout) {}

std::vector<CameraDevice> PipeWireCameraSource::devices() {
  const PipeWireApi* pw = pipeWireApi();
  if (!pw) return {};
  // A portal that sees no camera is believed: asking for access would put a question to
  // the user about cameras that are not there.
  if (CameraPortal::cameraPresence(portalTimeout_) == CameraPortal::Presence::absent) return {};
  std::string error;
  auto connection = connectAsAllowed(*pw, portalTimeout_, accessDenied_, error);
  if (!connection) {
    // No daemon is the usual case on a desktop without PipeWire: quiet. The portal's
    // refusal or failure is the user's business: said once a look.
    if (accessDenied_ || error.rfind("camera portal", 0) == 0) console::log("Camera: " + error);
    return {};
  }
  return NodeList(*connection).collect();
}

void PipeWireCameraSource::listDevices(DevicesDone done) {
  listing_.request(*this, std::move(done));
}

std::optional<std::vector<CameraDevice>> PipeWireCameraSource::knownDevices() {
  if (accessDenied_) return std::vector<CameraDevice>{};
  return listing_.known(*this);
}

bool PipeWireCameraSource::mayHaveCameras() {
  if (accessDenied_) return false;
  if (CameraPortal::sessionBusAvailable()) return true;
  if (const char* remote = std::getenv("PIPEWIRE_REMOTE"); remote && *remote) return true;
  // Where libpipewire looks for the daemon's default socket.
  for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
    const char* folder = std::getenv(variable);
    std::error_code error;
    if (folder && *folder &&
        std::filesystem::is_socket(std::filesystem::path(folder) / "pipewire-0", error)) {
      return true;
    }
  }
  return false;
}

CameraOpenResult PipeWireCameraSource::open(const CameraDevice& device) {
  std::string error;
  const PipeWireApi* pw = pipeWireApi(&error);
  if (!pw) return error;
  auto connection = connectAsAllowed(*pw, portalTimeout_, accessDenied_, error);
  if (!connection) return error;
  auto stream = std::make_unique<PipeWireStream>(std::move(connection));
  if (auto failure = stream->start(device.id); !failure.empty()) return failure;
  if (!stream->isJpeg()) return std::unique_ptr<CameraStream>(std::move(stream));
  auto decoding = MjpegCameraStream::wrap(std::move(stream), device.name);
  if (auto* failure = std::get_if<std::string>(&decoding)) return *failure;
  return std::unique_ptr<CameraStream>(
      std::move(std::get<std::unique_ptr<MjpegCameraStream>>(decoding)));
}

}  // namespace kit::media
