#pragma once
// A collection view cell whose visible card (`containerView`) reacts to the finger like a
// physical button: a quick tap shrinks the card a little and springs it back; holding it
// keeps it shrunk until the finger lifts; sliding the finger off the card cancels the
// press and restores it. Taps are reported to the delegate a moment after the finger
// lifts, so the press feedback starts before the next screen does.

#include <memory>

#include "kit/foundation/Timer.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/GestureRecognizer.h"
#include "shell/YCCollectionViewCellDelegate.h"

class YCCollectionViewCell : public kit::CollectionViewCell {
 public:
  /// How long the card takes to shrink or to come back (seconds).
  static constexpr double animationsDuration = 0.12;
  /// How much the card shrinks while pressed (a fraction of its size).
  static constexpr double scale = 0.08;
  /// How long a finger must rest on the card before it counts as a press (seconds).
  static constexpr double kMinimumPressDuration = 0.12;
  /// How long after the finger lifts the delegate hears of the tap (seconds).
  static constexpr double kTapReportDelay = 0.03;

  explicit YCCollectionViewCell(std::string reuseIdentifier = "");
  std::string className() const override { return "YCCollectionViewCell"; }

  /// The visible card: carries the recognizers and the press animation (weak outlet).
  std::weak_ptr<kit::View> containerView;
  /// Told when the card is tapped; none at creation.
  std::weak_ptr<YCCollectionViewCellDelegate> delegate;

  /// Takes every recognizer off the card, then (when `enabled`) adds the tap and the
  /// press recognizers.
  void setupGestures(bool enabled);
  void onTapGesture(kit::GestureRecognizer& recognizer);
  void onLongPressGesture(kit::GestureRecognizer& recognizer);

 private:
  /// True while (or right after) the press recognizer handles this touch; the tap that
  /// ends such a press is the press's, not a second one.
  bool pressOwnsTouch() const;
  void pressCancelledBySlidingOff(kit::GestureRecognizer& recognizer, kit::View& card);
  void reportTapSoon();
  void shrink(kit::View& card) const;
  void restore(kit::View& card) const;

  std::weak_ptr<kit::LongPressGestureRecognizer> longPress_;
  kit::Timer tapReport_;
};
