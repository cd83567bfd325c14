#pragma once
// The layout the two Telegram call scenes share. Ringing, they are the phone's own
// incoming call (decline and answer buttons over the blurred call wallpaper) with the
// service's status line under the caller's name. Answered, the key's emoji line sits at
// the top right, a centred row of frosted round buttons, each named under it (speaker,
// camera, the video call's flip, mute), above the large hang-up button in the centre.
// Ended, a frosted rating panel (its title over five outlined stars) and a wide white close
// button take the place of the buttons (both transparent until then). The video
// scene adds the full-screen video view under everything; its screen makes the camera view itself.

#include <memory>
#include <vector>

#include "call/themes/QBCallTelegramAudioVC.h"
#include "call/themes/QBCallTelegramVideoVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "storyboard/QBCallVCScene.h"

class TelegramSceneLayout {
 public:
  enum class Kind { audio, video };

  /// Telegram's blue, for the service icon.
  static kit::Color serviceColor() { return kit::Color::hex(0x2AABEE); }
  /// The close button's text: the violet of the call's background.
  static kit::Color closeTitleColor() { return kit::Color::hex(0x626ED5); }
  /// How many stars the rating panel has.
  static constexpr int kStars = 5;

  /// The scenes' own views, named after their outlets.
  struct Views {
    std::shared_ptr<kit::Label> labelEmojis;
    std::shared_ptr<kit::View> viewStatusLine;
    // the ended look
    std::shared_ptr<kit::View> viewRating;
    std::shared_ptr<kit::Label> labelRateCall;
    std::vector<std::shared_ptr<kit::Button>> stars;
    std::shared_ptr<kit::Button> buttonClose;
    /// The decline button's side while ringing: its leading edge stays where it was.
    double ringingButtonSide = 0;
    /// How many buttons the pad's row has.
    double rowButtons = 0;
    // video only
    std::shared_ptr<kit::View> viewVideo;
    std::shared_ptr<kit::LayoutConstraint> constraintViewVideoTop;
    std::shared_ptr<kit::LayoutConstraint> constraintViewVideoBottom;
  };

  /// The theme of the default call scene that makes it a Telegram scene of `kind`; fills
  /// `views` when the scene is built.
  static QBCallVCScene::Theme theme(Kind kind, const std::shared_ptr<Views>& views);
  /// Wires the audio screen's outlets.
  static void wire(QBCallTelegramAudioVC& screen, const Views& views);
  /// Wires the video screen's outlets (its audio ones included).
  static void wire(QBCallTelegramVideoVC& screen, const Views& views);
};
