/*
 * Tests the caller editor: its three sections of rows, the Delete row that works only while a
 * photo file exists, the text editor that stores name and label, the photo and contacts permission
 * flows, the square crop of a picked photo, and how a chosen contact becomes the caller's name and
 * label. The helpers open the editor, store a permission status before a row is tapped, answer the
 * prompt when it shows, and feed the contact picker with vCards written into the app's own
 * contacts folder. One test also runs the desktop address book service on a private bus and lets
 * the picker read from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/QBTextViewVC.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/services/ContactStore.h"
#include "kit/services/Permissions.h"
#include "kit/services/SessionBus.h"
#include "kit/systemui/ContactPickerVC.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/systemui/PhotoGridVC.h"
#include "kit/systemui/PrivacySettingsVC.h"
#include "kit/systemui/SquareCropVC.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "model/ICFileManager.h"
#include "model/QBContact.h"
#include "model/QBPreferenceKeys.h"
#include "shell/QBCellBasic.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/EdsService.h"

namespace {

using kit::AuthorizationStatus;
using kit::Permission;
using kit::Permissions;

class CallerEditorTest : public EditorTest {
 protected:
  kit::TableView& table() { return *editor_->tableView.lock(); }
  // Dereferences the found cell without a check, so it is only asked for rows on screen.
  kit::TableViewCell& cell(int section, int row) {
    window_->layoutIfNeeded();
    return *table().cellForRow({section, row});
  }
  void open() { editor_ = &showEditor(); }
  /// Whatever the navigation stack or the presentation chain shows on top.
  static kit::ViewController* top() { return kit::topMostViewController(); }
  // The privacy page is pushed inside a navigation controller presented on top, so the top
  // controller and its top screen are both checked.
  static bool privacyPageShows() {
    auto* stack = dynamic_cast<kit::NavigationController*>(top());
    return stack && stack->topViewController() &&
           dynamic_cast<kit::PrivacySettingsVC*>(stack->topViewController());
  }
  // The caller's photo is kept as contact.png in the wallpapers folder; its presence is what
  // enables the Delete row.
  static std::filesystem::path photoFile() {
    return std::filesystem::path(ICFileManager::shared().wallpapersDirectory()) / "contact.png";
  }
  void preset(Permission permission, AuthorizationStatus status) {
    ASSERT_FALSE(Permissions::setStatus(permission, status));
  }
  /// Puts `cards` (vCard text) into the app's own contacts folder, as an import does.
  static void importCards(std::string_view cards) {
    const auto folder = kit::ContactStore::ownFolder();
    std::filesystem::create_directories(folder);
    // Written in one step, so the picker never reads a half-written file; failure ends the test.
    ASSERT_FALSE(kit::fs::writeAtomically(folder / "imported.vcf", cards));
  }
  /// The contact picker's list, opened from the editor's row with the permission given;
  /// null when it does not show.
  kit::ContactListVC* openContactList() {
    // Contacts are granted first, so the tap on the row opens the picker without a prompt.
    preset(Permission::contacts, AuthorizationStatus::authorized);
    open();
    tapRow(table(), 2, 0);
    auto* picker = dynamic_cast<kit::ContactPickerVC*>(top());
    if (!picker) return nullptr;
    window_->layoutIfNeeded();
    // The list is taken after a layout so its rows and sections are built.
    return picker->list();
  }

  /// One way through a permission flow: the stored answer, the prompt's action when the
  /// prompt shows, and whether the flow goes on or ends on the privacy page.
  struct FlowCase {
    AuthorizationStatus before;
    const char* answer;
    bool goesOn;
    bool privacyPage;
  };
  // Same five paths as the behavior screen: Allow goes on without a second tap, Don’t Allow stops,
  // denied and restricted end on the privacy page, and an earlier grant goes on at once.
  static std::vector<FlowCase> flowCases() {
    return {
        {AuthorizationStatus::notDetermined, "Allow", true, false},  // without a second tap
        {AuthorizationStatus::notDetermined, "Don’t Allow", false, false},
        {AuthorizationStatus::denied, nullptr, false, true},
        {AuthorizationStatus::restricted, nullptr, false, true},
        {AuthorizationStatus::authorized, nullptr, true, false},
    };
  }
  /// Opens the editor, taps the row of `section` with `c`'s answer stored and answers the
  /// prompt (titled `question`) when it shows.
  void runFlow(const FlowCase& c, Permission permission, int section, const std::string& question) {
    open();
    // Stored after the editor is open and before the tap, so the status is read when the row is
    // tapped.
    preset(permission, c.before);
    tapRow(table(), section, 0);
    if (c.answer) {
      ASSERT_NE(alertOnTop(), nullptr);
      EXPECT_EQ(alertOnTop()->title(), question);
      selectAction(c.answer);
      // Extra time lets the prompt close and whatever follows it be presented.
      advance(0.6);
    }
    EXPECT_EQ(privacyPageShows(), c.privacyPage);
  }

  QBCallerTVC* editor_ = nullptr;
};

TEST_F(CallerEditorTest, RowsShowTheCallerProfile) {
  open();
  EXPECT_EQ(editor_->navigationItem().title, "Caller");
  ASSERT_EQ(table().numberOfSections(), 3);
  EXPECT_EQ(table().numberOfRows(0), 2);
  EXPECT_EQ(table().numberOfRows(1), 2);
  EXPECT_EQ(table().numberOfRows(2), 1);
  // The photo row is 140 points high and its icon a circle: corner radius 60.
  EXPECT_EQ(table().rectForRow({0, 0}).height(), 140);
  EXPECT_EQ(table().rectForRow({1, 1}).height(), 48);
  auto& photo = dynamic_cast<QBCellBasic&>(cell(0, 0));
  EXPECT_EQ(photo.labelSubtitle.lock()->text(), "Tap to change the photo");
  EXPECT_EQ(photo.imageViewIcon.lock()->resourceName(), "ic_contact");
  EXPECT_EQ(photo.imageViewIcon.lock()->contentMode(), kit::ContentMode::aspectFill);
  EXPECT_DOUBLE_EQ(photo.imageViewIcon.lock()->layer().cornerRadius(), 60);
  EXPECT_EQ(cell(0, 1).textLabel().text(), "Delete");
  EXPECT_EQ(cell(0, 1).textLabel().textColor(), kit::Color::rgb(234, 32, 39));
  EXPECT_EQ(cell(1, 0).textLabel().text(), "Name");
  EXPECT_EQ(cell(1, 0).detailTextLabel().text(), "Alex");
  EXPECT_EQ(cell(1, 1).textLabel().text(), "Label");
  EXPECT_EQ(cell(1, 1).detailTextLabel().text(), "mobile");
  EXPECT_EQ(cell(2, 0).textLabel().text(), "Choose from Contacts");
  EXPECT_EQ(cell(2, 0).textLabel().textColor(), kit::Color::rgb(34, 201, 114));
}

TEST_F(CallerEditorTest, TheDeleteRowWorksOnlyWhileThereIsAPhoto) {
  open();
  // With no photo file, Delete is dimmed to 0.6 and ignores touches.
  EXPECT_DOUBLE_EQ(cell(0, 1).contentView().alpha(), 0.6);
  EXPECT_FALSE(cell(0, 1).isUserInteractionEnabled());

  // A photo arrives while another screen is on top; the editor shows it when it reappears.
  std::filesystem::create_directories(photoFile().parent_path());
  ASSERT_FALSE(kit::Image::filled(30, 30, 0xFF00FF00).writePng(photoFile()));
  // Called directly, as the editor would be when a covering screen goes away; this is where it
  // checks for the photo file again.
  editor_->viewWillAppear(false);
  EXPECT_DOUBLE_EQ(cell(0, 1).contentView().alpha(), 1.0);
  EXPECT_TRUE(cell(0, 1).isUserInteractionEnabled());
  // With a photo, the icon shows the file's image and no named resource.
  EXPECT_EQ(dynamic_cast<QBCellBasic&>(cell(0, 0)).imageViewIcon.lock()->resourceName(), "");

  // Delete removes the file and brings back the dimmed row and the default icon.
  tapRow(table(), 0, 1);
  EXPECT_FALSE(std::filesystem::exists(photoFile()));
  EXPECT_DOUBLE_EQ(cell(0, 1).contentView().alpha(), 0.6);
  EXPECT_EQ(dynamic_cast<QBCellBasic&>(cell(0, 0)).imageViewIcon.lock()->resourceName(),
            "ic_contact");
}

// --- name and label

TEST_F(CallerEditorTest, TheTextEditorStoresWhatIsLeftInItOnEveryDisappearance) {
  struct Case {
    int row;
    std::string typed;  // replaces the text shown; "<keep>" leaves it as shown
    const char* key;
    std::string stored;
  };
  // An empty text is stored as Unknown, while spaces and line breaks are kept as typed; keeping
  // the shown label stores the default mobile as text.
  const std::vector<Case> cases = {
      {0, "", QBKeys::contactName, "Unknown"},
      {0, "   ", QBKeys::contactName, "   "},
      {0, "Mum\nat home", QBKeys::contactName, "Mum\nat home"},
      {1, "<keep>", QBKeys::contactLabel, "mobile"},  // the default becomes stored text
      {1, "work", QBKeys::contactLabel, "work"},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // With the key removed the editor shows the default value, and the stored result depends on
    // this case alone.
    prefs().remove(c.key);
    tapRow(table(), 1, c.row);
    auto* editor = dynamic_cast<QBTextViewVC*>(navigation_->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->navigationItem().title, c.row == 0 ? "Name" : "Label");
    auto area = editor->textField.lock();
    EXPECT_EQ(area->text(), c.row == 0 ? QBContact::name() : QBContact::label());
    EXPECT_TRUE(area->isFirstResponder());
    if (c.typed != "<keep>") area->setText(c.typed);
    // Popping is the disappearance that saves; the wait lets the pop finish and the editor below
    // reload.
    navigation_->popViewController(true);
    advance(1);
    EXPECT_EQ(prefs().string(c.key), c.stored);
    // The editor reloads as it reappears.
    EXPECT_EQ(cell(1, c.row).detailTextLabel().text(), c.stored);
  }
}

TEST_F(CallerEditorTest, TheTextEditorSavesAgainEachTimeItDisappears) {
  open();
  tapRow(table(), 1, 0);
  // Held as a shared pointer so the text field is still reachable after the editor leaves the
  // stack.
  auto editor = std::dynamic_pointer_cast<QBTextViewVC>(navigation_->viewControllers().back());
  ASSERT_NE(editor, nullptr);
  editor->textField.lock()->setText("First");
  // Something covers the editor: that is a disappearance too.
  editor->present(std::make_shared<kit::ViewController>(), false);
  advance(0.1);
  EXPECT_EQ(prefs().string(QBKeys::contactName), "First");
  // Once the covering screen is gone, the text is changed and the pop must save again, overwriting
  // First.
  editor->dismiss(false);
  advance(0.1);
  editor->textField.lock()->setText("Second");
  navigation_->popViewController(false);
  advance(0.1);
  EXPECT_EQ(prefs().string(QBKeys::contactName), "Second");
}

// --- the photo

TEST_F(CallerEditorTest, ThePhotoRowAsksForThePhotoLibraryFirst) {
  for (const auto& c : flowCases()) {
    SCOPED_TRACE(Permissions::name(c.before) + (c.answer ? std::string(" ") + c.answer : ""));
    runFlow(c, Permission::photoLibrary, 0, "Quibo would like to access your photos");
    auto* sheet = alertOnTop();
    // Going on means the source sheet appears without a further tap.
    EXPECT_EQ(sheet != nullptr, c.goesOn);
    if (sheet) {
      EXPECT_EQ(sheet->preferredStyle(), kit::AlertControllerStyle::actionSheet);
      // No camera here: the library and cancel.
      EXPECT_EQ(actionTitles(), (std::vector<std::string>{"Choose from Photos", "Cancel"}));
    }
  }
}

TEST_F(CallerEditorTest, APhotoPickedFromTheLibraryReplacesTheCallerPhoto) {
  // An older photo is in place; the new one, cropped square, replaces it.
  std::filesystem::create_directories(photoFile().parent_path());
  ASSERT_FALSE(kit::Image::filled(10, 10, 0xFFFF0000).writePng(photoFile()));
  // A wide 600 by 400 picture, the only one in the folder.
  picture("holiday/beach.png", 600, 400, 0xFF0000FF);
  preset(Permission::photoLibrary, AuthorizationStatus::authorized);
  open();
  tapRow(table(), 0, 0);
  selectAction("Choose from Photos");
  auto* picker = dynamic_cast<kit::ImagePickerController*>(top());
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->allowsEditing);
  EXPECT_EQ(picker->mediaTypes, std::vector<kit::PickedMediaType>{kit::PickedMediaType::image});
  ASSERT_EQ(dynamic_cast<kit::PhotoGridVC&>(*picker->topViewController()).assets().size(), 1u);
  tapFirstLibraryItem(*picker);
  auto* crop = dynamic_cast<kit::SquareCropVC*>(picker->topViewController());
  ASSERT_NE(crop, nullptr);
  // The square takes the shorter side, 400, centred across the width: (600 - 400) / 2 = 100.
  EXPECT_EQ(crop->cropRect(), kit::Rect::make(100, 0, 400, 400));
  crop->choose();
  advance(1);
  // Choosing closes the crop and the picker, leaving the editor's stack on top.
  EXPECT_EQ(top(), navigation_.get());
  auto stored = kit::Image::fromFile(photoFile());
  ASSERT_TRUE(stored);
  // The older 10 by 10 file is replaced by the 400 by 400 crop, whose centre pixel carries the
  // picture's fill.
  EXPECT_EQ(stored->widthPx(), 400);
  EXPECT_EQ(stored->heightPx(), 400);
  EXPECT_EQ(stored->pixel(200, 200), 0xFF0000FFu);
  // The new photo enables Delete and shows in the photo row.
  EXPECT_DOUBLE_EQ(cell(0, 1).contentView().alpha(), 1.0);
  EXPECT_EQ(dynamic_cast<QBCellBasic&>(cell(0, 0)).imageViewIcon.lock()->image()->widthPx(), 400);
}

// --- contacts

TEST_F(CallerEditorTest, ThePickContactRowAsksForTheContactsFirst) {
  for (const auto& c : flowCases()) {
    SCOPED_TRACE(Permissions::name(c.before) + (c.answer ? std::string(" ") + c.answer : ""));
    runFlow(c, Permission::contacts, 2, "Quibo would like to access your contacts");
    auto* picker = dynamic_cast<kit::ContactPickerVC*>(top());
    EXPECT_EQ(picker != nullptr, c.goesOn);
    if (picker) {
      // Only given names and phone numbers are shown, in a full-screen picker.
      EXPECT_EQ(picker->displayedPropertyKeys,
                (std::vector<std::string>{"givenName", "phoneNumbers"}));
      EXPECT_EQ(picker->modalPresentationStyle(), kit::ModalPresentationStyle::fullScreen);
    }
  }
}

TEST_F(CallerEditorTest, AContactsAnswerThatCannotBeKeptShowsTheErrorAlert) {
  // The answers' file cannot be written: a folder stands in its place.
  std::filesystem::create_directories(kit::paths::configDirectory() / "permissions.json");
  // The permissions file cannot be written because a folder occupies its path; with no answer
  // stored, the tap shows the prompt.
  open();
  tapRow(table(), 2, 0);
  selectAction("Allow");
  advance(0.6);
  auto* alert = alertOnTop();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Error");
  // A single OK action of cancel style closes the error.
  EXPECT_EQ(alert->message(), "The answer about the contacts could not be saved.");
  EXPECT_EQ(alert->preferredStyle(), kit::AlertControllerStyle::alert);
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  EXPECT_EQ(alert->actions()[0]->style(), kit::AlertActionStyle::cancel);
  selectAction("OK");
  EXPECT_EQ(top(), navigation_.get());
  // The failed answer leaves no caller name stored.
  EXPECT_FALSE(prefs().string(QBKeys::contactName));
}

TEST_F(CallerEditorTest, AContactGivesItsNameAndTheLabelOfItsFirstNumber) {
  struct Case {
    const char* what;
    kit::Contact contact;
    std::string name;
    std::string label;
  };
  // Every number is the same; only its label varies between cases.
  auto phone = [](std::optional<std::string> label) {
    return kit::LabeledValue{std::move(label), "+1 555 0100"};
  };
  // The name is always given name, a space and family name, even when one is empty. The label
  // comes from the first number only: iphone reads as iPhone, a missing first label or no number
  // at all gives mobile even if a later number has one, and other labels are kept as they are.
  const std::vector<Case> cases = {
      {"both names", {"", "Anna", "Berg", "", "", {phone("home")}}, "Anna Berg", "home"},
      {"no family name", {"", "Anna", "", "", "", {phone("work")}}, "Anna ", "work"},
      {"no given name", {"", "", "Berg", "", "", {phone("iphone")}}, " Berg", "iPhone"},
      {"no phone", {"", "Anna", "Berg", "", "", {}}, "Anna Berg", "mobile"},
      {"unlabeled first phone",
       {"", "Anna", "", "", "", {phone(std::nullopt), phone("home")}},
       "Anna ",
       "mobile"},
      {"custom label", {"", "Anna", "", "", "", {phone("Boat")}}, "Anna ", "Boat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QBCallerTVC::nameOf(c.contact), c.name);
    EXPECT_EQ(QBCallerTVC::labelOf(c.contact), c.label);
  }
}

TEST_F(CallerEditorTest, ChoosingAContactInThePickerStoresItAndClosesThePicker) {
  // Two cards: one with a work number, and one with only a given name, which makes a section of
  // its own.
  importCards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\n"
      "TEL;TYPE=WORK,VOICE:+46 8 123\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Zed;;;\r\nEND:VCARD\r\n");
  auto* list = openContactList();
  ASSERT_NE(list, nullptr);
  // Sections follow the first letters of the given names here: Anna under A, Zed under Z.
  EXPECT_EQ(list->sectionTitles(), (std::vector<std::string>{"A", "Z"}));
  tapRow(list->tableView(), 0, 0);
  advance(1);
  EXPECT_EQ(top(), navigation_.get());
  EXPECT_EQ(prefs().string(QBKeys::contactName), "Anna Berg");
  // The label work comes from the WORK type of the card's number; the extra VOICE type does not
  // change it.
  EXPECT_EQ(prefs().string(QBKeys::contactLabel), "work");
  EXPECT_EQ(cell(1, 0).detailTextLabel().text(), "Anna Berg");
  // Its photo is not taken over.
  EXPECT_FALSE(QBContact::hasPhoto());
}

// The desktop's address book service, really running (on a private bus), as the picker's
// source: its contacts beside the card the user imported into the app.
TEST_F(CallerEditorTest, ThePickerListsTheAddressBookServiceBesideImportedCards) {
  test_support::EdsService service;
  // When the service cannot start here, start names the reason and the test is skipped.
  if (auto missing = service.start()) GTEST_SKIP() << *missing;
  service.useFromThisProcess();
  // Two contacts go into the service's built-in book, one whose number has a custom label.
  ASSERT_FALSE(service.addContacts(
      test_support::EdsService::kBuiltinBook,
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:Okafor;Chidi;;;\r\nFN:Chidi Okafor\r\n"
       "item1.TEL:+234 1 555 0100\r\nitem1.X-ABLabel:Boat\r\nEND:VCARD\r\n",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lindqvist;Björn;;;\r\nFN:Björn Lindqvist\r\n"
       "TEL;TYPE=CELL:+46 70 1\r\nEND:VCARD\r\n"}));
  importCards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\n"
      "TEL;TYPE=WORK:+46 8 123\r\nEND:VCARD\r\n");
  auto bus = kit::SessionBus::connect(service.address());
  ASSERT_NE(bus, nullptr);
  // Desktop bus lookups now reach the private bus for the rest of the test.
  kit::SessionBus::setDesktop([bus] { return bus; });
  // Its destructor clears the override on every way out of the test, including a failed assertion.
  struct DesktopReset {
    ~DesktopReset() { kit::SessionBus::setDesktop({}); }
  } reset;

  auto* list = openContactList();
  ASSERT_NE(list, nullptr);
  // Service contacts and the imported card are listed together: Anna, Björn and Chidi give A, B
  // and C.
  EXPECT_EQ(list->sectionTitles(), (std::vector<std::string>{"A", "B", "C"}));
  // Section 2, row 0 is Chidi Okafor, whose number's custom label Boat becomes the stored label.
  tapRow(list->tableView(), 2, 0);
  advance(1);
  EXPECT_EQ(top(), navigation_.get());
  EXPECT_EQ(prefs().string(QBKeys::contactName), "Chidi Okafor");
  EXPECT_EQ(prefs().string(QBKeys::contactLabel), "Boat");
}

TEST_F(CallerEditorTest, CancellingTheContactPickerStoresNothing) {
  preset(Permission::contacts, AuthorizationStatus::authorized);
  open();
  tapRow(table(), 2, 0);
  auto* picker = dynamic_cast<kit::ContactPickerVC*>(top());
  ASSERT_NE(picker, nullptr);
  // Cancelling closes the picker without a choice, so nothing is written.
  picker->cancel();
  advance(1);
  EXPECT_EQ(top(), navigation_.get());
  EXPECT_FALSE(prefs().string(QBKeys::contactName));
}

}  // namespace
