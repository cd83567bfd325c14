#pragma once
// The address book Linux phones and desktops share, read-only: Evolution Data Server's
// address books where that service is on the desktop's bus (EdsAddressBook.h), else the
// vCard files in the app's own folder (<data>/contacts, where imported .vcf files go), in Plasma
// Mobile's
// (<XDG data>/kpeoplevcard) and in vdir folders as khard and vdirsyncer keep them
// (<XDG data>/contacts, <XDG data>/vdirsyncer/contacts), each searched below as well.
// Nothing is read until a picker asks (loadContacts), and access needs the contacts
// permission.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/services/Contact.h"
#include "kit/services/Permissions.h"

namespace kit {

class ContactStore {
 public:
  /// The largest vCard file read (bigger ones are skipped with a console line).
  static constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

  static AuthorizationStatus authorizationStatus();
  /// Asks for the contacts permission when it is undecided; `completion` runs on the main
  /// queue with whether access is granted, or the error that kept the answer from being
  /// kept.
  static void requestAccess(
      std::function<void(bool granted, std::optional<std::string> error)> completion);

  /// The app's own folder of contacts.
  static std::filesystem::path ownFolder();
  /// Every folder searched, the app's own first.
  static std::vector<std::filesystem::path> folders();
  /// Every readable contact of `folders`, sorted by display name (case ignored).
  static std::vector<Contact> loadContacts(const std::vector<std::filesystem::path>& roots);
  /// The desktop's address book service's contacts, with the cards imported into the
  /// app's own folder, where it has one and they can be read; else those of the vCard
  /// folders. Sorted as above.
  static std::vector<Contact> loadContacts();
};

}  // namespace kit
