#include "shell/YCCollectionViewCell.h"

#include "kit/ui/Animation.h"

namespace {

kit::AffineTransform pressedTransform() {
  const double factor = 1.0 - YCCollectionViewCell::scale;
  return kit::AffineTransform::scale(factor, factor);
}

}  // namespace

YCCollectionViewCell::YCCollectionViewCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {}

void YCCollectionViewCell::setupGestures(bool enabled) {
  auto card = containerView.lock();
  if (!card) return;
  for (auto recognizers = card->gestureRecognizers(); auto& recognizer : recognizers) {
    card->removeGestureRecognizer(*recognizer);
  }
  longPress_.reset();
  if (!enabled) return;

  // The card's recognizers live on in the card; they reach the cell weakly.
  std::weak_ptr<YCCollectionViewCell> weak = self<YCCollectionViewCell>();
  card->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
      1, [weak](kit::GestureRecognizer& recognizer) {
        if (auto cell = weak.lock()) cell->onTapGesture(recognizer);
      }));
  auto press = std::make_shared<kit::LongPressGestureRecognizer>(
      kMinimumPressDuration, [weak](kit::GestureRecognizer& recognizer) {
        if (auto cell = weak.lock()) cell->onLongPressGesture(recognizer);
      });
  longPress_ = press;
  card->addGestureRecognizer(press);
}

void YCCollectionViewCell::onTapGesture(kit::GestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureState::ended || pressOwnsTouch()) return;
  auto card = containerView.lock();
  if (!card) return;
  reportTapSoon();
  // One shrink-and-return: the animation runs there and back, then the card's own value
  // goes back to full size too.
  std::weak_ptr<kit::View> weakCard = card;
  kit::AnimationOptions options;
  options.curve = kit::AnimationCurve::easeIn;
  options.autoreverse = true;
  options.allowUserInteraction = true;
  kit::animate(
      animationsDuration, [&] { card->setTransform(pressedTransform()); },
      [weakCard](bool finished) {
        auto view = weakCard.lock();
        if (view && finished) view->setTransform(kit::AffineTransform::identity());
      },
      options);
}

void YCCollectionViewCell::onLongPressGesture(kit::GestureRecognizer& recognizer) {
  auto card = containerView.lock();
  if (!card) return;
  switch (recognizer.state()) {
    case kit::GestureState::began:
      shrink(*card);
      break;
    case kit::GestureState::changed:
      if (!card->pointInside(recognizer.locationIn(*card))) {
        pressCancelledBySlidingOff(recognizer, *card);
      }
      break;
    case kit::GestureState::ended:
      reportTapSoon();
      restore(*card);
      break;
    default:
      break;
  }
}

bool YCCollectionViewCell::pressOwnsTouch() const {
  auto press = longPress_.lock();
  if (!press) return false;
  const auto state = press->state();
  return state == kit::GestureState::began || state == kit::GestureState::changed ||
         state == kit::GestureState::ended;
}

void YCCollectionViewCell::pressCancelledBySlidingOff(kit::GestureRecognizer& recognizer,
                                                      kit::View& card) {
  // Disabling cancels the press; enabling again readies it for the next touch.
  recognizer.setEnabled(false);
  recognizer.setEnabled(true);
  restore(card);
}

void YCCollectionViewCell::reportTapSoon() {
  tapReport_ = kit::Timer::once(kTapReportDelay, [this] {
    // The timer is the cell's own member, so the cell is alive when it fires.
    auto listener = delegate.lock();
    if (listener) listener->cellDidTap(*this);
  });
}

void YCCollectionViewCell::shrink(kit::View& card) const {
  kit::AnimationOptions options;
  options.curve = kit::AnimationCurve::easeIn;
  options.allowUserInteraction = true;
  kit::animate(animationsDuration, [&] { card.setTransform(pressedTransform()); }, {}, options);
}

void YCCollectionViewCell::restore(kit::View& card) const {
  // Back to exactly full size (growing by the same fraction would stop short of it).
  kit::AnimationOptions options;
  options.curve = kit::AnimationCurve::easeOut;
  options.allowUserInteraction = true;
  kit::animate(animationsDuration, [&] { card.setTransform(kit::AffineTransform::identity()); },
               {}, options);
}
