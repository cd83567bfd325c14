/*
 * Drives the presets list from QBPresetStore. presets is replaced with the store's list on every
 * appearance and on every store change notification, and the table is then reloaded. A tap opens
 * an action sheet, and apply, rename, delete and add each call the store. After add, rename or
 * delete, the list is refreshed only by that notification, never directly. A refused name reopens
 * the prompt with what was typed and the store's reason. Apply reports either an unknown preset or
 * the parts it could not restore.
 */
#include "editors/QBPresetsTVC.h"

#include "kit/foundation/Strings.h"
#include "kit/ui/TextField.h"
#include "model/QBTheme.h"
#include "shell/QBColors.h"

namespace {

std::string quoted(const std::string& text) {
  return "\u201c" + text + "\u201d";
}

// What a preset stages, under its name: the caller and the call style.
std::string summary(const QBPreset& preset) {
  // A preset without a caller name shows the default-contact label. A raw style value that QBTheme
  // does not recognise falls back to the default theme.
  const std::string caller = preset.callerName.value_or(kit::L("t_def_contact"));
  const auto style = QBTheme::fromRawValue(preset.style).value_or(QBTheme::default_);
  // Caller and style are joined by a middle dot with a space on each side.
  return caller + " \u00B7 " + style.fullTitle();
}

// Kinds tied to a named recording or sound pass detail into their format string. Photo and the two
// wallpapers use fixed labels.
std::string partText(const QBPresetStore::MissingPart& part) {
  using Kind = QBPresetStore::MissingPart::Kind;
  const auto& strings = kit::Strings::main();
  switch (part.kind) {
    case Kind::photo:
      return kit::L("t_part_photo");
    case Kind::ringtone:
      return strings.format("t_part_ringtone", part.detail);
    case Kind::voiceMessage:
      return strings.format("t_part_voice", part.detail);
    case Kind::videoMessage:
      return strings.format("t_part_video", part.detail);
    case Kind::callWallpaper:
      return kit::L("t_part_call_wallpaper");
    case Kind::hangWallpaper:
      return kit::L("t_part_hang_wallpaper");
  }
  // Reached only for a kind value outside the listed cases; the raw detail is shown.
  return part.detail;
}

}  // namespace

std::weak_ptr<QBPresetsTVC> QBPresetsTVC::weakSelf() {
  return std::static_pointer_cast<QBPresetsTVC>(shared_from_this());
}

void QBPresetsTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBPresetsTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_presets"));
  auto table = tableView.lock();
  auto self = std::static_pointer_cast<QBPresetsTVC>(shared_from_this());
  table->setBackgroundColor(qb::pageGrey());
  table->setDataSource(self);
  table->setDelegate(self);
  // Both the add button and the notification closure capture weak pointers, so neither keeps the
  // screen alive.
  navigationItem().rightItem =
      kit::BarButtonItem::systemItem(kit::BarButtonItem::System::add, [weak = weakSelf()] {
        if (auto screen = weak.lock()) screen->onAdd();
      });
  navigationItemDidChange();
  auto& center = kit::NotificationCenter::defaultCenter();
  // The registration is held in changes_ for as long as the screen keeps it.
  changes_ = kit::Observation(
      center, center.addObserver(QBPresetStore::didChangeNotification(), self, [weak = weakSelf()] {
        if (auto screen = weak.lock()) screen->reloadPresets();
      }));
}

void QBPresetsTVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // Also re-read on every appearance, so changes made while the screen was hidden show.
  reloadPresets();
}

void QBPresetsTVC::reloadPresets() {
  presets = QBPresetStore::list();
  if (auto table = tableView.lock()) table->reloadData();
}

// --- the table

int QBPresetsTVC::numberOfRows(kit::TableView&, int) {
  return static_cast<int>(presets.size());
}

double QBPresetsTVC::heightForRow(kit::TableView&, const kit::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<kit::TableViewCell> QBPresetsTVC::cellForRow(kit::TableView& table,
                                                             const kit::IndexPath& indexPath) {
  // at() throws for a row past the end. Rows and presets stay in step because both change only in
  // reloadPresets.
  const QBPreset& preset = presets.at(static_cast<std::size_t>(indexPath.row));
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  cell->textLabel().setText(preset.name);
  cell->detailTextLabel().setText(summary(preset));
  return cell;
}

std::optional<std::string> QBPresetsTVC::titleForFooter(kit::TableView&, int) {
  // An empty list swaps the footer for the empty-list message.
  return kit::L(presets.empty() ? "msg_presets_empty" : "msg_presets_footer");
}

void QBPresetsTVC::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  // Rejects an index outside the current list.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(presets.size())) return;
  // Only the name is passed on, so each action refers to the preset by name in the store.
  showActions(presets[static_cast<std::size_t>(indexPath.row)].name);
}

// --- the operations

void QBPresetsTVC::onAdd() {
  // No renaming target means the prompt creates a new preset.
  showNamePrompt(std::nullopt);
}

void QBPresetsTVC::showActions(const std::string& name) {
  auto sheet = kit::AlertController::make(name, "", kit::AlertControllerStyle::actionSheet);
  auto weak = weakSelf();
  sheet->addAction(kit::L("b_apply"), kit::AlertActionStyle::defaultStyle, [weak, name] {
    if (auto self = weak.lock()) self->applyPreset(name);
  });
  sheet->addAction(kit::L("b_rename"), kit::AlertActionStyle::defaultStyle, [weak, name] {
    // Rename prefills the field with the current name.
    if (auto self = weak.lock()) self->showNamePrompt(name, name);
  });
  sheet->addAction(kit::L("b_delete"), kit::AlertActionStyle::destructive, [weak, name] {
    if (auto self = weak.lock()) self->confirmDelete(name);
  });
  sheet->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel);
  present(sheet, true);
}

void QBPresetsTVC::showNamePrompt(const std::optional<std::string>& renaming,
                                  const std::string& typed, const std::string& problem) {
  // Order of choice: a refusal reason first, then an empty message for a rename, then the
  // new-preset help text.
  const std::string message = !problem.empty() ? problem : renaming ? "" : kit::L("msg_new_preset");
  auto alert = kit::AlertController::make(kit::L(renaming ? "t_rename_preset" : "t_new_preset"),
                                          message, kit::AlertControllerStyle::alert);
  alert->addTextField([typed](kit::TextField& field) {
    field.setText(typed);
    field.setPlaceholder(kit::L("t_name"));
    field.setAutocapitalizationType(kit::AutocapitalizationType::words);
  });
  // The Save action holds the alert only weakly, so the alert does not own itself through its own
  // action.
  std::weak_ptr<kit::AlertController> weakAlert = alert;
  alert->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel);
  alert->addAction(kit::L("b_save"), kit::AlertActionStyle::defaultStyle,
                   [weak = weakSelf(), weakAlert, renaming] {
                     auto self = weak.lock();
                     auto shown = weakAlert.lock();
                     // Does nothing when the screen or the alert is gone, or when the alert has no
                     // text field.
                     if (!self || !shown || shown->textFields().empty()) return;
                     self->submitName(renaming, shown->textFields().front()->text());
                   });
  present(alert, true);
}

void QBPresetsTVC::submitName(const std::optional<std::string>& renaming,
                              const std::string& typed) {
  // The store returns an error only on refusal. Success shows nothing here, and the list catches
  // up through the notification.
  const auto error =
      renaming ? QBPresetStore::rename(*renaming, typed) : QBPresetStore::save(typed);
  // The prompt comes back with what was typed and why it cannot be used.
  if (error) showNamePrompt(renaming, typed, *error);
}

void QBPresetsTVC::confirmDelete(const std::string& name) {
  auto sheet =
      kit::AlertController::make(kit::L("b_delete"), name, kit::AlertControllerStyle::actionSheet);
  sheet->addAction(kit::L("t_confirm"), kit::AlertActionStyle::destructive,
                   [weak = weakSelf(), name] {
                     auto self = weak.lock();
                     if (!self) return;
                     // Only a failed removal is reported.
                     if (auto error = QBPresetStore::remove(name)) {
                       self->showMessage(kit::L("t_error"), *error);
                     }
                   });
  sheet->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel);
  present(sheet, true);
}

void QBPresetsTVC::applyPreset(const std::string& name) {
  // nullopt means no preset has that name. Otherwise the result lists the parts that could not be
  // restored and is empty when nothing was missing.
  const auto missing = QBPresetStore::apply(name);
  if (!missing) {
    showMessage(kit::L("t_error"), kit::L("msg_preset_not_found") + " " + quoted(name));
    // Reloaded because the shown list named a preset the store no longer has.
    reloadPresets();
    return;
  }
  if (!missing->empty()) {
    showMessage(kit::L("t_preset_incomplete"),
                kit::Strings::main().format("msg_preset_missing", describeMissing(*missing)));
  }
}

// Joins part labels with ", ", so two parts give "A, B". An empty list gives an empty string.
std::string QBPresetsTVC::describeMissing(const std::vector<QBPresetStore::MissingPart>& missing) {
  std::string text;
  for (const auto& part : missing) {
    if (!text.empty()) text += ", ";
    text += partText(part);
  }
  return text;
}

void QBPresetsTVC::showMessage(const std::string& title, const std::string& message) {
  auto alert = kit::AlertController::make(title, message, kit::AlertControllerStyle::alert);
  alert->addAction(kit::L("b_ok"), kit::AlertActionStyle::cancel);
  present(alert, true);
}
