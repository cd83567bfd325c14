#pragma once
// Drawing onto a Cairo image surface in points. The canvas keeps a stack of states
// (transform, clip, group opacity) so the view renderer can nest views.
//
// Text goes through Pango with the system font (Inter) and colour emoji (Noto Color
// Emoji); images are drawn with content modes, optionally as templates tinted with a colour.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/PixelRect.h"
#include "kit/graphics/TextStyle.h"

typedef struct _cairo cairo_t;

namespace kit {

enum class ContentMode { scaleToFill, aspectFit, aspectFill, center };

/// Which corners a corner radius rounds (all by default).
struct CornerMask {
  bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;
  bool operator==(const CornerMask&) const = default;
};

/// The measured result of laying out text in a width.
struct TextMetrics {
  Size size;            // of the laid-out text, in points
  double fontSize = 0;  // after shrink-to-fit
  int lineCount = 0;
};

class Canvas {
 public:
  /// A canvas over a new transparent surface of `size` points at `scale` pixels per point.
  Canvas(Size size, double scale);
  /// A canvas drawing into an existing cairo context already scaled to points.
  explicit Canvas(cairo_t* context, double scale);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  double scale() const { return scale_; }
  cairo_t* context() const { return cr_; }
  /// A number no other canvas of this run has: tells whether a canvas still holds the
  /// frame drawn into it last.
  std::uint64_t serial() const { return serial_; }
  /// The surface in device pixels (for a canvas over a borrowed context, its target's size
  /// when that is an image surface).
  PixelRect pixelBounds() const;
  /// The pixels drawn so far (only for canvases that own their surface).
  Image snapshot() const;
  /// The pixels drawn, handed over without a copy: for a canvas about to go (a full-screen
  /// copy is megabytes of fresh memory). Copies like snapshot() while a save or group is open.
  Image takeImage() &&;

  // state
  void save();
  void restore();
  void concat(const AffineTransform& transform);
  void translate(double dx, double dy);
  /// Clips further drawing to a rounded rectangle.
  void clipRoundedRect(const Rect& rect, double radius, CornerMask corners = {});
  /// Clips further drawing to whole device pixels (a frame's damaged rectangles): exact
  /// pixel edges, no partly covered pixels at the border.
  void clipToPixels(const std::vector<PixelRect>& rects);
  /// Clips further drawing to the whole device pixels `rect` (current coordinates) can
  /// touch, a pixel wider: nothing drawn inside `rect` is cut or changed, and an offscreen
  /// group begun after it is no larger than that.
  void clipToPixelsCovering(const Rect& rect);
  /// The box around the current clip in the current coordinates (what can still be
  /// painted); empty when everything is clipped away.
  Rect clipExtents() const;
  /// Starts an offscreen group; endGroup composites it with `opacity`.
  void beginGroup();
  void endGroup(double opacity);
  /// endGroup(), also handing back the group's pixels (a new reference the caller
  /// destroys; its device offset places it where it was drawn); null when no group is open.
  cairo_surface_t* endGroupKeepingPixels(double opacity);
  /// The box around the current clip in device pixels (what a frame's clip leaves).
  Rect deviceClipExtents() const;

  // shapes
  void clear(const Color& color);
  void fillRect(const Rect& rect, const Color& color);
  void fillRoundedRect(const Rect& rect, double radius, const Color& color,
                       CornerMask corners = {});
  void strokeRoundedRect(const Rect& rect, double radius, double width, const Color& color,
                         CornerMask corners = {});
  void fillEllipse(const Rect& rect, const Color& color);
  /// A soft shadow of a rounded rectangle (blur radius in points, like a layer shadow).
  void drawShadow(const Rect& rect, double cornerRadius, const Color& color, Size offset,
                  double blurRadius, CornerMask corners = {});

  // images
  /// Draws `image` into `rect` with the content mode; with `tint`, as a template in that colour.
  void drawImage(const Image& image, const Rect& rect, ContentMode mode = ContentMode::scaleToFill,
                 std::optional<Color> tint = std::nullopt, double opacity = 1.0);

  // text
  /// Measures `text` laid out in `width` points (0 = unconstrained).
  static TextMetrics measureText(std::string_view text, const TextStyle& style, double width,
                                 const std::vector<TextEmphasis>& emphasis = {});
  /// Draws `text` in `rect` (vertically centred, like a label), honouring the style.
  void drawText(std::string_view text, const Rect& rect, const TextStyle& style,
                const std::vector<TextEmphasis>& emphasis = {});

 private:
  // What save() and beginGroup() pushed, so that an unmatched restore or endGroup is
  // refused instead of putting the Cairo context into its permanent error state.
  enum class Frame { saved, group };

  void drawScaledImage(const Image& image, const Rect& drawRect, std::optional<Color> tint,
                       double opacity);
  void paintCurrentSource(std::optional<Color> tint, double opacity);

  std::vector<Frame> frames_;
  cairo_t* cr_ = nullptr;
  std::uint64_t serial_ = nextSerial();
  static std::uint64_t nextSerial();
  double scale_ = 1;
  bool ownsContext_ = false;
  std::shared_ptr<void> surface_;
};

/// A blurred copy of `image` (a Gaussian-like blur of `radius` pixels; used by blur views).
Image blurImage(const Image& image, double radiusPx);

/// An SVG resource rendered at `size` points and `scale`; nothing when missing or invalid.
std::optional<Image> renderSvg(const std::string& path, Size size, double scale);
/// An SVG rendered at the size in points it asks for (its width and height, else its
/// viewBox) and `scale`; nothing, with a console line, when it cannot be read or sized.
std::optional<Image> renderSvgAtItsSize(const std::string& path, double scale);

}  // namespace kit
