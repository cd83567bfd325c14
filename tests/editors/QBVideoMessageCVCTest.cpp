/*
 * Exercises the video message screen: a grid of two built-in videos followed by the files in the
 * video messages folder, one of which is the current message kept in the preferences.
 * VideoMessageTest opens the screen and reads cards through card(), which lays out first and
 * reports an item that is not visible. It also drives the add flow in order: photo library
 * permission, the system picker, a name prompt, then a copy or move into the folder under a
 * progress overlay. pick() and saveAs() follow that order, and waitForExport() polls until the
 * overlay is gone. Further cases cover first-frame thumbnails made on a worker and cached by URL,
 * marks that follow the current video without a reload, and deletion behind a confirmation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editors/QBCellVideoMessage.h"
#include "editors/QBVideoMessageCVC.h"
#include "kit/foundation/Paths.h"
#include "kit/services/Permissions.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/systemui/PhotoGridVC.h"
#include "kit/systemui/PrivacySettingsVC.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBVideoMessage.h"
#include "storyboard/QBVideoMessageCVCScene.h"
#include "tests/editors/EditorFixture.h"

namespace {

namespace fs = std::filesystem;
using kit::AuthorizationStatus;
using kit::Permission;
using kit::Permissions;

class VideoMessageTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    QBVideoMessageCVCScene::registerIn(board());
  }

  QBVideoMessageCVC& open() {
    screen_ = &show<QBVideoMessageCVC>(QBVideoMessageCVCScene::kIdentifier);
    return *screen_;
  }
  kit::CollectionView& grid() { return *screen_->collectionView.lock(); }
  QBCellVideoMessage& card(int item) {
    window_->layoutIfNeeded();
    auto* cell = dynamic_cast<QBCellVideoMessage*>(grid().cellForItem({0, item}));
    EXPECT_NE(cell, nullptr) << "card " << item << " is not visible";
    return *cell;
  }
  /// Lets the grid's loader finish the first frames it was asked for, and hands them over.
  void framesArrive() {
    // Blocks until the loader's worker has nothing left to do, then advances by zero so the
    // finished frames reach the cards.
    screen_->thumbnails().waitUntilIdle();
    advance(0);
  }
  bool marked(int item) {
    // A card counts as marked when its indicator shows ic_checkmark_alt.
    return card(item).imageViewIndicator.lock()->resourceName() == "ic_checkmark_alt";
  }
  /// The marks of the first `count` cards.
  std::vector<bool> marks(int count) {
    std::vector<bool> shown;
    for (int item = 0; item < count; ++item) shown.push_back(marked(item));
    return shown;
  }

  // The folder the screen lists and saves into.
  static fs::path folder() { return ICFileManager::shared().videoMessagesDirectory(); }
  // QUIBO_TEST_DATA gives the test data folder, which holds the playable clip.mp4.
  static fs::path clip() { return fs::path(QUIBO_TEST_DATA) / "clip.mp4"; }
  static std::set<std::string> filesIn(const fs::path& directory) {
    std::set<std::string> names;
    // Collects file names only, so results compare as sets whatever the listing order.
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  /// A video file at `path`: the test clip, or bytes that are no video.
  static fs::path videoFile(const fs::path& path, bool playable) {
    // Parent folders are made first, so nested names such as holiday/party clip.mp4 work.
    fs::create_directories(path.parent_path());
    if (playable) {
      // overwrite_existing lets the same name be written again, as the loop over refused names
      // does with clip.mp4 and movie-1.mp4.
      fs::copy_file(clip(), path, fs::copy_options::overwrite_existing);
    } else {
      std::ofstream(path) << "not a video";
    }
    return path;
  }
  /// A video the app recorded itself, as the camera leaves it.
  static fs::path cameraRecording(const std::string& name, bool playable = true) {
    // Files under the data directory's captures folder stand for camera recordings, which the
    // screen moves in rather than copies.
    return videoFile(kit::paths::dataDirectory() / "captures" / name, playable);
  }
  /// A video in the user's Videos folder, which the library shows.
  static fs::path libraryVideo(const std::string& name, bool playable = true) {
    // The Videos folder is what the library grid lists; files there are copied and left in place.
    return videoFile(kit::paths::videosDirectory() / name, playable);
  }

  /// Add, the library, and `file` picked in the system picker: the name prompt opens.
  void pick(const fs::path& file) {
    // Authorizes the photo library first, so Add goes straight to the sheet without a permission
    // prompt.
    ASSERT_FALSE(Permissions::setStatus(Permission::photoLibrary, AuthorizationStatus::authorized));
    screen_->onButtonAdd();
    advance(0.6);
    selectAction("Choose from Photos");
    auto* picker = dynamic_cast<kit::ImagePickerController*>(kit::topMostViewController());
    ASSERT_NE(picker, nullptr);
    // Completes the picker as though the user chose `file` as a movie.
    picker->finishPicking({kit::PickedMediaType::movie, {}, {}, file});
    // A second of clock lets the picker close and the name prompt come up.
    advance(1);
  }
  kit::TextField& nameField() { return *alertOnTop()->textFields().front(); }
  // Save is the prompt's last action, after Cancel.
  bool saveEnabled() { return alertOnTop()->actions().back()->isEnabled(); }
  /// Types into the focused field as a keyboard does.
  void type(const std::string& text) { window_->dispatchText(text); }
  /// Types `name` and taps Save; waits for an export, if one starts, to finish.
  void saveAs(const std::string& name) {
    ASSERT_NE(alertOnTop(), nullptr);
    type(name);
    selectAction("Save");
    // A save can also fail before any export starts; waitForExport then only advances the clock.
    waitForExport();
  }
  /// Lets an export that runs (on its worker, in real time) finish.
  void waitForExport() {
    // Runs at most 100 rounds, each waiting up to a second of real time for work queued on the
    // main loop and then moving the clock, so a stuck export ends the loop instead of hanging.
    for (int i = 0; i < 100 && screen_->progressOverlay(); ++i) {
      kit::RunLoop::main().waitForQueued(1.0);
      advance(0.1);
    }
    // A final step lets the grid or alert update that follows the export settle.
    advance(0.6);
  }
  std::vector<std::string> titles() {
    std::vector<std::string> shown;
    for (int item = 0; item < grid().numberOfItems(0); ++item) {
      // Every item is read through card(), so all of them must be visible.
      shown.push_back(card(item).labelTitle.lock()->text());
    }
    return shown;
  }

  QBVideoMessageCVC* screen_ = nullptr;
};

TEST_F(VideoMessageTest, AFreshInstallShowsTheTwoBuiltInVideosWithTheFirstMarked) {
  open();
  EXPECT_EQ(screen_->navigationItem().title, "Video Message");
  ASSERT_TRUE(screen_->navigationItem().rightItem);
  EXPECT_EQ(screen_->navigationItem().rightItem->label(), "Add");
  // A fresh install lists only the two built-ins, and Default 1 is current.
  ASSERT_EQ(grid().numberOfItems(0), 2);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Default 1", "Default 2"}));
  EXPECT_EQ(marks(2), (std::vector<bool>{true, false}));
  // The current card's shadow is the mark green; the other card's is dark grey.
  EXPECT_EQ(card(0).containerView.lock()->layer().shadowColor(), kit::Color::rgb(34, 201, 114));
  EXPECT_EQ(card(1).containerView.lock()->layer().shadowColor(), kit::Color::darkGray());
  framesArrive();
  for (int item = 0; item < 2; ++item) {
    // Built-in videos have no trash button.
    EXPECT_TRUE(card(item).buttonTrash.lock()->isHidden()) << item;
    EXPECT_TRUE(card(item).imageView.lock()->image()) << "the first frame of built-in " << item;
  }
  // Two to a row on the 390-point screen: 192 wide, half as tall again.
  EXPECT_EQ(grid().frameForItem({0, 0}).size, (kit::Size{192, 288}));
  EXPECT_EQ(grid().frameForItem({0, 1}).minY(), grid().frameForItem({0, 0}).minY());
  // The first item starts at x 3, which leaves room for a second 192-point item after a 3-point
  // gap: 3 + 192 + 3 + 192 = 390.
  EXPECT_EQ(grid().frameForItem({0, 0}).minX(), 3);
}

TEST_F(VideoMessageTest, ATapSelectsTheVideoAndEveryCardMovesItsMarkWithoutAReload) {
  fs::copy_file(clip(), folder() / "Beach.mp4");
  open();
  ASSERT_EQ(titles(), (std::vector<std::string>{"Default 1", "Default 2", "Beach"}));
  EXPECT_FALSE(card(2).buttonTrash.lock()->isHidden());
  // The card pointers are kept so they can be compared after the taps.
  std::vector<QBCellVideoMessage*> cards = {&card(0), &card(1), &card(2)};

  // Selecting an added file stores its file name, not the full path, with isDefault false.
  tap(*card(2).containerView.lock());
  EXPECT_EQ(marks(3), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(prefs().string(QBKeys::videoMessagePath), "Beach.mp4");
  EXPECT_FALSE(prefs().boolean(QBKeys::videoMessageIsDefault));

  // Selecting a built-in stores isDefault and its index, and clears the stored path.
  tap(*card(1).containerView.lock());
  EXPECT_EQ(marks(3), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(prefs().boolean(QBKeys::videoMessageIsDefault));
  EXPECT_EQ(prefs().integer(QBKeys::videoMessageDefaultIndex), 1);
  EXPECT_FALSE(prefs().string(QBKeys::videoMessagePath));

  // A change made anywhere else reaches the cards the same way.
  QBVideoMessage::setCurrent(QBVideoRecord::builtIn(0));
  EXPECT_EQ(marks(3), (std::vector<bool>{true, false, false}));
  // The cards are the ones the grid first made: nothing was reloaded.
  EXPECT_EQ(cards, (std::vector<QBCellVideoMessage*>{&card(0), &card(1), &card(2)}));
  EXPECT_EQ(navigation_->topViewController(), screen_);
}

TEST_F(VideoMessageTest, AddAsksForThePhotoLibraryThenOffersVideosOnly) {
  struct Case {
    AuthorizationStatus before;
    const char* answer;
    bool sheet;
    bool privacyPage;
  };
  // Five starting states. Not determined with Allow reaches the sheet in the same tap, and with
  // Don't Allow reaches nothing. Denied and restricted open the privacy settings page, and
  // authorized goes straight to the sheet.
  const std::vector<Case> cases = {
      {AuthorizationStatus::notDetermined, "Allow", true, false},  // without a second tap
      {AuthorizationStatus::notDetermined, "Don’t Allow", false, false},
      {AuthorizationStatus::denied, nullptr, false, true},
      {AuthorizationStatus::restricted, nullptr, false, true},
      {AuthorizationStatus::authorized, nullptr, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Permissions::name(c.before) + (c.answer ? std::string(" ") + c.answer : ""));
    open();
    ASSERT_FALSE(Permissions::setStatus(Permission::photoLibrary, c.before));
    screen_->onButtonAdd();
    advance(0.6);
    if (c.answer) selectAction(c.answer);
    advance(0.6);
    auto* top = kit::topMostViewController();
    auto* stack = dynamic_cast<kit::NavigationController*>(top);
    // The privacy page counts when the top-most controller is a navigation stack whose top is a
    // PrivacySettingsVC.
    const bool privacy = stack && stack->topViewController() &&
                         dynamic_cast<kit::PrivacySettingsVC*>(stack->topViewController());
    EXPECT_EQ(privacy, c.privacyPage);
    EXPECT_EQ(alertOnTop() != nullptr, c.sheet);
    if (!c.sheet) continue;
    // No camera here: the library and cancel.
    EXPECT_EQ(actionTitles(), (std::vector<std::string>{"Choose from Photos", "Cancel"}));
    selectAction("Choose from Photos");
    auto* picker = dynamic_cast<kit::ImagePickerController*>(kit::topMostViewController());
    ASSERT_NE(picker, nullptr);
    // The picker is limited to movies and allows editing.
    EXPECT_EQ(picker->mediaTypes, std::vector<kit::PickedMediaType>{kit::PickedMediaType::movie});
    EXPECT_TRUE(picker->allowsEditing);
  }
}

TEST_F(VideoMessageTest, AVideoFromTheLibraryIsCopiedUnderItsNameAndStaysInTheLibrary) {
  // A nested path containing a space; the library shows it as its single asset.
  const auto original = libraryVideo("holiday/party clip.mp4");
  ASSERT_FALSE(Permissions::setStatus(Permission::photoLibrary, AuthorizationStatus::authorized));
  open();
  screen_->onButtonAdd();
  advance(0.6);
  selectAction("Choose from Photos");
  auto* picker = dynamic_cast<kit::ImagePickerController*>(kit::topMostViewController());
  ASSERT_NE(picker, nullptr);
  auto& library = dynamic_cast<kit::PhotoGridVC&>(*picker->topViewController());
  ASSERT_EQ(library.assets().size(), 1u);
  // Thumbnails are waited for and the window laid out, so the first square exists to tap.
  library.thumbnails().waitUntilIdle();
  advance(0.1);
  window_->layoutIfNeeded();
  auto* square = library.collectionView().cellForItem({0, 0});
  ASSERT_NE(square, nullptr);
  // Tapping the square picks the video and opens the name prompt.
  tap(*square);

  auto* prompt = alertOnTop();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->title(), "Video Message");
  EXPECT_EQ(actionTitles(), (std::vector<std::string>{"Cancel", "Save"}));
  EXPECT_EQ(nameField().placeholder(), "Name");
  EXPECT_EQ(nameField().autocapitalizationType(), kit::AutocapitalizationType::words);
  EXPECT_EQ(nameField().returnKeyType(), kit::ReturnKeyType::done);
  // Save starts disabled while the field is empty.
  EXPECT_FALSE(saveEnabled()) << "nothing typed yet";
  // urlToSave holds the picked file until the save finishes or is cancelled.
  EXPECT_EQ(screen_->urlToSave, original);

  type("Party");
  selectAction("Save");
  // The overlay is shown in this window while the copy runs.
  ASSERT_NE(screen_->progressOverlay(), nullptr) << "the copy runs under the overlay";
  EXPECT_EQ(screen_->progressOverlay()->window(), window_.get());
  waitForExport();
  EXPECT_EQ(screen_->progressOverlay(), nullptr);
  // The file is saved under the typed name plus the source's extension.
  EXPECT_EQ(filesIn(folder()), (std::set<std::string>{"Party.mp4"}));
  EXPECT_TRUE(fs::exists(original)) << "the user's own video stays where it was";
  EXPECT_FALSE(screen_->urlToSave);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Default 1", "Default 2", "Party"}));
  framesArrive();
  EXPECT_TRUE(card(2).imageView.lock()->image());
  // The card shows a real first frame rather than the placeholder resource.
  EXPECT_NE(card(2).imageView.lock()->resourceName(), "ic_video_message");
}

TEST_F(VideoMessageTest, ACameraRecordingIsMovedInAndKeepsItsExtension) {
  const auto recording = cameraRecording("movie-1.MOV");
  open();
  pick(recording);
  saveAs("Party");
  // A camera recording is moved: it leaves captures, and its .MOV extension keeps its case.
  EXPECT_EQ(filesIn(folder()), (std::set<std::string>{"Party.MOV"}));
  EXPECT_FALSE(fs::exists(recording));
  EXPECT_EQ(titles().back(), "Party");
}

TEST_F(VideoMessageTest, CancellingThePromptLeavesTheFolderAsItWas) {
  const auto recording = cameraRecording("movie-1.mp4");
  open();
  pick(recording);
  type("Party");
  selectAction("Cancel");
  // Cancel leaves the folder empty, urlToSave cleared and the grid at two items.
  EXPECT_TRUE(filesIn(folder()).empty());
  EXPECT_FALSE(screen_->urlToSave);
  EXPECT_EQ(alertOnTop(), nullptr);
  EXPECT_EQ(grid().numberOfItems(0), 2);
}

TEST_F(VideoMessageTest, SaveNeedsMoreThanBlanks) {
  struct Case {
    const char* typed;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {"   ", false}, {"\u00a0\u3000", false}, {" a", true}, {"  Tom  ", true}, {"", false}};
  open();
  pick(cameraRecording("movie-1.mp4"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The field is cleared before typing, so each case starts empty.
    nameField().setText("");
    type(c.typed);
    EXPECT_EQ(saveEnabled(), c.enabled);
  }
  // Return closes the keyboard and leaves the prompt open.
  nameField().setText("");
  type("Tom");
  ASSERT_TRUE(nameField().isFirstResponder());
  // Return resigns the field without saving: the prompt stays open and the folder stays empty.
  window_->dispatchKey("return");
  advance(0.6);
  EXPECT_FALSE(nameField().isFirstResponder());
  EXPECT_NE(alertOnTop(), nullptr);
  EXPECT_TRUE(filesIn(folder()).empty());
}

TEST_F(VideoMessageTest, ATakenNameShowsTheErrorAndTheReopenedPromptCanNameTheMovedFile) {
  open();
  pick(cameraRecording("movie-1.mov"));
  // Two recordings saved as Party, so the second collides with the first.
  saveAs("Party");
  pick(cameraRecording("movie-2.mov"));
  saveAs("Party");

  auto* error = alertOnTop();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->title(), "Error");
  EXPECT_NE(error->message().find("already exists"), std::string::npos) << error->message();
  EXPECT_EQ(actionTitles(), (std::vector<std::string>{"Cancel"}));
  // When the clash is found, the second recording has already been moved in under its own name,
  // movie-2.mov.
  EXPECT_EQ(filesIn(folder()), (std::set<std::string>{"Party.mov", "movie-2.mov"}));

  // Cancel on the error reopens the name prompt, and the new name then renames the file that was
  // moved in.
  selectAction("Cancel");
  ASSERT_NE(alertOnTop(), nullptr);
  EXPECT_EQ(alertOnTop()->title(), "Video Message") << "the name prompt again";
  saveAs("Party 2");
  EXPECT_EQ(filesIn(folder()), (std::set<std::string>{"Party.mov", "Party 2.mov"}));
  // urlToSave is cleared after the successful save.
  EXPECT_FALSE(screen_->urlToSave);
}

TEST_F(VideoMessageTest, NamesThatCannotBeFileNamesGetTheErrorAndNoFileLeavesTheFolder) {
  struct Case {
    const char* what;
    bool fromLibrary;
    std::string name;
  };
  // Names that climb out with .., contain a separator or start with a dot are refused, both for
  // copies and for moves.
  const std::vector<Case> cases = {
      {"a folder climbed out of (copy)", true, "../Escaped"},
      {"a separator (copy)", true, "a/b"},
      {"a hidden name (copy)", true, ".hidden"},
      {"a folder climbed out of (move)", false, "../Escaped"},
      {"a hidden name (move)", false, ".hidden"},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // libraryVideo and cameraRecording overwrite, so each case starts from a fresh clip.mp4 or
    // movie-1.mp4.
    pick(c.fromLibrary ? libraryVideo("clip.mp4") : cameraRecording("movie-1.mp4"));
    saveAs(c.name);
    ASSERT_NE(alertOnTop(), nullptr);
    EXPECT_EQ(alertOnTop()->title(), "Error");
    // The first Cancel closes the error; the second closes the prompt that reopens.
    selectAction("Cancel");
    selectAction("Cancel");  // and the reopened prompt
    EXPECT_EQ(alertOnTop(), nullptr);
    // Escaped.mp4 beside the folder is where ../Escaped would land with .mp4 appended.
    EXPECT_FALSE(fs::exists(folder().parent_path() / "Escaped.mp4"));
    for (const auto& name : filesIn(folder())) {
      // A refused move can leave movie-1.mp4 in the folder, as in the taken-name case, but no
      // other name may appear.
      EXPECT_TRUE(name == "movie-1.mp4") << name << " appeared";
    }
  }
}

TEST_F(VideoMessageTest, ACopyUnderATakenNameReplacesNothing) {
  fs::copy_file(clip(), folder() / "Party.mp4");
  // The size is recorded to show that the existing file is left untouched.
  const auto before = fs::file_size(folder() / "Party.mp4");
  open();
  pick(libraryVideo("other.mp4"));
  saveAs("Party");
  ASSERT_NE(alertOnTop(), nullptr);
  EXPECT_EQ(alertOnTop()->title(), "Error");
  EXPECT_EQ(filesIn(folder()), (std::set<std::string>{"Party.mp4"}));
  EXPECT_EQ(fs::file_size(folder() / "Party.mp4"), before);
  // No overlay remains after the refusal.
  EXPECT_EQ(screen_->progressOverlay(), nullptr);
}

TEST_F(VideoMessageTest, AFailedCopyDismissesTheOverlayAndShowsTheError) {
  open();
  pick(libraryVideo("broken.mp4", false));
  ASSERT_NE(alertOnTop(), nullptr) << "the prompt opens for a file that is not a video";
  saveAs("Broken");
  // A failed copy removes the overlay and shows an error with a non-empty message.
  EXPECT_EQ(screen_->progressOverlay(), nullptr);
  ASSERT_NE(alertOnTop(), nullptr);
  EXPECT_EQ(alertOnTop()->title(), "Error");
  EXPECT_FALSE(alertOnTop()->message().empty());
  EXPECT_TRUE(filesIn(folder()).empty()) << "no part of a movie is left";
  EXPECT_EQ(grid().numberOfItems(0), 2);
}

TEST_F(VideoMessageTest, ARecordingThatDoesNotDecodeGetsACardWithAPlaceholder) {
  open();
  // A recording that is not a video is still moved in and listed, and its card falls back to
  // ic_video_message.
  pick(cameraRecording("movie-1.mp4", false));
  saveAs("Glitch");
  ASSERT_EQ(titles().back(), "Glitch");
  framesArrive();
  EXPECT_EQ(card(2).imageView.lock()->resourceName(), "ic_video_message");
}

TEST_F(VideoMessageTest, CardsShowAGreyAreaUntilTheirFirstFrameIsMadeAtTheCardsSize) {
  fs::copy_file(clip(), folder() / "A.mp4");
  open();
  // A video no card asked for yet: its frame can only come through the main queue.
  fs::copy_file(clip(), folder() / "C.mp4");
  auto& shown = card(2);
  shown.record = QBVideoRecord::imported((folder() / "C.mp4").string());
  shown.configure();
  auto& image = *shown.imageView.lock();
  EXPECT_FALSE(image.image()) << "made on a worker, not while the card is configured";
  // Until the frame arrives, the image view shows the placeholder colour.
  EXPECT_EQ(image.backgroundColor(), QBCellVideoMessage::placeholderColor());
  framesArrive();
  ASSERT_TRUE(image.image());
  // The frame is made at the item's size in pixels, points times the screen scale rounded up; for
  // example, 192 points at scale 3 gives 576 pixels.
  const auto size = QBVideoMessageCVC::itemSize(kit::Screen::main().bounds().width());
  const double scale = kit::Screen::main().scale();
  EXPECT_EQ(image.image()->widthPx(), static_cast<int>(std::ceil(size.width * scale)));
  EXPECT_EQ(image.image()->heightPx(), static_cast<int>(std::ceil(size.height * scale)));
}

TEST_F(VideoMessageTest, AReusedCardNeverShowsTheFrameOfTheVideoItShowedBefore) {
  // Two videos whose first frames differ: the test clip and the second built-in video.
  fs::copy_file(clip(), folder() / "A.mp4");
  // The second built-in's file is copied as B.mp4, so its first frame differs from A's.
  fs::copy_file(QBVideoRecord::builtIn(1).url(), folder() / "B.mp4");
  open();
  auto& reused = card(2);
  const auto first = *reused.record;
  // The card is given another video before the first one's frame arrives, as a scroll
  // that recycles it does.
  const auto other = first.url().filename() == "A.mp4" ? folder() / "B.mp4" : folder() / "A.mp4";
  reused.record = QBVideoRecord::imported(other.string());
  reused.configure();
  framesArrive();
  std::optional<kit::Image> firstFrame, otherFrame;
  // Both frames end up in the loader's cache, so the earlier request also completed but was not
  // shown on the reused card.
  ASSERT_TRUE(screen_->thumbnails().cached(first.url(), firstFrame));
  ASSERT_TRUE(screen_->thumbnails().cached(other, otherFrame));
  ASSERT_TRUE(firstFrame && otherFrame);
  const auto shown = reused.imageView.lock()->image();
  ASSERT_TRUE(shown);
  // Compared by surface, the card must show the new video's frame and not the old one.
  EXPECT_EQ(shown->surface(), otherFrame->surface());
  EXPECT_NE(shown->surface(), firstFrame->surface());

  // Given back its first video, which is kept by now: shown at once.
  reused.record = first;
  // A cached frame is set during configure, without waiting for the worker.
  reused.configure();
  ASSERT_TRUE(reused.imageView.lock()->image());
  EXPECT_EQ(reused.imageView.lock()->image()->surface(), firstFrame->surface());
}

TEST_F(VideoMessageTest, DeletingAddedVideosAsksFirstAndMovesTheMarkOnlyForTheCurrentOne) {
  fs::copy_file(clip(), folder() / "A.mp4");
  fs::copy_file(clip(), folder() / "B.mp4");
  // B is current before the screen opens.
  QBVideoMessage::setCurrent(QBVideoRecord::imported((folder() / "B.mp4").string()));
  open();
  const auto titlesBefore = titles();
  // The folder's own order decides where A stands.
  const int itemA = titlesBefore[2] == "A" ? 2 : 3;

  // Cancel deletes nothing.
  tap(*card(itemA).buttonTrash.lock());
  auto* sheet = alertOnTop();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->preferredStyle(), kit::AlertControllerStyle::actionSheet);
  EXPECT_EQ(sheet->title(), "Delete");
  EXPECT_EQ(sheet->message(), "A");
  EXPECT_EQ(actionTitles(), (std::vector<std::string>{"Yes, Delete", "Cancel"}));
  // The first action, Yes, Delete, is destructive.
  EXPECT_EQ(sheet->actions()[0]->style(), kit::AlertActionStyle::destructive);
  selectAction("Cancel");
  EXPECT_EQ(filesIn(folder()).size(), 2u);

  // A video that is not current: the selection stays.
  tap(*card(itemA).buttonTrash.lock());
  selectAction("Yes, Delete");
  EXPECT_EQ(filesIn(folder()), (std::set<std::string>{"B.mp4"}));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Default 1", "Default 2", "B"}));
  // Deleting a video that is not current keeps B selected and marked.
  EXPECT_EQ(prefs().string(QBKeys::videoMessagePath), "B.mp4");
  EXPECT_EQ(marks(3), (std::vector<bool>{false, false, true}));

  // The current one: the first built-in video takes over.
  tap(*card(2).buttonTrash.lock());
  selectAction("Yes, Delete");
  EXPECT_TRUE(filesIn(folder()).empty());
  // Deleting the current video makes built-in 0 current.
  EXPECT_TRUE(prefs().boolean(QBKeys::videoMessageIsDefault));
  EXPECT_EQ(prefs().integer(QBKeys::videoMessageDefaultIndex), 0);
  EXPECT_EQ(marks(2), (std::vector<bool>{true, false}));
}

TEST_F(VideoMessageTest, ADeleteThatFailsShowsTheErrorAndChangesNothing) {
  fs::copy_file(clip(), folder() / "Gone.mp4");
  QBVideoMessage::setCurrent(QBVideoRecord::imported((folder() / "Gone.mp4").string()));
  open();
  tap(*card(2).buttonTrash.lock());
  // The file goes behind the screen's back before the confirmation.
  fs::remove(folder() / "Gone.mp4");
  // Removing a file that is already gone fails, an error is shown, and its Cancel closes it
  // without reopening anything.
  selectAction("Yes, Delete");
  ASSERT_NE(alertOnTop(), nullptr);
  EXPECT_EQ(alertOnTop()->title(), "Error");
  selectAction("Cancel");
  EXPECT_EQ(alertOnTop(), nullptr) << "no video waits for a name";
  // The preference still names Gone.mp4 and the grid keeps three items, since the failed delete
  // changed nothing.
  EXPECT_EQ(prefs().string(QBKeys::videoMessagePath), "Gone.mp4");
  EXPECT_EQ(grid().numberOfItems(0), 3);
}

}  // namespace
