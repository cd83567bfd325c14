#pragma once
// A control with a title and an image per state, over a background image per state.
// Content for a state that has none falls back to the normal state's. The title label
// and the image view are subviews laid out centred (image left of the title) in the
// bounds minus contentEdgeInsets; imageEdgeInsets and titleEdgeInsets shrink and shift
// each one's box, so a 56-point button with image insets of 16 shows a 24-point icon.
// The background image is stretched over the whole bounds: a onePixelImage() makes a
// flat colour flash while the button is pressed.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit {

class Button : public Control {
 public:
  Button();
  explicit Button(const Rect& frame);
  std::string className() const override { return "Button"; }

  // per-state content (a state without its own shows the normal state's)
  void setTitle(std::optional<std::string> title, ControlState state = ControlState::normal);
  void setTitleColor(std::optional<Color> color, ControlState state = ControlState::normal);
  void setImage(std::optional<Image> image, ControlState state = ControlState::normal);
  void setBackgroundImage(std::optional<Image> image, ControlState state = ControlState::normal);
  /// The title shown in `state` (after the fallback to normal); "" when none.
  std::string title(ControlState state = ControlState::normal) const;
  Color titleColor(ControlState state = ControlState::normal) const;
  std::optional<Image> image(ControlState state = ControlState::normal) const;
  std::optional<Image> backgroundImage(ControlState state = ControlState::normal) const;
  /// What the button shows now.
  std::string currentTitle() const { return title(state()); }
  std::optional<Image> currentImage() const { return image(state()); }
  std::optional<Image> currentBackgroundImage() const { return backgroundImage(state()); }

  /// The title font (the title label's).
  Font font() const { return titleLabel_->font(); }
  void setFont(Font font);
  /// Template images are drawn in the tint colour; original ones as they are.
  void setImageRenderingMode(ImageRenderingMode mode);
  void setImageRendersAsTemplate(bool asTemplate) {
    setImageRenderingMode(asTemplate ? ImageRenderingMode::alwaysTemplate
                                     : ImageRenderingMode::alwaysOriginal);
  }

  EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(EdgeInsets insets);
  EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(EdgeInsets insets);
  EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets);

  /// The subviews, for styling (fonts, shadows, content mode).
  Label& titleLabel() { return *titleLabel_; }
  ImageView& imageView() { return *imageView_; }

  /// The content's size plus the content insets.
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& bounds) override;

 protected:
  void controlStateDidChange() override;

 private:
  struct StateContent {
    std::optional<std::string> title;
    std::optional<Color> titleColor;
    std::optional<Image> image;
    std::optional<Image> backgroundImage;
  };
  /// The content of `state`, or of normal for what `state` lacks.
  template <class Field>
  const std::optional<Field>& lookup(std::optional<Field> StateContent::*field,
                                     ControlState state) const;
  StateContent& content(ControlState state) { return contents_[static_cast<int>(state)]; }
  void setUpSubviews();
  /// Shows the current state's title, colour and image.
  void updateContent();

  std::array<StateContent, 4> contents_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentEdgeInsets_;
  EdgeInsets imageEdgeInsets_;
  EdgeInsets titleEdgeInsets_;
};

}  // namespace kit
