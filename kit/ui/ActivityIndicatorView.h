#pragma once
// The spinner: twelve spokes around a centre, the brightest one stepping clockwise once a
// twelfth of a second while the ones behind it fade. It asks for frames only while it
// spins; by default it is hidden whenever it is stopped.

#include <optional>
#include <string>

#include "kit/graphics/Color.h"
#include "kit/ui/FrameRequest.h"
#include "kit/ui/View.h"

namespace kit {

enum class ActivityIndicatorStyle { medium, large };

class ActivityIndicatorView : public View {
 public:
  /// A stopped (so hidden) spinner of the style's size: 20 points, or 37 when large.
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::medium);
  std::string className() const override { return "ActivityIndicatorView"; }

  /// Spokes per turn, and turns per second.
  static constexpr int kSpokeCount = 12;
  static constexpr double kTurnsPerSecond = 1.0;

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  Color color() const { return color_; }
  void setColor(Color color);
  /// The spoke drawn brightest now (0 = straight up, counting clockwise).
  int leadingSpoke() const;

  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& bounds) override;
  /// Changes when the leading spoke moves on, not on every frame.
  std::uint64_t contentStamp() const override;

 private:
  double diameter_;
  Color color_ = Color::systemGray();
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
  double startTime_ = 0;
  std::optional<FrameRequest> frames_;  // held while moving
};

}  // namespace kit
