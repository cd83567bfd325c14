/*
 * Implements a contact picker as a navigation controller whose root is a searchable list. The list
 * loads the contacts from the store once in viewDidLoad. It then groups the indices of those
 * matching the search text into letter sections, and serves as the table's data source and
 * delegate, so sections_ must be rebuilt before each reload. A selection or the Cancel button goes
 * through a weak pointer to the picker, which tells its delegate; selecting also dismisses the
 * picker, while cancelling does not.
 */
#include "kit/systemui/ContactPickerVC.h"

#include <algorithm>
#include <cctype>

#include "kit/foundation/Strings.h"
#include "kit/services/ContactStore.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

constexpr const char* kCellIdentifier = "ContactCell";
constexpr double kSearchHeight = 52;

// Lower-cases byte by byte, so that names can be matched against the lower-cased search text.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The section a name goes under: its first letter A-Z, else "#".
std::string sectionLetter(const std::string& name) {
  // Only the first byte decides: "anna" goes under "A", and "8 Ball" goes under "#".
  if (!name.empty() && std::isalpha(static_cast<unsigned char>(name.front()))) {
    return std::string(1,
                       static_cast<char>(std::toupper(static_cast<unsigned char>(name.front()))));
  }
  return "#";
}

// The needle is already lower case (setSearchText lowers it). Names are compared lower-cased, but
// numbers are matched as written, so "5550100" does not find "555 0100".
bool matches(const Contact& contact, const std::string& needle) {
  if (needle.empty()) return true;
  if (lower(contact.displayName()).find(needle) != std::string::npos) return true;
  return std::any_of(
      contact.phoneNumbers.begin(), contact.phoneNumbers.end(),
      [&](const LabeledValue& phone) { return phone.value.find(needle) != std::string::npos; });
}

}  // namespace

// --- the list

ContactListVC::ContactListVC(std::weak_ptr<ContactPickerVC> picker) : picker_(std::move(picker)) {}

void ContactListVC::loadView() {
  table_ = make<TableView>(Screen::main().bounds(), TableViewStyle::plain);
  table_->setName("tableView");
  table_->setAutoresizingMask(AutoresizingMask::fill());
  // The factory makes a subtitle cell when none is free to reuse; the subtitle holds the phone
  // line.
  table_->registerCell(kCellIdentifier, [] {
    return make<TableViewCell>(TableViewCellStyle::subtitle, kCellIdentifier);
  });
  // The search field lives in the table header so it scrolls with the list. Its width is taken
  // from the screen at load time.
  auto header = make<View>(Rect::make(0, 0, Screen::main().bounds().width(), kSearchHeight));
  searchField_ = make<TextField>(Rect::make(12, 8, header->bounds().width() - 24, 36));
  searchField_->setName("searchField");
  searchField_->setPlaceholder(L("t_search"));
  searchField_->setBorderStyle(TextFieldBorderStyle::roundedRect);
  searchField_->setClearButtonMode(TextFieldViewMode::whileEditing);
  // A weak pointer keeps the field's action from holding the list alive through the view.
  std::weak_ptr<ContactListVC> weak = std::static_pointer_cast<ContactListVC>(shared_from_this());
  searchField_->addAction(ControlEvent::editingChanged, [weak](Control& control) {
    auto self = weak.lock();
    if (auto* field = dynamic_cast<TextField*>(&control); self && field) {
      self->setSearchText(field->text());
    }
  });
  header->addSubview(searchField_);
  table_->setTableHeaderView(header);
  emptyLabel_ = make<Label>(L("t_no_contacts"));
  emptyLabel_->setName("emptyLabel");
  emptyLabel_->setTextColor(Color::systemGray());
  emptyLabel_->setTextAlignment(TextAlignment::center);
  // Placed inside the table below the header; rebuildSections shows it when nothing matches.
  emptyLabel_->setFrame(Rect::make(0, 140, Screen::main().bounds().width(), 30));
  emptyLabel_->setHidden(true);
  table_->addSubview(emptyLabel_);
  setView(table_);
}

void ContactListVC::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(L("t_contacts"));
  std::weak_ptr<ContactListVC> weak = std::static_pointer_cast<ContactListVC>(shared_from_this());
  navigationItem().leftItem = BarButtonItem::systemItem(BarButtonItem::System::cancel, [weak] {
    auto self = weak.lock();
    if (auto picker = self ? self->picker_.lock() : nullptr) picker->cancel();
  });
  navigationItemDidChange();
  // Contacts are loaded only here; searching filters this copy.
  contacts_ = ContactStore::loadContacts();
  // Sections are built before the table gets its data source, so the first reload already has
  // rows.
  rebuildSections();
  auto self = std::static_pointer_cast<ContactListVC>(shared_from_this());
  table_->setDataSource(self);
  table_->setDelegate(self);
  table_->reloadData();
}

void ContactListVC::setSearchText(const std::string& text) {
  search_ = lower(text);
  rebuildSections();
  table_->reloadData();
}

void ContactListVC::rebuildSections() {
  sections_.clear();
  // Sections hold indices into contacts_, not copies, so rows map back to the loaded list.
  for (std::size_t i = 0; i < contacts_.size(); ++i) {
    if (!matches(contacts_[i], search_)) continue;
    const std::string letter = sectionLetter(contacts_[i].displayName());
    auto found = std::find_if(sections_.begin(), sections_.end(),
                              [&](const Section& section) { return section.letter == letter; });
    if (found == sections_.end()) {
      sections_.push_back({letter, {}});
      found = sections_.end() - 1;
    }
    found->rows.push_back(i);
  }
  // Letters in order, "#" last; contacts keep their order inside a section.
  std::stable_sort(sections_.begin(), sections_.end(), [](const Section& a, const Section& b) {
    // When exactly one of the two letters is "#", the other goes first; otherwise plain string
    // order applies. ["M","#","B"] sorts to ["B","M","#"].
    return (a.letter == "#") != (b.letter == "#") ? b.letter == "#" : a.letter < b.letter;
  });
  // emptyLabel_ may be null if this runs before loadView.
  if (emptyLabel_) emptyLabel_->setHidden(!sections_.empty());
}

std::vector<std::string> ContactListVC::sectionTitles() const {
  std::vector<std::string> titles;
  for (const auto& section : sections_) titles.push_back(section.letter);
  return titles;
}

int ContactListVC::numberOfSections(TableView&) {
  return static_cast<int>(sections_.size());
}

int ContactListVC::numberOfRows(TableView&, int section) {
  // at() throws on a section out of range instead of reading past the end.
  return static_cast<int>(sections_.at(static_cast<std::size_t>(section)).rows.size());
}

std::optional<std::string> ContactListVC::titleForHeader(TableView&, int section) {
  return sections_.at(static_cast<std::size_t>(section)).letter;
}

std::shared_ptr<TableViewCell> ContactListVC::cellForRow(TableView& table,
                                                         const IndexPath& indexPath) {
  const auto& section = sections_.at(static_cast<std::size_t>(indexPath.section));
  const Contact& contact = contacts_.at(section.rows.at(static_cast<std::size_t>(indexPath.row)));
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  cell->textLabel().setText(contact.displayName());
  std::string detail;
  if (!contact.phoneNumbers.empty()) {
    const auto& phone = contact.phoneNumbers.front();
    // Only the first phone is shown: its localized label, two spaces, then the number. A phone
    // with no label shows the number alone, and a contact with no phones gets an empty detail.
    detail = (phone.label ? LabeledValue::localizedStringForLabel(*phone.label) + "  " : "") +
             phone.value;
  }
  cell->detailTextLabel().setText(detail);
  return cell;
}

void ContactListVC::didSelectRow(TableView& table, const IndexPath& indexPath) {
  table.deselectRow(indexPath, false);
  const auto& section = sections_.at(static_cast<std::size_t>(indexPath.section));
  // Copied so the contact stays valid even if the picker's listener changes the list.
  const Contact contact = contacts_.at(section.rows.at(static_cast<std::size_t>(indexPath.row)));
  if (auto picker = picker_.lock()) picker->select(contact);
}

// --- the picker

void ContactPickerVC::loadView() {
  // The root list is created on the first load, and only when no controllers were set before.
  if (viewControllers().empty()) {
    auto self = std::static_pointer_cast<ContactPickerVC>(shared_from_this());
    setViewControllers({std::make_shared<ContactListVC>(self)});
  }
  NavigationController::loadView();
}

ContactListVC* ContactPickerVC::list() const {
  // Null when there is no root or the root is not a ContactListVC.
  return viewControllers().empty() ? nullptr
                                   : dynamic_cast<ContactListVC*>(viewControllers().front().get());
}

void ContactPickerVC::select(const Contact& contact) {
  // keep holds the picker alive while the delegate runs and dismiss follows, even if the delegate
  // drops its last reference.
  auto keep = shared_from_this();
  if (auto listener = delegate.lock()) listener->contactPickerDidSelectContact(*this, contact);
  dismiss(true);
}

void ContactPickerVC::cancel() {
  // Keeps the picker alive during the callback; unlike select, cancel does not call dismiss.
  auto keep = shared_from_this();
  if (auto listener = delegate.lock()) listener->contactPickerDidCancel(*this);
}

}  // namespace kit
