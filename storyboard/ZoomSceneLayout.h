#pragma once
// The layout the two Zoom call scenes share. Ringing, they are the phone's own incoming
// call (decline and answer buttons over the blurred call wallpaper) with the service's
// status line under the caller's name. Answered, they are Zoom's meeting view on black:
// a dark bar at the top with the audio and flip glyphs at the left, the "Zoom" title
// with its green lock in the middle and the red leave button at the right; the caller's
// picture in the middle with the name under it; a dark toolbar of flat glyphs at the
// bottom. The video scene adds the full-screen video under everything and the camera tile
// at the top right.

#include <memory>

#include "call/FLCameraView.h"
#include "call/themes/QBCallZoomAudioVC.h"
#include "call/themes/QBCallZoomVideoVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "storyboard/QBCallVCScene.h"

class ZoomSceneLayout {
 public:
  enum class Kind { audio, video };

  /// Zoom's blue, for the service icon (never on the meeting canvas).
  static kit::Color serviceColor() { return kit::Color::hex(0x0B5CFF); }
  /// The camera tile's size in points.
  static constexpr kit::Size kCameraTileSize{90, 160};

  /// The scenes' own views, named after their outlets.
  struct Views {
    std::shared_ptr<kit::View> viewStatusLine;
    std::shared_ptr<kit::View> viewNavbar;
    std::shared_ptr<kit::ImageView> imageViewAudio;
    std::shared_ptr<kit::ImageView> imageViewFlip;
    std::shared_ptr<kit::Label> labelZoom;
    std::shared_ptr<kit::ImageView> imageViewShield;
    std::shared_ptr<kit::Button> buttonCancelAlt;
    std::shared_ptr<kit::ImageView> imageViewAvatar;
    /// The caller's name under the picture (a subview of it).
    std::shared_ptr<kit::Label> labelAvatarName;
    // video only
    std::shared_ptr<kit::View> viewVideo;
    std::shared_ptr<FLCameraView> viewCamera;
  };

  /// The theme of the default call scene that makes it a Zoom scene of `kind`; fills
  /// `views` when the scene is built.
  static QBCallVCScene::Theme theme(Kind kind, const std::shared_ptr<Views>& views);
  /// Wires the audio screen's outlets.
  static void wire(QBCallZoomAudioVC& screen, const Views& views);
  /// Wires the video screen's outlets (its audio ones included).
  static void wire(QBCallZoomVideoVC& screen, const Views& views);
};
