/*
 * Builds the picker's square crop screen and turns a drag into a cropped picture. loadView lays
 * out the picture, a screen-wide square, dim bands above and below it, a title and two buttons. It
 * also installs a pan gesture and a layout handler, both of which reach the controller through a
 * weak pointer. offset_ is their shared state: movePicture clamps it and placePicture turns it
 * into the image view's frame. cropRect inverts that placement, so that choose can render the
 * square's part and hand it to the picker.
 */
#include "kit/systemui/SquareCropVC.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Strings.h"
#include "kit/graphics/Canvas.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

const Color kDimming = Color::rgb(0, 0, 0, 0.55);
constexpr double kButtonHeight = 44;
constexpr double kButtonWidth = 100;

std::shared_ptr<Button> makeBarButton(const std::string& name, const std::string& title,
                                      bool bold) {
  auto button = make<Button>();
  button->setName(name);
  button->setTitle(title);
  button->setTitleColor(Color::whiteColor());
  button->setFont(Font::system(17, bold ? FontWeight::semibold : FontWeight::regular));
  return button;
}

}  // namespace

SquareCropVC::SquareCropVC(std::weak_ptr<ImagePickerController> picker, Image image)
    : picker_(std::move(picker)), image_(std::move(image)) {}

void SquareCropVC::loadView() {
  auto root = make<View>(Screen::main().bounds());
  root->setBackgroundColor(Color::black());
  root->setClipsToBounds(true);
  // Stretching does not distort the picture, because placePicture gives the view the picture's own
  // aspect ratio.
  imageView_ = make<ImageView>(std::optional<Image>(image_));
  imageView_->setName("cropImage");
  imageView_->setContentMode(ContentMode::scaleToFill);
  square_ = make<View>();
  square_->setName("cropSquare");
  square_->setUserInteractionEnabled(false);
  square_->layer().setBorderWidth(1);
  square_->layer().setBorderColor(Color::rgb(255, 255, 255, 0.8));
  auto dimTop = make<View>();
  auto dimBottom = make<View>();
  for (auto* dim : {dimTop.get(), dimBottom.get()}) {
    dim->setBackgroundColor(kDimming);
    dim->setUserInteractionEnabled(false);
  }
  auto title = make<Label>(L("t_move_and_scale"));
  title->setTextColor(Color::whiteColor());
  title->setTextAlignment(TextAlignment::center);
  // Closures held by views this controller owns capture it weakly, so they do not keep it alive;
  // shared_from_this needs the controller already owned by a shared_ptr.
  std::weak_ptr<SquareCropVC> weak = std::static_pointer_cast<SquareCropVC>(shared_from_this());
  auto cancel = makeBarButton("buttonCancel", L("b_cancel"), false);
  cancel->addAction(ControlEvent::touchUpInside, [weak](Control&) {
    auto self = weak.lock();
    auto picker = self ? self->picker_.lock() : nullptr;
    if (!picker) return;
    // Back to the grid; a file from the file chooser has no grid under it.
    if (picker->viewControllers().size() > 1) {
      picker->popViewController(true);
    } else {
      picker->cancel();
    }
  });
  auto choose = makeBarButton("buttonChoose", L("t_choose"), true);
  choose->addAction(ControlEvent::touchUpInside, [weak](Control&) {
    if (auto self = weak.lock()) self->choose();
  });
  // Added in drawing order: the picture first, so the bands, border, title and buttons lie over
  // it.
  for (auto view : std::initializer_list<std::shared_ptr<View>>{imageView_, dimTop, dimBottom,
                                                                square_, title, cancel, choose}) {
    root->addSubview(view);
  }
  root->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& g) {
    auto self = weak.lock();
    auto& pan = static_cast<PanGestureRecognizer&>(g);
    if (!self || (g.state() != GestureState::changed && g.state() != GestureState::ended)) return;
    self->movePicture(pan.translation());
    // Resetting makes each callback's translation the movement since the previous one, which
    // movePicture adds to offset_.
    pan.resetTranslation();
  }));
  root->setLayoutHandler([weak, dimTop, dimBottom, title, cancel, choose](View& view) {
    auto self = weak.lock();
    if (!self) return;
    const Rect square = self->squareFrame();
    const Rect bounds = view.bounds();
    self->square_->setFrame(square);
    // The bands run from the screen top to the square and from the square to the screen bottom,
    // leaving the square undimmed.
    dimTop->setFrame(Rect::make(0, 0, bounds.width(), square.minY()));
    dimBottom->setFrame(
        Rect::make(0, square.maxY(), bounds.width(), bounds.height() - square.maxY()));
    title->setFrame(Rect::make(0, square.minY() - 60, bounds.width(), 30));
    // The buttons sit 64 points above the bottom safe-area inset; the title sits 60 points above
    // the square.
    const double buttonsTop = bounds.height() - Screen::main().safeAreaInsets().bottom - 64;
    cancel->setFrame(Rect::make(8, buttonsTop, kButtonWidth, kButtonHeight));
    choose->setFrame(
        Rect::make(bounds.width() - 8 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight));
    // Re-placed on every layout, so the picture stays aligned with the square when bounds change.
    self->placePicture();
  });
  setView(root);
}

void SquareCropVC::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(L("t_move_and_scale"));
}

// The step draws its own title and buttons over the whole screen.
void SquareCropVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

void SquareCropVC::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (auto* navigation = navigationController())
    navigation->setNavigationBarHidden(false, animated);
}

Rect SquareCropVC::squareFrame() const {
  // Uses the main screen, not the view. Example: on a 390 x 844 screen the square is 390 wide at y
  // = (844 - 390) / 2 = 227.
  const Rect bounds = Screen::main().bounds();
  const double side = bounds.width();
  return Rect::make(0, (bounds.height() - side) / 2, side, side);
}

double SquareCropVC::pictureScale() const {
  const Size size = image_.size();
  // An empty image gets 1, which avoids dividing by zero.
  if (size.width <= 0 || size.height <= 0) return 1;
  const double side = squareFrame().width();
  // The larger ratio makes the picture fill the square. Example: a 4000 x 3000 picture in a 390
  // square gives max(0.0975, 0.13) = 0.13, shown at 520 x 390.
  return std::max(side / size.width, side / size.height);
}

void SquareCropVC::movePicture(Point delta) {
  const double scale = pictureScale();
  const double side = squareFrame().width();
  // Slack is half the overflow on each axis; the example gives slackX 65 and slackY 0, so only
  // sideways drags move it.
  const double slackX = std::max(0.0, (image_.size().width * scale - side) / 2);
  const double slackY = std::max(0.0, (image_.size().height * scale - side) / 2);
  offset_.x = std::clamp(offset_.x + delta.x, -slackX, slackX);
  offset_.y = std::clamp(offset_.y + delta.y, -slackY, slackY);
  placePicture();
}

void SquareCropVC::placePicture() {
  // Before loadView there is no image view; the offset is kept anyway and applied by the first
  // layout.
  if (!imageView_) return;
  const Rect square = squareFrame();
  const double scale = pictureScale();
  const Size shown{image_.size().width * scale, image_.size().height * scale};
  imageView_->setFrame(Rect::make(square.midX() + offset_.x - shown.width / 2,
                                  square.midY() + offset_.y - shown.height / 2, shown.width,
                                  shown.height));
}

Rect SquareCropVC::cropRect() const {
  const double scale = pictureScale();
  // Inverts placePicture: 390 / 0.13 = 3000 picture points; with offset_.x = 65 the left edge is
  // 2000 - 500 - 1500 = 0, the picture's left side.
  const double side = squareFrame().width() / scale;
  const Size size = image_.size();
  return Rect::make(size.width / 2 - offset_.x / scale - side / 2,
                    size.height / 2 - offset_.y / scale - side / 2, side, side);
}

Image SquareCropVC::croppedImage() const {
  const Rect crop = cropRect();
  // Pixels are the crop's points times the picture's scale, capped at kMaxEditedSidePx; the canvas
  // side in points rounds that and is at least 1.
  const double sidePx = std::min<double>(crop.width() * image_.scale(), kMaxEditedSidePx);
  const double scale = image_.scale();
  const double side = std::max(1.0, std::round(sidePx) / scale);
  // Maps picture points to canvas points. The whole picture is drawn shifted so the crop's origin
  // lands at the canvas origin; e.g. a 3000 crop at scale 1 gives side 2048 and a factor of about
  // 0.683.
  const double factor = side / crop.width();
  Canvas canvas({side, side}, scale);
  canvas.drawImage(image_, Rect::make(-crop.minX() * factor, -crop.minY() * factor,
                                      image_.size().width * factor, image_.size().height * factor));
  return std::move(canvas).takeImage();
}

void SquareCropVC::choose() {
  auto picker = picker_.lock();
  // A picker already gone gets nothing.
  if (!picker) return;
  PickedMedia media;
  media.mediaType = PickedMediaType::image;
  media.originalImage = image_;
  media.editedImage = croppedImage();
  picker->finishPicking(media);
}

}  // namespace kit
