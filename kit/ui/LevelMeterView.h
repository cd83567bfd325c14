#pragma once
// A horizontal loudness bar: a rounded track with a fill from the left that covers
// `level` (0 to 1) of it, in the tint colour.

#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

namespace kit {

class LevelMeterView : public View {
 public:
  using View::View;
  std::string className() const override { return "LevelMeterView"; }
  /// Sets the shown level (clamped to 0..1); redraws only when it changes.
  void setLevel(float level);
  float level() const { return level_; }
  void setTintColor(const Color& color);

  void draw(Canvas& canvas, const Rect& bounds) override;

 private:
  float level_ = 0;
  Color tint_ = Color::rgb(34, 201, 114);
};

}  // namespace kit
