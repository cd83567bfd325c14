/*
 * Checks how contacts are gathered. With no address book service on the desktop bus, ContactStore
 * reads the app's imported cards plus the desktop's vCard folder; once the service answers, its
 * contacts replace the folder while the imported cards stay. The base fixture redirects paths into
 * a temporary root and writes one card of each kind. The service fixture starts the service on a
 * private bus, fills its books, and points the desktop bus at it, undoing this in reverse order in
 * TearDown.
 */
#include "kit/services/EdsAddressBook.h"

#include <gtest/gtest.h>

#include <fstream>

#include "kit/foundation/Console.h"
#include "kit/foundation/Paths.h"
#include "kit/services/ContactStore.h"
#include "kit/services/SessionBus.h"
#include "tests/support/EdsService.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Writes a minimal version 3.0 vCard with CRLF line ends, creating parent folders first; the
// stream is a temporary, so it is closed at the end of the statement.
void writeCard(const fs::path& file, const std::string& name, const std::string& phone) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" << name << "\r\nN:" << name
                      << ";;;;\r\nTEL;TYPE=CELL:" << phone << "\r\nEND:VCARD\r\n";
}

// Keeps the order given, so comparisons also check the order ContactStore returns.
std::vector<std::string> names(const std::vector<kit::Contact>& contacts) {
  std::vector<std::string> list;
  for (const auto& contact : contacts) list.push_back(contact.displayName());
  return list;
}

class EdsAddressBookTest : public testing::Test {
 protected:
  void SetUp() override {
    // The previous override, if any, is kept so TearDown puts back exactly what was there.
    previousRoot_ = kit::paths::overrideRoot();
    kit::paths::setOverrideRoot(root_.path());
    // A card the user imported into the app, and one in a vCard folder of the desktop.
    writeCard(kit::ContactStore::ownFolder() / "imported.vcf", "Imported", "+1 555 0100");
    // The vCard folder sits beside the data directory under the same parent, so it also lies
    // inside the temporary root.
    writeCard(kit::paths::dataDirectory().parent_path() / "kpeoplevcard" / "folder.vcf", "Folder",
              "+1 555 0101");
  }
  void TearDown() override {
    // Dropping the desktop bus provider keeps later tests from reaching a bus this test set up.
    kit::SessionBus::setDesktop({});
    if (previousRoot_) {
      kit::paths::setOverrideRoot(*previousRoot_);
    } else {
      kit::paths::clearOverrideRoot();
    }
  }

  test_support::TempDir root_{"quibo-eds"};
  std::optional<fs::path> previousRoot_;
};

TEST_F(EdsAddressBookTest, WithoutTheServiceOnTheDesktopBusTheVCardFoldersAreRead) {
  EXPECT_FALSE(kit::EdsAddressBook::isAvailable()) << "no desktop bus: nothing is asked";
  test_support::PrivateBus bus;
  // Skipped rather than failed where the machine cannot start a private bus.
  if (auto missing = bus.start()) GTEST_SKIP() << "no private session bus: " << *missing;
  auto client = kit::SessionBus::connect(bus.address());
  ASSERT_NE(client, nullptr);
  // The provider lambda holds a copy of the shared pointer, keeping the connection alive while it
  // is installed.
  kit::SessionBus::setDesktop([client] { return client; });
  // A bus without the service still counts as unavailable, so loading falls back to the vCard
  // folder, giving both cards sorted by name.
  EXPECT_FALSE(kit::EdsAddressBook::isAvailable());
  EXPECT_EQ(names(kit::ContactStore::loadContacts()),
            (std::vector<std::string>{"Folder", "Imported"}));
}

// The real service on a private bus of its own (tests/support/EdsService.h), with a
// throw-away home: the built-in address book and one more, filled through the service's own
// client library.
class EdsServiceTest : public EdsAddressBookTest {
 protected:
  // What is read matters here, not how fast: a limit a busy machine (or valgrind) meets.
  static constexpr std::chrono::milliseconds kPatient{120'000};
  static constexpr const char* kWorkBook = "quibo-test-work";

  void SetUp() override {
    EdsAddressBookTest::SetUp();
    // Clears earlier console lines so linesAbout sees only what this test logs.
    kit::console::clearCaptured();
    service_.addLocalAddressBook(kWorkBook, "Work");
    if (auto missing = service_.start()) GTEST_SKIP() << *missing;
    // The client library finds its bus and folders through the environment.
    service_.useFromThisProcess();
    client_ = kit::SessionBus::connect(service_.address());
    ASSERT_NE(client_, nullptr);
    kit::SessionBus::setDesktop([client = client_] { return client; });
    // From here each test in this fixture can assume the service is reachable.
    ASSERT_TRUE(kit::EdsAddressBook::isAvailable());
  }

  // Undoes SetUp in reverse: unhook the provider, drop the connection, stop the service, then
  // restore the paths through the base class.
  void TearDown() override {
    kit::SessionBus::setDesktop({});
    client_.reset();
    service_.stop();
    EdsAddressBookTest::TearDown();
  }

  void add(const char* book, const std::vector<std::string>& cards) {
    // FAIL() returns only from this helper, so the calling test goes on, though it is already
    // marked failed.
    if (auto error = service_.addContacts(book, cards)) FAIL() << *error;
  }

  // Every captured console line containing text, in capture order.
  static std::vector<std::string> linesAbout(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto& line : kit::console::captured()) {
      if (line.find(text) != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  test_support::EdsService service_;
  std::shared_ptr<kit::SessionBus> client_;
};

// Wraps property lines, each ending in CRLF, in the BEGIN, VERSION and END envelope.
std::string card(const std::string& lines) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// The pointer points into contacts and is valid only while that vector lives; nullptr when no
// display name matches.
const kit::Contact* find(const std::vector<kit::Contact>& contacts, const std::string& name) {
  for (const auto& contact : contacts) {
    if (contact.displayName() == name) return &contact;
  }
  return nullptr;
}

TEST_F(EdsServiceTest, AnEmptyAddressBookGivesNoContactsButStillReplacesTheFolders) {
  const auto contacts = kit::EdsAddressBook::loadContacts(kPatient);
  ASSERT_TRUE(contacts.has_value()) << "the service's address books could not be read";
  EXPECT_TRUE(contacts->empty());
  // Even with no contacts, a reachable service replaces the vCard folder, so only the imported
  // card is left.
  EXPECT_EQ(names(kit::ContactStore::loadContacts()), (std::vector<std::string>{"Imported"}))
      << "the service's contacts and the imported cards, not the desktop's vCard folders";
  // front() in the message is evaluated only when the list is non-empty, that is, when the
  // expectation fails.
  EXPECT_TRUE(linesAbout("contacts:").empty()) << linesAbout("contacts:").front();
}

TEST_F(EdsServiceTest, NamesNumbersAndLabelsComeFromEveryAddressBook) {
  add(test_support::EdsService::kBuiltinBook,
      {card("N:Lindqvist;Anna;;;\r\nFN:Anna Lindqvist\r\nTEL;TYPE=CELL:+46 70 123 45 67\r\n"
            "TEL;TYPE=HOME:+46 8 123 456\r\n"),
       card("N:;Björn;;;\r\nFN:Björn\r\nTEL;TYPE=WORK,VOICE:+46 8 765 432\r\n"),
       card("FN:Harbour Office\r\nORG:Harbour Office\r\nitem1.TEL:+1 555 0199\r\n"
            "item1.X-ABLabel:Boat\r\n")});
  add(kWorkBook, {card("N:Okafor;Chidi;;;\r\nFN:Chidi Okafor\r\nTEL:+234 1 555 0100\r\n"),
                  card("N:Number;No;;;\r\nFN:No Number\r\n")});

  const auto contacts = kit::EdsAddressBook::loadContacts(kPatient);
  ASSERT_TRUE(contacts.has_value());
  // Labels come from the vCard TYPE: CELL gives "mobile", HOME "home", WORK "work"; an
  // item-grouped X-ABLabel gives its own text, and an untyped TEL none. Given and family names
  // come from N, so a card with only FN and ORG has both empty.
  struct Expected {
    std::string name;
    std::string given, family;
    std::vector<std::pair<std::optional<std::string>, std::string>> phones;
  };
  const std::vector<Expected> expected = {
      {"Anna Lindqvist",
       "Anna",
       "Lindqvist",
       {{"mobile", "+46 70 123 45 67"}, {"home", "+46 8 123 456"}}},
      {"Björn", "Björn", "", {{"work", "+46 8 765 432"}}},
      {"Harbour Office", "", "", {{"Boat", "+1 555 0199"}}},
      {"Chidi Okafor", "Chidi", "Okafor", {{std::nullopt, "+234 1 555 0100"}}},
  };
  for (const auto& want : expected) {
    SCOPED_TRACE(want.name);
    const kit::Contact* contact = find(*contacts, want.name);
    ASSERT_NE(contact, nullptr) << testing::PrintToString(names(*contacts));
    EXPECT_EQ(contact->givenName, want.given);
    EXPECT_EQ(contact->familyName, want.family);
    std::vector<std::pair<std::optional<std::string>, std::string>> phones;
    for (const auto& phone : contact->phoneNumbers) phones.emplace_back(phone.label, phone.value);
    EXPECT_EQ(phones, want.phones);
  }
  // The card without any TEL is listed but kept out of the table, making five contacts in all
  // across both books.
  EXPECT_NE(find(*contacts, "No Number"), nullptr) << "a named contact without a number";
  EXPECT_EQ(contacts->size(), 5u);
}

TEST_F(EdsServiceTest, ManyContactsAreAllRead) {
  std::vector<std::string> cards;
  // Numbers run from 1000 to 1599, all four digits, so sorting by name also sorts them
  // numerically.
  for (int i = 0; i < 600; ++i) {
    const auto number = std::to_string(1000 + i);
    cards.push_back(card("N:Person" + number + ";Test;;;\r\nFN:Test Person" + number +
                         "\r\nTEL;TYPE=CELL:+1 555 " + number + "\r\n"));
  }
  add(test_support::EdsService::kBuiltinBook, cards);
  const auto contacts = kit::EdsAddressBook::loadContacts(kPatient);
  ASSERT_TRUE(contacts.has_value());
  EXPECT_EQ(contacts->size(), cards.size());
  const auto listed = kit::ContactStore::loadContacts();
  // One more than the cards: the imported card stays, while the folder card is replaced by the
  // service's contacts.
  ASSERT_EQ(listed.size(), cards.size() + 1) << "with the imported card";
  EXPECT_EQ(listed.front().displayName(), "Imported") << "sorted by name";
  EXPECT_EQ(listed.back().displayName(), "Test Person1599");
}

TEST_F(EdsServiceTest, AServiceThatWentAwayLeavesTheFoldersWithOneLine) {
  add(test_support::EdsService::kBuiltinBook,
      {card("N:Lindqvist;Anna;;;\r\nFN:Anna Lindqvist\r\nTEL;TYPE=CELL:+46 70 1\r\n")});
  ASSERT_EQ(names(kit::ContactStore::loadContacts()),
            (std::vector<std::string>{"Anna Lindqvist", "Imported"}));
  // With the service gone, ContactStore falls back to the vCard folder again.
  service_.stop();
  kit::console::clearCaptured();
  EXPECT_EQ(names(kit::ContactStore::loadContacts()),
            (std::vector<std::string>{"Folder", "Imported"}));
  // Asked directly, past the bus's "not there", the read fails on its own.
  kit::console::clearCaptured();
  // Called directly, the read fails and logs exactly one line.
  EXPECT_FALSE(kit::EdsAddressBook::loadContacts().has_value());
  EXPECT_EQ(
      linesAbout("contacts:"),
      (std::vector<std::string>{"contacts: the address book service lists no address books"}));
}

TEST_F(EdsServiceTest, AServiceThatStopsAnsweringIsGivenUpOnAtTheLimit) {
  add(test_support::EdsService::kBuiltinBook,
      {card("N:Lindqvist;Anna;;;\r\nFN:Anna Lindqvist\r\nTEL;TYPE=CELL:+46 70 1\r\n")});
  // Paused, the service stays on the bus but does not answer, so the read runs into the 300 ms
  // limit.
  service_.pause();
  kit::console::clearCaptured();
  EXPECT_FALSE(kit::EdsAddressBook::loadContacts(std::chrono::milliseconds(300)).has_value());
  const auto lines = linesAbout("contacts:");
  ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("did not answer within 300 ms"), std::string::npos) << lines[0];
  // The read given up on ends once the service is gone, before the test puts the
  // environment back (setenv beside a thread reading it is not safe).
  service_.stop();
  // True when the abandoned read ended within the limit.
  EXPECT_TRUE(kit::EdsAddressBook::waitForReadsToEnd(kPatient));
}

}  // namespace
