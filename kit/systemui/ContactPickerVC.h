#pragma once
// The system's contact picker: the address book (ContactStore) in a list sorted by name
// under section letters, with a search field that narrows it as the user types. Choosing
// a contact tells the delegate and closes the picker; Cancel tells the delegate, which
// closes it. The contacts are read when the picker loads, never before.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/services/Contact.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

namespace kit {

class ContactPickerVC;

class ContactPickerDelegate {
 public:
  virtual ~ContactPickerDelegate() = default;
  virtual void contactPickerDidSelectContact(ContactPickerVC& picker, const Contact& contact) = 0;
  virtual void contactPickerDidCancel(ContactPickerVC& picker) = 0;
};

/// The list inside the picker.
class ContactListVC : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  explicit ContactListVC(std::weak_ptr<ContactPickerVC> picker);
  std::string className() const override { return "ContactListVC"; }

  void loadView() override;
  void viewDidLoad() override;

  int numberOfSections(TableView& table) override;
  int numberOfRows(TableView& table, int section) override;
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(TableView& table, int section) override;
  void didSelectRow(TableView& table, const IndexPath& indexPath) override;

  /// Shows only the contacts whose name or number contains `text` (case ignored).
  void setSearchText(const std::string& text);
  TableView& tableView() const { return *table_; }
  /// The section letters shown now.
  std::vector<std::string> sectionTitles() const;

 private:
  struct Section {
    std::string letter;
    std::vector<std::size_t> rows;  // indexes into contacts_
  };
  void rebuildSections();

  std::weak_ptr<ContactPickerVC> picker_;
  std::vector<Contact> contacts_;
  std::vector<Section> sections_;
  std::string search_;
  std::shared_ptr<TableView> table_;
  std::shared_ptr<TextField> searchField_;
  std::shared_ptr<Label> emptyLabel_;
};

class ContactPickerVC : public NavigationController {
 public:
  static constexpr const char* kGivenNameKey = "givenName";
  static constexpr const char* kPhoneNumbersKey = "phoneNumbers";

  std::string className() const override { return "ContactPickerVC"; }

  std::weak_ptr<ContactPickerDelegate> delegate;
  /// The properties the picker shows of each contact (the name and the first number).
  std::vector<std::string> displayedPropertyKeys;

  void loadView() override;
  /// The list screen (made when the picker loads).
  ContactListVC* list() const;

  // for the list
  void select(const Contact& contact);
  void cancel();
};

}  // namespace kit
