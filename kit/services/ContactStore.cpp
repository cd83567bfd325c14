/*
 * Gathers the contacts a picker shows and answers the contacts permission. The argument-free
 * loadContacts tries the desktop's address book service first and adds the app's own folder to its
 * result. When that gives nothing, it walks every vCard folder instead. Each vCard file found is
 * size-checked, read and parsed, and the list is stably sorted by lower-cased display name.
 */
#include "kit/services/ContactStore.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/EdsAddressBook.h"
#include "kit/services/VCardParser.h"

namespace kit {

namespace {

bool isVCardFile(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".vcf" || extension == ".vcard";
}

std::string sortKey(const Contact& contact) {
  std::string key = contact.displayName();
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key;
}

// The sort is stable, so contacts with equal keys keep their reading order. The key is recomputed
// on every comparison.
void sortByName(std::vector<Contact>& contacts) {
  std::stable_sort(contacts.begin(), contacts.end(),
                   [](const Contact& a, const Contact& b) { return sortKey(a) < sortKey(b); });
}

// A skipped file costs one console line and leaves `contacts` as it was. Parsed cards are moved
// onto the end of `contacts`.
void readFile(const std::filesystem::path& path, std::vector<Contact>& contacts) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // The size is checked before reading, so a file over kMaxFileBytes (32u << 20, that is 32 MiB)
  // is never loaded.
  if (error || size > ContactStore::kMaxFileBytes) {
    console::log("contacts: skipped " + path.string() +
                 (error ? ": " + error.message() : std::string(": too large")));
    return;
  }
  auto text = fs::readText(path);
  if (!text) {
    console::log("contacts: cannot read " + path.string());
    return;
  }
  auto found = VCardParser::parse(*text, path.string());
  contacts.insert(contacts.end(), std::make_move_iterator(found.begin()),
                  std::make_move_iterator(found.end()));
}

}  // namespace

AuthorizationStatus ContactStore::authorizationStatus() {
  return Permissions::status(Permission::contacts);
}

void ContactStore::requestAccess(
    std::function<void(bool granted, std::optional<std::string> error)> completion) {
  // `status` is the answer given, while authorizationStatus() reads back what was stored. If the
  // user granted but the stored value is still notDetermined, completion gets false with a message
  // rather than a bare false.
  Permissions::requestAccess(Permission::contacts, [completion](AuthorizationStatus status) {
    if (!completion) return;
    // An answer that was given but could not be kept is an error, not a refusal.
    if (status != AuthorizationStatus::notDetermined &&
        authorizationStatus() == AuthorizationStatus::notDetermined) {
      completion(false, "The answer about the contacts could not be saved.");
      return;
    }
    completion(status == AuthorizationStatus::authorized, std::nullopt);
  });
}

std::filesystem::path ContactStore::ownFolder() {
  return paths::dataDirectory() / "contacts";
}

std::vector<std::filesystem::path> ContactStore::folders() {
  // The XDG data folder is the one above the app's own.
  const auto shared = paths::dataDirectory().parent_path();
  return {ownFolder(), shared / "kpeoplevcard", shared / "contacts",
          shared / "vdirsyncer" / "contacts"};
}

std::vector<Contact> ContactStore::loadContacts(const std::vector<std::filesystem::path>& roots) {
  namespace stdfs = std::filesystem;
  std::vector<Contact> contacts;
  for (const auto& root : roots) {
    std::error_code error;
    // The error_code form and skip_permission_denied keep a missing or unreadable root from
    // throwing. The walk of that root just never starts.
    stdfs::recursive_directory_iterator walk(root, stdfs::directory_options::skip_permission_denied,
                                             error);
    // is_regular_file also writes `error`, so any failure on opening, stepping or checking ends
    // the walk of this root only. Later roots are still walked.
    for (; !error && walk != stdfs::recursive_directory_iterator(); walk.increment(error)) {
      if (walk->is_regular_file(error) && isVCardFile(walk->path()))
        readFile(walk->path(), contacts);
    }
  }
  sortByName(contacts);
  return contacts;
}

std::vector<Contact> ContactStore::loadContacts() {
  if (EdsAddressBook::isAvailable()) {
    // An empty optional falls through to the vCard folders, which include the app's own. The
    // service's contacts come unsorted, so the merged list is sorted again below.
    if (auto contacts = EdsAddressBook::loadContacts()) {
      // The cards the user imported into the app stay in the list.
      auto imported = loadContacts({ownFolder()});
      contacts->insert(contacts->end(), std::make_move_iterator(imported.begin()),
                       std::make_move_iterator(imported.end()));
      sortByName(*contacts);
      return std::move(*contacts);
    }
  }
  return loadContacts(folders());
}

}  // namespace kit
