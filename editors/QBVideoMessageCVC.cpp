/*
 * Lists the video messages as a grid whose first kBuiltInCount items are built-in records and the
 * rest the files of the video folder, and adds and deletes those files. Adding runs from Add
 * through the photo permission, the picker and a name prompt to saveVideo. That renames a file
 * already in the folder, moves and renames a file under the app's data directory, and otherwise
 * exports a copy. stored() ends each success by clearing urlToSave and reloading. While urlToSave
 * is set, the error alert's button reopens the prompt, and the closures handed out hold only a
 * weak handle to the screen.
 */
#include "editors/QBVideoMessageCVC.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>

#include "editors/QBCellVideoMessage.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
#include "kit/services/Permissions.h"
#include "kit/services/SystemURL.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "model/ICFileManager.h"
#include "model/QBVideoMessage.h"
#include "shell/QBColors.h"

namespace fs = std::filesystem;

namespace {

// Points taken off half the screen width per card, and the card's height over its width.
constexpr double kCardGap = 3;
constexpr double kCardAspect = 1.5;
// First frames kept while the screen lives: every card of a long list, scrolled back and forth.
constexpr std::size_t kKeptThumbnails = 64;

// Sizes thumbnails in pixels to the card on the main screen: 375 points at scale 2 gives a 184.5 ×
// 276.75 point card, so 369 × 554 pixels after rounding up.
std::shared_ptr<kit::ThumbnailLoader> makeThumbnailLoader() {
  const auto& screen = kit::Screen::main();
  const auto card = QBVideoMessageCVC::itemSize(screen.bounds().width());
  const double scale = screen.scale();
  return kit::ThumbnailLoader::make(static_cast<int>(std::ceil(card.width * scale)),
                                    static_cast<int>(std::ceil(card.height * scale)), scale,
                                    kKeptThumbnails);
}

// Statuses that asking cannot change; onButtonAdd opens the settings URL for them instead.
bool isBlocked(kit::AuthorizationStatus status) {
  return status == kit::AuthorizationStatus::denied ||
         status == kit::AuthorizationStatus::restricted;
}

bool isAuthorized() {
  return kit::Permissions::status(kit::Permission::photoLibrary) ==
         kit::AuthorizationStatus::authorized;
}

/// True for a file the app made itself (a camera recording): only such a file may be
/// moved. A video chosen from the library belongs to the user's own folders and stays.
bool isOwnFile(const fs::path& file) {
  std::error_code ignored;
  const auto own = fs::weakly_canonical(kit::paths::dataDirectory(), ignored);
  const auto path = fs::weakly_canonical(file, ignored);
  // The file counts as own when every component of the data directory matches the start of its
  // path; components compare whole, so "/data2/x" is not under "/data".
  const auto [ownEnd, pathAt] = std::mismatch(own.begin(), own.end(), path.begin(), path.end());
  return ownEnd == own.end();
}

/// The extension without its dot ("MOV"), empty when there is none.
std::string extensionOf(const fs::path& file) {
  // extension() keeps the dot, so substr(1) drops it: "clip.MOV" gives "MOV", "clip" gives "".
  const auto extension = file.extension().string();
  return extension.empty() ? extension : extension.substr(1);
}

/// White space and line breaks as a name field sees them: ASCII and the Unicode spaces
/// a keyboard or a paste brings (no-break, ideographic, line and paragraph separators).
constexpr std::string_view kBlanks[] = {
    " ",      "\t",     "\n",     "\r",     "\v",     "\f",     "\u00a0", "\u1680", "\u2000",
    "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
    "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\u0085"};

/// `text` without blanks at either end.
std::string_view trimmed(std::string_view text) {
  // Repeats whole passes until one strips nothing, because a blank of one kind can sit before
  // another; e.g. "\n x" loses "\n" in the first pass and " " only in the second.
  for (bool changed = true; changed && !text.empty();) {
    changed = false;
    for (auto blank : kBlanks) {
      if (text.starts_with(blank)) {
        text.remove_prefix(blank.size());
        changed = true;
      }
      if (text.ends_with(blank)) {
        text.remove_suffix(blank.size());
        changed = true;
      }
    }
  }
  return text;
}

// Puts the name in curly double quotes for the error message.
std::string quoted(const std::string& name) {
  return "\u201c" + name + "\u201d";
}

}  // namespace

QBVideoMessageCVC::QBVideoMessageCVC()
    : imagePicker(AAImagePicker::make()), thumbnails_(makeThumbnailLoader()) {}

QBVideoMessageCVC::~QBVideoMessageCVC() {
  // An overlay left behind would take every touch of the window.
  if (progress_) progress_->dismiss();
}

// Needs the screen to be held by a shared pointer already, which is why it is used from
// viewDidLoad on and not from the constructor.
std::weak_ptr<QBVideoMessageCVC> QBVideoMessageCVC::weakSelf() {
  return std::static_pointer_cast<QBVideoMessageCVC>(shared_from_this());
}

void QBVideoMessageCVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("collectionView", collectionView);
}

void QBVideoMessageCVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_video_message"));
  // The weak handle keeps the bar button from owning the screen.
  navigationItem().rightItem =
      kit::BarButtonItem::systemItem(kit::BarButtonItem::System::add, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->onButtonAdd();
      });
  auto grid = collectionView.lock();
  auto self = std::static_pointer_cast<QBVideoMessageCVC>(shared_from_this());
  grid->setBackgroundColor(qb::pageGrey());
  grid->setDataSource(self);
  grid->setDelegate(self);
  // The folder is read here and after each store or delete; nothing here reloads it on
  // reappearing.
  reloadList();
}

void QBVideoMessageCVC::reloadList() {
  const auto directory = ICFileManager::shared().videoMessagesDirectory();
  records.clear();
  // Each record's path is rebuilt from the folder and the entry's file name, whatever form the
  // listing returns.
  for (const auto& path : ICFileManager::shared().contentsOfDirectory(directory)) {
    records.push_back(
        QBVideoRecord::imported(directory + "/" + fs::path(path).filename().string()));
  }
  if (auto grid = collectionView.lock()) grid->reloadData();
}

// --- the grid

int QBVideoMessageCVC::numberOfSections(kit::CollectionView&) {
  return 1;
}

int QBVideoMessageCVC::numberOfItems(kit::CollectionView&, int) {
  // The built-ins are always counted, so an empty folder still gives kBuiltInCount items.
  return static_cast<int>(records.size()) + kBuiltInCount;
}

// Items 0 and 1 are built-in; item 2 is records[0], item 3 records[1], and so on; at() throws past
// the end.
QBVideoRecord QBVideoMessageCVC::recordForItem(int item) const {
  if (item < kBuiltInCount) return QBVideoRecord::builtIn(item);
  return records.at(static_cast<std::size_t>(item - kBuiltInCount));
}

kit::Size QBVideoMessageCVC::itemSize(double screenWidth) {
  const double width = screenWidth * 0.5 - kCardGap;
  return {width, width * kCardAspect};
}

kit::Size QBVideoMessageCVC::sizeForItem(kit::CollectionView&, const kit::IndexPath&) {
  return itemSize(kit::Screen::main().bounds().width());
}

std::shared_ptr<kit::CollectionViewCell> QBVideoMessageCVC::cellForItem(
    kit::CollectionView& collection, const kit::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<QBCellVideoMessage>(
      collection.dequeueReusableCell(QBCellVideoMessage::reuseIdentifier));
  if (!cell) kit::console::fatal("the video message grid has no card prototype");
  cell->record = recordForItem(indexPath.item());
  cell->thumbnails = thumbnails_;
  cell->configure();
  // The item is captured when the card is configured; its delete handler turns it back into a
  // records index, and built-in items ignore the delete.
  const int item = indexPath.item();
  cell->onDelete = [weak = weakSelf(), item] {
    if (auto self = weak.lock(); self && item >= kBuiltInCount) {
      self->confirmDelete(static_cast<std::size_t>(item - kBuiltInCount));
    }
  };
  cell->delegate = std::static_pointer_cast<QBVideoMessageCVC>(shared_from_this());
  cell->setupGestures(true);
  return cell;
}

void QBVideoMessageCVC::cellDidTap(YCCollectionViewCell& cell) {
  auto grid = collectionView.lock();
  // With the grid gone there is no index path and the tap is dropped.
  const auto indexPath = grid ? grid->indexPathForCell(cell) : std::nullopt;
  // Also drops an index at or past the current item count.
  if (!indexPath || indexPath->item() >= numberOfItems(*grid, 0)) return;
  // The cards hear of the change and move the mark; the grid stays as it is.
  QBVideoMessage::setCurrent(recordForItem(indexPath->item()));
}

// --- adding a video

void QBVideoMessageCVC::onButtonAdd() {
  // A blocked status opens the settings URL; an undetermined one asks and, on a yes, runs this
  // method again; only authorized goes on to the picker, and any other status does nothing.
  const auto status = kit::Permissions::status(kit::Permission::photoLibrary);
  if (isBlocked(status)) {
    kit::SystemURL::open(kit::SystemURL::kOpenSettingsURLString);
    return;
  }
  if (status == kit::AuthorizationStatus::notDetermined) {
    kit::Permissions::requestAccess(kit::Permission::photoLibrary,
                                    [weak = weakSelf()](kit::AuthorizationStatus answer) {
                                      auto self = weak.lock();
                                      if (self && answer == kit::AuthorizationStatus::authorized) {
                                        self->onButtonAdd();
                                      }
                                    });
    return;
  }
  if (isAuthorized()) pickVideo();
}

void QBVideoMessageCVC::pickVideo() {
  AAImagePickerOptions options;
  options.takeVideoText = kit::L("t_camera");
  options.chooseFromLibraryText = kit::L("t_photo_library");
  options.cancelText = kit::L("b_cancel");
  options.allowsPhoto = false;
  options.allowsEditing = true;
  options.allowsVideo = true;
  // Replaced on every pick; the prompt is posted to the main run loop rather than opened inside
  // the picker's callback.
  imagePicker->didGetVideo = [weak = weakSelf()](const std::optional<kit::Image>&,
                                                 const fs::path& url) {
    kit::RunLoop::main().async([weak, url] {
      if (auto self = weak.lock()) self->openNamePrompt(url);
    });
  };
  imagePicker->present(options);
}

// --- the name prompt

bool QBVideoMessageCVC::isUsableName(const std::string& text) {
  return !trimmed(text).empty();
}

void QBVideoMessageCVC::openNamePrompt(const fs::path& url) {
  // Set before the alert exists, so Cancel, Save and the error alert all refer to this one pending
  // file.
  urlToSave = url;
  alert =
      kit::AlertController::make(kit::L("t_video_message"), "", kit::AlertControllerStyle::alert);
  // Weak, so the Save closure held by the alert does not keep the alert alive.
  std::weak_ptr<kit::AlertController> prompt = alert;
  alert->addTextField([weak = weakSelf()](kit::TextField& field) {
    if (auto self = weak.lock()) self->configureNameField(field);
  });
  alert->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel, [weak = weakSelf()] {
    // Clearing the pending file also stops a later error alert from reopening the prompt.
    if (auto self = weak.lock()) self->urlToSave.reset();
  });
  // Save is added last: nameDidChange finds it as actions().back(), so the order of these
  // addAction calls matters.
  auto save = alert->addAction(kit::L("b_save"), kit::AlertActionStyle::defaultStyle,
                               [weak = weakSelf(), prompt] {
                                 auto self = weak.lock();
                                 auto shown = prompt.lock();
                                 if (self && shown)
                                   self->saveVideo(shown->textFields().front()->text());
                               });
  // The field starts empty: there is no name to save yet.
  save->setEnabled(false);
  present(alert, true);
}

void QBVideoMessageCVC::configureNameField(kit::TextField& field) {
  field.setAutocapitalizationType(kit::AutocapitalizationType::words);
  field.setReturnKeyType(kit::ReturnKeyType::done);
  field.setPlaceholder(kit::L("t_name"));
  // Return only closes the keyboard; the prompt stays for Save or Cancel.
  field.shouldReturn = [](kit::TextField& f) {
    f.resignFirstResponder();
    return false;
  };
  // The field still holds the old text here, so the text after the edit is built and rated
  // instead; the range is clamped, e.g. "ab" with location 1, length 5 and "X" gives "aX". Every
  // edit is let through.
  field.shouldChangeCharacters = [weak = weakSelf()](kit::TextField& f, kit::TextRange range,
                                                     const std::string& replacement) {
    std::string next = f.text();
    const auto at = std::min(range.location, next.size());
    next.replace(at, std::min(range.length, next.size() - at), replacement);
    if (auto self = weak.lock()) self->nameDidChange(next);
    return true;
  };
}

void QBVideoMessageCVC::nameDidChange(const std::string& text) {
  // Does nothing once the prompt is gone or has no actions.
  if (!alert || alert->actions().empty()) return;
  alert->actions().back()->setEnabled(isUsableName(text));
}

// --- storing the video

void QBVideoMessageCVC::saveVideo(const std::string& name) {
  // Nothing waits once Cancel or a finished store has cleared urlToSave.
  if (!urlToSave) return;
  const auto source = *urlToSave;
  const fs::path directory = ICFileManager::shared().videoMessagesDirectory();
  // After a failed rename the file is in the folder already: only its name is left to do.
  if (source.parent_path() == directory) {
    renameStoredVideo(source, name);
    return;
  }
  if (isOwnFile(source)) {
    // A failed move falls through to the export, which copies the file instead.
    auto moved = ICFileManager::shared().moveFile(source.string(), directory.string());
    if (moved.ok()) {
      renameStoredVideo(*moved.path, name);
      return;
    }
  }
  exportVideo(source, name);
}

void QBVideoMessageCVC::renameStoredVideo(const fs::path& moved, const std::string& name) {
  // Keeps the moved file's extension and gives it the typed name.
  auto renamed = ICFileManager::shared().renameFile(moved.string(), name, extensionOf(moved));
  if (renamed.ok()) {
    stored();
    return;
  }
  // The moved file stays under its old name; the prompt can try another name for it.
  urlToSave = moved;
  // An error without a message shows an empty message.
  showError(renamed.error.value_or(""));
}

void QBVideoMessageCVC::stored() {
  // Clearing urlToSave ends the addition: the error alert will no longer reopen the prompt.
  urlToSave.reset();
  reloadList();
}

void QBVideoMessageCVC::exportVideo(const fs::path& source, const std::string& name) {
  const std::string extension = extensionOf(source);
  // Name "clip" and source "a.MOV" give "clip.MOV"; a source without an extension gives the name
  // alone.
  const std::string fileName = extension.empty() ? name : name + "." + extension;
  // The typed name becomes a path only once it is known to stay in the folder, and an
  // export never replaces a video of the same name.
  if (auto refused = kit::fs::checkFileName(name)) {
    showError(*refused);
    return;
  }
  const fs::path target = fs::path(ICFileManager::shared().videoMessagesDirectory()) / fileName;
  std::error_code ignored;
  // symlink_status looks at a link itself, so even a dangling link of that name counts as taken.
  if (fs::exists(fs::symlink_status(target, ignored))) {
    showError(quoted(fileName) +
              " couldn\u2019t be saved because an item with the same name "
              "already exists.");
    return;
  }
  // Without a window no overlay is made, and exportDidProgress then returns at once.
  if (auto* window = view().window()) {
    progress_ = kit::ProgressOverlay::show(*window, kit::L("t_saving_video"));
  }
  // export_ holds the running export until exportDidFinish releases it.
  export_ = kit::media::MediaExport::start(
      source, target,
      [weak = weakSelf()](double fraction) {
        if (auto self = weak.lock()) self->exportDidProgress(fraction);
      },
      [weak = weakSelf()](std::optional<std::string> error) {
        if (auto self = weak.lock()) self->exportDidFinish(error);
      });
}

void QBVideoMessageCVC::exportDidProgress(double fraction) {
  if (!progress_) return;
  // Clamped, then rounded: 0.456 shows 46%, and values outside 0 to 1 show 0% or 100%.
  const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
  progress_->setText(kit::L("t_saving_video") + " " + std::to_string(percent) + "%");
}

void QBVideoMessageCVC::exportDidFinish(const std::optional<std::string>& error) {
  // The overlay is dismissed and both handles released before the error alert is presented.
  if (progress_) progress_->dismiss();
  progress_.reset();
  export_.reset();
  if (error) {
    kit::console::log("Export: " + *error);
    // The picked video still waits: the error's button offers the prompt again.
    showError(*error);
    return;
  }
  stored();
}

// --- errors

void QBVideoMessageCVC::showError(const std::string& message) {
  // Drops the name prompt's handle; a reopened prompt makes a new alert.
  alert.reset();
  auto error =
      kit::AlertController::make(kit::L("t_error"), message, kit::AlertControllerStyle::alert);
  // The alert's only button; with a video still pending it reopens the prompt, otherwise it only
  // closes.
  error->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel, [weak = weakSelf()] {
    auto self = weak.lock();
    if (self && self->urlToSave) self->openNamePrompt(*self->urlToSave);
  });
  present(error, true);
}

// --- deleting

void QBVideoMessageCVC::confirmDelete(std::size_t index) {
  // An index captured by a card before a reload may be past the list.
  if (index >= records.size()) return;
  // Copied, so the confirmation deletes this video even if records is reloaded meanwhile.
  const auto record = records[index];
  auto sheet = kit::AlertController::make(kit::L("b_delete"), record.title(),
                                          kit::AlertControllerStyle::actionSheet);
  sheet->addAction(kit::L("t_confirm"), kit::AlertActionStyle::destructive,
                   [weak = weakSelf(), record] {
                     if (auto self = weak.lock()) self->deleteVideo(record);
                   });
  sheet->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel);
  present(sheet, true);
}

void QBVideoMessageCVC::deleteVideo(const QBVideoRecord& record) {
  // deleteFile gives an error message on failure and nothing on success; a record without a path
  // is passed as an empty path.
  if (auto error = ICFileManager::shared().deleteFile(record.filePath.value_or(""))) {
    showError(*error);
    return;
  }
  // A video added later under the same name gets its own first frame.
  thumbnails_->forget(record.url());
  // The built-in first video takes over, and its card gains the mark.
  if (record == QBVideoMessage::current()) QBVideoMessage::setCurrent(QBVideoRecord::builtIn(0));
  reloadList();
}
