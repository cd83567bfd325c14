#pragma once
// The Messenger audio call. It rings in Messenger's own look: the caller's picture (or
// Messenger's default avatar) blurred over the whole screen, the round avatar with the
// name and the invitation under it, the top bar (minimise arrow, name, more dots) and the
// tray of round buttons at the bottom. On answering the blurred picture shrinks into a
// rounded card between the top bar and the tray and the avatar and labels slide down
// into it; after a hang-up the card grows back to the full screen.
//
// Like every themed call screen it overrides only viewDidLoad() and updateState(), both
// after the base.

#include <array>
#include <string>

#include "call/QBCallVC.h"

class QBCallMessengerAudioVC : public QBCallVC {
 public:
  std::string className() const override { return "QBCallMessengerAudioVC"; }

  /// The decline button's near-white and the answer button's green.
  static kit::Color declineColor() { return kit::Color::rgb(0xFE, 0xFE, 0xFE); }
  static kit::Color answerColor() { return kit::Color::rgb(0x72, 0xD3, 0x68); }
  /// The card's corner radius and its margins to the screen's sides, the top bar and the
  /// tray, in points.
  static constexpr double kCardCornerRadius = 16;
  static constexpr double kCardSideMargin = 15;
  static constexpr double kCardTopGap = 10;
  static constexpr double kCardBottomGap = 15;

  // outlets
  kit::Outlet<kit::ImageView> imageViewDots;
  kit::Outlet<kit::ImageView> imageViewAvatar;
  kit::Outlet<kit::ImageView> imageViewArrow;
  kit::Outlet<kit::Label> labelCallerAlt;
  kit::Outlet<kit::Button> buttonCancelAlt;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

  /// The card the picture shrinks into once answered: between the top area (the centre
  /// anchor's frame) and the pad, minus the screen's own extra bottom inset.
  kit::Rect cardFrame();
  /// While both resize every frame, the blur draws the picture itself at its own small
  /// scale and the picture view is hidden: drawing the picture at the screen's scale only
  /// for the blur to read it back was most of each frame. The blur alone shows there, so
  /// the look stays. A screen that puts something inside the picture view ends this first.
  void blurPictureDirectly(bool directly);

 private:
  void applyWaiting();
  void applyCalling();
  void applyConnecting();
  void applyCancelled();
  void sendDecorationsToBack();
  /// The caller's picture and its blur, which move together.
  std::array<kit::View*, 2> pictureViews();
};
