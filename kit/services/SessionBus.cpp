/*
 * Wraps one GDBus connection whose asynchronous work runs on a private worker thread with its own
 * GLib main context, while synchronous calls block the caller's thread. Asynchronous replies and
 * signals arrive on the worker and are posted to the main run loop, so their handlers always run
 * there. The per-user bus is connected at most once per process, from the environment's address or
 * the runtime folder's bus socket, and desktop() returns whatever the provider installed by
 * setDesktop() gives. Destruction flushes queued messages, stops and joins the worker, then closes
 * the connection.
 */
#include "kit/services/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <future>
#include <mutex>

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

constexpr const char* kBusName = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";

// Takes ownership of the GError: its message is copied before the error is freed, and a null error
// gives a fixed text.
std::string takeError(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// The value is adopted as it is, and a null value turns the error into text.
BusReply replyFrom(GVariant* value, GError* error) {
  if (value) return {adoptVariant(value), {}};
  return {nullptr, takeError(error)};
}

// Only an existing socket counts; a missing path or an ordinary file means there is no bus there.
bool isSocket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// What a pending asynchronous call carries to its reply.
struct PendingCall {
  std::function<void(const BusReply&)> done;
};

// Runs on the worker. The PendingCall allocated in callAsync() is owned here and freed when this
// returns, after its callback has been moved into the posted task.
void onCallFinished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  GVariant* value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  auto reply = std::make_shared<BusReply>(replyFrom(value, error));
  RunLoop::main().async([done = std::move(pending->done), reply] { done(*reply); });
}

// A subscription's handler lives as long as either the handle or GDBus holds it; the
// handle's end silences it at once, even for signals already on their way.
struct SignalHandler {
  std::function<void(const Variant&)> handler;
};

// GDBus does not hand over the parameters; adoptVariant takes a reference of its own, so the value
// stays alive until the main loop runs the handler.
void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
              GVariant* parameters, gpointer data) {
  auto* weak = static_cast<std::weak_ptr<SignalHandler>*>(data);
  RunLoop::main().async([weak = *weak, value = adoptVariant(parameters)] {
    // A handler whose handle was dropped after the signal was posted is skipped here.
    if (auto live = weak.lock()) live->handler(value);
  });
}

// The destroy notifier for the weak pointer passed at subscription; GDBus calls it once the
// subscription is gone.
void dropSignalData(gpointer data) {
  delete static_cast<std::weak_ptr<SignalHandler>*>(data);
}

}  // namespace

// g_variant_ref_sink takes over a floating reference or adds one, and the deleter drops it, so the
// Variant owns exactly one reference.
Variant adoptVariant(GVariant* value) {
  if (!value) return nullptr;
  return Variant(g_variant_ref_sink(value), g_variant_unref);
}

std::optional<std::string> SessionBus::userBusAddress() {
  // The environment's address wins; an empty value counts as unset.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return std::string(address);
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return std::nullopt;
  const std::string socket = std::string(runtime) + "/bus";
  if (!isSocket(socket)) return std::nullopt;
  // The socket path goes into an address: escape what the address syntax reserves.
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  std::string address = std::string("unix:path=") + escaped;
  g_free(escaped);
  return address;
}

std::shared_ptr<SessionBus> SessionBus::connect(const std::string& address) {
  GError* error = nullptr;
  // Authenticates as a client and registers as a message-bus connection, synchronously on the
  // calling thread.
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection) {
    console::log("D-Bus: cannot connect to the session bus: " + takeError(error));
    return nullptr;
  }
  // A vanished bus must not end the process (GIO's default for a lost connection).
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  // Each bus gets a new main context of its own for its worker.
  return std::shared_ptr<SessionBus>(new SessionBus(connection, g_main_context_new()));
}

std::shared_ptr<SessionBus> SessionBus::user() {
  static std::mutex mutex;
  static std::shared_ptr<SessionBus> bus;
  // tried records the single attempt, so a failed connection is not retried and later calls return
  // null.
  static bool tried = false;
  // The mutex lets the first caller's connect run once, even when several threads ask at the same
  // time.
  std::lock_guard lock(mutex);
  if (!tried) {
    tried = true;
    if (auto address = userBusAddress()) bus = connect(*address);
  }
  return bus;
}

namespace {
std::function<std::shared_ptr<SessionBus>()>& desktopProvider() {
  static std::function<std::shared_ptr<SessionBus>()> provider;
  return provider;
}
}  // namespace

std::shared_ptr<SessionBus> SessionBus::desktop() {
  const auto& provider = desktopProvider();
  // With no provider installed the desktop bus is null.
  return provider ? provider() : nullptr;
}

void SessionBus::setDesktop(std::function<std::shared_ptr<SessionBus>()> provider) {
  desktopProvider() = std::move(provider);
}

SessionBus::SessionBus(GDBusConnection* connection, GMainContext* context)
    : connection_(connection), context_(context), loop_(g_main_loop_new(context, FALSE)) {
  // started.wait() keeps running, captured by reference, alive until the worker has set it.
  std::promise<void> running;
  auto started = running.get_future();
  worker_ = std::thread([this, &running] {
    g_main_context_push_thread_default(context_);
    g_main_context_invoke(
        context_,
        [](gpointer promise) {
          static_cast<std::promise<void>*>(promise)->set_value();
          return G_SOURCE_REMOVE;
        },
        &running);
    // Runs until the destructor quits the loop.
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
  started.wait();
}

SessionBus::~SessionBus() {
  flush();
  // The loop is quit before the join; without it the worker would never return.
  g_main_loop_quit(loop_);
  worker_.join();
  // The connection is closed and released only after the worker thread has been joined.
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

std::string SessionBus::uniqueName() const {
  const gchar* name = g_dbus_connection_get_unique_name(connection_);
  return name ? name : "";
}

void SessionBus::flush() {
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

// Ownership of the function passes to GLib, whose destroy notifier deletes it once the source is
// done with it.
void SessionBus::runOnWorker(std::function<void()> work) {
  auto* task = new std::function<void()>(std::move(work));
  g_main_context_invoke_full(
      context_, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// A name counts as present when it has an owner now or the bus can start it on demand; for
// example, a service that is not running but is listed as activatable returns true. Both calls are
// synchronous, and a failed call counts as absent.
bool SessionBus::hasService(const std::string& name) {
  auto owned =
      call(kBusName, kBusPath, kBusName, "NameHasOwner", g_variant_new("(s)", name.c_str()));
  if (owned.ok()) {
    gboolean hasOwner = FALSE;
    g_variant_get(owned.value.get(), "(b)", &hasOwner);
    if (hasOwner) return true;
  }
  auto activatable = call(kBusName, kBusPath, kBusName, "ListActivatableNames", nullptr);
  if (!activatable.ok()) return false;
  GVariantIter* names = nullptr;
  g_variant_get(activatable.value.get(), "(as)", &names);
  bool found = false;
  const gchar* entry = nullptr;
  while (!found && g_variant_iter_loop(names, "&s", &entry)) found = name == entry;
  g_variant_iter_free(names);
  return found;
}

BusReply SessionBus::call(const std::string& destination, const std::string& path,
                          const std::string& interface, const std::string& method,
                          GVariant* arguments, int timeoutMs) {
  GError* error = nullptr;
  // Blocks the calling thread; a floating arguments value is consumed by the call.
  GVariant* value = g_dbus_connection_call_sync(
      connection_, destination.c_str(), path.c_str(), interface.c_str(), method.c_str(), arguments,
      nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &error);
  return replyFrom(value, error);
}

void SessionBus::callAsync(const std::string& destination, const std::string& path,
                           const std::string& interface, const std::string& method,
                           GVariant* arguments, std::function<void(const BusReply&)> done,
                           int timeoutMs) {
  // The call starts on the worker so that its reply is dispatched there.
  Variant held = adoptVariant(arguments);
  // The arguments are sunk into a Variant first, and the strings are copied into the task, so all
  // of them stay alive until the worker uses them.
  runOnWorker([this, destination, path, interface, method, held, done = std::move(done),
               timeoutMs]() mutable {
    g_dbus_connection_call(connection_, destination.c_str(), path.c_str(), interface.c_str(),
                           method.c_str(), held.get(), nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMs,
                           nullptr, onCallFinished, new PendingCall{std::move(done)});
  });
}

void SessionBus::send(const std::string& destination, const std::string& path,
                      const std::string& interface, const std::string& method,
                      GVariant* arguments) {
  // No reply is awaited; a failed send is only logged. g_dbus_message_set_body consumes a floating
  // arguments value.
  GDBusMessage* message = g_dbus_message_new_method_call(destination.c_str(), path.c_str(),
                                                         interface.c_str(), method.c_str());
  if (arguments) g_dbus_message_set_body(message, arguments);
  g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
  GError* error = nullptr;
  if (!g_dbus_connection_send_message(connection_, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                      &error)) {
    console::log("D-Bus: cannot send " + interface + "." + method + ": " + takeError(error));
  }
  g_object_unref(message);
}

std::shared_ptr<void> SessionBus::subscribe(const std::string& path, const std::string& interface,
                                            const std::string& member,
                                            std::function<void(const Variant&)> handler) {
  // The returned handle owns the handler, while GDBus holds only a weak pointer to it, so dropping
  // the handle stops delivery, even of signals already posted.
  auto live = std::make_shared<SignalHandler>(SignalHandler{std::move(handler)});
  // GDBus dispatches a signal in the context its subscription was made in: the worker's.
  std::promise<guint> subscribed;
  auto id = subscribed.get_future();
  // The references captured here are used only until id.get() returns, which waits for the worker
  // to run this task.
  runOnWorker([&] {
    subscribed.set_value(g_dbus_connection_signal_subscribe(
        connection_, nullptr, interface.c_str(), member.c_str(), path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, onSignal, new std::weak_ptr<SignalHandler>(live),
        dropSignalData));
  });
  // Blocks until the worker has made the subscription.
  const guint subscription = id.get();
  // A round trip: the bus has taken the match rule once it answers, so no signal sent
  // after subscribe() returns can be missed.
  call(kBusName, kBusPath, kBusName, "GetId", nullptr);
  // The handle keeps its own reference to the connection, so the connection object is still valid
  // when the handle ends, even after this SessionBus is gone.
  GDBusConnection* connection = g_object_ref(connection_);
  // An empty shared pointer with a deleter: only its end matters, which drops the handler and ends
  // the subscription.
  return std::shared_ptr<void>(nullptr, [live, subscription, connection](void*) mutable {
    live.reset();
    g_dbus_connection_signal_unsubscribe(connection, subscription);
    g_object_unref(connection);
  });
}

}  // namespace kit
