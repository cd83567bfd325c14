#pragma once
// The look the recorder and the cropper share: presented over the current screen on a
// blurred backdrop, a white rounded panel at the bottom with the title, the screen's own
// content, a one-line message (errors) and a row of buttons. The normal tint colour paints
// the main button and the other buttons' titles.

#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

class QBAudioSheetVC : public kit::ViewController {
 public:
  QBAudioSheetVC();
  /// The panel's title (the recorder's "Create", the cropper's "Edit").
  void setSheetTitle(const std::string& title);
  const std::string& sheetTitle() const { return title_; }
  void setNormalTintColor(const kit::Color& color);
  const kit::Color& normalTintColor() const { return tint_; }
  /// The message line (empty hides it).
  std::string message() const;
  void showMessage(const std::string& text);

  void loadView() override;

 protected:
  /// Builds the content between the title and the buttons, `height` points tall.
  virtual std::shared_ptr<kit::View> makeContent() = 0;
  virtual double contentHeight() const = 0;
  /// A button named `name`; `main` is filled with the tint colour, the others are plain.
  std::shared_ptr<kit::Button> addButton(const std::string& name, const std::string& title,
                                         bool main, std::function<void()> action);
  virtual void tintDidChange() {}
  /// Stops what the shared player is playing (a take or a selection being listened to).
  static void stopPlayback();

 private:
  void layoutPanel(kit::View& root);
  void paintButtons();

  std::string title_;
  kit::Color tint_ = kit::Color::rgb(34, 201, 114);
  std::shared_ptr<kit::View> panel_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> messageLabel_;
  std::shared_ptr<kit::View> content_;
  std::vector<std::pair<std::shared_ptr<kit::Button>, bool>> buttons_;
};
