#pragma once
// The scene "QBVideoMessageCVC": the video message grid on the page grey, two cards to a
// row. Prototype "QBCellVideoMessage": a white rounded card filled by the video's first
// frame, the title in a white band along its bottom, the check in the top right corner and
// a round trash button in the top left.

#include <memory>

#include "editors/QBCellVideoMessage.h"
#include "editors/QBVideoMessageCVC.h"
#include "kit/ui/Storyboard.h"

class QBVideoMessageCVCScene {
 public:
  static constexpr const char* kIdentifier = "QBVideoMessageCVC";
  /// The card's inset within its cell, leaving room for its glow.
  static constexpr double kCardInset = 6;
  /// The height of the title band.
  static constexpr double kTextHeight = 50;
  static constexpr double kIndicatorSide = 28;
  static constexpr double kTrashSide = 32;

  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBVideoMessageCVC> build();
  static std::shared_ptr<QBCellVideoMessage> makeCard();
};
