/*
 * Builds the "QBBehaviorTVC" scene in code: a grouped table sized to the main screen, with two
 * cell prototypes registered under reuse identifiers. One prototype is a plain default-style row.
 * The other is the wallpapers cell, holding two QBViewWallpaper previews, each with a caption, a
 * rounded bordered image and green Change and Reset buttons. Every custom view gets its outlets
 * set before awakeFromNib runs. registerIn hands build to the storyboard through
 * registerBuiltScene.
 */
#include "storyboard/QBBehaviorTVCScene.h"

#include "editors/QBCellWallpapers.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "shell/QBColors.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

constexpr double kPreviewCornerRadius = 10;

// A text-only button whose title is the localized string for `titleKey`, in the accent green at
// 15-point semibold.
std::shared_ptr<kit::Button> textButton(const std::string& name, const char* titleKey) {
  auto button = scene::named<kit::Button>(name);
  button->setTitle(kit::L(titleKey));
  button->setTitleColor(qb::accentGreen());
  button->setFont(kit::Font::system(15, kit::FontWeight::semibold));
  return button;
}

std::shared_ptr<QBViewWallpaper> wallpaperView(const std::string& name) {
  auto view = scene::named<QBViewWallpaper>(name);
  auto caption =
      scene::label("label", kit::Font::system(15, kit::FontWeight::semibold), kit::Color::black());
  auto image = scene::named<kit::ImageView>("imageView");
  // Fills the frame and crops the overflow; clipping is also what keeps the picture inside the
  // rounded corners.
  image->setContentMode(kit::ContentMode::aspectFill);
  image->setClipsToBounds(true);
  image->layer().setCornerRadius(kPreviewCornerRadius);
  // A one-point separator-coloured border outlines the preview, so a light wallpaper stays visible
  // against the cell.
  image->layer().setBorderColor(kit::Color::separator());
  image->layer().setBorderWidth(1);
  auto change = textButton("buttonChange", "b_change");
  auto reset = textButton("buttonReset", "b_reset");
  scene::addSubviews(*view, {caption, image, change, reset});
  view->label = caption;
  view->imageView = image;
  view->buttonChange = change;
  view->buttonReset = reset;
  // Runs only after all four outlets are assigned, so awakeFromNib sees them filled.
  view->awakeFromNib();
  return view;
}

std::shared_ptr<QBCellWallpapers> wallpapersCell() {
  auto cell = kit::make<QBCellWallpapers>();
  auto call = wallpaperView("viewWallpaperCall");
  auto hang = wallpaperView("viewWallpaperHang");
  scene::addSubviews(cell->contentView(), {call, hang});
  cell->viewWallpaperCall = call;
  cell->viewWallpaperHang = hang;
  // Same order as the previews: both outlets are set before the cell wakes.
  cell->awakeFromNib();
  return cell;
}

}  // namespace

void QBBehaviorTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBBehaviorTVCScene>(storyboard);
}

std::shared_ptr<QBBehaviorTVC> QBBehaviorTVCScene::build() {
  auto controller = std::make_shared<QBBehaviorTVC>();
  // Starts at the main screen's bounds and then follows its superview through the fill mask.
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::grouped);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  // Each factory call builds a new cell, so rows never share views.
  table->registerCell(QBBehaviorTVC::kChoiceCell, [] {
    return kit::make<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle,
                                         QBBehaviorTVC::kChoiceCell);
  });
  table->registerCell(QBCellWallpapers::kReuseIdentifier, [] { return wallpapersCell(); });
  controller->tableView = table;
  // Called after the table outlet is set, with the scene's identifier.
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
