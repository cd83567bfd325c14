#pragma once
// A private D-Bus message bus for one test (a dbus-daemon of its own, started with a
// configuration that starts no services but those of folders the test names), and a stand-in
// service on it: an object whose methods the test answers and whose calls it records.
//
// The daemon is found on the PATH; where there is none, PrivateBus::start() says so and
// the test skips with that message.
#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace test_support {

class PrivateBus {
 public:
  ~PrivateBus() {
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      int status = 0;
      waitpid(daemon_, &status, 0);
    }
  }

  /// A folder of .service files the bus may start services from (before start()).
  void addServiceDirectory(const std::filesystem::path& folder) {
    serviceDirectories_ += "<servicedir>" + folder.string() + "</servicedir>";
  }

  /// Starts the daemon; the text of what is missing when it cannot.
  std::optional<std::string> start() {
    const auto config = folder_.path() / "bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type>" << serviceDirectories_
                          << "<listen>unix:path=" << (folder_.path() / "bus").string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                          << "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                          << "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe for dbus-daemon";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    // Its complaints (no fd limit to raise when run as root) are not the test's business.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string configArgument = "--config-file=" + config.string();
    std::vector<char*> argv{const_cast<char*>("dbus-daemon"), configArgument.data(),
                            const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"),
                            nullptr};
    const int spawned = posix_spawnp(&daemon_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    if (spawned != 0) {
      close(pipe[0]);
      daemon_ = -1;
      return "dbus-daemon is not installed (Debian: dbus)";
    }
    FILE* output = fdopen(pipe[0], "r");
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, output) != nullptr;
    std::fclose(output);
    if (!read) return "dbus-daemon did not start";
    address_ = line;
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) {
      address_.pop_back();
    }
    return std::nullopt;
  }

  const std::string& address() const { return address_; }

 private:
  TempDir folder_{"quibo-bus"};
  std::string serviceDirectories_;
  pid_t daemon_ = -1;
  std::string address_;
};

/// One call a stand-in service received.
struct RecordedCall {
  std::string method;
  std::string arguments;  // GVariant text form, e.g. ('quibo', 'phone-incoming-call', ...)
};

/// An object on its own connection and thread that owns `busName` and answers the methods
/// of `interfaceXml` through `answer` (a null answer replies with no arguments) and its
/// properties through `property`.
class StandInService {
 public:
  using Answer = std::function<GVariant*(const std::string& method, GVariant* arguments)>;
  using Property = std::function<GVariant*(const std::string& name)>;

  StandInService(const std::string& address, const std::string& busName, const std::string& path,
                 const std::string& interfaceXml, Answer answer, Property property = {})
      : answer_(std::move(answer)), property_(std::move(property)) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    std::promise<void> ready;
    auto started = ready.get_future();
    thread_ = std::thread([&] {
      g_main_context_push_thread_default(context_);
      connection_ = g_dbus_connection_new_for_address_sync(
          address.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      if (connection_) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interfaceXml.c_str(), nullptr);
        static const GDBusInterfaceVTable vtable{
            &StandInService::onMethod, &StandInService::onGetProperty, nullptr, {}};
        g_dbus_connection_register_object(connection_, path.c_str(), node->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* owned = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", busName.c_str(), 0u), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (owned) g_variant_unref(owned);
      }
      ready.set_value();
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
    started.wait();
  }

  ~StandInService() {
    g_main_loop_quit(loop_);
    thread_.join();
    if (connection_) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  bool isConnected() const { return connection_ != nullptr; }
  GDBusConnection* connection() const { return connection_; }

  /// The calls received so far.
  std::vector<RecordedCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  /// Waits (real time, at most `seconds`) until `count` calls have come.
  bool waitForCalls(std::size_t count, double seconds = 5) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (calls().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return calls().size() >= count;
  }

  /// Runs `work` on the service's thread (to emit signals from it) and waits for it.
  void onServiceThread(const std::function<void()>& work) {
    std::promise<void> done;
    auto finished = done.get_future();
    std::function<void()> task = [&] {
      work();
      done.set_value();
    };
    g_main_context_invoke(
        context_,
        [](gpointer data) {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        &task);
    finished.wait();
  }

 private:
  static void onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* method, GVariant* arguments, GDBusMethodInvocation* invocation,
                       gpointer data) {
    auto* self = static_cast<StandInService*>(data);
    gchar* text = g_variant_print(arguments, FALSE);
    {
      std::lock_guard lock(self->mutex_);
      self->calls_.push_back({method, text});
    }
    g_free(text);
    GVariant* reply = self->answer_ ? self->answer_(method, arguments) : nullptr;
    g_dbus_method_invocation_return_value(invocation, reply);
  }

  static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* name, GError** error, gpointer data) {
    auto* self = static_cast<StandInService*>(data);
    GVariant* value = self->property_ ? self->property_(name) : nullptr;
    if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no %s", name);
    return value;
  }

  Answer answer_;
  Property property_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<RecordedCall> calls_;
};

}  // namespace test_support
