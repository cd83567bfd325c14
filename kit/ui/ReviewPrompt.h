#pragma once
// The app-rating request, as a stand-in for the phone's store prompt: an in-app sheet
// asking the user to rate the app, which "Rate" and "Not Now" both close. Nothing leaves
// the machine and no rating is stored; one console line records each request, as the
// phone's log would.

#include <memory>

namespace kit {

class AlertController;

class ReviewPrompt {
 public:
  /// The console line written for each request.
  static constexpr const char* kLogLine = "[Review] Rating requested";
  /// The sheet's title (its actions are "Rate" and "Not Now").
  static constexpr const char* kTitle = "Enjoying this app?";

  /// Shows the rate sheet over the top-most screen; shows nothing when there is no
  /// screen or a rate sheet is already up (the phone also shows at most one).
  static void requestReview();
  /// The rate sheet shown now, if any.
  static std::shared_ptr<AlertController> visibleSheet();
};

}  // namespace kit
