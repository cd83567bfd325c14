#include "kit/services/EdsAddressBook.h"

#include <gio/gio.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "kit/foundation/Console.h"
#include "kit/foundation/DynamicLibrary.h"
#include "kit/services/SessionBus.h"
#include "kit/services/VCardParser.h"

namespace kit {

namespace {

// The few libebook and libedataserver functions the reader needs, as the libraries of
// Debian 12 export them (evolution-data-server 3.46). Their objects are GObjects, handled
// here as opaque pointers.
struct EdsApi {
  GObject* (*registryNewSync)(GCancellable*, GError**);
  GList* (*registryListEnabled)(GObject* registry, const gchar* extension);
  const gchar* (*sourceDisplayName)(GObject* source);
  GObject* (*bookClientConnectSync)(GObject* source, guint32 waitSeconds, GCancellable*, GError**);
  gboolean (*bookClientGetContactsSync)(GObject* client, const gchar* query, GSList** contacts,
                                        GCancellable*, GError**);
  gchar* (*vcardToString)(GObject* vcard, int format);
};

constexpr const char* kAddressBookExtension = "Address Book";
// Every contact: the query libebook's own "any field contains nothing" makes.
constexpr const char* kEveryContact = "(contains \"x-evolution-any-field\" \"\")";
constexpr int kVCard30 = 1;  // EVC_FORMAT_VCARD_30
// Opens a book as it is without waiting for its backend to reach a remote store: a remote
// book then gives its offline copy. Waiting would gain nothing for a local book (it never
// reports itself connected, so the wait always ran to its end, seconds per book) nor for a
// remote one that needs a password (the client answers no prompts).
constexpr guint32 kDoNotWaitForConnected = G_MAXUINT32;

LoadedApi<EdsApi> loadApi() {
  LoadedApi<EdsApi> loaded;
  auto book = DynamicLibrary::open("libebook-1.2.so.21", loaded.error);
  if (!book) return loaded;
  // libebook brings these in; opening them again only finds them.
  auto server = DynamicLibrary::open("libedataserver-1.2.so.27", loaded.error);
  auto contacts = DynamicLibrary::open("libebook-contacts-1.2.so.4", loaded.error);
  if (!server || !contacts) return loaded;
  auto& api = loaded.api;
  loaded.complete =
      server->resolve("e_source_registry_new_sync", api.registryNewSync, loaded.error) &&
      server->resolve("e_source_registry_list_enabled", api.registryListEnabled, loaded.error) &&
      server->resolve("e_source_get_display_name", api.sourceDisplayName, loaded.error) &&
      book->resolve("e_book_client_connect_sync", api.bookClientConnectSync, loaded.error) &&
      book->resolve("e_book_client_get_contacts_sync", api.bookClientGetContactsSync,
                    loaded.error) &&
      contacts->resolve("e_vcard_to_string", api.vcardToString, loaded.error);
  return loaded;
}

// Made once and never destroyed: a read given up on may still be using it at exit.
const EdsApi* api() {
  std::string error;
  const EdsApi* eds = loadOnce<EdsApi>(loadApi, &error);
  if (!eds) console::log("contacts: no address book library: " + error);
  return eds;
}

// One console line for a failure, with the call's error when there is one (and frees it). Once the
// read has been given up on (`cancellable` cancelled), nothing: the caller has said so once for the
// whole read.
void logFailure(const std::string& what, GError* error, GCancellable* cancellable) {
  if (!g_cancellable_is_cancelled(cancellable)) {
    console::log("contacts: " + what + (error ? std::string(": ") + error->message : ""));
  }
  if (error) g_error_free(error);
}

// A GLib main context of the read's own, the thread's default while it lasts. The
// library hands its signals and idle callbacks to the caller's default context; a context
// nobody runs would keep them forever, holding the library's objects. This one is
// emptied at the end.
class ScopedMainContext {
 public:
  ScopedMainContext() : context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_);
  }
  ~ScopedMainContext() {
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  ScopedMainContext(const ScopedMainContext&) = delete;
  ScopedMainContext& operator=(const ScopedMainContext&) = delete;

 private:
  GMainContext* context_;
};

// The library talks over GIO's shared session connection, which by default ends the
// process when the bus goes away; the app outlives its desktop's bus (SessionBus does
// the same for its own connections).
void keepProcessWhenTheBusCloses() {
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    g_object_unref(bus);
  }
}

// The contacts of one address book, appended to `found`; false when it cannot be read.
bool readBook(const EdsApi& eds, GObject* source, GCancellable* cancellable,
              std::vector<Contact>& found) {
  const gchar* displayName = eds.sourceDisplayName(source);
  const std::string name = displayName ? displayName : "?";
  GError* error = nullptr;
  GObject* client = eds.bookClientConnectSync(source, kDoNotWaitForConnected, cancellable, &error);
  if (!client) {
    logFailure("cannot open the address book " + name, error, cancellable);
    return false;
  }
  GSList* contacts = nullptr;
  const bool read =
      eds.bookClientGetContactsSync(client, kEveryContact, &contacts, cancellable, &error);
  if (!read) logFailure("cannot read the address book " + name, error, cancellable);
  for (GSList* item = contacts; item; item = item->next) {
    auto* contact = static_cast<GObject*>(item->data);
    if (gchar* card = eds.vcardToString(contact, kVCard30)) {
      auto parsed = VCardParser::parse(card, "address book " + name);
      found.insert(found.end(), std::make_move_iterator(parsed.begin()),
                   std::make_move_iterator(parsed.end()));
      g_free(card);
    }
  }
  g_slist_free_full(contacts, g_object_unref);
  g_object_unref(client);
  return read;
}

// Every enabled address book of `registry`; nothing when none could be read.
std::optional<std::vector<Contact>> readBooks(const EdsApi& eds, GObject* registry,
                                              GCancellable* cancellable) {
  GList* sources = eds.registryListEnabled(registry, kAddressBookExtension);
  if (!sources) {
    // The service always has its built-in book: a registry without books is one whose
    // service has gone (the library then makes an empty registry rather than fail).
    logFailure("the address book service lists no address books", nullptr, cancellable);
    return std::nullopt;
  }
  std::vector<Contact> found;
  bool anyRead = false;
  for (GList* item = sources; item && !g_cancellable_is_cancelled(cancellable); item = item->next) {
    anyRead = readBook(eds, static_cast<GObject*>(item->data), cancellable, found) || anyRead;
  }
  g_list_free_full(sources, g_object_unref);
  if (!anyRead) return std::nullopt;
  return found;
}

// One read, shared by the caller and the worker doing it: the caller may stop waiting.
struct Read {
  GCancellable* cancellable = g_cancellable_new();
  std::promise<std::optional<std::vector<Contact>>> result;
  ~Read() { g_object_unref(cancellable); }
};

// How many reads run, a given-up one included. Never destroyed: a worker may outlive main.
struct RunningReads {
  std::mutex mutex;
  std::condition_variable ended;
  int count = 0;
};

RunningReads& runningReads() {
  static auto* reads = new RunningReads;
  return *reads;
}

// The result is handed over only once the library is done on this thread (its context
// emptied), so that a caller that goes on from the result finds the library at rest.
void readEverything(const EdsApi& eds, Read& read) {
  std::optional<std::vector<Contact>> contacts;
  {
    keepProcessWhenTheBusCloses();
    ScopedMainContext context;
    GError* error = nullptr;
    if (GObject* registry = eds.registryNewSync(read.cancellable, &error)) {
      contacts = readBooks(eds, registry, read.cancellable);
      g_object_unref(registry);
    } else {
      logFailure("the address book service does not answer", error, read.cancellable);
    }
  }
  read.result.set_value(std::move(contacts));
}

void runRead(const EdsApi& eds, const std::shared_ptr<Read>& read) {
  readEverything(eds, *read);
  auto& reads = runningReads();
  std::lock_guard lock(reads.mutex);
  --reads.count;
  reads.ended.notify_all();
}

}  // namespace

bool EdsAddressBook::isAvailable() {
  auto bus = SessionBus::desktop();
  return bus && bus->hasService(kSourcesBusName);
}

// The library's calls are synchronous and not all of them heed a cancellable (making the
// registry waits for the service's answer, 25 s when it hangs): so the read runs on a
// worker of its own, and the caller waits for it at most `limit`. A read given up on is
// cancelled and left to end by itself, quietly.
std::optional<std::vector<Contact>> EdsAddressBook::loadContacts(std::chrono::milliseconds limit) {
  const EdsApi* eds = api();
  if (!eds) return std::nullopt;
  auto read = std::make_shared<Read>();
  auto result = read->result.get_future();
  {
    std::lock_guard lock(runningReads().mutex);
    ++runningReads().count;
  }
  std::thread([eds, read] { runRead(*eds, read); }).detach();
  if (result.wait_for(limit) == std::future_status::ready) return result.get();
  g_cancellable_cancel(read->cancellable);
  console::log("contacts: the address book service did not answer within " +
               std::to_string(limit.count()) + " ms");
  return std::nullopt;
}

bool EdsAddressBook::waitForReadsToEnd(std::chrono::milliseconds limit) {
  auto& reads = runningReads();
  std::unique_lock lock(reads.mutex);
  return reads.ended.wait_for(lock, limit, [&] { return reads.count == 0; });
}

}  // namespace kit
