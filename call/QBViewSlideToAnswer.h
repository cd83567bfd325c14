#pragma once
// The slide-to-answer panel of the ringing phone screen. It owns a slide control and a
// hang-up button: sliding the thumb to the end answers the call, after which the thumb
// turns red, its handset turns down, the track fades and the thumb moves to the middle,
// where the (otherwise invisible) hang-up button now lies over it. The call screen hears
// both events through the delegate.

#include <memory>
#include <string>

#include "call/QBViewSlideToAnswerDelegate.h"
#include "call/SlideToControl.h"
#include "call/SlideToControlDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

class QBViewSlideToAnswer : public kit::View, public SlideToControlDelegate {
 public:
  /// Creates the slide control and the hang-up button (styled by awakeFromNib()).
  QBViewSlideToAnswer();
  explicit QBViewSlideToAnswer(const kit::Rect& frame);
  std::string className() const override { return "QBViewSlideToAnswer"; }

  /// The slide control.
  std::shared_ptr<SlideToControl> slide2;
  /// The hang-up button shown over the thumb after answering.
  std::shared_ptr<kit::Button> buttonCancel;
  /// The call screen.
  std::weak_ptr<QBViewSlideToAnswerDelegate> delegate;

  /// Styles the panel and puts the control and the button in it (the scene calls it
  /// once the panel has its frame; running it again changes nothing).
  void awakeFromNib();
  /// The hang-up button's action: dims the thumb and tells the delegate.
  void onCancel();
  void slideToControlDidComplete(SlideToControl& control) override;

 private:
  void createParts();
  /// Lays the hang-up button over the thumb resting in the middle and shows it.
  void showHangUpButton();
};
