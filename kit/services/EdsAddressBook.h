#pragma once
// The address book of GNOME and Phosh (Evolution Data Server), read only: every enabled
// address book's contacts, as vCards read by VCardParser like the files of the vCard
// folders.
//
// The service is looked for on SessionBus::desktop() (empty in headless runs and tests
// unless they bring a bus), and its client library, libebook, is opened only then, on
// first use (it is large and most desktops have no such service). The library's calls
// block, and some ignore cancelling, so a read runs on a worker thread of its own and the
// caller waits for it at most a limit. Anything that fails (no library, the service gone,
// not answering in time) gives nothing and one console line, and the caller goes on with
// the vCard folders.

#include <chrono>
#include <optional>
#include <vector>

#include "kit/services/Contact.h"

namespace kit {

class EdsAddressBook {
 public:
  /// The service that lists the address books.
  static constexpr const char* kSourcesBusName = "org.gnome.evolution.dataserver.Sources5";
  /// How long the whole read may take, however many address books there are.
  static constexpr std::chrono::milliseconds kLoadLimit{5'000};

  /// True when the desktop's bus has the address book service (running or startable).
  static bool isAvailable();
  /// Every contact of the enabled address books (unsorted); nothing when they cannot be
  /// read, or when the service has not given them within `limit`.
  static std::optional<std::vector<Contact>> loadContacts(
      std::chrono::milliseconds limit = kLoadLimit);
  /// Waits at most `limit` until no read runs, one given up on included (it goes on until
  /// the service answers or fails); true when none does. For whoever is about to change
  /// what a read depends on, as tests do with the environment.
  static bool waitForReadsToEnd(std::chrono::milliseconds limit);
};

}  // namespace kit
