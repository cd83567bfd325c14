/*
 * Drives the caller editor table: each cell is built from the stored caller profile, and each
 * selection dispatches to an operation that writes preferences or files and then reloads. The
 * photo rows go through the photo library permission and the image picker, whose image is passed
 * to the main run loop before being saved as PNG. The contact row goes through the contacts
 * permission, a full-screen contact picker and its delegate callbacks. Asynchronous callbacks
 * capture a weak pointer to the screen, so an answer that arrives after the screen is gone is
 * dropped.
 */
#include "editors/QBCallerTVC.h"

#include "editors/QBTextViewVC.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
#include "kit/services/ContactStore.h"
#include "kit/services/Permissions.h"
#include "kit/services/SystemURL.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "model/ICFileManager.h"
#include "model/QBContact.h"
#include "model/QBPreferenceKeys.h"
#include "shell/QBCellBasic.h"
#include "shell/QBColors.h"

namespace {

constexpr const char* kTextCell = "Cell";
constexpr const char* kActionCell = "Cell2";
constexpr const char* kTextEditorScene = "QBTextViewVC";

// Both answers need the user to change Settings; notDetermined and authorized give false.
bool isBlocked(kit::AuthorizationStatus status) {
  return status == kit::AuthorizationStatus::denied ||
         status == kit::AuthorizationStatus::restricted;
}

void openSettings() {
  kit::SystemURL::open(kit::SystemURL::kOpenSettingsURLString);
}

// Writes and synchronizes at once, so other screens see the value on their next read.
void storeCallerText(const char* key, const std::string& text) {
  auto& store = kit::Preferences::standard();
  store.setString(key, text);
  store.synchronize();
}

}  // namespace

QBCallerTVC::QBCallerTVC() : imagePicker(AAImagePicker::make()) {}

// Relies on the screen already being held by a shared_ptr, as shared_from_this needs.
std::weak_ptr<QBCallerTVC> QBCallerTVC::weakSelf() {
  return std::static_pointer_cast<QBCallerTVC>(shared_from_this());
}

void QBCallerTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBCallerTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_caller"));
  auto table = tableView.lock();
  auto self = std::static_pointer_cast<QBCallerTVC>(shared_from_this());
  table->setBackgroundColor(qb::pageGrey());
  table->setDataSource(self);
  table->setDelegate(self);
}

void QBCallerTVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // The text editor may have stored a new name or label.
  reload();
}

void QBCallerTVC::reload() {
  if (auto table = tableView.lock()) table->reloadData();
}

// --- the table

int QBCallerTVC::numberOfSections(kit::TableView&) {
  return 3;
}

int QBCallerTVC::numberOfRows(kit::TableView&, int section) {
  // The contact section has only its pick row; the photo section has photo and delete, the text
  // section name and label.
  return section == contactSection ? 1 : 2;
}

double QBCallerTVC::heightForRow(kit::TableView&, const kit::IndexPath& indexPath) {
  // Only the photo row is 140 points tall; its delete row shares the 48-point height.
  return indexPath.section == photoSection && indexPath.row == 0 ? kPhotoRowHeight : kRowHeight;
}

std::shared_ptr<kit::TableViewCell> QBCallerTVC::cellForRow(kit::TableView& table,
                                                            const kit::IndexPath& indexPath) {
  switch (indexPath.section) {
    case photoSection:
      return indexPath.row == 0 ? photoCell(table) : deleteCell(table);
    case textSection:
      return textCell(table, indexPath.row);
    default:
      return contactCell(table);
  }
}

std::shared_ptr<kit::TableViewCell> QBCallerTVC::photoCell(kit::TableView& table) {
  auto cell = table.dequeueReusableCell(QBCellBasic::kReuseIdentifier);
  // A dequeued cell that is not a QBCellBasic is returned unconfigured.
  auto* basic = dynamic_cast<QBCellBasic*>(cell.get());
  if (!basic) return cell;
  if (auto subtitle = basic->labelSubtitle.lock()) subtitle->setText(kit::L("t_tap_to_edit"));
  if (auto icon = basic->imageViewIcon.lock()) {
    icon->setImage(QBContact::photo());
    // A circle: this replaces the cell's own rounding.
    icon->layer().setCornerRadius(icon->bounds().height() / 2);
    icon->setContentMode(kit::ContentMode::aspectFill);
  }
  return cell;
}

std::shared_ptr<kit::TableViewCell> QBCallerTVC::deleteCell(kit::TableView& table) {
  auto cell = table.dequeueReusableCell(kActionCell);
  cell->textLabel().setText(kit::L("b_delete"));
  cell->textLabel().setTextColor(deleteColor());
  const auto path = QBContact::photoPath();
  // The row is dimmed to 0.6 and takes no taps unless a photo path exists and is non-empty.
  const bool enabled = path && !path->empty();
  cell->setUserInteractionEnabled(enabled);
  cell->contentView().setAlpha(enabled ? 1.0 : kDimmedAlpha);
  return cell;
}

std::shared_ptr<kit::TableViewCell> QBCallerTVC::textCell(kit::TableView& table, int row) {
  auto cell = table.dequeueReusableCell(kTextCell);
  cell->textLabel().setText(kit::L(row == 0 ? "t_name" : "t_label"));
  cell->detailTextLabel().setText(row == 0 ? QBContact::name() : QBContact::label());
  return cell;
}

std::shared_ptr<kit::TableViewCell> QBCallerTVC::contactCell(kit::TableView& table) {
  auto cell = table.dequeueReusableCell(kActionCell);
  cell->textLabel().setText(kit::L("t_pick_contact"));
  cell->textLabel().setTextColor(pickContactColor());
  cell->setUserInteractionEnabled(true);
  // Interaction and alpha are reset because this row shares the "Cell2" identifier with the delete
  // row, which may have left a reused cell disabled and dimmed.
  cell->contentView().setAlpha(1.0);
  return cell;
}

void QBCallerTVC::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == photoSection) {
    // Row 0 of the photo section picks a photo, row 1 deletes it.
    indexPath.row == 0 ? pickPhoto() : deletePhoto();
  } else if (indexPath.section == textSection) {
    editText(indexPath.row);
  } else {
    pickContact();
  }
}

// --- name and label

void QBCallerTVC::editText(int row) {
  auto* board = storyboard();
  auto* navigation = navigationController();
  // Without a storyboard or a navigation controller the tap does nothing.
  if (!board || !navigation) return;
  auto editor = board->instantiate<QBTextViewVC>(kTextEditorScene);
  editor->text = row == 0 ? QBContact::name() : QBContact::label();
  editor->setTitle(kit::L(row == 0 ? "t_name" : "t_label"));
  // The block holds the row, not this screen: the text is stored even when the editor
  // outlives it.
  editor->completionBlock = [row](const std::string& text) { saveText(row, text); };
  navigation->pushViewController(editor, true);
}

void QBCallerTVC::saveText(int row, const std::string& text) {
  storeCallerText(row == 0 ? QBKeys::contactName : QBKeys::contactLabel,
                  text.empty() ? kit::L("t_unknown") : text);
}

// --- the photo

void QBCallerTVC::pickPhoto() {
  const auto status = kit::Permissions::status(kit::Permission::photoLibrary);
  // After Settings opens, the status check below returns, because the status is still not
  // authorized.
  if (isBlocked(status)) openSettings();
  if (status == kit::AuthorizationStatus::notDetermined) {
    // The answer comes later. If it is authorized and the screen still exists, pickPhoto runs
    // again from the top and reaches the picker. The code below runs now and returns unless the
    // status read again is authorized.
    kit::Permissions::requestAccess(kit::Permission::photoLibrary,
                                    [weak = weakSelf()](kit::AuthorizationStatus answer) {
                                      auto self = weak.lock();
                                      if (self && answer == kit::AuthorizationStatus::authorized) {
                                        self->pickPhoto();
                                      }
                                    });
  }
  if (kit::Permissions::status(kit::Permission::photoLibrary) !=
      kit::AuthorizationStatus::authorized) {
    return;
  }
  AAImagePickerOptions options;
  options.takePhotoText = kit::L("t_camera");
  options.chooseFromLibraryText = kit::L("t_photo_library");
  options.cancelText = kit::L("b_cancel");
  options.allowsEditing = true;
  options.allowsVideo = false;
  // The callback is replaced on each pickPhoto and ignores the file path. The image is handed to
  // the main run loop before savePhoto touches files and the table.
  imagePicker->didGetPhoto = [weak = weakSelf()](const kit::Image& photo,
                                                 const std::filesystem::path&) {
    kit::RunLoop::main().async([weak, photo] {
      if (auto self = weak.lock()) self->savePhoto(photo);
    });
  };
  imagePicker->present(options);
}

void QBCallerTVC::savePhoto(const kit::Image& photo) {
  const auto png = photo.encodePng();
  // A picture that cannot be encoded stores nothing: the old photo stays.
  if (!png.empty()) {
    auto& files = ICFileManager::shared();
    files.saveFile(png, kPhotoFileName, files.wallpapersDirectory());
  }
  // Reloads even when nothing was saved.
  reload();
}

void QBCallerTVC::deletePhoto() {
  const auto path = QBContact::photoPath();
  // The error_code overload keeps a failing existence check from throwing; such a path counts as
  // absent.
  std::error_code error;
  if (path && std::filesystem::exists(*path, error)) ICFileManager::shared().deleteFile(*path);
  reload();
}

// --- contacts

void QBCallerTVC::pickContact() {
  const auto status = kit::ContactStore::authorizationStatus();
  // A blocked status stops here after opening Settings.
  if (isBlocked(status)) {
    openSettings();
    return;
  }
  if (status == kit::AuthorizationStatus::notDetermined) {
    kit::ContactStore::requestAccess(
        [weak = weakSelf()](bool granted, std::optional<std::string> error) {
          auto self = weak.lock();
          if (!self) return;
          if (error) {
            self->showContactsError(*error);
          } else if (granted) {
            self->pickContact();
          }
        });
    return;
  }
  presentContactPicker();
}

void QBCallerTVC::presentContactPicker() {
  auto picker = std::make_shared<kit::ContactPickerVC>();
  // Makes this screen the picker's delegate, so the selection and cancel callbacks below arrive
  // here.
  picker->delegate = std::static_pointer_cast<QBCallerTVC>(shared_from_this());
  picker->displayedPropertyKeys = {kit::ContactPickerVC::kGivenNameKey,
                                   kit::ContactPickerVC::kPhoneNumbersKey};
  picker->setModalPresentationStyle(kit::ModalPresentationStyle::fullScreen);
  present(picker, true);
}

void QBCallerTVC::showContactsError(const std::string& description) {
  auto alert =
      kit::AlertController::make(kit::L("t_error"), description, kit::AlertControllerStyle::alert);
  alert->addAction(kit::L("b_ok"), kit::AlertActionStyle::cancel);
  present(alert, true);
}

std::string QBCallerTVC::nameOf(const kit::Contact& contact) {
  // For example, "Ann" and "Lee" give "Ann Lee". The blank is inserted even when either part is
  // empty.
  return contact.givenName + " " + contact.familyName;
}

std::string QBCallerTVC::labelOf(const kit::Contact& contact) {
  // Only the first phone number counts. When there is none, or it has no label, the localized
  // mobile label is stored.
  if (!contact.phoneNumbers.empty() && contact.phoneNumbers.front().label) {
    return kit::LabeledValue::localizedStringForLabel(*contact.phoneNumbers.front().label);
  }
  return kit::LabeledValue::localizedStringForLabel(kit::kLabelPhoneMobile);
}

void QBCallerTVC::contactPickerDidSelectContact(kit::ContactPickerVC&,
                                                const kit::Contact& contact) {
  // Name and label are overwritten together, then the table reloads to show them.
  storeCallerText(QBKeys::contactName, nameOf(contact));
  storeCallerText(QBKeys::contactLabel, labelOf(contact));
  reload();
}

void QBCallerTVC::contactPickerDidCancel(kit::ContactPickerVC& picker) {
  picker.dismiss(true);
}
