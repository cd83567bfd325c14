/*
 * Button shows an image view and a title label as subviews and keeps a separate content record for
 * each control state; a field a state leaves unset falls back to the normal state's value. Setters
 * store into that record and call updateContent, which copies the current state's title, colour
 * and image into the subviews, hides the empty ones and asks for layout only when the text or
 * image changed. layoutSubviews fits the image into its inset box, caps the title to the remaining
 * width and centres both side by side as one group. draw paints only the state's background image.
 */
#include "kit/ui/Button.h"

#include <algorithm>
#include <utility>

namespace kit {

namespace {

/// `natural` scaled down (keeping its aspect) to fit in `room`; never scaled up.
Size fittedSize(Size natural, Size room) {
  // A zero or negative natural size gives an empty size, which also keeps the divisions below from
  // dividing by zero.
  if (natural.width <= 0 || natural.height <= 0) return {};
  // Negative room counts as zero. For example, natural 100x50 in room 40x40 gives scale min(1,
  // 0.4, 0.8) = 0.4, so the result is 40x20.
  double scale = std::min({1.0, std::max(0.0, room.width) / natural.width,
                           std::max(0.0, room.height) / natural.height});
  return {natural.width * scale, natural.height * scale};
}

}  // namespace

Button::Button() {
  setUpSubviews();
}

Button::Button(const Rect& frame) : Control(frame) {
  setUpSubviews();
}

// Both constructors run this. updateContent needs both subviews to exist, so it has to come last.
void Button::setUpSubviews() {
  imageView_ = make<ImageView>();
  imageView_->setContentMode(ContentMode::aspectFit);
  titleLabel_ = make<Label>();
  titleLabel_->setTextAlignment(TextAlignment::center);
  addSubview(imageView_);
  addSubview(titleLabel_);
  updateContent();
}

template <class Field>
const std::optional<Field>& Button::lookup(std::optional<Field> StateContent::*field,
                                           ControlState state) const {
  // The fallback works per field, so a state can override only its title and still show the normal
  // state's image.
  const auto& own = contents_[static_cast<int>(state)].*field;
  return own ? own : contents_[static_cast<int>(ControlState::normal)].*field;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
  content(state).title = std::move(title);
  updateContent();
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  content(state).titleColor = color;
  updateContent();
}

void Button::setImage(std::optional<Image> image, ControlState state) {
  content(state).image = std::move(image);
  updateContent();
}

void Button::setBackgroundImage(std::optional<Image> image, ControlState state) {
  // The background image is used only by draw, so a redraw is enough and no layout is needed.
  content(state).backgroundImage = std::move(image);
  setNeedsDisplay();
}

std::string Button::title(ControlState state) const {
  return lookup(&StateContent::title, state).value_or("");
}

Color Button::titleColor(ControlState state) const {
  // Like a custom-type button: white text unless a colour is set.
  return lookup(&StateContent::titleColor, state).value_or(Color::whiteColor());
}

std::optional<Image> Button::image(ControlState state) const {
  return lookup(&StateContent::image, state);
}

std::optional<Image> Button::backgroundImage(ControlState state) const {
  return lookup(&StateContent::backgroundImage, state);
}

void Button::setFont(Font font) {
  if (titleLabel_->font() == font) return;
  titleLabel_->setFont(font);
  setNeedsLayout();
}

void Button::setImageRenderingMode(ImageRenderingMode mode) {
  imageView_->setRenderingMode(mode);
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
  if (contentEdgeInsets_ == insets) return;
  contentEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
  if (imageEdgeInsets_ == insets) return;
  imageEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
  if (titleEdgeInsets_ == insets) return;
  titleEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::controlStateDidChange() {
  updateContent();
}

void Button::updateContent() {
  ControlState shown = state();
  std::string text = title(shown);
  std::optional<Image> picture = image(shown);
  // This is checked before setText moves the text away. A title or image change can change the
  // sizes that layoutSubviews computes.
  bool layoutChanges = text != titleLabel_->text() || !sameImage(picture, imageView_->image());
  titleLabel_->setText(std::move(text));
  titleLabel_->setTextColor(titleColor(shown));
  titleLabel_->setHidden(titleLabel_->text().empty());
  imageView_->setImage(std::move(picture));
  imageView_->setHidden(!imageView_->image());
  if (layoutChanges) setNeedsLayout();
  setNeedsDisplay();  // the background image may differ between states
}

Size Button::sizeThatFits(Size size) const {
  (void)size;
  Size imageSize = imageView_->image() ? imageView_->sizeThatFits({}) : Size{};
  Size titleSize = titleLabel_->sizeThatFits({});
  const EdgeInsets& c = contentEdgeInsets_;
  return {imageSize.width + titleSize.width + c.left + c.right,
          std::max(imageSize.height, titleSize.height) + c.top + c.bottom};
}

void Button::layoutSubviews() {
  Control::layoutSubviews();
  Rect content = bounds().inset(contentEdgeInsets_);
  Rect imageBox = content.inset(imageEdgeInsets_);
  Rect titleBox = content.inset(titleEdgeInsets_);

  Size imageSize;
  if (imageView_->image()) imageSize = fittedSize(imageView_->sizeThatFits({}), imageBox.size);
  Size titleSize;
  if (!titleLabel_->text().empty()) {
    // The title width is capped at the title box width minus the fitted image width, so the group
    // stays inside the box.
    Size natural = titleLabel_->sizeThatFits({titleBox.width(), 0});
    titleSize = {std::clamp(natural.width, 0.0, std::max(0.0, titleBox.width() - imageSize.width)),
                 std::clamp(natural.height, 0.0, std::max(0.0, titleBox.height()))};
  }

  // Image and title sit side by side, centred as a group; each one's insets then shift it
  // by half their difference and shrink its box, as the insets of a phone button do.
  double groupLeft = content.midX() - (imageSize.width + titleSize.width) / 2;
  // For example, with a content midX of 100, a 20-wide image and a 60-wide title, groupLeft is 60.
  // An image left inset of 10 then moves the image to 65.
  const EdgeInsets& i = imageEdgeInsets_;
  const EdgeInsets& t = titleEdgeInsets_;
  imageView_->setFrame(Rect::make(groupLeft + (i.left - i.right) / 2,
                                  imageBox.midY() - imageSize.height / 2, imageSize.width,
                                  imageSize.height));
  titleLabel_->setFrame(Rect::make(groupLeft + imageSize.width + (t.left - t.right) / 2,
                                   titleBox.midY() - titleSize.height / 2, titleSize.width,
                                   titleSize.height));
}

// The image and title are subviews, so they draw themselves over this.
void Button::draw(Canvas& canvas, const Rect& bounds) {
  if (auto background = currentBackgroundImage()) {
    canvas.drawImage(*background, bounds, ContentMode::scaleToFill);
  }
}

}  // namespace kit
