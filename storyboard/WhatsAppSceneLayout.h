#pragma once
// The layout the two WhatsApp call scenes share. Ringing, they are the phone's own
// incoming call (decline and answer buttons over the blurred call wallpaper) with the
// service's status line under the caller's name. Answered, they are WhatsApp's own dark
// call screen: the encryption line at the top with the add-participant icon at the top
// right, the caller's name and status under it, the round avatar in the middle, and at
// the bottom a dark rounded pane holding one row of round buttons with the red hang-up
// button in its middle (the screen moves the decline button into the centre anchor).
// The video scene adds the full-screen video view under everything and the camera tile
// above the pane at the right.

#include <memory>

#include "call/FLCameraView.h"
#include "call/themes/QBCallWhatsAppAudioVC.h"
#include "call/themes/QBCallWhatsAppVideoVC.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "storyboard/QBCallVCScene.h"

class WhatsAppSceneLayout {
 public:
  enum class Kind { audio, video };

  /// WhatsApp's green, for the service icon.
  static kit::Color serviceColor() { return kit::Color::hex(0x25D366); }
  /// The camera tile's size in points.
  static constexpr kit::Size kCameraTileSize{100, 150};

  /// The scenes' own views, named after their outlets.
  struct Views {
    std::shared_ptr<kit::View> viewEncryption;
    std::shared_ptr<kit::ImageView> imageViewLock;
    std::shared_ptr<kit::Label> labelEncryption;
    std::shared_ptr<kit::ImageView> imageViewAddUser;
    std::shared_ptr<kit::ImageView> imageViewAvatar;
    std::shared_ptr<kit::View> viewPadPane;
    std::shared_ptr<kit::View> viewStatusLine;
    // video only
    std::shared_ptr<kit::View> viewVideo;
    std::shared_ptr<kit::LayoutConstraint> constraintViewVideoTop;
    std::shared_ptr<FLCameraView> viewCamera;
  };

  /// The theme of the default call scene that makes it a WhatsApp scene of `kind`; fills
  /// `views` when the scene is built.
  static QBCallVCScene::Theme theme(Kind kind, const std::shared_ptr<Views>& views);
  /// Wires the audio screen's outlets.
  static void wire(QBCallWhatsAppAudioVC& screen, const Views& views);
  /// Wires the video screen's outlets (its audio ones included).
  static void wire(QBCallWhatsAppVideoVC& screen, const Views& views);
};
