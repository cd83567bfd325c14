#pragma once
// The scene "QBCallFaceTimeVideoVC": the default call scene with decline and answer
// buttons (the answer button shows a video camera) and FaceTime's in-call look: a
// full-screen video view under everything, and at the top a rounded, blurred bar with
// the caller's photo, name and "Video FaceTime" line, the red End button at its right
// and one row of round in-call buttons (speaker, camera, mute) under them. The screen
// keeps the bar above the screen until the call is answered. Every outlet view carries
// its outlet's name.
//
// The video view's two constants say how far it reaches past the safe area: the screen
// sets them to the insets, so the video fills the whole screen.

#include <memory>

#include "call/themes/QBCallFaceTimeVideoVC.h"
#include "kit/ui/Storyboard.h"

class QBCallFaceTimeVideoVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallFaceTimeVideoVC";
  /// The bar's height and its distance from the sides and the safe area's top, in points.
  static constexpr double kTopBarHeight = 142;
  static constexpr double kTopBarMargin = 8;

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallFaceTimeVideoVC> build();
};
