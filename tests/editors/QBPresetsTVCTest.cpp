/*
 * Drives the presets screen through its table and alert prompts, then checks what QBPresetStore
 * and the preferences hold afterwards. PresetsScreenTest registers the scene on the fixture's
 * board in SetUp. open() shows the screen and keeps a pointer to it, and rows(), typeAndSave() and
 * tapPresetThen() read rows and answer prompts. open() must run before table() or rows(), since
 * both go through screen_. The cases cover adding under a trimmed name, a refused name bringing
 * the prompt back, rename and delete behind a confirmation, and applying a preset whose voice
 * message file has gone.
 */
#include "editors/QBPresetsTVC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/ui/TextField.h"
#include "model/ICFileManager.h"
#include "model/QBContact.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBPresetStore.h"
#include "model/QBVoiceMessage.h"
#include "storyboard/QBPresetsTVCScene.h"
#include "tests/editors/EditorFixture.h"

namespace {

namespace fs = std::filesystem;

class PresetsScreenTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    QBPresetsTVCScene::registerIn(board());
  }

  QBPresetsTVC& open() {
    screen_ = &show<QBPresetsTVC>(QBPresetsTVCScene::kIdentifier);
    return *screen_;
  }
  // Locks the screen's table reference, so it is only usable after open() has set screen_.
  kit::TableView& table() { return *screen_->tableView.lock(); }

  /// The rows as "name | detail".
  std::vector<std::string> rows() {
    // The window is laid out first so that cellForRow can hand back cells for the current rows.
    window_->layoutIfNeeded();
    std::vector<std::string> shown;
    for (int row = 0; row < table().numberOfRows(0); ++row) {
      auto* cell = table().cellForRow({0, row});
      // A row without a cell is left out rather than read, so the result can be shorter than
      // numberOfRows.
      if (!cell) continue;
      // For example, the first test expects "Boss calling | Boss · Default".
      shown.push_back(cell->textLabel().text() + " | " + cell->detailTextLabel().text());
    }
    return shown;
  }

  /// Types `name` into the prompt on top and taps Save.
  void typeAndSave(const std::string& name) {
    auto* prompt = alertOnTop();
    ASSERT_NE(prompt, nullptr);
    ASSERT_EQ(prompt->textFields().size(), 1u);
    prompt->textFields().front()->setText(name);
    selectAction("Save");
  }

  void tapPresetThen(int row, const std::string& action) {
    tapRow(table(), 0, row);
    // A tapped preset must open a sheet with exactly these four actions, in this order, before the
    // chosen one is selected.
    ASSERT_EQ(actionTitles(), (std::vector<std::string>{"Apply", "Rename", "Delete", "Cancel"}));
    selectAction(action);
  }

  // Set by open() and null until then.
  QBPresetsTVC* screen_ = nullptr;
};

TEST_F(PresetsScreenTest, AddSavesTheCurrentSetUpUnderTheTypedName) {
  // The contact name set before opening is what the new preset records, as the detail column
  // shows.
  prefs().setString(QBKeys::contactName, "Boss");
  open();
  // With no presets the table is empty and the footer shows the localized empty-list message.
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(screen_->titleForFooter(table(), 0), kit::L("msg_presets_empty"));

  screen_->onAdd();
  // advance(0.6) runs before alertOnTop() so that the prompt presented by onAdd is the one read.
  advance(0.6);
  EXPECT_EQ(alertOnTop()->title(), "New Preset");
  // The blanks around the name are dropped, so the row below reads "Boss calling".
  typeAndSave("  Boss calling ");

  EXPECT_EQ(rows(), std::vector<std::string>{"Boss calling | Boss \u00B7 Default"});
  // A saved name leaves no prompt on screen.
  EXPECT_EQ(alertOnTop(), nullptr);
}

TEST_F(PresetsScreenTest, ARefusedNameBringsThePromptBackWithTheReasonAndTheText) {
  // save returns nullopt on success, so this seeds an existing preset named Mum before the screen
  // opens.
  ASSERT_EQ(QBPresetStore::save("Mum"), std::nullopt);
  open();
  screen_->onAdd();
  advance(0.6);
  typeAndSave("Mum");

  // A duplicate name is not saved: the prompt comes back with the reason as its message and the
  // typed text kept.
  auto* prompt = alertOnTop();
  ASSERT_NE(prompt, nullptr) << "the prompt is back";
  EXPECT_EQ(prompt->message(), "There is already a preset named \u201cMum\u201d");
  EXPECT_EQ(prompt->textFields().front()->text(), "Mum");
  // A name made only of blanks counts as no name and gets its own message.
  typeAndSave("   ");
  EXPECT_EQ(alertOnTop()->message(), "A preset needs a name.");
  selectAction("Cancel");
  // Cancelling after the refusals leaves only the seeded preset.
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(PresetsScreenTest, RenameAndDeleteAfterConfirmation) {
  ASSERT_EQ(QBPresetStore::save("Adam"), std::nullopt);
  ASSERT_EQ(QBPresetStore::save("Zoe"), std::nullopt);
  open();

  tapPresetThen(0, "Rename");
  EXPECT_EQ(alertOnTop()->title(), "Rename Preset");
  // The rename prompt opens with the current name already in its field.
  EXPECT_EQ(alertOnTop()->textFields().front()->text(), "Adam") << "the old name to edit";
  typeAndSave("Eve");
  EXPECT_EQ(rows(),
            (std::vector<std::string>{"Eve | Alex \u00B7 Default", "Zoe | Alex \u00B7 Default"}));

  // Delete asks for confirmation in a second sheet, and Cancel there keeps both rows.
  tapPresetThen(1, "Delete");
  EXPECT_EQ(actionTitles(), (std::vector<std::string>{"Yes, Delete", "Cancel"}));
  selectAction("Cancel");
  EXPECT_EQ(rows().size(), 2u) << "nothing goes without the confirmation";
  tapPresetThen(1, "Delete");
  selectAction("Yes, Delete");
  EXPECT_EQ(rows(), std::vector<std::string>{"Eve | Alex \u00B7 Default"});
  // The confirmed delete removes the preset from the store as well as from the table.
  EXPECT_FALSE(QBPresetStore::find("Zoe"));
}

TEST_F(PresetsScreenTest, ApplyingSetsTheStoresAndNamesWhatIsMissing) {
  // A real file in the voice messages directory is made current, so the saved presets record a
  // voice message that exists.
  const fs::path recording = fs::path(ICFileManager::shared().voiceMessagesDirectory()) / "Hi.m4a";
  std::ofstream(recording) << "voice";
  QBVoiceMessage::setCurrentPath(recording.string());
  prefs().setString(QBKeys::contactName, "Boss");
  // Both presets are saved with the same setup: contact Boss and the voice message Hi.
  ASSERT_EQ(QBPresetStore::save("Complete"), std::nullopt);
  ASSERT_EQ(QBPresetStore::save("Broken"), std::nullopt);
  // The contact is changed after saving, so applying can be seen to bring Boss back.
  prefs().setString(QBKeys::contactName, "Someone");
  open();

  tapPresetThen(1, "Apply");  // "Complete"
  EXPECT_EQ(QBContact::name(), "Boss");
  EXPECT_EQ(alertOnTop(), nullptr) << "a whole preset applies quietly";

  // Deleting the file and clearing the current path leaves the recorded voice message missing
  // before "Broken" is applied.
  fs::remove(recording);
  QBVoiceMessage::setCurrentPath(std::nullopt);
  prefs().setString(QBKeys::contactName, "Someone");
  tapPresetThen(0, "Apply");  // "Broken"
  // The contact still applies while the voice message stays none, and an alert names the part that
  // was left as it was.
  EXPECT_EQ(QBContact::name(), "Boss") << "the rest is applied";
  EXPECT_TRUE(QBVoiceMessage::current().isNone);
  auto* alert = alertOnTop();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Preset Applied in Part");
  EXPECT_EQ(alert->message(),
            "These parts are gone and were left as they are: the voice message \u201cHi\u201d. "
            "Everything else was applied.");
}

}  // namespace
