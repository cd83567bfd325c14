#pragma once
// Evolution Data Server for one test: its source registry and address book factory, started
// from /usr/libexec on a private bus of their own, with a throw-away home (HOME and the XDG
// folders in a temporary folder) and in a process group of their own, so that stopping
// them stops the backend processes they start as well.
//
// Address books are .source key files written before start(); contacts go in through the
// service's own client library (libebook, opened at run time like the app does), so the
// service stores them as it would a user's.
//
// Where the service is not installed, start() says what is missing and the test skips.
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/DynamicLibrary.h"
#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace test_support {

class EdsService {
 public:
  static constexpr const char* kRegistry = "/usr/libexec/evolution-source-registry";
  static constexpr const char* kFactory = "/usr/libexec/evolution-addressbook-factory";
  static constexpr const char* kSourcesName = "org.gnome.evolution.dataserver.Sources5";
  static constexpr const char* kAddressBookName = "org.gnome.evolution.dataserver.AddressBook10";
  /// The address book every home has (the service makes it on first start).
  static constexpr const char* kBuiltinBook = "system-address-book";

  ~EdsService() {
    stop();
    if (connection_) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
  }

  /// The variables the service and its clients read their folders and bus from.
  std::vector<std::pair<std::string, std::string>> environment() const {
    const auto home = folder_.path();
    return {{"HOME", home.string()},
            {"XDG_CONFIG_HOME", (home / "config").string()},
            {"XDG_DATA_HOME", (home / "data").string()},
            {"XDG_CACHE_HOME", (home / "cache").string()},
            {"XDG_RUNTIME_DIR", (home / "runtime").string()},
            {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
            // Settings in memory: the user's dconf is never read or written.
            {"GSETTINGS_BACKEND", "memory"}};
  }

  /// Points this process's client library at the service, until the object goes.
  void useFromThisProcess() {
    environment_.emplace();
    for (const auto& [name, value] : environment()) environment_->set(name, value);
  }

  /// A local address book besides the built-in one (before start()).
  void addLocalAddressBook(const std::string& uid, const std::string& displayName) {
    const auto sources = folder_.path() / "config" / "evolution" / "sources";
    std::filesystem::create_directories(sources);
    std::ofstream(sources / (uid + ".source"))
        << "[Data Source]\nDisplayName=" << displayName
        << "\nEnabled=true\nParent=local-stub\n\n[Address Book]\nBackendName=local\n";
  }

  /// Starts the bus, the registry and the factory, and waits (at most 20 s each) until they
  /// own their names; what is missing when it cannot.
  std::optional<std::string> start() {
    for (const char* program : {kRegistry, kFactory}) {
      if (access(program, X_OK) != 0) {
        return std::string(
                   "Evolution Data Server is not installed (Debian: "
                   "evolution-data-server): no ") +
               program;
      }
    }
    for (const char* sub : {"config", "data", "cache", "runtime"}) {
      std::filesystem::create_directories(folder_.path() / sub);
    }
    chmod((folder_.path() / "runtime").c_str(), 0700);
    if (auto missing = bus_.start()) return missing;
    connection_ = g_dbus_connection_new_for_address_sync(
        bus_.address().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connection_) return "cannot connect to the private bus";
    if (!spawn(kRegistry) || !waitForName(kSourcesName)) return "the source registry did not start";
    // Kept running: left to itself, the factory ends when no client has come for a while,
    // which a slow machine (or valgrind) reaches before the test's first call.
    if (!spawn(kFactory, "--keep-running") || !waitForName(kAddressBookName)) {
      return "the address book factory did not start";
    }
    return std::nullopt;
  }

  const std::string& address() const { return bus_.address(); }

  /// Ends the service at once, backends included, as a crash or a logout would.
  void stop() {
    if (group_ <= 0) return;
    kill(-group_, SIGKILL);  // paused ones too
    for (pid_t child : children_) waitpid(child, nullptr, 0);
    // Backends are the factory's children, reaped by init once it is gone: wait (at most
    // 5 s, real processes) until the group is empty so that nothing outlives the test.
    for (int i = 0; i < 500 && kill(-group_, 0) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    children_.clear();
    group_ = -1;
  }

  /// Freezes every process of the service: it keeps its names but answers nothing.
  void pause() {
    if (group_ > 0) kill(-group_, SIGSTOP);
  }

  /// Adds `cards` (vCard text) to the address book `uid` through the client library; the
  /// error when it cannot.
  std::optional<std::string> addContacts(const std::string& uid,
                                         const std::vector<std::string>& cards) const {
    std::string error;
    const Api* api = loadApi(error);
    if (!api) return error;
    GError* failure = nullptr;
    GObject* registry = api->registryNewSync(nullptr, &failure);
    if (!registry) return takeError(failure);
    GObject* source = api->registryRefSource(registry, uid.c_str());
    std::optional<std::string> result;
    if (!source) {
      result = "no address book " + uid;
    } else if (GObject* client = api->connectSync(source, G_MAXUINT32, nullptr, &failure)) {
      GSList* contacts = nullptr;
      for (const auto& card : cards) {
        contacts = g_slist_prepend(contacts, api->contactNewFromVCard(card.c_str()));
      }
      contacts = g_slist_reverse(contacts);
      if (!api->addContactsSync(client, contacts, 0, nullptr, nullptr, &failure)) {
        result = takeError(failure);
      }
      g_slist_free_full(contacts, g_object_unref);
      g_object_unref(client);
    } else {
      result = takeError(failure);
    }
    if (source) g_object_unref(source);
    g_object_unref(registry);
    return result;
  }

 private:
  // The few client functions the test needs, from the library's documented API.
  struct Api {
    GObject* (*registryNewSync)(GCancellable*, GError**);
    GObject* (*registryRefSource)(GObject* registry, const gchar* uid);
    GObject* (*connectSync)(GObject* source, guint32 waitSeconds, GCancellable*, GError**);
    GObject* (*contactNewFromVCard)(const gchar* card);
    gboolean (*addContactsSync)(GObject* client, GSList* contacts, guint32 flags,
                                GSList** addedUids, GCancellable*, GError**);
  };

  static const Api* loadApi(std::string& error) {
    return kit::loadOnce<Api>(
        [] {
          kit::LoadedApi<Api> loaded;
          auto book = kit::DynamicLibrary::open("libebook-1.2.so.21", loaded.error);
          auto server = kit::DynamicLibrary::open("libedataserver-1.2.so.27", loaded.error);
          auto contacts = kit::DynamicLibrary::open("libebook-contacts-1.2.so.4", loaded.error);
          if (!book || !server || !contacts) return loaded;
          auto& api = loaded.api;
          loaded.complete =
              server->resolve("e_source_registry_new_sync", api.registryNewSync, loaded.error) &&
              server->resolve("e_source_registry_ref_source", api.registryRefSource,
                              loaded.error) &&
              book->resolve("e_book_client_connect_sync", api.connectSync, loaded.error) &&
              contacts->resolve("e_contact_new_from_vcard", api.contactNewFromVCard,
                                loaded.error) &&
              book->resolve("e_book_client_add_contacts_sync", api.addContactsSync, loaded.error);
          return loaded;
        },
        &error);
  }

  static std::string takeError(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
  }

  bool spawn(const char* program, const char* option = nullptr) {
    std::vector<std::string> variables;
    const auto overrides = environment();
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      const auto name = text.substr(0, text.find('='));
      bool overridden = false;
      for (const auto& [key, value] : overrides) overridden = overridden || key == name;
      if (!overridden) variables.push_back(text);
    }
    for (const auto& [key, value] : overrides) variables.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, group_ > 0 ? group_ : 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The service's chatter about missing online accounts and the like.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program), const_cast<char*>(option), nullptr};
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program, &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return false;
    if (group_ <= 0) group_ = child;
    children_.push_back(child);
    return true;
  }

  // Waits, by the bus's own signal, until `name` has an owner.
  bool waitForName(const char* name) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    struct State {
      bool appeared = false;
      bool timedOut = false;
    } state;
    const guint watch = g_bus_watch_name_on_connection(
        connection_, name, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
          static_cast<State*>(data)->appeared = true;
        },
        nullptr, &state, nullptr);
    GSource* timeout = g_timeout_source_new_seconds(20);
    g_source_set_callback(
        timeout,
        [](gpointer data) {
          static_cast<State*>(data)->timedOut = true;
          return G_SOURCE_REMOVE;
        },
        &state, nullptr);
    g_source_attach(timeout, context);
    while (!state.appeared && !state.timedOut) g_main_context_iteration(context, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
    g_bus_unwatch_name(watch);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return state.appeared;
  }

  TempDir folder_{"quibo-eds-home"};
  std::optional<ScopedEnvironment> environment_;
  PrivateBus bus_;
  GDBusConnection* connection_ = nullptr;
  pid_t group_ = -1;
  std::vector<pid_t> children_;
};

}  // namespace test_support
