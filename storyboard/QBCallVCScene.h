#pragma once
// The scene "QBCallVC": the default phone call screen, laid out like the phone's own
// incoming call (caller name large in the upper third, the label line under it, the
// reminder and message row above the slide panel near the bottom, the six-button pad in
// the middle once answered, the start and quit hint in the centre). Every outlet view
// carries its outlet's name.
//
// A themed call screen starts from this scene: buildFor<Screen>() makes the same views
// for the themed controller, lets the theme change what differs (fonts, colours, a
// hidden row, other icons), then wires and checks the outlets.

#include <functional>
#include <memory>
#include <string>

#include "call/QBCallDefaultVC.h"
#include "call/QBViewPad.h"
#include "call/QBViewSlideToAnswer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Storyboard.h"

class QBCallVCScene {
 public:
  /// Which answer controls the ringing screen shows: the locked phone's slide panel, or
  /// the unlocked phone's answer and decline buttons. The other kind stays in the scene
  /// (its outlets are wired) but hidden.
  enum class Controls { slider, buttons };

  /// The scene's identifier in the "Main" storyboard.
  static constexpr const char* kIdentifier = "QBCallVC";

  /// The scene's views and layout constants, named as their outlets, made but not yet
  /// placed: what a themed scene may change before the screen is finished.
  struct Views {
    std::shared_ptr<kit::ImageView> imageViewService;
    std::shared_ptr<kit::Label> labelCaller, labelStatus;
    std::shared_ptr<kit::View> viewAdditionalPad;
    std::shared_ptr<kit::ImageView> imageViewRemindMe, imageViewMessage;
    std::shared_ptr<kit::Label> labelRemindMe, labelMessage;
    std::shared_ptr<QBViewPad> viewPad;
    std::shared_ptr<QBViewSlideToAnswer> viewSlide;
    std::shared_ptr<kit::Button> buttonCancel, buttonAnswer;
    std::shared_ptr<kit::Label> labelCancel, labelAccept;
    std::shared_ptr<kit::View> viewAnchorCenter;
    std::shared_ptr<kit::Label> labelAnnotation;
    /// Below the safe area's top: the caller line.
    std::shared_ptr<kit::LayoutConstraint> callerTop;
    /// Above the safe area's bottom: the slide panel.
    std::shared_ptr<kit::LayoutConstraint> slideBottom;
    /// The gap between the reminder row and the slide panel.
    std::shared_ptr<kit::LayoutConstraint> additionalBottom;
    std::shared_ptr<kit::LayoutConstraint> buttonCancelSize;
    std::shared_ptr<kit::LayoutConstraint> labelStatusLeft;
  };
  /// Changes what a themed scene does differently from the default one.
  using Restyle = std::function<void(Views& views)>;

  /// A themed scene: the default views changed, its own views added, and what differs
  /// placed after the default layout. Every part may be left empty.
  struct Theme {
    Controls controls = Controls::slider;
    /// Changes the default views before they are placed (fonts, colours, icons, hiding).
    Restyle restyle;
    /// Adds the theme's own views to `root` once the default ones are in it (or moves a
    /// default view into a container of its own).
    std::function<void(kit::View& root, Views& views)> addViews;
    /// Places what differs; runs on every layout pass, after the default layout.
    std::function<void(kit::View& root, const Views& views)> layOut;
  };

  /// Registers the scene with `storyboard`.
  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets; its view is not loaded yet, so
  /// the creator can still set the delay.
  static std::shared_ptr<QBCallDefaultVC> build(Controls controls = Controls::slider);

  /// Builds this scene for the themed screen class `Screen` under `identifier`,
  /// changed by `restyle` before its first layout.
  template <class Screen>
  static std::shared_ptr<Screen> buildFor(const std::string& identifier, Controls controls,
                                          const Restyle& restyle = {}) {
    Theme theme;
    theme.controls = controls;
    theme.restyle = restyle;
    return buildFor<Screen>(identifier, theme);
  }

  /// Builds this scene for `Screen` under `identifier` as `theme` says; `wire` connects
  /// the theme's own outlets before the scene's outlet check.
  template <class Screen>
  static std::shared_ptr<Screen> buildFor(const std::string& identifier, const Theme& theme,
                                          const std::function<void(Screen&)>& wire = {}) {
    auto screen = std::make_shared<Screen>();
    assemble(screen, identifier, theme, [&] {
      if (wire) wire(*screen);
    });
    return screen;
  }

 private:
  static void assemble(const std::shared_ptr<QBCallVC>& screen, const std::string& identifier,
                       const Theme& theme, const std::function<void()>& wireTheme);
};
