#pragma once
// A connection to a D-Bus message bus (the user's session bus, or a private one in
// tests), for the desktop services the kit talks to: the haptics service, the file
// chooser portal.
//
// The connection is made to an explicit address only: DBUS_SESSION_BUS_ADDRESS, else the
// user's bus socket in XDG_RUNTIME_DIR. Where neither exists there is no bus, and nothing
// is started to make one (GIO would otherwise try to launch a bus for an X display).
//
// Method replies and signals that come later run on the main run loop, never on the
// bus's own thread: a worker thread runs the connection's GLib main context (the main
// thread runs our own loop, not GLib's) and hands each result over with RunLoop::async.
// Short questions (is a service there?) are answered synchronously with a short timeout.

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kit {

/// A GLib value, owned (unreferenced when the last copy goes).
using Variant = std::shared_ptr<GVariant>;
/// Takes a reference to `value` (sinking a floating one); null for null.
Variant adoptVariant(GVariant* value);

/// What a method call gave back: the reply's arguments, or an error text.
struct BusReply {
  Variant value;
  std::string error;
  bool ok() const { return value != nullptr; }
};

class SessionBus {
 public:
  /// How long a short question may take before it counts as unanswered.
  static constexpr int kShortTimeoutMs = 1000;

  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  /// The user's session bus address, when there is one to connect to.
  static std::optional<std::string> userBusAddress();
  /// Connects to the bus at `address`; null, with one console line, when it cannot.
  static std::shared_ptr<SessionBus> connect(const std::string& address);
  /// The user's session bus, connected on first use and kept; null where there is none.
  static std::shared_ptr<SessionBus> user();

  /// The bus the kit's desktop services use (haptics, file chooser, address book): the
  /// one `provider` returns, asked each time. None by default, so that headless runs and
  /// tests never reach the user's desktop; the windowed app names user(), tests a private
  /// bus.
  static std::shared_ptr<SessionBus> desktop();
  static void setDesktop(std::function<std::shared_ptr<SessionBus>()> provider);

  /// The connection's own name on the bus (":1.42").
  std::string uniqueName() const;
  /// The underlying connection (tests export stand-in services on it).
  GDBusConnection* connection() const { return connection_; }

  /// True when `name` has an owner on the bus or the bus can start one.
  bool hasService(const std::string& name);

  /// Calls a method and waits for the reply (at most `timeoutMs`). `arguments` may be
  /// null or floating (it is consumed).
  BusReply call(const std::string& destination, const std::string& path,
                const std::string& interface, const std::string& method, GVariant* arguments,
                int timeoutMs = kShortTimeoutMs);
  /// Calls a method; `done` gets the reply on the main run loop (also when it failed).
  void callAsync(const std::string& destination, const std::string& path,
                 const std::string& interface, const std::string& method, GVariant* arguments,
                 std::function<void(const BusReply&)> done, int timeoutMs = kShortTimeoutMs);
  /// Sends a method call that expects no reply (ends of things, sent and forgotten).
  void send(const std::string& destination, const std::string& path, const std::string& interface,
            const std::string& method, GVariant* arguments);

  /// Delivers the signal `member` of `interface` sent from the object at `path` to
  /// `handler` on the main run loop, with the signal's arguments, for as long as the
  /// returned handle is kept. Signals sent after this returns are all delivered.
  std::shared_ptr<void> subscribe(const std::string& path, const std::string& interface,
                                  const std::string& member,
                                  std::function<void(const Variant&)> handler);

  /// Sends everything queued on the connection (before the process ends).
  void flush();

 private:
  SessionBus(GDBusConnection* connection, GMainContext* context);
  void runOnWorker(std::function<void()> work);

  GDBusConnection* connection_;
  GMainContext* context_;
  GMainLoop* loop_;
  std::thread worker_;
};

}  // namespace kit
