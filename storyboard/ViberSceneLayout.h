#pragma once
// The layout the two Viber call scenes share. Ringing, they are the phone's own incoming
// call (decline and answer buttons over the blurred call wallpaper) with the service's
// status line under the caller's name. Answered, the audio scene shows under the name the
// white-bordered Viber panel and the connection-quality line, the six rounded-square pad
// buttons in the middle and the hang-up button under them in the centre. The video scene
// has the video full-screen under everything, dark bars at the top that take the caller's
// name, the camera tile at the top right, and a dark pane at the bottom holding one row of
// pad buttons with the hang-up button in its middle (the screen moves it into the centre
// anchor).

#include <memory>

#include "call/FLCameraView.h"
#include "call/themes/QBCallViberAudioVC.h"
#include "call/themes/QBCallViberVideoVC.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "storyboard/QBCallVCScene.h"

class ViberSceneLayout {
 public:
  enum class Kind { audio, video };

  /// Viber's purple, for the service icon and the panel.
  static kit::Color serviceColor() { return kit::Color::hex(0x7360F2); }
  /// The camera tile's size in points.
  static constexpr kit::Size kCameraTileSize{100, 150};

  /// The scenes' own views, named after their outlets.
  struct Views {
    std::shared_ptr<kit::View> viewStatusLine;
    std::shared_ptr<kit::View> viewViber;
    std::shared_ptr<kit::ImageView> imageViewViber;
    std::shared_ptr<kit::Label> labelViber;
    std::shared_ptr<kit::Label> labelConectionQuality;
    std::shared_ptr<kit::Label> labelConectionQualityValue;
    /// The decline button's side while ringing: its leading edge stays where it was.
    double ringingHangUpSide = 0;
    // video only
    std::shared_ptr<kit::View> viewPreNavBar;
    std::shared_ptr<kit::View> viewNavBar;
    std::shared_ptr<kit::LayoutConstraint> constraintLabelCallerTop;
    std::shared_ptr<kit::LayoutConstraint> constraintLabelCallerLeft;
    std::shared_ptr<kit::View> viewPadPane;
    std::shared_ptr<kit::View> viewVideo;
    std::shared_ptr<FLCameraView> viewCamera;
    std::shared_ptr<kit::LayoutConstraint> constraintViewVideoTop;
    std::shared_ptr<kit::LayoutConstraint> constraintViewVideoBottom;
  };

  /// The theme of the default call scene that makes it a Viber scene of `kind`; fills
  /// `views` when the scene is built.
  static QBCallVCScene::Theme theme(Kind kind, const std::shared_ptr<Views>& views);
  /// Wires the audio screen's outlets.
  static void wire(QBCallViberAudioVC& screen, const Views& views);
  /// Wires the video screen's outlets (its audio ones included).
  static void wire(QBCallViberVideoVC& screen, const Views& views);
};
