#include "kit/services/EdsAddressBook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "kit/foundation/Paths.h"
#include "kit/services/ContactStore.h"
#include "kit/services/SessionBus.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kServiceFiles = "/usr/share/dbus-1/services";
const char* const kServices[] = {"org.gnome.evolution.dataserver.Sources5.service",
                                 "org.gnome.evolution.dataserver.AddressBook10.service"};

void writeCard(const fs::path& file, const std::string& name, const std::string& phone) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" << name << "\r\nN:" << name
                      << ";;;;\r\nTEL;TYPE=CELL:" << phone << "\r\nEND:VCARD\r\n";
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::vector<std::string> names(const std::vector<kit::Contact>& contacts) {
  std::vector<std::string> list;
  for (const auto& contact : contacts) list.push_back(contact.displayName());
  return list;
}

class EdsAddressBookTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = kit::paths::overrideRoot();
    kit::paths::setOverrideRoot(root_.path());
    // A card the user imported into the app, and one in a vCard folder of the desktop.
    writeCard(kit::ContactStore::ownFolder() / "imported.vcf", "Imported", "+1 555 0100");
    writeCard(kit::paths::dataDirectory().parent_path() / "kpeoplevcard" / "folder.vcf", "Folder",
              "+1 555 0101");
  }
  void TearDown() override {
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
  if (auto missing = bus.start()) GTEST_SKIP() << "no private session bus: " << *missing;
  auto client = kit::SessionBus::connect(bus.address());
  ASSERT_NE(client, nullptr);
  kit::SessionBus::setDesktop([client] { return client; });
  EXPECT_FALSE(kit::EdsAddressBook::isAvailable());
  EXPECT_EQ(names(kit::ContactStore::loadContacts()),
            (std::vector<std::string>{"Folder", "Imported"}));
}

// The real service on a private bus, with a throw-away home: its built-in address book,
// empty, stands in for the user's.
TEST_F(EdsAddressBookTest, WhereTheServiceRunsItsAddressBookReplacesTheFolders) {
  for (const char* service : kServices) {
    if (!fs::exists(kServiceFiles / service)) {
      GTEST_SKIP() << "Evolution Data Server is not installed (Debian: evolution-data-server, "
                      "libebook-1.2-21): "
                   << service << " is missing";
    }
  }
  // The services the bus starts inherit this process's environment: a home of their own.
  std::vector<std::unique_ptr<ScopedVariable>> home;
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    fs::create_directories(root_.path() / "eds" / variable);
    home.push_back(
        std::make_unique<ScopedVariable>(variable, (root_.path() / "eds" / variable).string()));
  }
  const auto services = root_.path() / "services";
  fs::create_directories(services);
  for (const char* service : kServices) fs::copy_file(kServiceFiles / service, services / service);
  test_support::PrivateBus bus;
  bus.addServiceDirectory(services);
  if (auto missing = bus.start()) GTEST_SKIP() << "no private session bus: " << *missing;
  // libebook finds its bus through the environment.
  ScopedVariable busAddress("DBUS_SESSION_BUS_ADDRESS", bus.address());
  auto client = kit::SessionBus::connect(bus.address());
  ASSERT_NE(client, nullptr);
  kit::SessionBus::setDesktop([client] { return client; });

  ASSERT_TRUE(kit::EdsAddressBook::isAvailable());
  const auto contacts = kit::EdsAddressBook::loadContacts();
  ASSERT_TRUE(contacts.has_value()) << "the service's address book could not be read";
  EXPECT_TRUE(contacts->empty());
  EXPECT_EQ(names(kit::ContactStore::loadContacts()), (std::vector<std::string>{"Imported"}))
      << "the service's contacts and the imported cards, not the desktop's vCard folders";
}

}  // namespace
