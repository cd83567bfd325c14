#pragma once
// The drawn surface of a view: corner radius, masked corners, border and shadow. A view
// owns exactly one layer; changing a property asks the view to redraw.

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {

class View;

class Layer {
 public:
  explicit Layer(View& owner) : owner_(owner) {}

  /// Corner radius in points (animatable).
  double cornerRadius() const;
  void setCornerRadius(double radius);
  CornerMask maskedCorners() const { return maskedCorners_; }
  void setMaskedCorners(CornerMask corners);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color color);
  Color shadowColor() const { return shadowColor_; }
  void setShadowColor(Color color);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double radius);
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity);
  /// Same as the view's clipsToBounds.
  bool masksToBounds() const;
  void setMasksToBounds(bool masks);
  /// Same as the view's alpha.
  double opacity() const;
  void setOpacity(double opacity);

 private:
  View& owner_;
  CornerMask maskedCorners_;
  double borderWidth_ = 0;
  Color borderColor_ = Color::black();
  Color shadowColor_ = Color::black();
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  double shadowOpacity_ = 0;
};

}  // namespace kit
