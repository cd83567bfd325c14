// The picker's "Browse files" source against a stand-in file chooser portal on a private
// session bus.
#include <gtest/gtest.h>

#include "editors/AAImagePicker.h"
#include "kit/foundation/Console.h"
#include "kit/systemui/SquareCropVC.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/StandInPortal.h"

namespace {

// Every test runs against a private session bus with StandInPortal answering the file chooser. The
// app's desktop connection is pointed at that bus, and TearDown resets it.
class ImagePickerBrowseTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    show<kit::ViewController>("QBImportTVC");  // any screen to present over
    // When no private bus can be started, the test is skipped rather than failed.
    if (auto missing = bus_.start()) GTEST_SKIP() << "no private session bus: " << *missing;
    client_ = kit::SessionBus::connect(bus_.address());
    ASSERT_NE(client_, nullptr);
    // The lambda holds its own copy of the shared_ptr, so the connection lives as long as the
    // desktop hook keeps it. TearDown clears the hook before the base fixture tears down.
    kit::SessionBus::setDesktop([client = client_] { return client; });
    // The portal joins the same bus and is given the client's unique name.
    portal_ = std::make_unique<test_support::StandInPortal>(bus_.address(), client_->uniqueName());
    ASSERT_TRUE(portal_->service().isConnected());
  }
  void TearDown() override {
    kit::SessionBus::setDesktop({});
    EditorTest::TearDown();
  }

  /// Opens the sheet, browses, and answers the chooser with `file` (nothing: cancelled).
  void browse(const std::optional<std::filesystem::path>& file, AAImagePickerOptions options = {}) {
    // Calls are counted before presenting, so the wait below can tell this browse's request apart
    // from earlier ones in the same test.
    const auto asked = portal_->service().calls().size();
    picker_->present(options);
    advance(0.5);
    selectAction(kit::L("b_browse_files"));
    ASSERT_TRUE(portal_->service().waitForCalls(asked + 1));
    // The request's handle may come back during the sheet's animation or with the answer.
    std::vector<std::string> uris;
    if (file) {
      gchar* uri = g_filename_to_uri(file->c_str(), nullptr, nullptr);
      uris.push_back(uri);
      g_free(uri);
    }
    // Code 0 with the file's URI answers a pick. Code 1 with no URIs answers a cancel.
    portal_->respond(file ? 0 : 1, uris);
    deliver();
    advance(0.6);
  }

  /// Runs what the bus hands over, until it has been quiet for a moment.
  static void deliver() {
    // The first reply must be queued within the 5 given to waitForQueued. Due work then keeps
    // running for as long as more arrives within 0.2, because one answer can queue further work.
    ASSERT_TRUE(kit::RunLoop::main().waitForQueued(5)) << "the portal never answered";
    do {
      kit::RunLoop::main().runDue();
    } while (kit::RunLoop::main().waitForQueued(0.2));
  }

  kit::ImagePickerController* shownPicker() {
    // This returns null when the top controller is not an image picker, and the tests read that as
    // the picker having closed.
    return dynamic_cast<kit::ImagePickerController*>(kit::topMostViewController());
  }

  test_support::PrivateBus bus_;
  std::shared_ptr<kit::SessionBus> client_;
  std::unique_ptr<test_support::StandInPortal> portal_;
  // The member initializer makes a fresh picker for each test, before SetUp runs.
  std::shared_ptr<AAImagePicker> picker_ = AAImagePicker::make();
};

TEST_F(ImagePickerBrowseTest, TheSheetOffersBrowsingAfterTheLibraryWhereThereIsAChooser) {
  AAImagePickerOptions options;
  options.allowsTake = false;
  picker_->present(options);
  advance(0.5);
  // With taking turned off, browsing sits between the library and Cancel.
  EXPECT_EQ(actionTitles(),
            (std::vector<std::string>{"Choose From Library", kit::L("b_browse_files"), "Cancel"}));
  selectAction("Cancel");
  picker_->options.allowsSelectFromLibrary = false;
  // Turning off the library removes browsing as well, which leaves no source at all.
  EXPECT_TRUE(picker_->sources().empty()) << "browsing is a way into the library";
}

TEST_F(ImagePickerBrowseTest, ABrowsedPictureGoesThroughTheCropStepLikeALibraryPick) {
  std::optional<kit::Image> delivered;
  picker_->didGetPhoto = [&](const kit::Image& photo, const std::filesystem::path&) {
    delivered = photo;
  };
  AAImagePickerOptions options;
  options.allowsEditing = true;
  browse(picture("browsed.png", 600, 300), options);
  EXPECT_NE(portal_->service().calls()[0].arguments.find("'image/*'"), std::string::npos);
  ASSERT_NE(shownPicker(), nullptr) << "the crop step shows";
  // The browsed picture opens in the crop step inside the image picker, and choose accepts the
  // crop.
  auto* crop = dynamic_cast<kit::SquareCropVC*>(shownPicker()->topViewController());
  ASSERT_NE(crop, nullptr);
  crop->choose();
  advance(1);
  ASSERT_TRUE(delivered);
  // The 600x300 picture comes out square after the crop.
  EXPECT_EQ(delivered->size().width, delivered->size().height) << "the square crop";
  EXPECT_EQ(shownPicker(), nullptr);
}

TEST_F(ImagePickerBrowseTest, CancellingTheCropOfABrowsedPictureCancelsThePicker) {
  int denied = 0;
  picker_->didDeny = [&] { ++denied; };
  AAImagePickerOptions options;
  options.allowsEditing = true;
  browse(picture("browsed.png", 600, 300), options);
  ASSERT_NE(shownPicker(), nullptr);
  auto* cancel = shownPicker()->topViewController()->view().findByName("buttonCancel");
  ASSERT_NE(cancel, nullptr);
  tap(*cancel);
  advance(1);
  // Cancelling the crop ends the whole picker with a single didDeny.
  EXPECT_EQ(denied, 1) << "no grid under the crop to go back to";
  EXPECT_EQ(shownPicker(), nullptr);
}

TEST_F(ImagePickerBrowseTest, ABrowsedVideoOrPictureWithoutCropComesBackAtOnce) {
  std::filesystem::path video;
  std::optional<kit::Image> photo;
  picker_->didGetVideo = [&](const std::optional<kit::Image>&, const std::filesystem::path& at) {
    video = at;
  };
  picker_->didGetPhoto = [&](const kit::Image& picked, const std::filesystem::path&) {
    photo = picked;
  };
  kit::console::clearCaptured();
  const auto clip = std::filesystem::path(QUIBO_TEST_DATA) / "clip.mp4";
  // The video callback gets the chosen file's own path.
  browse(clip);
  EXPECT_EQ(video, clip);
  EXPECT_EQ(shownPicker(), nullptr);
  browse(picture("plain.png", 60, 30));  // editing off: no crop step
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->size().width, 60);
  EXPECT_EQ(shownPicker(), nullptr);
  const auto lines = kit::console::captured();
  // Neither of the two picks may write any console line.
  EXPECT_TRUE(lines.empty()) << "nothing to dismiss, nothing to complain about: "
                             << testing::PrintToString(lines);
}

TEST_F(ImagePickerBrowseTest, ACancelledChooserCountsAsACancelledPicker) {
  int denied = 0;
  picker_->didDeny = [&] { ++denied; };
  // Passing nullopt makes browse answer the chooser as cancelled.
  browse(std::nullopt);
  EXPECT_EQ(denied, 1);
  EXPECT_EQ(shownPicker(), nullptr);
}

}  // namespace
