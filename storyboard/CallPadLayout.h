#pragma once
// Layouts of the call screen's answer panel and in-call pad, for the call scenes.
//
// The pad is the phone's own in-call grid: three columns of round buttons (a white glyph
// on a translucent disc, a lower-case caption under it) in two rows: mute, keypad,
// speaker / add call, FaceTime, contacts. Every view carries its outlet's name. What the
// builders return is finished: laid out, wired and awake.

#include <memory>
#include <string>
#include <vector>

#include "call/QBViewPad.h"
#include "call/QBViewPadButton.h"
#include "call/QBViewSlideToAnswer.h"
#include "kit/graphics/Font.h"

class CallPadLayout {
 public:
  /// One button's side in points (the round button and its disc).
  static constexpr double kButtonSide = 75;
  /// The size of the six-button grid (a pad of this size fits it exactly).
  static kit::Size padSize();

  /// A pad of six buttons laid out in `frame`, named "viewPad", outlets wired.
  static std::shared_ptr<QBViewPad> makePad(const kit::Rect& frame);
  /// A pad button named `name` showing the icon resource `iconName`, `side` across.
  static std::shared_ptr<QBViewPadButton> makePadButton(const std::string& name,
                                                        const std::string& iconName,
                                                        double side = kButtonSide);

  /// One place of a row pad: the button's outlet name ("speaker", "switchCamera") and
  /// icon; an empty name leaves the place free (a screen's own button goes there).
  struct RowSlot {
    std::string name;
    std::string icon;
  };
  /// The messenger services' pad: round buttons `side` across without captions, in one
  /// row over `frame`'s width, each centred in an equal share of it. Named "viewPad",
  /// outlets wired, awake.
  static std::shared_ptr<QBViewPad> makeRowPad(const kit::Rect& frame,
                                               const std::vector<RowSlot>& slots, double side);

  /// One caption of a row pad: the button's outlet name and the text under its glyph.
  struct RowCaption {
    std::string name;
    std::string text;
  };
  /// Shows captions under a row pad's buttons, for the services that name each button:
  /// each one line in `font`, at `frame` in its button's coordinates (it may hang below
  /// the button, the row pad does not clip). Buttons the pad lacks are skipped.
  static void captionRow(QBViewPad& pad, const std::vector<RowCaption>& captions, kit::Font font,
                         const kit::Rect& frame);

  /// The slide-to-answer panel in `frame`, named "viewSlide".
  static std::shared_ptr<QBViewSlideToAnswer> makeSlidePanel(const kit::Rect& frame);
};
