// kit-gallery: a demo screen of the kit's views (labels, images, buttons, blur, spinner,
// shimmer), an animation and two gestures. Opens an SDL window, or with
// `--headless --out DIR` writes initial.png, mid-animation.png and after-tap.png.
//
//   kit-gallery [--screen 390x844] [--fullscreen]
//   kit-gallery --headless --out DIR [--screen 375x667]
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/backend/HeadlessBackend.h"
#include "kit/backend/SdlBackend.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Timer.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ShimmerView.h"
#include "kit/ui/VisualEffectView.h"

namespace {

using kit::Color;
using kit::Rect;

// Inset on both sides of every row; the content width is the screen width less twice this, e.g.
// 390 − 32 = 358.
constexpr double kMargin = 16;
constexpr double kTravel = 240;  // how far the animated box moves

/// A colourful picture drawn here: a diagonal gradient with overlapping discs.
kit::Image colourfulPicture(kit::Size size, double scale) {
  kit::Canvas canvas(size, scale);
  cairo_t* cr = canvas.context();
  // The gradient runs from the top-left corner to the bottom-right one, so its three stops lay the
  // colours out diagonally.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, size.width, size.height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 0.98, 0.36, 0.25);
  cairo_pattern_add_color_stop_rgb(gradient, 0.5, 0.95, 0.77, 0.2);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0.2, 0.45, 0.95);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  const Color discs[] = {Color::hex(0x22C972), Color::hex(0x8E44AD), Color::whiteColor(),
                         Color::hex(0x0A84FF)};
  // Each disc grows and steps right and up: for a 120×60 picture disc 0 is 27 wide at (12, 36),
  // disc 3 is 45 wide at (91.2, 9).
  for (int i = 0; i < 4; ++i) {
    const double d = size.height * (0.45 + 0.1 * i);
    canvas.fillEllipse(
        Rect::make(size.width * (0.1 + 0.22 * i), size.height * (0.6 - 0.15 * i), d, d),
        discs[i].withAlpha(0.8));
  }
  return canvas.snapshot();
}

/// A phone-handset-like glyph (black on transparent), to be tinted as a template.
kit::Image handsetGlyph(double scale) {
  kit::Canvas canvas({32, 32}, scale);
  cairo_t* cr = canvas.context();
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Cairo angles grow toward positive y, so this arc from 0.85π round to 2.15π passes over the top
  // as the handset's curve; the two ellipses below are its ends.
  cairo_arc(cr, 16, 16, 11, std::numbers::pi * 0.85, std::numbers::pi * 2.15);
  cairo_stroke(cr);
  canvas.fillEllipse(Rect::make(2, 16, 10, 12), Color::black());
  canvas.fillEllipse(Rect::make(20, 16, 10, 12), Color::black());
  return canvas.snapshot();
}

std::shared_ptr<kit::Label> label(const std::string& text, kit::Font font, const Rect& frame,
                                  Color color = Color::black()) {
  auto view = kit::make<kit::Label>(text);
  view->setFont(font);
  view->setTextColor(color);
  view->setFrame(frame);
  return view;
}

std::shared_ptr<kit::Button> button(const std::string& title, Color color, const Rect& frame) {
  auto view = kit::make<kit::Button>(frame);
  view->setTitle(title);
  view->setTitleColor(Color::whiteColor());
  view->setFont(kit::Font::system(17, kit::FontWeight::semibold));
  view->setBackgroundColor(color);
  // Only the highlighted state gets the translucent black image, darkening the button while it is
  // pressed.
  view->setBackgroundImage(kit::onePixelImage(Color::black().withAlpha(0.25)),
                           kit::ControlState::highlighted);
  // Half the height rounds the ends fully, and clipping keeps the background and the highlight
  // image inside that shape.
  view->layer().setCornerRadius(frame.height() / 2);
  view->setClipsToBounds(true);
  return view;
}

/// The gallery screen and its live parts.
class KitGallery {
 public:
  // Building reads the main screen's bounds, scale and safe area, so the screen must be configured
  // before a gallery is made, as main does.
  KitGallery() { build(); }

  std::shared_ptr<kit::View> view() const { return root_; }
  /// Where the tap card is, in window points.
  kit::Point tapCardCenter() const { return tapCard_->frame().center(); }

  /// Moves the box across and fades it, or back again when it is across.
  void startAnimation() {
    // The alpha doubles as the direction flag: a forward run leaves it at 0.3, a return run at 1.
    const bool across = box_->alpha() < 1;
    kit::animate(1.0, [this, across] {
      // With the box starting at x 16 and 44 wide, its centre goes from 38 to 278 and back by
      // kTravel.
      box_->setCenter({box_->center().x + (across ? -kTravel : kTravel), box_->center().y});
      box_->setAlpha(across ? 1 : 0.3);
      box_->layer().setCornerRadius(across ? 8 : 22);
    });
  }

 private:
  void build() {
    const Rect screen = kit::Screen::main().bounds();
    const double width = screen.width() - 2 * kMargin;
    root_ = kit::make<kit::View>(screen);
    root_->setBackgroundColor(kit::Color::pageGray());
    // Every add step lays its rows at y and moves y down past them, so the call order below is the
    // top-to-bottom order; the title starts 4 points under the safe area.
    double y = kit::Screen::main().safeAreaInsets().top + 4;

    root_->addSubview(label("Kit gallery", kit::Font::bold(30), Rect::make(kMargin, y, width, 36)));
    y += 40;
    addLabels(y, width);
    addImages(y, width);
    addButtons(y, width);
    addBlurAndSpinner(y, width);
    addAnimationAndGestures(y, width);
  }

  void addLabels(double& y, double width) {
    const kit::FontWeight weights[] = {kit::FontWeight::light, kit::FontWeight::regular,
                                       kit::FontWeight::medium, kit::FontWeight::semibold,
                                       kit::FontWeight::bold};
    const char* names[] = {"Light", "Regular", "Medium", "Semibold", "Bold"};
    // Each label as wide as its text, the gaps shared out evenly.
    std::vector<std::shared_ptr<kit::Label>> row;
    double textWidth = 0;
    // First pass: make the five labels and total their natural widths.
    for (int i = 0; i < 5; ++i) {
      row.push_back(label(names[i], kit::Font::system(15, weights[i]), Rect::make(0, y, 0, 20)));
      textWidth += row.back()->sizeThatFits({width, 20}).width;
    }
    // Five labels leave four gaps; e.g. 358 wide with 300 of text gives gaps of 14.5. A negative
    // share is clamped to zero, so the labels then touch.
    const double gap = std::max(0.0, (width - textWidth) / 4);
    double x = kMargin;
    // Second pass: size each label to its text and place it after the previous one plus the gap.
    for (auto& item : row) {
      const double w = item->sizeThatFits({width, 20}).width;
      item->setFrame(Rect::make(x, y, w, 20));
      x += w + gap;
      root_->addSubview(item);
    }
    y += 24;
    root_->addSubview(
        label("Mom is calling 📞 😀 🎉", kit::Font::system(20), Rect::make(kMargin, y, width, 28)));
    y += 30;
    auto shrink = label("This caption shrinks to fit its narrow width", kit::Font::system(20),
                        Rect::make(kMargin, y, width * 0.6, 24), Color::darkGray());
    // At 60% of the row and a minimum scale of 0.4, the 20-point font may shrink as far as 8
    // points to fit.
    shrink->setAdjustsFontSizeToFitWidth(true);
    shrink->setMinimumScaleFactor(0.4);
    shrink->setName("shrinkLabel");
    root_->addSubview(shrink);
    y += 32;
  }

  void addImages(double& y, double width) {
    // A 2:1 picture in square frames makes the four content modes look different.
    const kit::Image picture = colourfulPicture({120, 60}, kit::Screen::main().scale());
    const kit::ContentMode modes[] = {kit::ContentMode::scaleToFill, kit::ContentMode::aspectFit,
                                      kit::ContentMode::aspectFill, kit::ContentMode::center};
    const char* names[] = {"fill", "fit", "aspect fill", "center"};
    // The 60 points held back leave room for the glyph at the right: with width 358 each cell is
    // 74.5, each square 66.5 with an 8-point gap.
    const double cell = (width - 60) / 4;
    for (int i = 0; i < 4; ++i) {
      auto image = kit::make<kit::ImageView>(picture);
      image->setFrame(Rect::make(kMargin + i * cell, y, cell - 8, cell - 8));
      image->setContentMode(modes[i]);
      image->setBackgroundColor(Color::white(0.85));
      image->setClipsToBounds(true);
      image->layer().setCornerRadius(8);
      root_->addSubview(image);
      // Each caption starts 2 points below its square's bottom edge.
      root_->addSubview(label(names[i], kit::Font::system(11),
                              Rect::make(kMargin + i * cell, y + cell - 6, cell - 8, 14),
                              Color::gray()));
    }
    auto glyph = kit::make<kit::ImageView>(handsetGlyph(kit::Screen::main().scale()));
    // As a template, only the black glyph's shape is kept and filled with the tint colour.
    glyph->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
    glyph->setTintColor(kit::Color::systemGreen());
    // Its 44-point frame ends 4 points short of the right margin.
    glyph->setFrame(Rect::make(kMargin + width - 48, y + 8, 44, 44));
    glyph->setContentMode(kit::ContentMode::aspectFit);
    glyph->setName("tintedGlyph");
    root_->addSubview(glyph);
    y += cell + 16;
  }

  void addButtons(double& y, double width) {
    // Three equal buttons share the row with two 8-point gaps; 358 wide gives 114 each.
    const double w = (width - 16) / 3;
    auto accept = button("Accept", Color::systemGreen(), Rect::make(kMargin, y, w, 44));
    accept->setName("acceptButton");
    auto decline = button("Decline", Color::systemRed(), Rect::make(kMargin + w + 8, y, w, 44));
    auto disabled =
        button("Disabled", Color::systemGray(), Rect::make(kMargin + 2 * (w + 8), y, w, 44));
    // Besides being disabled, it is faded to half alpha so it looks inactive.
    disabled->setEnabled(false);
    disabled->setAlpha(0.5);
    // Only Accept has an action; it writes to status_, which is created later in build, but the
    // action runs only on a tap, after build has finished.
    accept->addAction(kit::ControlEvent::touchUpInside,
                      [this](kit::Control&) { status_->setText("Accept pressed"); });
    root_->addSubview(accept);
    root_->addSubview(decline);
    root_->addSubview(disabled);
    y += 56;
  }

  void addBlurAndSpinner(double& y, double width) {
    auto picture =
        kit::make<kit::ImageView>(colourfulPicture({width, 120}, kit::Screen::main().scale()));
    picture->setFrame(Rect::make(kMargin, y, width, 120));
    picture->setClipsToBounds(true);
    picture->layer().setCornerRadius(14);
    root_->addSubview(picture);

    auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
    // The blur covers the right half of the picture, so the left half shows the same picture sharp
    // for comparison.
    blur->setFrame(Rect::make(kMargin + width / 2, y, width / 2, 120));
    blur->setName("blurView");
    blur->layer().setCornerRadius(14);
    blur->setClipsToBounds(true);
    blur->contentView().addSubview(
        label("Blurred", kit::Font::system(20, kit::FontWeight::semibold),
              Rect::make(16, 16, width / 2 - 32, 26), Color::whiteColor()));
    auto spinner = kit::make<kit::ActivityIndicatorView>(kit::ActivityIndicatorStyle::large);
    spinner->setColor(Color::whiteColor());
    // In the blur's own coordinates: width/4 is the middle of its width/2 span, and 80 lies in the
    // lower part of its 120 height.
    spinner->setCenter({width / 4, 80});
    spinner->startAnimating();
    blur->contentView().addSubview(spinner);
    root_->addSubview(blur);
    y += 132;

    auto shimmer = kit::make<kit::ShimmerView>(Rect::make(kMargin, y, width, 30));
    auto caption = label("slide to answer  ›", kit::Font::system(22), Rect::make(0, 0, width, 30),
                         Color::darkGray());
    caption->setTextAlignment(kit::TextAlignment::center);
    // The caption is the shimmer's content, at its origin and full width, centred within the
    // 30-point band.
    shimmer->setContentView(caption);
    shimmer->setShimmering(true);
    shimmer->setName("shimmer");
    root_->addSubview(shimmer);
    y += 40;
  }

  void addAnimationAndGestures(double& y, double width) {
    // Kept in box_ so startAnimation can move it later.
    box_ = kit::make<kit::View>(Rect::make(kMargin, y, 44, 44));
    box_->setBackgroundColor(Color::systemBlue());
    box_->layer().setCornerRadius(8);
    box_->setName("animatedBox");
    root_->addSubview(box_);
    y += 56;

    tapCard_ = kit::make<kit::View>(Rect::make(kMargin, y, width, 64));
    tapCard_->setBackgroundColor(Color::whiteColor());
    tapCard_->layer().setCornerRadius(12);
    tapCard_->layer().setShadowOpacity(0.15);
    tapCard_->layer().setShadowRadius(6);
    tapCard_->setName("tapCard");
    status_ = label("Tap or double-tap this card", kit::Font::system(17),
                    Rect::make(16, 8, width - 32, 24));
    counts_ = label("taps: 0 · double taps: 0", kit::Font::system(14),
                    Rect::make(16, 34, width - 32, 20), Color::gray());
    tapCard_->addSubview(status_);
    tapCard_->addSubview(counts_);
    // The one-tap recognizer fires at once on each tap, even inside a double tap.
    tapCard_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
        1, [this](kit::GestureRecognizer&) { countTap(false); }));
    tapCard_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
        2, [this](kit::GestureRecognizer&) { countTap(true); }));
    root_->addSubview(tapCard_);
  }

  // The conditional picks which counter to bump; both counts are shown each time.
  void countTap(bool isDouble) {
    (isDouble ? doubleTaps_ : taps_) += 1;
    status_->setText(isDouble ? "Double tap!" : "Tap!");
    counts_->setText("taps: " + std::to_string(taps_) +
                     " · double taps: " + std::to_string(doubleTaps_));
  }

  // Lambdas in the view tree capture this raw, so the gallery must outlive every tap and action;
  // both run functions keep it on the stack until they return.
  std::shared_ptr<kit::View> root_;
  std::shared_ptr<kit::View> box_;
  std::shared_ptr<kit::View> tapCard_;
  std::shared_ptr<kit::Label> status_;
  std::shared_ptr<kit::Label> counts_;
  int taps_ = 0;
  int doubleTaps_ = 0;
};

struct Options {
  bool headless = false;
  bool fullscreen = false;
  std::filesystem::path out = "gallery-out";
  std::string screen = "390x844";
};

// Any unknown argument, or --out or --screen with no value after it, prints the usage and yields
// nothing, which main turns into exit code 2.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--fullscreen") {
      options.fullscreen = true;
    } else if (argument == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (argument == "--screen" && hasValue) {
      options.screen = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: kit-gallery [--headless --out DIR] [--screen WxH] [--fullscreen]\n");
      return std::nullopt;
    }
  }
  return options;
}

// A fixed script: a first shot, half of the 1-second animation, a second shot, time for it to
// finish, then a tap on the card.
int runHeadless(const Options& options) {
  kit::HeadlessBackend backend;
  KitGallery gallery;
  backend.window().setContentView(gallery.view());
  // Prints each written path; a failed screenshot is logged and makes the run exit with 1.
  auto write = [&](const char* name) {
    const auto path = options.out / name;
    if (auto error = backend.screenshot(path)) {
      kit::console::log("kit-gallery: " + *error);
      return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
  };
  if (!write("initial.png")) return 1;
  gallery.startAnimation();
  backend.advance(0.5);
  if (!write("mid-animation.png")) return 1;
  backend.advance(2);
  backend.tap(gallery.tapCardCenter());
  backend.advance(0.4);  // past the double-tap window
  return write("after-tap.png") ? 0 : 1;
}

int runWindow(const Options& options) {
  std::string error;
  // When no window can be opened, the error suggests the headless mode instead.
  auto backend = kit::SdlBackend::open({"Quibo kit gallery", options.fullscreen}, &error);
  if (!backend) {
    std::fprintf(stderr, "kit-gallery: %s (try --headless --out DIR)\n", error.c_str());
    return 1;
  }
  KitGallery gallery;
  backend->window().setContentView(gallery.view());
  gallery.startAnimation();
  // Every 3 seconds the animation runs again, each run reversing the last; the timer is held in a
  // local so it lasts as long as run.
  kit::Timer repeat = kit::Timer::repeating(3, [&] { gallery.startAnimation(); });
  return backend->run();
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parseOptions(argc, argv);
  if (!options) return 2;
  // The screen size must be set before the gallery is built; a string that configure rejects ends
  // the program with exit code 2, like bad arguments.
  if (auto error = kit::Screen::main().configure(options->screen)) {
    std::fprintf(stderr, "kit-gallery: %s\n", error->c_str());
    return 2;
  }
  return options->headless ? runHeadless(*options) : runWindow(*options);
}
