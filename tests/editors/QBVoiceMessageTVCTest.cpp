/*
 * Exercises the voice-message list screen end to end, working inside the virtual time that
 * `advance` moves. The fixture opens the screen, puts a test microphone behind every recorder, and
 * drives the screen through taps, action sheets and name prompts. Each test then checks the files
 * in the voice-message folder, the listed titles, which row carries the checkmark, and the stored
 * path preference. Helpers must run in order: `open` sets `screen_` for every other helper,
 * `existing` must come before `open` for the screen to list that file, and `recordTake` leaves the
 * naming prompt on top for `answerPrompt`.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/QBAudioCropperVC.h"
#include "editors/QBAudioRecorderVC.h"
#include "editors/QBVoiceMessageTVC.h"
#include "kit/media/Microphones.h"
#include "kit/media/TestMicrophone.h"
#include "kit/services/Permissions.h"
#include "kit/systemui/PrivacySettingsVC.h"
#include "kit/ui/TextField.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBVoiceMessage.h"
#include "storyboard/QBVoiceMessageTVCScene.h"
#include "tests/editors/EditorFixture.h"
#include "tests/kit/media/RecorderFixture.h"

namespace {

using kit::AuthorizationStatus;
using kit::Permission;
using kit::Permissions;
using kit::TableViewCellAccessory;
using kit::media::TestMicrophone;
namespace fs = std::filesystem;

// Tolerance for decoded lengths, in samples: an encoded file can differ from the exact length by
// up to one frame of this size.
constexpr long long kAacFrame = 1024;

class VoiceMessageTest : public EditorTest {
 protected:
  // Order matters: the scene must be registered before `show` can find it, and the maker must be
  // set before any recorder asks for a microphone. `setStatus` gives an empty result on success,
  // so the ASSERT_FALSE stops the test if permission cannot be granted.
  void SetUp() override {
    EditorTest::SetUp();
    QBVoiceMessageTVCScene::registerIn(board());
    useMicrophone(TestMicrophone::Condition::working);
    ASSERT_FALSE(Permissions::setStatus(Permission::microphone, AuthorizationStatus::authorized));
  }
  void TearDown() override {
    // An empty maker is set so no later test inherits a missing or busy microphone chosen here.
    kit::media::Microphones::setMaker({});
    EditorTest::TearDown();
  }

  // The condition is captured by value, so every microphone made afterwards is a fresh
  // TestMicrophone in that state, including ones made after the screen is already open.
  static void useMicrophone(TestMicrophone::Condition condition) {
    kit::media::Microphones::setMaker(
        [condition] { return std::make_unique<TestMicrophone>(condition); });
  }

  QBVoiceMessageTVC& open() {
    // Every other helper dereferences `screen_`, so calling them before `open` dereferences null.
    screen_ = &show<QBVoiceMessageTVC>(QBVoiceMessageTVCScene::kIdentifier);
    return *screen_;
  }
  kit::TableView& table() { return *screen_->tableView.lock(); }
  int rows(int section) { return table().numberOfRows(section); }
  TableViewCellAccessory mark(int section, int row) {
    // Lays out the window first so the table has built its cells; a row with no cell reads as
    // `none`, not as a failure.
    window_->layoutIfNeeded();
    auto* cell = table().cellForRow({section, row});
    return cell ? cell->accessoryType() : TableViewCellAccessory::none;
  }
  /// The rows that carry a checkmark, as "none" or the recording's title.
  std::vector<std::string> checked() {
    // Section 0 holds only the none row; section 1 rows line up index for index with
    // `screen_->records`, which is why a row number indexes `records` directly.
    std::vector<std::string> marked;
    if (mark(0, 0) == TableViewCellAccessory::checkmark) marked.push_back("none");
    for (int row = 0; row < rows(1); ++row) {
      if (mark(1, row) == TableViewCellAccessory::checkmark) {
        marked.push_back(screen_->records[static_cast<std::size_t>(row)].title());
      }
    }
    return marked;
  }
  /// The titles of the recordings listed, sorted.
  std::vector<std::string> titles() {
    std::vector<std::string> listed;
    for (const auto& record : screen_->records) listed.push_back(record.title());
    // Sorted so that comparisons do not depend on the order in which the screen lists files.
    std::sort(listed.begin(), listed.end());
    return listed;
  }
  static fs::path folder() { return ICFileManager::shared().voiceMessagesDirectory(); }
  static std::vector<std::string> filesInFolder() { return recorder_test::fileNames(folder()); }

  /// A small recording already in the folder.
  fs::path existing(const std::string& name, double seconds = 1.0) {
    // Uses its own recorder with a default TestMicrophone, independent of the screen's recorder,
    // and the recording's length is the `seconds` of virtual time advanced between record and
    // stop. EXPECT rather than ASSERT lets it still return the path when a step fails.
    auto recorder = kit::media::AudioRecorder::make(std::make_unique<TestMicrophone>());
    const auto path = folder() / (name + ".m4a");
    EXPECT_EQ(recorder->record(path), std::nullopt);
    advance(seconds);
    EXPECT_EQ(recorder->stop(), std::nullopt);
    return path;
  }

  template <class Sheet>
  static Sheet* sheetOnTop() {
    // Yields null when the top controller is of another type, so tests use it both to find a sheet
    // and to check that the sheet has closed.
    return dynamic_cast<Sheet*>(kit::topMostViewController());
  }
  void press(kit::ViewController& sheet, const std::string& button) {
    auto* view = sheet.view().findByName(button);
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after the failure is recorded.
    ASSERT_NE(view, nullptr) << "no " << button;
    tap(*view);
  }

  /// Add, Record, then `seconds` of recording and `finish` ("buttonDone": the name prompt
  /// is left on top). The take is 0.65 s longer: the taps' own time (touch-up starts and
  /// ends it, then the UI settles).
  void recordTake(double seconds, const std::string& finish = "buttonDone") {
    screen_->onAdd();
    // Gives the add action sheet time to present before one of its actions is picked.
    advance(0.6);
    selectAction(kit::L("b_record"));
    auto* recorder = sheetOnTop<QBAudioRecorderVC>();
    ASSERT_NE(recorder, nullptr);
    press(*recorder, "buttonRecord");
    advance(seconds);
    press(*recorder, finish);
  }
  /// Types `name` into the prompt on top and selects `action`.
  void answerPrompt(const std::string& name, const std::string& action) {
    auto* alert = alertOnTop();
    ASSERT_NE(alert, nullptr);
    // The naming and rename prompts are expected to carry exactly one text field; anything else
    // stops here before `front()` is read.
    ASSERT_EQ(alert->textFields().size(), 1u);
    alert->textFields().front()->setText(name);
    selectAction(action);
  }
  /// The action sheet of the recording titled `title`, then `action`.
  void act(const std::string& title, const std::string& action) {
    // Finds the row by the title of the record at the same index, taps it to open that recording's
    // action sheet, then picks the action.
    for (int row = 0; row < rows(1); ++row) {
      if (screen_->records[static_cast<std::size_t>(row)].title() == title) {
        tapRow(table(), 1, row);
        selectAction(action);
        return;
      }
    }
    // A missing title is recorded as a failure without aborting, so later checks still report.
    ADD_FAILURE() << "no recording " << title;
  }

  // Null until `open`; it points at a controller owned by the window, not by the fixture.
  QBVoiceMessageTVC* screen_ = nullptr;
};

TEST_F(VoiceMessageTest, AnEmptyFolderShowsTheCheckedNoneRowAndNoneClearsTheSelection) {
  open();
  EXPECT_EQ(screen_->navigationItem().title, kit::L("t_voice_message"));
  EXPECT_EQ(rows(0), 1);
  EXPECT_EQ(rows(1), 0);
  // With an empty folder and no stored path, the only checkmark is on the none row.
  EXPECT_EQ(checked(), std::vector<std::string>{"none"});

  // A stored path (even one whose file is gone) moves the mark off the none row ...
  QBVoiceMessage::setCurrentPath((folder() / "Gone.m4a").string());
  // The cells are reloaded so they reread the stored path; the mark follows the stored value even
  // though no file exists for it.
  table().reloadData();
  EXPECT_TRUE(checked().empty());
  // ... and tapping the none row removes it.
  tapRow(table(), 0, 0);
  // Tapping none removes the key entirely rather than storing an empty path.
  EXPECT_FALSE(prefs().string(QBKeys::voiceMessagePath).has_value());
  EXPECT_EQ(checked(), std::vector<std::string>{"none"});
}

TEST_F(VoiceMessageTest, RecordingAndSavingGreetingMakesGreetingM4aOfTheRecordedLength) {
  open();
  recordTake(3.0);
  // The recording is in the folder under the recorder's name while the prompt asks.
  ASSERT_EQ(filesInFolder().size(), 1u);
  answerPrompt("Greeting", kit::L("b_save"));
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"Greeting.m4a"});
  EXPECT_EQ(titles(), std::vector<std::string>{"Greeting"});
  // Worked numbers: 3.0 s recorded plus the 0.65 s of taps gives 3.65 s, or 175200 samples at
  // 48000 per second; the tolerance is 1024 + 960 = 1984 samples.
  EXPECT_NEAR(static_cast<double>(recorder_test::decodedFrames(folder() / "Greeting.m4a")),
              3.65 * 48000, kAacFrame + 0.02 * 48000);
  // The recorder's own folder keeps nothing.
  EXPECT_TRUE(recorder_test::fileNames(QBAudioRecorderVC::recordingsFolder()).empty());
}

TEST_F(VoiceMessageTest, RecordingThenCancellingTheNameLeavesTheFolderAsItWas) {
  existing("Earlier");
  open();
  // Snapshot taken after the earlier file exists, so only the new take can make a difference.
  const auto before = filesInFolder();
  recordTake(1.0);
  // Cancelling the name deletes the take that is already in the folder, even with an empty name
  // typed.
  answerPrompt("", kit::L("b_cancel"));
  EXPECT_EQ(filesInFolder(), before);
  EXPECT_EQ(titles(), std::vector<std::string>{"Earlier"});
}

TEST_F(VoiceMessageTest, CancellingTheRecorderKeepsNothing) {
  open();
  // Finishing with the recorder's cancel button means no naming prompt follows.
  recordTake(1.0, "buttonCancel");
  EXPECT_EQ(sheetOnTop<QBAudioRecorderVC>(), nullptr);
  EXPECT_TRUE(filesInFolder().empty());
  EXPECT_TRUE(recorder_test::fileNames(QBAudioRecorderVC::recordingsFolder()).empty());
}

TEST_F(VoiceMessageTest, ATakenNameLeavesTheNewRecordingUnderTheRecordersName) {
  existing("Greeting");
  open();
  recordTake(1.0);
  answerPrompt("Greeting", kit::L("b_save"));
  const auto listed = titles();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], "Greeting");
  // `rfind` from position 0 is a prefix test: the new recording keeps a title starting with
  // "Recording " instead of replacing the existing Greeting.
  EXPECT_EQ(listed[1].rfind("Recording ", 0), 0u) << listed[1];
}

TEST_F(VoiceMessageTest, ANameThatCannotBeAFileNameKeepsThePromptOpen) {
  open();
  recordTake(1.0);
  // Empty, containing a slash, starting with a dot, the parent-folder name, and 300 characters
  // long.
  const std::vector<std::string> refused = {"", "a/b", ".hidden", "..", std::string(300, 'x')};
  for (const auto& name : refused) {
    answerPrompt(name, kit::L("b_save"));
    auto* again = alertOnTop();
    ASSERT_NE(again, nullptr) << "closed on \"" << name << "\"";
    EXPECT_EQ(again->message(), kit::L("msg_record_name_invalid"));
    // The prompt comes back with the rejected text still typed, so the user can correct it.
    EXPECT_EQ(again->textFields().front()->text(), name);
  }
  // Still the new recording: cancelling now deletes it.
  answerPrompt("x", kit::L("b_cancel"));
  EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(VoiceMessageTest, SelectMovesTheMarkAndRenamingTheSelectedRecordingKeepsIt) {
  existing("Mum");
  existing("Dad");
  open();
  act("Mum", kit::L("b_select"));
  EXPECT_EQ(checked(), std::vector<std::string>{"Mum"});
  act("Mum", kit::L("b_rename"));
  // The rename prompt starts with the title.
  ASSERT_NE(alertOnTop(), nullptr);
  // The rename prompt is prefilled with the current title.
  EXPECT_EQ(alertOnTop()->textFields().front()->text(), "Mum");
  answerPrompt("Mother", kit::L("b_save"));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Dad", "Mother"}));
  EXPECT_EQ(checked(), std::vector<std::string>{"Mother"});
  // The stored path follows the rename, which is why the mark moves to Mother.
  EXPECT_EQ(QBVoiceMessage::current().filePath, (folder() / "Mother.m4a").string());
}

TEST_F(VoiceMessageTest, DeletingTheSelectedRecordingClearsTheSelection) {
  existing("Mum");
  existing("Dad");
  open();
  act("Dad", kit::L("b_select"));
  act("Mum", kit::L("b_delete"));  // another one: the selection stays
  EXPECT_EQ(checked(), std::vector<std::string>{"Dad"});
  act("Dad", kit::L("b_delete"));
  EXPECT_TRUE(filesInFolder().empty());
  // Deleting the selected file puts the mark back on none and also removes the stored key.
  EXPECT_EQ(checked(), std::vector<std::string>{"none"});
  EXPECT_FALSE(prefs().string(QBKeys::voiceMessagePath).has_value());
}

TEST_F(VoiceMessageTest, PlayPlaysTheRecording) {
  const auto path = existing("Mum");
  open();
  act("Mum", kit::L("b_play"));
  // `sounds()` holds what the fixture saw played; the last entry's source must be the recording's
  // own path.
  ASSERT_FALSE(sounds().empty());
  EXPECT_EQ(sounds().back().source, path.string());
}

TEST_F(VoiceMessageTest, TheMicrophonePermissionComesFirst) {
  // Each case sets the stored permission and says whether the system prompt is answered, and with
  // which button; `nullptr` means no prompt is expected.
  const struct {
    AuthorizationStatus stored;
    const char* answer;  // the prompt's button, when it asks
    bool recorderShows;
    bool privacyPage;
  } cases[] = {
      {AuthorizationStatus::notDetermined, "b_allow", true, false},
      {AuthorizationStatus::notDetermined, "b_dont_allow", false, false},
      {AuthorizationStatus::denied, nullptr, false, true},
      {AuthorizationStatus::restricted, nullptr, false, true},
  };
  for (const auto& c : cases) {
    // Set on each pass, because an answer given in an earlier case can change the stored status.
    ASSERT_FALSE(Permissions::setStatus(Permission::microphone, c.stored));
    open();
    screen_->startRecording();
    // Lets the permission prompt present before its button is chosen.
    advance(0.6);
    if (c.answer) selectAction(kit::L(c.answer));
    // Labels failures with the status name and the answer, so the failing case can be told apart.
    const std::string label = Permissions::name(c.stored) + (c.answer ? c.answer : "");
    EXPECT_EQ(sheetOnTop<QBAudioRecorderVC>() != nullptr, c.recorderShows) << label;
    // The privacy page counts only when it is the top controller of a navigation stack that is
    // itself on top.
    auto* stack = dynamic_cast<kit::NavigationController*>(kit::topMostViewController());
    const bool privacy = stack && dynamic_cast<kit::PrivacySettingsVC*>(stack->topViewController());
    EXPECT_EQ(privacy, c.privacyPage) << label;
    // Drops the navigation stack and clears the root so the next case opens the screen in an empty
    // window.
    navigation_.reset();
    kit::setRootViewController(*window_, nullptr);
    advance(0.6);
  }
}

TEST_F(VoiceMessageTest, AMissingOrBusyMicrophoneSaysSoInTheRecorder) {
  for (auto condition : {TestMicrophone::Condition::missing, TestMicrophone::Condition::busy}) {
    useMicrophone(condition);
    open();
    screen_->startRecording();
    advance(0.6);
    auto* recorder = sheetOnTop<QBAudioRecorderVC>();
    ASSERT_NE(recorder, nullptr);
    press(*recorder, "buttonRecord");
    // With a missing or busy microphone, pressing record does not start recording, shows a
    // non-empty message and produces no take.
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->message().empty());
    EXPECT_FALSE(recorder->take().has_value());
    press(*recorder, "buttonCancel");
    // Cancelling the recorder after the failed start leaves nothing in the folder.
    EXPECT_TRUE(filesInFolder().empty());
  }
}

TEST_F(VoiceMessageTest, EditWritesTheSelectionOverTheRecordingAndCancelKeepsIt) {
  const auto path = existing("Mum", 3.0);
  open();
  act("Mum", kit::L("b_edit"));
  auto* cropper = sheetOnTop<QBAudioCropperVC>();
  ASSERT_NE(cropper, nullptr);
  // The waveform loads in the background, so its duration stays zero until loading finishes;
  // waitUntil polls for that.
  ASSERT_TRUE(recorder_test::waitUntil([&] { return cropper->waveform().duration() > 0; }));
  EXPECT_NEAR(cropper->waveform().duration(), 3.0, 0.05);
  const auto size = fs::file_size(path);
  // Selects 1.0 s to 2.5 s, which is 1.5 s of audio.
  cropper->waveform().setSelection(1.0, 2.5);
  press(*cropper, "buttonCancel");
  // Cancel must leave the file byte for byte the same size.
  EXPECT_EQ(fs::file_size(path), size);

  act("Mum", kit::L("b_edit"));
  cropper = sheetOnTop<QBAudioCropperVC>();
  ASSERT_NE(cropper, nullptr);
  ASSERT_TRUE(recorder_test::waitUntil([&] { return cropper->waveform().duration() > 0; }));
  cropper->waveform().setSelection(1.0, 2.5);
  press(*cropper, "buttonDone");
  // The file is measured only once the cropper has left the top.
  ASSERT_TRUE(recorder_test::waitUntil([] { return sheetOnTop<QBAudioCropperVC>() == nullptr; }));
  // 1.5 s × 48000 = 72000 samples, within one 1024-sample frame.
  EXPECT_NEAR(static_cast<double>(recorder_test::decodedFrames(path)), 1.5 * 48000, kAacFrame);
  // The crop overwrites Mum.m4a in place and leaves no other file behind.
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"Mum.m4a"});
}

}  // namespace
