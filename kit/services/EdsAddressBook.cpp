#include "kit/services/EdsAddressBook.h"

#include <gio/gio.h>

#include <string>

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

const EdsApi* api() {
  static const LoadedApi<EdsApi> loaded = loadApi();
  if (!loaded.complete) console::log("contacts: no address book library: " + loaded.error);
  return loaded.get();
}

std::string takeError(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// The contacts of one address book, appended to `found`; false when it cannot be read.
bool readBook(const EdsApi& eds, GObject* source, std::vector<Contact>& found) {
  const std::string name = eds.sourceDisplayName(source) ? eds.sourceDisplayName(source) : "?";
  GError* error = nullptr;
  GObject* client =
      eds.bookClientConnectSync(source, EdsAddressBook::kConnectSeconds, nullptr, &error);
  if (!client) {
    console::log("contacts: cannot open the address book " + name + ": " + takeError(error));
    return false;
  }
  GSList* contacts = nullptr;
  const bool read =
      eds.bookClientGetContactsSync(client, kEveryContact, &contacts, nullptr, &error);
  if (!read)
    console::log("contacts: cannot read the address book " + name + ": " + takeError(error));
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

}  // namespace

bool EdsAddressBook::isAvailable() {
  auto bus = SessionBus::desktop();
  return bus && bus->hasService(kSourcesBusName);
}

std::optional<std::vector<Contact>> EdsAddressBook::loadContacts() {
  const EdsApi* eds = api();
  if (!eds) return std::nullopt;
  GError* error = nullptr;
  GObject* registry = eds->registryNewSync(nullptr, &error);
  if (!registry) {
    console::log("contacts: the address book service does not answer: " + takeError(error));
    return std::nullopt;
  }
  std::vector<Contact> found;
  bool anyRead = false;
  GList* sources = eds->registryListEnabled(registry, kAddressBookExtension);
  const bool hasBooks = sources != nullptr;
  for (GList* item = sources; item; item = item->next) {
    anyRead = readBook(*eds, static_cast<GObject*>(item->data), found) || anyRead;
  }
  g_list_free_full(sources, g_object_unref);
  g_object_unref(registry);
  if (hasBooks && !anyRead) return std::nullopt;
  return found;
}

}  // namespace kit
