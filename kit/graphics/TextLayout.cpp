/*
 * Builds Pango layouts for a text, style, width and emphasis spans, and keeps them in a cache
 * keyed by everything that changes the layout. TextLayout::make first looks up the key. On a miss
 * it repairs invalid UTF-8 and, when asked, bisects a font scale that makes the text fit. It then
 * builds the drawn layout, cuts it to the style's total line limit and measures it. Every layout
 * uses one shared PangoContext with hinting and glyph rounding off, and the helpers for font
 * descriptions, emphasis attributes and alignment all feed buildLayout. Cached entries are
 * shared_ptrs, so a layout dropped from the cache lives on while a label still holds it.
 */
#include "kit/graphics/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "kit/graphics/LruCache.h"

namespace kit {

namespace {

constexpr const char* kFamily = "Inter";
constexpr std::size_t kCachedLayouts = 512;
constexpr int kFittingSteps = 10;

// Deleter so a unique_ptr drops a GObject reference instead of calling delete.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
  void operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
  }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

// One context for every layout: no hinting and unrounded glyph positions keep a layout's
// size the same at every scale, and 72 dpi makes a point one unit.
PangoContext* sharedContext() {
  // Built on the first call and kept for the program's life; Pango's set_font_options keeps its
  // own copy, so the options are destroyed straight after.
  static GObjectPtr<PangoContext> context([] {
    PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(created, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(created, 72);
    pango_context_set_round_glyph_positions(created, FALSE);
    return created;
  }());
  return context.get();
}

// Keyed by cacheKey's byte string, so equal keys mean equal layouts; a returned shared_ptr keeps
// its layout alive after the cache lets go of it.
LruCache<std::string, std::shared_ptr<const TextLayout>>& layoutCache() {
  static LruCache<std::string, std::shared_ptr<const TextLayout>> cache(kCachedLayouts);
  return cache;
}

PangoWeight pangoWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::light:
      return PANGO_WEIGHT_LIGHT;
    case FontWeight::regular:
      return PANGO_WEIGHT_NORMAL;
    case FontWeight::medium:
      return PANGO_WEIGHT_MEDIUM;
    case FontWeight::semibold:
      return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::bold:
      return PANGO_WEIGHT_BOLD;
  }
  // Reached only for a value outside the enumerators, e.g. a cast integer; such weights draw as
  // regular.
  return PANGO_WEIGHT_NORMAL;
}

FontDescriptionPtr describe(const Font& font, double sizeFactor) {
  FontDescriptionPtr description(pango_font_description_new());
  pango_font_description_set_family(description.get(), kFamily);
  pango_font_description_set_weight(description.get(), pangoWeight(font.weight));
  // A negative size or factor is clamped to 0; the size goes in as absolute units times
  // PANGO_SCALE, e.g. 15 pt at factor 0.8 gives 12 * 1024 = 12288.
  double size = std::max(font.size * sizeFactor, 0.0);
  pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
  return description;
}

// Pango indexes attributes by byte; an index inside a multi-byte character would split it.
std::size_t toCharacterStart(std::string_view text, std::size_t index) {
  // Clamped first, so an offset past the end maps to the end; then it walks back over UTF-8
  // continuation bytes (10xxxxxx): in "é" (C3 A9) index 1 moves to 0.
  index = std::min(index, text.size());
  while (index > 0 && index < text.size() &&
         (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80) {
    --index;
  }
  return index;
}

// Moves forward over continuation bytes so a span ending inside a character takes all of it: in
// "é" an end of 1 becomes 2; an index at or past the end stays as it is.
std::size_t toCharacterEnd(std::string_view text, std::size_t index) {
  while (index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80) ++index;
  return index;
}

PangoAttrList* emphasisAttributes(std::string_view text, const std::vector<TextEmphasis>& emphasis,
                                  double sizeFactor) {
  PangoAttrList* attributes = pango_attr_list_new();
  for (const auto& span : emphasis) {
    // Spans that are empty or start at or past the end add nothing; a length running past the end
    // is cut: in 10 bytes, start 8 and length 5 end at 10.
    if (span.start >= text.size() || span.length == 0) continue;
    std::size_t start = toCharacterStart(text, span.start);
    std::size_t end =
        toCharacterEnd(text, span.start + std::min(span.length, text.size() - span.start));
    auto description = describe(span.font, sizeFactor);
    // Each span carries a whole font description scaled by the same factor as the base font, so a
    // shrunk label shrinks its emphasis too.
    PangoAttribute* attribute = pango_attr_font_desc_new(description.get());
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    // The list takes over the attribute and frees it with the list.
    pango_attr_list_insert(attributes, attribute);
  }
  return attributes;
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::left:
      return PANGO_ALIGN_LEFT;
    case TextAlignment::center:
      return PANGO_ALIGN_CENTER;
    case TextAlignment::right:
      return PANGO_ALIGN_RIGHT;
  }
  return PANGO_ALIGN_LEFT;
}

// What a layout is for: the text as drawn, one unbroken line to measure its natural
// width, or wrapped without a line limit to count its lines.
enum class LayoutPurpose { drawn, naturalWidth, allLines };

// Holds references, not copies: a request must not outlive the text, style and spans it was made
// from.
struct LayoutRequest {
  std::string_view text;
  const TextStyle& style;
  double width;
  const std::vector<TextEmphasis>& emphasis;
};

GObjectPtr<PangoLayout> buildLayout(const LayoutRequest& request, double sizeFactor,
                                    LayoutPurpose purpose) {
  GObjectPtr<PangoLayout> layout(pango_layout_new(sharedContext()));
  PangoLayout* l = layout.get();
  pango_layout_set_text(l, request.text.data(), static_cast<int>(request.text.size()));
  pango_layout_set_font_description(l, describe(request.style.font, sizeFactor).get());
  PangoAttrList* attributes = emphasisAttributes(request.text, request.emphasis, sizeFactor);
  // The layout takes its own reference to the list, so the one from emphasisAttributes is dropped
  // right after.
  pango_layout_set_attributes(l, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_alignment(l, pangoAlignment(request.style.alignment));
  // Words wrap, and a word longer than the width breaks between characters.
  pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  // Width 0 or a natural-width measure leaves the layout unwrapped (-1); otherwise the width goes
  // in Pango units rounded up, e.g. 100.3 pt is ceil(102707.2) = 102708, so text exactly as wide
  // as allowed still fits.
  bool constrained = request.width > 0 && purpose != LayoutPurpose::naturalWidth;
  pango_layout_set_width(
      l, constrained ? static_cast<int>(std::ceil(request.width * PANGO_SCALE)) : -1);
  int lines = request.style.numberOfLines;
  // Only the drawn layout is cut: a negative height asks Pango for at most that many lines per
  // paragraph, ending in an ellipsis, and limitParagraphs extends this to the whole text.
  if (purpose == LayoutPurpose::drawn && lines > 0) {
    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(l, -lines);
  }
  return layout;
}

double logicalWidth(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // Pango units back to points: 10240 units is 10 pt.
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

bool fits(const LayoutRequest& request, double sizeFactor) {
  // One line is tested unwrapped against the width; more lines are tested by wrapping without a
  // limit and counting, since an ellipsized layout would hide the overflow.
  if (request.style.numberOfLines == 1) {
    auto line = buildLayout(request, sizeFactor, LayoutPurpose::naturalWidth);
    return logicalWidth(line.get()) <= request.width;
  }
  auto wrapped = buildLayout(request, sizeFactor, LayoutPurpose::allLines);
  return pango_layout_get_line_count(wrapped.get()) <= request.style.numberOfLines;
}

// The largest font scale, down to the style's minimum, at which the text fits its width
// (one line) or its line limit; a bisection, since widths grow nearly but not exactly in
// proportion to the size.
double fittingSizeFactor(const LayoutRequest& request) {
  double minimum = request.style.minimumScaleFactor;
  // A minimum outside (0, 1), e.g. 0 or 1.5, turns shrinking off.
  if (!(minimum > 0 && minimum < 1)) return 1;
  if (fits(request, 1)) return 1;
  if (!fits(request, minimum)) return minimum;
  // Invariant: low always fits and high never does, so low is the answer; each of the
  // kFittingSteps halvings narrows the gap, and ten from 0.5 leave it within about 0.0005.
  double low = minimum, high = 1;
  for (int step = 0; step < kFittingSteps; ++step) {
    double middle = (low + high) / 2;
    (fits(request, middle) ? low : high) = middle;
  }
  return low;
}

// Pango limits lines per paragraph; a label limits them for the whole text. Past the
// limit the text is cut after the last allowed line and ends with an ellipsis.
GObjectPtr<PangoLayout> limitParagraphs(GObjectPtr<PangoLayout> layout,
                                        const LayoutRequest& request, double sizeFactor) {
  int limit = request.style.numberOfLines;
  // Nothing to do without a limit or when the whole text has few enough lines; "a\nb\nc" with
  // limit 2 has three one-line paragraphs, so it is cut.
  if (limit <= 0 || pango_layout_get_line_count(layout.get()) <= limit) return layout;
  PangoLayoutLine* last = pango_layout_get_line_readonly(layout.get(), limit - 1);
  // Cut at the end byte of the last allowed line: in "a\nb\nc" with limit 2 that is "b" (byte 2,
  // length 1), giving "a\nb" and then "a\nb…"; trailing line breaks are dropped so the ellipsis
  // ends a visible line.
  std::string cut(
      request.text.substr(0, static_cast<std::size_t>(last->start_index + last->length)));
  while (!cut.empty() && (cut.back() == '\n' || cut.back() == '\r')) cut.pop_back();
  cut += "\u2026";
  // Emphasis offsets still refer to the full text; spans that now start past the cut are skipped
  // by emphasisAttributes.
  LayoutRequest shortened{cut, request.style, request.width, request.emphasis};
  return buildLayout(shortened, sizeFactor, LayoutPurpose::drawn);
}

TextMetrics measure(PangoLayout* layout, std::string_view text, double fontSize) {
  TextMetrics metrics;
  metrics.fontSize = fontSize;
  // Empty text keeps TextMetrics' default size and line count instead of Pango's extents for an
  // empty layout.
  if (text.empty()) return metrics;
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  metrics.size = {static_cast<double>(logical.width) / PANGO_SCALE,
                  static_cast<double>(logical.height) / PANGO_SCALE};
  metrics.lineCount = pango_layout_get_line_count(layout);
  return metrics;
}

template <typename T>
void appendBytes(std::string& key, const T& value) {
  // Raw bytes of the value: two keys match only when the values are bit-for-bit equal.
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything that changes the layout, and nothing else (colour and shadow do not).
std::string cacheKey(std::string_view text, const TextStyle& style, double width,
                     const std::vector<TextEmphasis>& emphasis) {
  // The NUL separates the text from the fixed-size binary fields after it.
  std::string key(text);
  key.push_back('\0');
  appendBytes(key, style.font.size);
  appendBytes(key, style.font.weight);
  appendBytes(key, style.alignment);
  appendBytes(key, style.numberOfLines);
  appendBytes(key, style.adjustsFontSizeToFitWidth);
  appendBytes(key, style.minimumScaleFactor);
  appendBytes(key, width);
  for (const auto& span : emphasis) {
    appendBytes(key, span.start);
    appendBytes(key, span.length);
    appendBytes(key, span.font.size);
    appendBytes(key, span.font.weight);
  }
  return key;
}

}  // namespace

// Takes over the caller's reference to layout; the destructor drops it.
TextLayout::TextLayout(PangoLayout* layout, TextMetrics metrics)
    : layout_(layout), metrics_(metrics) {}

TextLayout::~TextLayout() {
  if (layout_) g_object_unref(layout_);
}

std::shared_ptr<const TextLayout> TextLayout::make(std::string_view text, const TextStyle& style,
                                                   double width,
                                                   const std::vector<TextEmphasis>& emphasis) {
  std::string key = cacheKey(text, style, width, emphasis);
  // A hit skips all Pango work, the fitting bisection included; the key uses the text as given,
  // before any UTF-8 repair.
  if (auto* cached = layoutCache().find(key)) return *cached;

  // Pango refuses malformed UTF-8 with a warning; show replacement characters instead.
  std::string valid;
  // valid owns the repaired copy and text then views it, so valid must outlive every use of text
  // below.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    valid = repaired;
    g_free(repaired);
    text = valid;
  }
  LayoutRequest request{text, style, std::max(width, 0.0), emphasis};
  // Shrinking needs a width to fit and a line limit; with numberOfLines 0 the text wraps without
  // end and always fits.
  bool shrinks = style.adjustsFontSizeToFitWidth && request.width > 0 && style.numberOfLines != 0;
  double sizeFactor = shrinks ? fittingSizeFactor(request) : 1;
  // Built at the chosen scale, then cut to the total line limit at that same scale.
  auto layout =
      limitParagraphs(buildLayout(request, sizeFactor, LayoutPurpose::drawn), request, sizeFactor);
  // fontSize reports the scaled size, e.g. 16 pt shrunk by 0.75 is 12.
  TextMetrics metrics = measure(layout.get(), text, style.font.size * sizeFactor);
  // release hands the Pango reference over to the TextLayout.
  auto made = std::make_shared<const TextLayout>(layout.release(), metrics);
  return layoutCache().insert(key, made);
}

void TextLayout::clearCache() {
  layoutCache().clear();
}

std::size_t TextLayout::cacheSize() {
  return layoutCache().size();
}

}  // namespace kit
