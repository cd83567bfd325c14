#pragma once
// The text look a label, a text field and a text view share: font, colour and alignment,
// one setter each, over the TextStyle the canvas draws with. A setter that changes
// nothing does nothing; one that does tells the view what to redo: a new font changes
// the text's size, a colour or an alignment only how it is drawn.

#include "kit/graphics/TextStyle.h"

namespace kit {

/// What a style change asks of the view that shows the text.
enum class TextStyleChange { drawing, size };

class TextStyleProperties {
 public:
  virtual ~TextStyleProperties() = default;

  Font font() const { return style_.font; }
  void setFont(Font font) { changeStyle(&TextStyle::font, font, TextStyleChange::size); }
  Color textColor() const { return style_.color; }
  void setTextColor(Color color) {
    changeStyle(&TextStyle::color, color, TextStyleChange::drawing);
  }
  TextAlignment textAlignment() const { return style_.alignment; }
  void setTextAlignment(TextAlignment alignment) {
    changeStyle(&TextStyle::alignment, alignment, TextStyleChange::drawing);
  }

 protected:
  TextStyleProperties() = default;
  explicit TextStyleProperties(const TextStyle& style) : style_(style) {}

  /// Runs after a setter changed the style.
  virtual void textStyleDidChange(TextStyleChange change) = 0;

  /// Sets one field of the style, telling the view only when the value is new.
  template <typename Value>
  void changeStyle(Value TextStyle::*field, Value value, TextStyleChange kind) {
    if (style_.*field == value) return;
    style_.*field = value;
    textStyleDidChange(kind);
  }

  TextStyle style_;
};

}  // namespace kit
