#pragma once
// The layout the two Messenger call scenes share: Messenger's own call screen. At the
// top a bar with the minimise arrow at the left, the caller's name in the middle and the
// more dots at the right (the centre anchor spans it: the answered card starts under it);
// the round avatar, the name and the invitation in the upper third; the decline and
// answer discs with their captions above a dark rounded tray of flat round buttons whose
// last place holds the red hang-up button. The video scene's tray has the camera switch
// and the camera first, and its answer disc shows a camera.

#include <memory>

#include "call/themes/QBCallMessengerAudioVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "storyboard/QBCallVCScene.h"

class MessengerSceneLayout {
 public:
  enum class Kind { audio, video };

  /// The scenes' own views, named after their outlets.
  struct Views {
    std::shared_ptr<kit::ImageView> imageViewDots;
    std::shared_ptr<kit::ImageView> imageViewAvatar;
    std::shared_ptr<kit::ImageView> imageViewArrow;
    std::shared_ptr<kit::Label> labelCallerAlt;
    std::shared_ptr<kit::Button> buttonCancelAlt;
  };

  /// The theme of the default call scene that makes it a Messenger scene of `kind`;
  /// fills `views` when the scene is built.
  static QBCallVCScene::Theme theme(Kind kind, const std::shared_ptr<Views>& views);
  /// Wires the screen's own outlets.
  static void wire(QBCallMessengerAudioVC& screen, const Views& views);
};
