/*
 * Asks the desktop's file chooser portal for one file to open. on() accepts a bus only when the
 * portal answers a version query for the file chooser interface. openFile() subscribes to Response
 * at a request path predicted from a fresh token before calling OpenFile. It moves the
 * subscription if the portal returns another path, and turns the Response into a local path or
 * nothing. A shared Request runs the completion at most once.
 */
#include "kit/services/FileChooserPortal.h"

#include <unistd.h>

#include <atomic>
#include <string_view>

#include "kit/foundation/Console.h"

namespace kit {

namespace {

constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// The call only hands back the request; a portal started for it may take a moment.
constexpr int kOpenTimeoutMs = 25000;
// The filter entries' kind: 1 is a MIME type (0 would be a glob pattern).
constexpr guint32 kMimeTypeFilter = 1;

// Any response code other than these two is logged as a failure in chosenFile.
enum Response : guint32 { success = 0, cancelled = 1 };

// One open dialog: its Response subscription and who waits for the answer.
struct Request {
  std::shared_ptr<void> subscription;
  FileChooserPortal::Chosen done;
  bool answered = false;
};

// A second Response, or a failed call after an answer, does nothing. The completion is moved out
// and the subscription dropped before the call.
void answer(Request& request, const std::optional<std::filesystem::path>& file) {
  if (request.answered) return;
  request.answered = true;
  auto done = std::move(request.done);
  request.subscription.reset();
  if (done) done(file);
}

std::optional<std::filesystem::path> chosenFile(const Variant& arguments) {
  guint32 response = 0;
  GVariant* results = nullptr;
  g_variant_get(arguments.get(), "(u@a{sv})", &response, &results);
  Variant held = adoptVariant(results);
  if (response == cancelled) return std::nullopt;
  if (response != success) {
    console::log("File chooser: the portal could not open a file (" + std::to_string(response) +
                 ")");
    return std::nullopt;
  }
  const gchar** uris = nullptr;
  // ^a&s gives an array of strings borrowed from the results, so only the array is freed. Only the
  // first URI is used, since multiple is off.
  if (!g_variant_lookup(held.get(), "uris", "^a&s", &uris) || !uris || !uris[0]) {
    g_free(uris);
    console::log("File chooser: the portal answered without a file");
    return std::nullopt;
  }
  auto path = FileChooserPortal::pathFromURI(uris[0]);
  if (!path) console::log(std::string("File chooser: not a local file: ") + uris[0]);
  g_free(uris);
  return path;
}

GVariant* filtersVariant(const std::vector<FileChooserPortal::Filter>& filters) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa(us))"));
  for (const auto& filter : filters) {
    GVariantBuilder types;
    g_variant_builder_init(&types, G_VARIANT_TYPE("a(us)"));
    for (const auto& mime : filter.mimeTypes) {
      g_variant_builder_add(&types, "(us)", kMimeTypeFilter, mime.c_str());
    }
    g_variant_builder_add(&list, "(sa(us))", filter.name.c_str(), &types);
  }
  return g_variant_builder_end(&list);
}

// The pid and a rising counter give each call of this process its own token, so two dialogs do not
// share a request path.
std::string nextToken() {
  static std::atomic<unsigned> counter{0};
  return "quibo" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

std::shared_ptr<FileChooserPortal> FileChooserPortal::onDesktop() {
  return on(SessionBus::desktop());
}

std::shared_ptr<FileChooserPortal> FileChooserPortal::on(std::shared_ptr<SessionBus> bus) {
  if (!bus || !bus->hasService(kBusName)) return nullptr;
  // A portal without a file chooser backend has no such interface to read a version of.
  auto version = bus->call(kBusName, kPath, kPropertiesInterface, "Get",
                           g_variant_new("(ss)", kInterface, "version"));
  if (!version.ok()) return nullptr;
  return std::shared_ptr<FileChooserPortal>(new FileChooserPortal(std::move(bus)));
}

std::optional<std::filesystem::path> FileChooserPortal::pathFromURI(const std::string& uri) {
  gchar* host = nullptr;
  gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
  // A file on another machine is not one we can open.
  const bool local = path && (!host || std::string_view(host) == "localhost");
  std::optional<std::filesystem::path> result;
  if (local) result = std::filesystem::path(path);
  g_free(host);
  g_free(path);
  return result;
}

// For example, unique name ":1.42" and token "quibo7_3" give kPath + "/request/1_42/quibo7_3".
std::string FileChooserPortal::requestPath(const std::string& token) const {
  // The portal's rule: the caller's unique name without its ':' and with '.' as '_'.
  std::string sender = bus_->uniqueName();
  if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPath) + "/request/" + sender + "/" + token;
}

void FileChooserPortal::openFile(const std::string& title, const std::vector<Filter>& filters,
                                 Chosen done) {
  auto request = std::make_shared<Request>();
  request->done = std::move(done);
  auto onResponse = [request](const Variant& arguments) {
    answer(*request, chosenFile(arguments));
  };
  const std::string token = nextToken();
  const std::string expected = requestPath(token);
  // Subscribing before the call means a Response sent right after OpenFile cannot be missed.
  request->subscription = bus_->subscribe(expected, kRequestInterface, "Response", onResponse);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
  // An empty list sends no filters option at all, rather than an empty one.
  if (!filters.empty()) g_variant_builder_add(&options, "{sv}", "filters", filtersVariant(filters));
  bus_->callAsync(
      kBusName, kPath, kInterface, "OpenFile",
      g_variant_new("(ssa{sv})", "", title.c_str(), &options),
      [request, expected, bus = bus_, onResponse](const BusReply& reply) {
        if (!reply.ok()) {
          console::log("File chooser: the portal refused: " + reply.error);
          // The failed call completes with nothing, unless a Response has already answered.
          return answer(*request, std::nullopt);
        }
        const gchar* handle = nullptr;
        g_variant_get(reply.value.get(), "(&o)", &handle);
        // Older portals choose their own request path: listen there instead.
        if (!request->answered && expected != handle) {
          request->subscription = bus->subscribe(handle, kRequestInterface, "Response", onResponse);
        }
      },
      kOpenTimeoutMs);
}

}  // namespace kit
