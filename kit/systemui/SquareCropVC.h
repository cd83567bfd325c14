#pragma once
// The crop step of the photo picker: the picture on black under a clear square the width
// of the screen, dimmed outside it. The picture fills the square at first, centred; a
// drag moves it, never so far that the square shows anything but picture. Choose hands
// over the picture and the square's part of it (at most kMaxEditedSidePx square); Cancel
// goes back to the grid.

#include <memory>
#include <string>

#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

namespace kit {

class ImagePickerController;

class SquareCropVC : public ViewController {
 public:
  static constexpr int kMaxEditedSidePx = 2048;

  SquareCropVC(std::weak_ptr<ImagePickerController> picker, Image image);
  std::string className() const override { return "SquareCropVC"; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }

  /// Moves the picture by `delta` points (clamped so it still covers the square).
  void movePicture(Point delta);
  /// The square's part of the picture, in the picture's points.
  Rect cropRect() const;
  /// The cropped picture.
  Image croppedImage() const;
  void choose();

 private:
  Rect squareFrame() const;
  double pictureScale() const;
  void placePicture();

  std::weak_ptr<ImagePickerController> picker_;
  Image image_;
  Point offset_{0, 0};  // the picture's centre relative to the square's centre
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> square_;
};

}  // namespace kit
