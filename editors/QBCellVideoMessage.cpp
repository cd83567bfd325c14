/*
 * Styles a video message card and fills it from record. configure sets the title, the trash
 * button's visibility and the mark, and asks the grid's shared thumbnail loader for the first
 * frame. Until the answer comes the picture area shows a grey placeholder, and a grey video icon
 * if no frame decodes. The card also observes the video-message change and recomputes isCurrent
 * from the store each time, so the check and glow follow the selection.
 */
#include "editors/QBCellVideoMessage.h"

#include "model/QBPreferenceKeys.h"
#include "model/QBVideoMessage.h"

namespace {

// The title may shrink to 70% of its font size to fit its width.
constexpr double kTitleMinimumScale = 0.7;

}  // namespace

void QBCellVideoMessage::awakeFromNib() {
  if (auto card = containerView.lock()) {
    card->setBackgroundColor(kit::Color::whiteColor());
    auto& surface = card->layer();
    surface.setCornerRadius(kCornerRadius);
    surface.setShadowColor(plainShadowColor());
    surface.setShadowOffset({0, 2});
    surface.setShadowOpacity(0.7);
    surface.setShadowRadius(5);
  }
  if (auto text = viewText.lock()) {
    text->layer().setCornerRadius(kCornerRadius);
    text->setClipsToBounds(true);
    // Limits the rounding to the corners the mask enables.
    text->layer().setMaskedCorners({false, false, true, true});
  }
  if (auto title = labelTitle.lock()) {
    title->setTextColor(kit::Color::black());
    title->setNumberOfLines(2);
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(kTitleMinimumScale);
  }
  if (auto image = imageView.lock()) {
    image->layer().setCornerRadius(kCornerRadius);
    image->setClipsToBounds(true);
    image->setContentMode(kit::ContentMode::aspectFill);
  }
  if (auto indicator = imageViewIndicator.lock()) indicator->setTintColor(markColor());
  if (auto trash = buttonTrash.lock()) {
    // Half the height makes the button round, e.g. 32 points tall gives radius 16.
    trash->layer().setCornerRadius(trash->bounds().height() / 2);
  }
  // The card's glow reaches past the cell.
  setClipsToBounds(false);
  contentView().setClipsToBounds(false);

  std::weak_ptr<QBCellVideoMessage> weak = self<QBCellVideoMessage>();
  // Kept in a member so the observation lives with the cell; the block holds only a weak pointer.
  selectionObservation_ =
      kit::Observation(kit::NotificationCenter::defaultCenter(),
                       kit::NotificationCenter::defaultCenter().addObserver(
                           QBNotifications::videoMessageDidChange, weak, [weak] {
                             if (auto cell = weak.lock()) cell->selectionDidChange();
                           }));
}

void QBCellVideoMessage::configure() {
  auto image = imageView.lock();
  // With no record the card becomes the add card: no picture, and the "ic_pad_add" icon. Title,
  // trash button and mark are left as they were.
  if (!record) {
    if (image) image->setImage(std::nullopt);
    if (auto indicator = imageViewIndicator.lock()) {
      indicator->setImage(kit::Image::named("ic_pad_add"));
      indicator->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
    }
    return;
  }
  // Default videos hide the trash button, so only added ones offer delete on the card.
  if (auto trash = buttonTrash.lock()) trash->setHidden(record->isDefault);
  if (auto title = labelTitle.lock()) title->setText(record->title());
  if (image) requestThumbnail(*image);
  isCurrent = *record == QBVideoMessage::current();
  updateMarks();
}

void QBCellVideoMessage::requestThumbnail(kit::ImageView& image) {
  showLoading(image);
  // With the loader gone, the grey placeholder stays.
  auto loader = thumbnails.lock();
  if (!loader) return;
  const auto url = record->url();
  std::weak_ptr<QBCellVideoMessage> weak = self<QBCellVideoMessage>();
  // Answers at once from the cache, else later on the main queue.
  loader->request(url, kit::AssetKind::video, [weak, url](const std::optional<kit::Image>& frame) {
    auto cell = weak.lock();
    // A reused card may show another video by now.
    if (cell && cell->record && cell->record->url() == url) cell->showThumbnail(frame);
  });
}

void QBCellVideoMessage::showLoading(kit::ImageView& image) {
  image.setContentMode(kit::ContentMode::center);
  image.setBackgroundColor(placeholderColor());
  image.setImage(std::nullopt);
}

void QBCellVideoMessage::showThumbnail(const std::optional<kit::Image>& frame) {
  auto image = imageView.lock();
  if (!image) return;
  if (frame) {
    image->setContentMode(kit::ContentMode::aspectFill);
    image->setRenderingMode(kit::ImageRenderingMode::alwaysOriginal);
    image->setBackgroundColor(kit::Color::clear());
    image->setImage(*frame);
    return;
  }
  // A file that does not decode still gets a card, with the video mark in its place.
  image->setContentMode(kit::ContentMode::center);
  image->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
  image->setTintColor(kit::Color::systemGray());
  image->setBackgroundColor(placeholderColor());
  image->setImage(kit::Image::named("ic_video_message"));
}

void QBCellVideoMessage::updateMarks() {
  if (auto card = containerView.lock()) {
    card->layer().setShadowColor(isCurrent ? markColor() : plainShadowColor());
  }
  if (auto indicator = imageViewIndicator.lock()) {
    indicator->setRenderingMode(kit::ImageRenderingMode::alwaysOriginal);
    // Replaces whatever the indicator showed, the add icon included; a card that is not current
    // shows no indicator image.
    indicator->setImage(isCurrent ? std::optional(kit::Image::named("ic_checkmark_alt"))
                                  : std::nullopt);
  }
}

void QBCellVideoMessage::selectionDidChange() {
  // Read afresh: the store, not the card, knows what is current now.
  isCurrent = record && *record == QBVideoMessage::current();
  updateMarks();
}

void QBCellVideoMessage::onButtonDelete() {
  // Does nothing when no delete handler was set.
  if (onDelete) onDelete();
}
