#pragma once
// The FaceTime video call. It rings like the phone's own screen with a FaceTime status
// line; on answering the user's own camera picture fills the screen, then shrinks into a
// tile in the lower right corner while the video message plays full-screen behind it and
// a rounded bar with the caller's name, the in-call buttons and an end button slides down
// from the top. On hang-up the bar leaves and the camera and video fade out.
//
// Like every themed call screen it overrides only viewDidLoad() and updateState(), both
// after the base. The camera tile is made here, not by the scene: it starts its camera
// when the screen loads and joins the screen when the call is answered.

#include <memory>
#include <string>

#include "call/FLCameraView.h"
#include "call/QBCallVC.h"

class QBCallFaceTimeVideoVC : public QBCallVC {
 public:
  std::string className() const override { return "QBCallFaceTimeVideoVC"; }

  /// How far above the screen the bar waits while it is not shown.
  static constexpr double kTopBarHiddenOffset = -200;
  /// The camera tile once answered, and its distance from the right and bottom edges.
  static constexpr kit::Size kTileSize{100, 160};
  static constexpr double kTileMargin = 10;

  // outlets
  kit::Outlet<kit::View> viewTopBar;
  kit::Outlet<kit::VisualEffectView> viewVisualEffect;
  kit::Outlet<kit::Button> buttonCancelAlt;
  kit::Outlet<kit::ImageView> imageViewAvatar;
  kit::Outlet<kit::Label> labelCallerAlt;
  kit::Outlet<kit::Label> labelVideoFaceTime;
  kit::Outlet<kit::View> viewVideo;
  kit::Outlet<kit::LayoutConstraint> constraintLabelCallerAltLeft;
  kit::Outlet<kit::LayoutConstraint> constraintViewVideoTop;
  kit::Outlet<kit::LayoutConstraint> constraintViewVideoBottom;
  /// The live camera tile, made when the screen loads (owned by the screen until it is
  /// on the screen).
  std::shared_ptr<FLCameraView> viewCamera;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void setUpTopBar();
  void setUpCamera();
  void applyWaiting();
  void applyConnecting();
  void applyAnswer();
  void applyCancelled();
  /// Where the camera tile sits once answered, in the root view.
  kit::Rect tileFrame();
};
