#include "storyboard/ServiceStatusLine.h"

#include <algorithm>

#include "kit/graphics/Image.h"
#include "storyboard/SceneKit.h"

std::shared_ptr<kit::View> ServiceStatusLine::install(kit::View& root, QBCallVCScene::Views& views,
                                                      const std::string& icon, kit::Color color) {
  auto line = scene::named("viewStatusLine");
  views.imageViewService->setImage(kit::Image::resource(icon));
  views.imageViewService->setBackgroundColor(color);
  views.labelStatus->setTextAlignment(kit::TextAlignment::left);
  scene::addSubviews(*line, {views.imageViewService, views.labelStatus});
  // The line is laid out again whenever the label's text changes (the label asks its
  // superview), so the pair stays centred as the status turns into the call time.
  line->setLayoutHandler(
      [icon = std::weak_ptr<kit::View>(views.imageViewService),
       label = std::weak_ptr<kit::Label>(views.labelStatus),
       left = std::weak_ptr<kit::LayoutConstraint>(views.labelStatusLeft)](kit::View& view) {
        auto image = icon.lock();
        auto text = label.lock();
        auto offset = left.lock();
        if (!image || !text || !offset) return;
        const double width = view.bounds().width();
        const double textWidth =
            std::min(text->sizeThatFits({width, kHeight}).width, width - offset->constant());
        const double start = (width - offset->constant() - textWidth) / 2;
        image->setFrame(kit::Rect::make(start, (kHeight - kIconSize) / 2, kIconSize, kIconSize));
        text->setFrame(kit::Rect::make(start + offset->constant(), 0, textWidth, kHeight));
      });
  root.addSubview(line);
  return line;
}

void ServiceStatusLine::place(kit::View& line, double top, double width) {
  line.setFrame(kit::Rect::make(0, top, width, kHeight));
  // The constant may have changed without the line's size changing.
  line.setNeedsLayout();
  line.layoutIfNeeded();
}
