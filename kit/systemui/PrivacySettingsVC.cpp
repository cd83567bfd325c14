/*
 * Lists each entry of Permissions::all() with a switch that shows its stored status, and writes a
 * flipped switch straight back through Permissions::setStatus. The rows are rebuilt from the
 * stored statuses whenever the page appears and after a failed write. The settings URL handler
 * calls openPage, which wraps a fresh page in its own navigation controller.
 */
#include "kit/systemui/PrivacySettingsVC.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/services/SystemURL.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Switch.h"

namespace kit {

namespace {

constexpr const char* kCellIdentifier = "PermissionCell";

}  // namespace

void PrivacySettingsVC::loadView() {
  table_ = make<TableView>(Screen::main().bounds(), TableViewStyle::grouped);
  table_->setName("tableView");
  table_->setAutoresizingMask(AutoresizingMask::fill());
  table_->setBackgroundColor(Color::rgb(242, 242, 247));
  table_->registerCell(kCellIdentifier, [] {
    auto cell = make<TableViewCell>(TableViewCellStyle::defaultStyle, kCellIdentifier);
    // Rows show no selection, so the switch is the only thing that reacts to a touch.
    cell->setSelectionStyle(TableViewCellSelectionStyle::none);
    return cell;
  });
  setView(table_);
}

void PrivacySettingsVC::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(L("t_privacy"));
  auto self = std::static_pointer_cast<PrivacySettingsVC>(shared_from_this());
  table_->setDataSource(self);
  table_->setDelegate(self);
  std::weak_ptr<PrivacySettingsVC> weak = self;
  navigationItem().rightItem = BarButtonItem::systemItem(BarButtonItem::System::done, [weak] {
    if (auto page = weak.lock()) page->dismiss(true);
  });
  navigationItemDidChange();
}

void PrivacySettingsVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Reloading on each appearance shows any statuses stored since the page last appeared.
  table_->reloadData();
}

int PrivacySettingsVC::numberOfRows(TableView&, int) {
  return static_cast<int>(Permissions::all().size());
}

std::shared_ptr<TableViewCell> PrivacySettingsVC::cellForRow(TableView& table,
                                                             const IndexPath& indexPath) {
  const Permission permission = Permissions::all().at(static_cast<std::size_t>(indexPath.row));
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  cell->textLabel().setText(L("t_permission_" + Permissions::name(permission)));
  const auto status = Permissions::status(permission);
  // A new switch is made each time a row is configured. A reused cell's old switch, and its action
  // for another permission, is replaced.
  auto toggle = make<Switch>();
  toggle->setName("switch " + Permissions::name(permission));
  // Any status but authorized shows the switch off, so denied and restricted both read as off.
  // Only restricted disables the switch.
  toggle->setOn(status == AuthorizationStatus::authorized);
  toggle->setEnabled(status != AuthorizationStatus::restricted);
  std::weak_ptr<PrivacySettingsVC> weak =
      std::static_pointer_cast<PrivacySettingsVC>(shared_from_this());
  toggle->addAction(ControlEvent::valueChanged, [weak, permission](Control& control) {
    auto page = weak.lock();
    // The page is held weakly, so the switch does not keep it alive. The cast checks the sender
    // before isOn is read.
    auto* flipped = dynamic_cast<Switch*>(&control);
    if (page && flipped) page->setSwitch(permission, flipped->isOn());
  });
  cell->setAccessoryView(toggle);
  return cell;
}

std::optional<std::string> PrivacySettingsVC::titleForFooter(TableView&, int) {
  return L("msg_privacy_footer");
}

void PrivacySettingsVC::setSwitch(Permission permission, bool on) {
  const auto status = on ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
  // setStatus yields an error text only when the write fails. The user has already flipped the
  // switch, so without a reload it would disagree with what is stored.
  if (auto error = Permissions::setStatus(permission, status)) {
    console::log("privacy: cannot store " + Permissions::name(permission) + ": " + *error);
    table_->reloadData();  // show what is stored
  }
}

void PrivacySettingsVC::openPage() {
  auto* top = topMostViewController();
  if (!top) {
    console::log("privacy: no screen to show the privacy page on");
    return;
  }
  auto navigation = std::make_shared<NavigationController>(std::make_shared<PrivacySettingsVC>());
  navigation->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
  top->present(navigation, true);
}

void PrivacySettingsVC::install() {
  // The URL text is ignored: every open of this scheme shows a new page.
  SystemURL::setHandler(SystemURL::kOpenSettingsURLScheme, [](const std::string&) { openPage(); });
}

}  // namespace kit
