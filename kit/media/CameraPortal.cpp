/*
 * Talks to the desktop Camera portal over a private session-bus connection. The connection has its
 * own GLib main context, pushed as the thread default, so the portal's Response signal is
 * dispatched while this code polls. Asking for access subscribes to the expected request path,
 * calls AccessCamera and waits for the Response. On a grant it calls OpenPipeWireRemote and takes
 * the descriptor passed back. Reading presence is a plain property read that asks the user
 * nothing.
 */
#include "kit/media/CameraPortal.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace kit::media {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kCameraInterface = "org.freedesktop.portal.Camera";

template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

/// The bus's answer for "nothing here implements that": the portal is not there.
bool meansNoPortal(const GError* error) {
  // These are the replies for a missing service, or a missing object, interface or method, so an
  // absent or older portal is told apart from one that answered with an error.
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT)) {
    return true;
  }
  return false;
}

CameraPortal::Result outcome(CameraPortal::Outcome kind, std::string error = {}) {
  CameraPortal::Result result;
  result.outcome = kind;
  result.error = std::move(error);
  return result;
}

CameraPortal::Result callError(GError* raw) {
  // Takes ownership of `raw` and frees it; a missing portal keeps the bare message, while any
  // other error is prefixed so that logs tell where it came from.
  ErrorPtr error(raw);
  if (meansNoPortal(error.get())) return outcome(CameraPortal::Outcome::noPortal, error->message);
  return outcome(CameraPortal::Outcome::failed, std::string("camera portal: ") + error->message);
}

/// The request object a call with `token` answers on (the portal's documented scheme:
/// the caller's unique name without ':' and with '.' as '_').
std::string requestPath(GDBusConnection* bus, const std::string& token) {
  // Example: unique name ":1.42" with token "quibo_camera_3" gives
  // /org/freedesktop/portal/desktop/request/1_42/quibo_camera_3.
  std::string sender = g_dbus_connection_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

/// Waits on `context` for the Response of the request at `path`.
class ResponseWait {
 public:
  ResponseWait(GDBusConnection* bus, const std::string& path) : bus_(bus) {
    // The subscription passes `this` to the callback, so the object must stay where it is until
    // its destructor unsubscribes; copying is deleted for that reason.
    subscription_ = g_dbus_connection_signal_subscribe(
        bus, kPortalName, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &ResponseWait::onResponse, this, nullptr);
  }
  ~ResponseWait() { g_dbus_connection_signal_unsubscribe(bus_, subscription_); }
  ResponseWait(const ResponseWait&) = delete;
  ResponseWait& operator=(const ResponseWait&) = delete;

  /// The response code (0 granted, 1 cancelled, 2 other), or nothing after `seconds`.
  std::optional<guint32> wait(GMainContext* context, double seconds) {
    // Polls without blocking and sleeps 2 ms after each empty turn, so the deadline is checked
    // even when no event comes.
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
    while (!response_ && g_get_monotonic_time() < deadline) {
      g_main_context_iteration(context, FALSE);
      if (!response_) g_usleep(2000);
    }
    return response_;
  }

 private:
  static void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer self) {
    // Only the response code is kept; the results dictionary is released at once.
    guint32 code = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &code, &results);
    if (results) g_variant_unref(results);
    static_cast<ResponseWait*>(self)->response_ = code;
  }

  GDBusConnection* bus_;
  guint subscription_ = 0;
  std::optional<guint32> response_;
};

GVariant* optionsWithToken(const std::string& token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  if (!token.empty()) {
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  }
  return g_variant_new("(a{sv})", &options);
}

CameraPortal::Result askAndOpen(GDBusConnection* bus, GMainContext* context, double seconds) {
  // The counter is atomic, so calls on different threads still get distinct tokens, and thus
  // distinct request paths, within the process.
  static std::atomic<int> requests{0};
  const std::string token = "quibo_camera_" + std::to_string(++requests);
  const int timeoutMs = static_cast<int>(seconds * 1000);
  std::optional<ResponseWait> response;
  // Subscribing before the call means a Response sent as soon as the portal handles AccessCamera
  // cannot be missed.
  response.emplace(bus, requestPath(bus, token));
  GError* error = nullptr;
  GVariant* handle = g_dbus_connection_call_sync(
      bus, kPortalName, kPortalPath, kCameraInterface, "AccessCamera", optionsWithToken(token),
      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &error);
  if (!handle) return callError(error);
  const gchar* path = nullptr;
  g_variant_get(handle, "(&o)", &path);
  // A portal older than handle tokens answers on a path of its own choosing.
  if (path != requestPath(bus, token)) response.emplace(bus, path);
  g_variant_unref(handle);
  // The two D-Bus calls and this wait each get the full timeout, so a whole grant can take up to
  // three times `timeoutSeconds`.
  const auto code = response->wait(context, seconds);
  if (!code) return outcome(CameraPortal::Outcome::failed, "camera portal: no answer");
  // Any nonzero code, cancelled or other, counts as denied.
  if (*code != 0) return outcome(CameraPortal::Outcome::denied, "camera access was not granted");

  GUnixFDList* fds = nullptr;
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, kPortalName, kPortalPath, kCameraInterface, "OpenPipeWireRemote", optionsWithToken({}),
      G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &fds, nullptr, &error);
  if (!reply) return callError(error);
  GObjectPtr<GUnixFDList> fdList(fds);
  gint32 index = -1;
  // The reply holds an index into the passed descriptor list, not a descriptor.
  g_variant_get(reply, "(h)", &index);
  g_variant_unref(reply);
  // g_unix_fd_list_get returns a duplicate owned by the caller, which is handed to FileDescriptor
  // below; the list's own copy goes with fdList.
  const int fd = fdList ? g_unix_fd_list_get(fdList.get(), index, &error) : -1;
  if (fd < 0) {
    if (error) return callError(error);
    return outcome(CameraPortal::Outcome::failed, "camera portal: no PipeWire remote");
  }
  CameraPortal::Result granted = outcome(CameraPortal::Outcome::remote);
  granted.remote = std::make_shared<FileDescriptor>(fd);
  return granted;
}

/// Runs `use` with a connection to the session bus of its own, made the thread's default
/// context meanwhile so that the signals it waits for are dispatched here, whatever loop
/// the calling thread runs. `failed` gets the error when there is no connection.
template <typename Use, typename Failed>
auto withOwnBusConnection(Use use, Failed failed) {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!address) return failed(error);
  GMainContext* context = g_main_context_new();
  // Pushed before the connection exists, so that the connection and its signal subscriptions use
  // this context, which only this thread iterates.
  g_main_context_push_thread_default(context);
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_free(address);
  auto result = bus ? use(bus, context) : failed(error);
  if (bus) {
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return result;
}

CameraPortal::Presence readPresence(GDBusConnection* bus, double seconds) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kCameraInterface, "IsCameraPresent"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, static_cast<int>(seconds * 1000), nullptr, &error);
  // Any error, including a missing portal or a timeout, reads as unknown, and the error is freed.
  if (!reply) {
    ErrorPtr dropped(error);
    return CameraPortal::Presence::unknown;
  }
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  auto presence = CameraPortal::Presence::unknown;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
    presence = g_variant_get_boolean(value) ? CameraPortal::Presence::present
                                            : CameraPortal::Presence::absent;
  }
  g_variant_unref(value);
  return presence;
}

}  // namespace

bool CameraPortal::sessionBusAvailable() {
  // A non-empty address in the environment is enough; otherwise the default per-user bus socket
  // must exist.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return true;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The error_code overload keeps is_socket from throwing on a missing or unreadable directory.
  std::error_code error;
  return runtime && *runtime &&
         std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
}

CameraPortal::Presence CameraPortal::cameraPresence(double timeoutSeconds) {
  if (!sessionBusAvailable()) return Presence::unknown;
  return withOwnBusConnection(
      [&](GDBusConnection* bus, GMainContext*) { return readPresence(bus, timeoutSeconds); },
      [](GError* error) {
        ErrorPtr dropped(error);
        return Presence::unknown;
      });
}

CameraPortal::Result CameraPortal::openPipeWireRemote(double timeoutSeconds) {
  if (!sessionBusAvailable()) return outcome(Outcome::noPortal, "no session bus");
  return withOwnBusConnection(
      [&](GDBusConnection* bus, GMainContext* context) {
        return askAndOpen(bus, context, timeoutSeconds);
      },
      callError);
}

}  // namespace kit::media
