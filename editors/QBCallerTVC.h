#pragma once
// The caller editor: who the fake call comes from. Three sections: the photo with a
// delete row, the name and the label, and a row that copies name and label from a
// contact. It keeps nothing: every reload reads the caller profile, every change is
// written at once, so the home screen and the call screens see it on their next read.
//
// Photo and contacts ask for their permission first: undecided asks (and goes straight on
// when allowed), denied or restricted opens the app's privacy page.

#include <memory>
#include <string>

#include "editors/AAImagePicker.h"
#include "kit/services/Contact.h"
#include "kit/systemui/ContactPickerVC.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

class QBCallerTVC : public kit::ViewController,
                    public kit::TableViewDataSource,
                    public kit::TableViewDelegate,
                    public kit::ContactPickerDelegate {
 public:
  enum Section : int { photoSection = 0, textSection = 1, contactSection = 2 };
  /// The colours of the delete and pick-contact rows.
  static kit::Color deleteColor() { return kit::Color::rgb(234, 32, 39); }
  static kit::Color pickContactColor() { return kit::Color::rgb(34, 201, 114); }
  static constexpr double kPhotoRowHeight = 140;
  static constexpr double kRowHeight = 48;
  static constexpr double kDimmedAlpha = 0.6;
  /// The caller photo's file name in the wallpapers folder.
  static constexpr const char* kPhotoFileName = "contact.png";

  QBCallerTVC();
  std::string className() const override { return "QBCallerTVC"; }

  /// The picker of the caller photo, kept for the screen's whole life.
  const std::shared_ptr<AAImagePicker> imagePicker;

  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // the table
  int numberOfSections(kit::TableView& table) override;
  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
  double heightForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
  void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

  // the screen's operations
  void editText(int row);
  /// Stores an edited name (row 0) or label (row 1); empty text stores "t_unknown".
  static void saveText(int row, const std::string& text);
  void pickPhoto();
  void deletePhoto();
  void pickContact();

  // the contact picker
  void contactPickerDidSelectContact(kit::ContactPickerVC& picker,
                                     const kit::Contact& contact) override;
  void contactPickerDidCancel(kit::ContactPickerVC& picker) override;

  /// What picking `contact` stores: the name (given, a blank, family) and the label.
  static std::string nameOf(const kit::Contact& contact);
  static std::string labelOf(const kit::Contact& contact);

 private:
  std::shared_ptr<kit::TableViewCell> photoCell(kit::TableView& table);
  std::shared_ptr<kit::TableViewCell> deleteCell(kit::TableView& table);
  std::shared_ptr<kit::TableViewCell> textCell(kit::TableView& table, int row);
  std::shared_ptr<kit::TableViewCell> contactCell(kit::TableView& table);
  void savePhoto(const kit::Image& photo);
  void showContactsError(const std::string& description);
  void presentContactPicker();
  void reload();
  std::weak_ptr<QBCallerTVC> weakSelf();
};
