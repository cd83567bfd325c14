/*
 * Exercises the ringtone picker's three sections: the vibrate and silent switches, the built-in
 * ringtones, and the files in the ringtones folder. The cases check what a tap stores under the
 * preference keys and which previews the shared player starts and stops. RingtonePickerTest shows
 * the picker either as the root with open() or pushed over a plain screen with openPushed();
 * goBack() relies on the latter because it pops that navigation controller. cell(), checked() and
 * marked() lay the window out before reading cells. importTone() writes a two-second WAV into the
 * folder the picker lists when it is shown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editors/QBImportTVC.h"
#include "editors/QBRingtoneTVC.h"
#include "kit/foundation/Console.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBRingtone.h"
#include "storyboard/QBRingtoneTVCScene.h"
#include "tests/editors/EditorFixture.h"
#include "tests/kit/media/TestSounds.h"

namespace {

using Section = QBRingtoneTVC::Section;

class RingtonePickerTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    QBRingtoneTVCScene::registerIn(board());
  }

  void open() { picker_ = &show<QBRingtoneTVC>(QBRingtoneTVCScene::kIdentifier); }
  /// Opens the picker pushed over another screen, so that it can be left with back.
  void openPushed() {
    // A blank root screen under the picker gives the navigation controller something to pop back
    // to.
    navigation_ =
        std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
    kit::setRootViewController(*window_, navigation_);
    auto picker = board().instantiate<QBRingtoneTVC>(QBRingtoneTVCScene::kIdentifier);
    picker_ = picker.get();
    // The picker is pushed without animation, then the clock is moved on and the window laid out
    // so the table has its cells before they are read.
    navigation_->pushViewController(picker, false);
    advance(0.1);
    window_->layoutIfNeeded();
  }
  void goBack() {
    // Checks that the picker is the top of the stack, so the pop leaves the picker rather than a
    // screen pushed over it.
    ASSERT_EQ(navigation_->topViewController(), picker_);
    navigation_->popViewController(true);
    // The pop is animated, so the clock is moved on before checking what leaving did.
    advance(0.6);
  }
  kit::TableView& table() { return *picker_->tableView.lock(); }
  kit::TableViewCell& cell(int section, int row) {
    window_->layoutIfNeeded();
    auto* found = table().cellForRow({section, row});
    // Reports which section and row had no cell.
    EXPECT_NE(found, nullptr) << section << " " << row;
    return *found;
  }
  QRCellSwitch& switchRow(int row) {
    // The switch rows are QRCellSwitch cells; dynamic_cast to a reference throws std::bad_cast if
    // the row holds some other cell.
    return dynamic_cast<QRCellSwitch&>(cell(Section::switchSection, row));
  }
  bool checked(int section, int row) {
    // A row counts as selected when its accessory is the checkmark.
    return cell(section, row).accessoryType() == kit::TableViewCellAccessory::checkmark;
  }
  /// The names of the rows of `section` that carry the mark.
  std::vector<std::string> marked(int section) {
    std::vector<std::string> names;
    // Every row of the section is read through cell(), so a row without a cell is reported.
    for (int row = 0; row < table().numberOfRows(section); ++row) {
      if (checked(section, row)) names.push_back(cell(section, row).textLabel().text());
    }
    return names;
  }
  /// An imported ringtone: a short tone in the ringtones folder.
  static std::filesystem::path importTone(const std::string& fileName) {
    // writeWav writes the file and returns its path, inside the ICFileManager folder the picker
    // lists.
    return test_sounds::writeWav(ringtonesFolder() / fileName, {.seconds = 2.0});
  }
  static std::filesystem::path ringtonesFolder() {
    return ICFileManager::shared().ringtonesDirectory();
  }
  static bool consoleHas(const std::string& text) {
    // Scans every captured console line for a substring, such as "Delete: " after a failed
    // removal.
    for (const auto& line : kit::console::captured()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  static std::optional<std::string> storedName() { return prefs().string(QBKeys::toneName); }
  bool isPlaying() {
    // False when the shared player has no player object yet, so cases that never previewed are
    // handled.
    auto& player = QBPlayer::shared().player;
    return player && player->isPlaying();
  }
  void tapImported(int row, const std::string& action) {
    // Tapping an imported row opens an action sheet, and the action is then chosen by its title.
    tapRow(table(), Section::importedSection, row);
    selectAction(action);
  }

  QBRingtoneTVC* picker_ = nullptr;
};

TEST_F(RingtonePickerTest, AFreshInstallVibratesRingsAndMarksOpening) {
  // setupDefaults stores the values the expectations below read: vibrate on, silent off and
  // Opening marked.
  QBRingtone::setupDefaults();
  open();
  EXPECT_EQ(picker_->navigationItem().title, "Ringtone");
  ASSERT_TRUE(picker_->navigationItem().rightItem);
  EXPECT_EQ(picker_->navigationItem().rightItem->label(), "Add");
  ASSERT_EQ(table().numberOfSections(), 3);
  EXPECT_EQ(table().numberOfRows(Section::switchSection), 2);
  EXPECT_EQ(switchRow(0).labelTitle.lock()->text(), "Vibrate");
  EXPECT_TRUE(switchRow(0).switcher.lock()->isOn());
  EXPECT_EQ(switchRow(1).labelTitle.lock()->text(), "Silent");
  EXPECT_FALSE(switchRow(1).switcher.lock()->isOn());
  // The silent switch's on tint is rgb 34, 201, 114, the same green the theme and video screens
  // use for marks.
  EXPECT_EQ(switchRow(1).switcher.lock()->onTintColor(), kit::Color::rgb(34, 201, 114));
  EXPECT_EQ(switchRow(1).selectionStyle(), kit::TableViewCellSelectionStyle::none);
  // There are three built-in ringtones; row 1 is Reflection and row 2 is Marimba.
  EXPECT_EQ(table().numberOfRows(Section::builtInSection), 3);
  EXPECT_EQ(cell(Section::builtInSection, 1).textLabel().text(), "Reflection");
  EXPECT_EQ(marked(Section::builtInSection), std::vector<std::string>{"Opening"});
  EXPECT_EQ(table().numberOfRows(Section::importedSection), 0);
}

TEST_F(RingtonePickerTest, WithNothingStoredOpeningIsMarked) {
  // Without setupDefaults nothing is stored, yet Opening is still the marked row.
  open();
  EXPECT_EQ(marked(Section::builtInSection), std::vector<std::string>{"Opening"});
}

TEST_F(RingtonePickerTest, TappingABuiltInRingtoneSelectsAndPlaysIt) {
  // Skipped when the resources hold no built-in ringtones, since the tap would have nothing to
  // play.
  if (!hasBuiltInRingtones()) GTEST_SKIP() << "no built-in ringtones in the resources";
  open();
  tapRow(table(), Section::builtInSection, 2);
  // Selecting a built-in row stores its name, moves the mark and starts a preview whose source is
  // the asset name.
  EXPECT_EQ(storedName(), "Marimba");
  EXPECT_EQ(marked(Section::builtInSection), std::vector<std::string>{"Marimba"});
  ASSERT_FALSE(sounds().empty());
  EXPECT_EQ(sounds().back().source, "asset:marimba");
  EXPECT_TRUE(isPlaying());

  // A second tap replaces the preview.
  tapRow(table(), Section::builtInSection, 1);
  EXPECT_EQ(sounds().back().source, "asset:reflection");
  // sounds() keeps every preview in order; the first was stopped without finishing when the second
  // began.
  EXPECT_FALSE(sounds().front().finished) << "the first preview was stopped";
}

TEST_F(RingtonePickerTest, SwitchesAreStoredAtOnceAndKeptWhenLeaving) {
  QBRingtone::setupDefaults();
  openPushed();
  // Each switch is written to the preferences on the tap itself, and leaving with back keeps both
  // values.
  tap(*switchRow(QBRingtoneTVC::muteRow).switcher.lock());
  EXPECT_TRUE(prefs().boolean(QBKeys::toneMute));
  tap(*switchRow(QBRingtoneTVC::vibrationRow).switcher.lock());
  EXPECT_FALSE(prefs().boolean(QBKeys::toneVibro));
  goBack();
  EXPECT_TRUE(prefs().boolean(QBKeys::toneMute));
  EXPECT_FALSE(prefs().boolean(QBKeys::toneVibro));
}

TEST_F(RingtonePickerTest, RingtonesOfTheSameNameAreMarkedTogether) {
  // This imported file's stem equals a built-in name, and marks go by name, so both Opening rows
  // carry the mark.
  importTone("Opening.m4a");
  importTone("Birds.wav");
  prefs().setString(QBKeys::toneName, "Opening");
  open();
  EXPECT_EQ(marked(Section::builtInSection), std::vector<std::string>{"Opening"});
  EXPECT_EQ(marked(Section::importedSection), std::vector<std::string>{"Opening"});

  // A stored name that matches nothing marks nothing.
  prefs().setString(QBKeys::toneName, "Gone");
  // reloadData makes the table read the new stored name; no row matches Gone, so nothing is marked
  // and nothing falls back to Opening.
  table().reloadData();
  EXPECT_TRUE(marked(Section::builtInSection).empty());
  EXPECT_TRUE(marked(Section::importedSection).empty());
}

TEST_F(RingtonePickerTest, AnImportedRingtoneOffersSelectPlayDeleteAndCancel) {
  const auto birds = importTone("Birds.wav");
  open();
  ASSERT_EQ(table().numberOfRows(Section::importedSection), 1);
  tapRow(table(), Section::importedSection, 0);
  ASSERT_NE(alertOnTop(), nullptr);
  EXPECT_EQ(alertOnTop()->title(), "Birds");
  EXPECT_EQ(alertOnTop()->preferredStyle(), kit::AlertControllerStyle::actionSheet);
  EXPECT_EQ(actionTitles(), (std::vector<std::string>{"Select", "Play", "Delete", "Cancel"}));
  // The third action, Delete, is destructive.
  EXPECT_EQ(alertOnTop()->actions()[2]->style(), kit::AlertActionStyle::destructive);
  selectAction("Cancel");
  // Cancel neither stores a name nor plays anything.
  EXPECT_FALSE(storedName());
  EXPECT_TRUE(sounds().empty());

  tapImported(0, "Play");
  ASSERT_FALSE(sounds().empty());
  // An imported preview plays the file from its path.
  EXPECT_EQ(sounds().back().source, birds.string());
  EXPECT_FALSE(storedName()) << "playing does not select";

  tapImported(0, "Select");
  EXPECT_EQ(storedName(), "Birds");
  EXPECT_EQ(marked(Section::importedSection), std::vector<std::string>{"Birds"});
  // Selecting an imported tone takes the mark off the built-in section.
  EXPECT_TRUE(marked(Section::builtInSection).empty());
}

TEST_F(RingtonePickerTest, DeletingFallsBackToOpeningOnlyForTheSelectedRingtone) {
  struct Case {
    const char* selected;
    const char* expected;
  };
  // Each case deletes Birds with a different tone selected. The stored name falls back to Opening
  // only when Birds itself was selected; Marimba (built-in) and Rain (imported) stay as they are.
  for (const auto& c :
       std::vector<Case>{{"Birds", "Opening"}, {"Marimba", "Marimba"}, {"Rain", "Rain"}}) {
    SCOPED_TRACE(c.selected);
    // The folder is emptied at the start of each case, so files left by the previous case add no
    // rows.
    std::filesystem::remove_all(ringtonesFolder());
    const auto birds = importTone("Birds.wav");
    importTone("Rain.mp3");
    prefs().setString(QBKeys::toneName, c.selected);
    open();
    // The folder's listing order is not relied on, so the Birds row is found by its title.
    const int birdsRow = cell(Section::importedSection, 0).textLabel().text() == "Birds" ? 0 : 1;
    tapImported(birdsRow, "Delete");
    EXPECT_FALSE(std::filesystem::exists(birds));
    EXPECT_EQ(storedName(), c.expected);
    ASSERT_EQ(table().numberOfRows(Section::importedSection), 1);
    EXPECT_EQ(cell(Section::importedSection, 0).textLabel().text(), "Rain");
    // Opening and Marimba are built-in and Rain is imported, which decides the section that should
    // hold the single mark.
    const bool builtIn = std::string(c.expected) != "Rain";
    EXPECT_EQ(marked(builtIn ? Section::builtInSection : Section::importedSection),
              std::vector<std::string>{c.expected});
  }
}

TEST_F(RingtonePickerTest, ARingtoneThatCannotBeRemovedStaysListed) {
  const auto birds = importTone("Birds.wav");
  open();
  // A folder that refuses changes: the file stays, and so does its row after the reload.
  namespace fs = std::filesystem;
  // Owner write permission is taken off the folder so the removal fails, then given back right
  // after the tap so later cleanup can work.
  fs::permissions(ringtonesFolder(), fs::perms::owner_write, fs::perm_options::remove);
  tapImported(0, "Delete");
  fs::permissions(ringtonesFolder(), fs::perms::owner_write, fs::perm_options::add);
  // A process allowed to remove files regardless of permissions deletes the file anyway, and the
  // case then has nothing to check.
  if (!fs::exists(birds)) GTEST_SKIP() << "running with the right to remove anything";
  ASSERT_EQ(table().numberOfRows(Section::importedSection), 1);
  EXPECT_EQ(cell(Section::importedSection, 0).textLabel().text(), "Birds");
  // The failure is written to the console as a "Delete: " line while the row stays.
  EXPECT_TRUE(consoleHas("Delete: "));
}

TEST_F(RingtonePickerTest, FilesThatAreNotWholeSoundsAreListedAndPreviewSafely) {
  // Listed by name like any file; previewing one that does not decode writes the player's
  // line and plays nothing, a cut-off one plays what it has.
  auto wav = test_sounds::wavBytes({.seconds = 2.0});
  // A valid two-second WAV cut down to its first 300 bytes, which the last case expects still to
  // play.
  wav.resize(300);
  struct Case {
    const char* fileName;
    std::string bytes;
    bool plays;
  };
  // Three files: text under an .mp3 name, an empty .m4a and the truncated WAV. Only the truncated
  // one is expected to produce a sound.
  for (const auto& c : std::vector<Case>{{"Notes.mp3", "not a sound at all", false},
                                         {"Empty.m4a", "", false},
                                         {"Cut.wav", std::string(wav.begin(), wav.end()), true}}) {
    SCOPED_TRACE(c.fileName);
    std::filesystem::remove_all(ringtonesFolder());
    std::filesystem::create_directories(ringtonesFolder());
    std::ofstream(ringtonesFolder() / c.fileName, std::ios::binary) << c.bytes;
    // The captured console and the count of sounds are taken fresh, so each case sees only what
    // its own preview did.
    kit::console::clearCaptured();
    const auto heard = sounds().size();
    open();
    ASSERT_EQ(table().numberOfRows(Section::importedSection), 1);
    EXPECT_EQ(cell(Section::importedSection, 0).textLabel().text(),
              std::filesystem::path(c.fileName).stem().string());
    tapImported(0, "Play");
    // Three seconds outlasts the two-second source, so whatever played has ended and the player is
    // idle.
    advance(3);
    EXPECT_EQ(sounds().size() > heard, c.plays);
    if (!c.plays) {
      EXPECT_FALSE(kit::console::captured().empty()) << "the player said why";
    }
    EXPECT_FALSE(isPlaying());
  }
}

TEST_F(RingtonePickerTest, LeavingDuringAPreviewStopsTheSound) {
  importTone("Birds.wav");
  openPushed();
  tapImported(0, "Play");
  ASSERT_TRUE(isPlaying());
  goBack();
  // Popping the picker stops the preview: the sound did not finish but got a stop time.
  EXPECT_FALSE(isPlaying());
  ASSERT_FALSE(sounds().empty());
  EXPECT_FALSE(sounds().back().finished);
  EXPECT_TRUE(sounds().back().stopTime);
}

TEST_F(RingtonePickerTest, FilesArrivingWhileOpenShowTheNextTime) {
  openPushed();
  // onAdd pushes the import screen over the picker.
  picker_->onAdd();
  advance(0.6);
  EXPECT_NE(dynamic_cast<QBImportTVC*>(navigation_->topViewController()), nullptr);
  // A file dropped meanwhile: the picker that comes back still shows its first listing.
  importTone("Late.wav");
  navigation_->popViewController(false);
  advance(0.6);
  EXPECT_EQ(table().numberOfRows(Section::importedSection), 0);

  goBack();
  openPushed();
  ASSERT_EQ(table().numberOfRows(Section::importedSection), 1);
  EXPECT_EQ(cell(Section::importedSection, 0).textLabel().text(), "Late");
}

}  // namespace
