/*
 * Builds and lays out one table row from three fixed layers: a highlight view at the back whose
 * alpha shows the pressed or selected state, a content view holding the labels and icon made on
 * first use, and a separator line kept on top. An accessory sits at the right edge; it is either a
 * caller's view or a stroked glyph. accessoryWidth() is the one measure that both sizeThatFits()
 * and layoutSubviews() subtract, so content never runs under the accessory. Setters only record
 * state and request layout. layoutSubviews() then places the accessory, the content and finally
 * the separator, whose default inset follows the laid-out icon.
 */
#include "kit/ui/TableViewCell.h"

#include <cairo.h>

#include <algorithm>

#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

// Spacings in points, shared by sizeThatFits() and layoutStandardContent() so that a measured
// height and the laid-out frames agree.
constexpr double kSideMargin = 16;
constexpr double kAccessoryGap = 8;
constexpr double kVerticalPadding = 11;
constexpr double kSubtitlePadding = 8;
constexpr double kSubtitleSpacing = 2;
constexpr double kIconPadding = 6;
// Natural glyph sizes, returned by AccessoryGlyph::sizeThatFits and also counted by
// accessoryWidth() without asking the glyph.
constexpr Size kCheckmarkSize{15, 13};
constexpr Size kChevronSize{8, 14};

Color detailColor() {
  return Color::systemGray();
}

Color chevronColor() {
  return Color::rgb(196, 196, 199);
}

// The accessory glyph, stroked with Cairo paths: a check in the tint colour, or a grey
// chevron. It takes no touches, so a tap on it selects the row.
class AccessoryGlyph : public View {
 public:
  explicit AccessoryGlyph(TableViewCellAccessory type) : type_(type) {
    setUserInteractionEnabled(false);
  }
  std::string className() const override { return "AccessoryGlyph"; }

  // Redraws only on a real change; the size also depends on the kind, and updateAccessory() covers
  // that by requesting a layout.
  void setType(TableViewCellAccessory type) {
    if (type == type_) return;
    type_ = type;
    setNeedsDisplay();
  }

  Size sizeThatFits(Size) const override {
    return type_ == TableViewCellAccessory::checkmark ? kCheckmarkSize : kChevronSize;
  }

  // Path points are fractions of the bounds, so the shape stretches to whatever frame layout gives
  // it; save and restore keep the line width, caps and source from leaking into later drawing on
  // the shared context.
  void draw(Canvas& canvas, const Rect& bounds) override {
    cairo_t* cr = canvas.context();
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double x = bounds.minX(), y = bounds.minY();
    const double w = bounds.width(), h = bounds.height();
    Color color;
    if (type_ == TableViewCellAccessory::checkmark) {
      color = tintColor();
      cairo_set_line_width(cr, 2.2);
      cairo_move_to(cr, x + w * 0.08, y + h * 0.55);
      cairo_line_to(cr, x + w * 0.36, y + h * 0.88);
      cairo_line_to(cr, x + w * 0.92, y + h * 0.1);
    } else {
      color = chevronColor();
      cairo_set_line_width(cr, 2.0);
      cairo_move_to(cr, x + w * 0.15, y + h * 0.1);
      cairo_line_to(cr, x + w * 0.85, y + h * 0.5);
      cairo_line_to(cr, x + w * 0.15, y + h * 0.9);
    }
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_stroke(cr);
    cairo_restore(cr);
  }

 private:
  TableViewCellAccessory type_;
};

/// One pixel of the screen, in points.
double hairline() {
  // Scale 2 gives 0.5 points and scale 3 about 0.33; a scale below 1 is treated as 1, so the line
  // is at most one point thick.
  return 1 / std::max(1.0, Screen::main().scale());
}

}  // namespace

// Subviews are added back to front: the highlight goes under the content so labels stay readable
// over it, and the separator goes last. Both full-size views start at the initial 320 by
// kStandardHeight bounds and are resized in layoutSubviews().
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect::make(0, 0, 320, kStandardHeight)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::whiteColor());
  highlightView_ = make<View>(bounds());
  highlightView_->setBackgroundColor(highlightColor());
  // Hidden by alpha rather than setHidden, so updateHighlightView() can fade it.
  highlightView_->setAlpha(0);
  highlightView_->setUserInteractionEnabled(false);
  addSubview(highlightView_);
  contentView_ = make<View>(bounds());
  contentView_->setName("contentView");
  addSubview(contentView_);
  separator_ = make<View>();
  separator_->setBackgroundColor(Color::separator());
  separator_->setUserInteractionEnabled(false);
  addSubview(separator_);
}

// --- standard content

Label& TableViewCell::textLabel() {
  // Made on first access and added to the content view; layout only positions labels that exist,
  // hence the setNeedsLayout().
  if (!textLabel_) {
    textLabel_ = make<Label>();
    textLabel_->setName("textLabel");
    textLabel_->setFont(Font::system(17));
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return *textLabel_;
}

Label& TableViewCell::detailTextLabel() {
  if (!detailTextLabel_) {
    detailTextLabel_ = make<Label>();
    detailTextLabel_->setName("detailTextLabel");
    // style_ is fixed at construction, so this choice stays valid: 15 points under the title for
    // subtitle, otherwise 17 points right-aligned for the value1 column.
    const bool below = style_ == TableViewCellStyle::subtitle;
    detailTextLabel_->setFont(Font::system(below ? 15 : 17));
    detailTextLabel_->setTextColor(detailColor());
    if (!below) detailTextLabel_->setTextAlignment(TextAlignment::right);
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return *detailTextLabel_;
}

ImageView& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = make<ImageView>();
    imageView_->setName("imageView");
    // Merely making the image view shifts nothing; textLeft() and the layout make room only once
    // it holds an image.
    imageView_->setContentMode(ContentMode::aspectFit);
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return *imageView_;
}

// --- accessory

void TableViewCell::setAccessoryType(TableViewCellAccessory type) {
  // The type is kept even while an accessory view is set; its glyph appears only after that view
  // is cleared.
  if (type == accessoryType_) return;
  accessoryType_ = type;
  updateAccessory();
}

// The old view is detached before the swap; passing null falls back to the glyph for the current
// accessoryType_.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (view == accessoryView_) return;
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  updateAccessory();
}

void TableViewCell::updateAccessory() {
  // The glyph is needed only when there is no custom view and a type is chosen. Once made it is
  // never removed, only hidden, so toggling reuses the same subview.
  const bool glyph = !accessoryView_ && accessoryType_ != TableViewCellAccessory::none;
  if (glyph && !accessoryGlyph_) {
    accessoryGlyph_ = make<AccessoryGlyph>(accessoryType_);
    accessoryGlyph_->setName("accessory");
    addSubview(accessoryGlyph_);
  }
  if (accessoryGlyph_) {
    // The cast holds because accessoryGlyph_ is only ever assigned an AccessoryGlyph above.
    static_cast<AccessoryGlyph&>(*accessoryGlyph_).setType(accessoryType_);
    accessoryGlyph_->setHidden(!glyph);
  }
  setNeedsLayout();
}

// Accessory width plus right margin plus gap to the content. A checkmark gives 15 + 16 + 8 = 39,
// so in a 320-point row the content ends at 281 and the glyph starts at 289.
double TableViewCell::accessoryWidth() const {
  if (accessoryView_) {
    Size size = accessoryView_->frame().size;
    // A custom view whose frame has no width yet is measured instead, matching how
    // layoutSubviews() sizes it.
    if (size.width <= 0) size = accessoryView_->sizeThatFits(bounds().size);
    return size.width + kSideMargin + kAccessoryGap;
  }
  switch (accessoryType_) {
    case TableViewCellAccessory::checkmark:
      return kCheckmarkSize.width + kSideMargin + kAccessoryGap;
    case TableViewCellAccessory::disclosureIndicator:
      return kChevronSize.width + kSideMargin + kAccessoryGap;
    case TableViewCellAccessory::none:
      break;
  }
  return 0;
}

// --- selection

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  // Applied without animation; with style none the highlight stays transparent even while
  // selected_ is true.
  if (style == selectionStyle_) return;
  selectionStyle_ = style;
  updateHighlightView(false);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  updateHighlightView(animated);
}

void TableViewCell::setSelected(bool selected, bool animated) {
  if (selected == selected_) return;
  selected_ = selected;
  updateHighlightView(animated);
}

void TableViewCell::updateHighlightView(bool animated) {
  // Both states show the same layer, so ending a press on a selected row keeps it grey.
  const bool shown =
      (highlighted_ || selected_) && selectionStyle_ != TableViewCellSelectionStyle::none;
  const double alpha = shown ? 1 : 0;
  if (animated) {
    animate(kDeselectDuration, [&] { highlightView_->setAlpha(alpha); });
  } else {
    performWithoutAnimation([&] { highlightView_->setAlpha(alpha); });
  }
}

// Clears only the selection look; labels, image, accessory and separator settings carry over to
// the next use.
void TableViewCell::prepareForReuse() {
  highlighted_ = false;
  selected_ = false;
  updateHighlightView(false);
}

// --- separator

void TableViewCell::setSeparatorInset(double inset) {
  // The flag is set before the equality check, so passing the default 16 still switches the
  // separator from textLeft() to a fixed inset.
  customSeparatorInset_ = true;
  if (inset == separatorInset_) return;
  separatorInset_ = inset;
  setNeedsLayout();
}

void TableViewCell::setSeparatorHidden(bool hidden) {
  if (hidden == separatorHidden_) return;
  separatorHidden_ = hidden;
  // Only visibility changes, so no relayout is requested.
  separator_->setHidden(hidden);
}

void TableViewCell::setSeparatorColor(Color color) {
  separator_->setBackgroundColor(color);
}

// --- layout

double TableViewCell::textLeft() const {
  // Reads the image view's laid-out frame, so the value is current only after
  // layoutStandardContent() has run in the same pass.
  if (!imageView_ || !imageView_->image()) return kSideMargin;
  return imageView_->frame().maxX() + kSideMargin;
}

Size TableViewCell::sizeThatFits(Size size) const {
  // Custom cells get the one-line height here; the header says they override this method.
  if (style_ == TableViewCellStyle::custom) return {size.width, kStandardHeight};
  double left = kSideMargin;
  if (imageView_ && imageView_->image()) left += imageView_->image()->size().width + kSideMargin;
  const double accessory = accessoryWidth();
  // With an accessory, its width already includes the right margin; without one, the plain margin
  // is taken. At 320 wide with no icon or accessory: left 16, right 304, labels measured 288 wide.
  const double right = size.width - accessory - (accessory > 0 ? 0 : kSideMargin);
  const double width = std::max(1.0, right - left);
  const double title = textLabel_ ? textLabel_->sizeThatFits({width, 0}).height : 0;
  const bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
  // A 20-point title gives 42, raised to 44 by the floor below. In subtitle style, a 20-point
  // title with an 18-point detail gives 20 + 2 + 18 + 16 = 56.
  double height = title + 2 * kVerticalPadding;
  if (style_ == TableViewCellStyle::subtitle && hasDetail) {
    const double detail = detailTextLabel_->sizeThatFits({width, 0}).height;
    height = title + kSubtitleSpacing + detail + 2 * kSubtitlePadding;
  }
  return {size.width, std::max(kStandardHeight, std::ceil(height))};
}

void TableViewCell::layoutSubviews() {
  View::layoutSubviews();
  const Rect area = bounds();
  highlightView_->setFrame(area);
  const double accessory = accessoryWidth();
  // A custom view takes priority over the glyph, and a hidden glyph counts as no accessory.
  View* accessoryShown =
      accessoryView_
          ? accessoryView_.get()
          : (accessoryGlyph_ && !accessoryGlyph_->isHidden() ? accessoryGlyph_.get() : nullptr);
  if (accessoryShown) {
    // A custom view keeps the size the caller gave its frame, while the glyph uses its natural
    // size; either is re-measured against the row when the width is not positive.
    Size size = accessoryShown == accessoryView_.get() ? accessoryShown->frame().size
                                                       : accessoryShown->sizeThatFits({});
    if (size.width <= 0) size = accessoryShown->sizeThatFits(area.size);
    accessoryShown->setFrame(Rect::make(area.width() - kSideMargin - size.width,
                                        std::round((area.height() - size.height) / 2), size.width,
                                        size.height));
  }
  // The content view stops where accessoryWidth() begins, so views a custom cell lays out in
  // contentView() also stay clear of the accessory.
  contentView_->setFrame(Rect::make(0, 0, std::max(0.0, area.width() - accessory), area.height()));
  if (style_ != TableViewCellStyle::custom) layoutStandardContent(contentView_->bounds());
  // Evaluated after layoutStandardContent(), so textLeft() sees the icon's new frame.
  const double inset = customSeparatorInset_ ? separatorInset_ : textLeft();
  const double line = hairline();
  separator_->setFrame(
      Rect::make(inset, area.height() - line, std::max(0.0, area.width() - inset), line));
  // Views added later, such as an accessory view, land above the separator, so it is raised again
  // on every pass.
  bringSubviewToFront(*separator_);
}

void TableViewCell::layoutStandardContent(const Rect& area) {
  const double height = area.height();
  double left = kSideMargin;
  if (imageView_) {
    if (const auto& image = imageView_->image()) {
      Size size = image->size();
      const double limit = height - 2 * kIconPadding;
      // Icons taller than the row minus 6 points above and below shrink with their aspect ratio.
      // In a 44-point row, a 40 by 40 image becomes 32 by 32 at y 6, and the labels start at 16 +
      // 32 + 16 = 64.
      if (size.height > limit && size.height > 0) {
        size = {size.width * limit / size.height, limit};
      }
      imageView_->setFrame(
          Rect::make(kSideMargin, std::round((height - size.height) / 2), size.width, size.height));
      left = kSideMargin + size.width + kSideMargin;
    } else {
      // An image view without an image is collapsed so it takes no room.
      imageView_->setFrame({});
    }
  }
  // The content view already excludes the accessory and its margins, so the right margin is
  // applied only when there is no accessory.
  const double right = area.width() - (accessoryWidth() > 0 ? 0 : kSideMargin);
  const double width = std::max(0.0, right - left);
  const bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
  if (style_ == TableViewCellStyle::subtitle && hasDetail) {
    const double title = textLabel_ ? textLabel_->sizeThatFits({width, 0}).height : 0;
    const double detail = detailTextLabel_->sizeThatFits({width, 0}).height;
    // Title and detail are centred as one block: a 56-point row with 20- and 18-point labels gives
    // top round(16 / 2) = 8.
    const double top = std::round((height - title - kSubtitleSpacing - detail) / 2);
    if (textLabel_) textLabel_->setFrame(Rect::make(left, top, width, title));
    detailTextLabel_->setFrame(Rect::make(left, top + title + kSubtitleSpacing, width, detail));
    return;
  }
  double titleRight = right;
  if (style_ == TableViewCellStyle::value1 && hasDetail) {
    // One point to spare: measured unwrapped, the text can come out a hair wider when
    // laid out in its frame at the screen's scale, and would then end in an ellipsis.
    const double detail =
        std::min(width, std::ceil(detailTextLabel_->sizeThatFits({0, 0}).width) + 1);
    // A detail measuring 40.3 takes 42 points and sits at 262 when right is 304; the title then
    // ends 8 points earlier, at 254.
    detailTextLabel_->setFrame(Rect::make(right - detail, 0, detail, height));
    titleRight = right - detail - kAccessoryGap;
  } else if (detailTextLabel_) {
    // In default style, or with an empty detail, an existing detail label is collapsed so stale
    // text does not show.
    detailTextLabel_->setFrame({});
  }
  if (textLabel_) {
    textLabel_->setFrame(Rect::make(left, 0, std::max(0.0, titleRight - left), height));
  }
}

}  // namespace kit
