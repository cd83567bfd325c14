#pragma once
// The presets screen: every saved preset by name, with the caller and call style it
// stages under it. Add (+) saves the current set-up under a name the prompt asks for; a
// tap on a preset offers Apply, Rename and Delete (asked again before it goes). Applying
// sets every store at once; when a part's file is gone (a deleted recording, say) the
// rest is applied and an alert names what is missing. It keeps nothing: the list is read
// from the store whenever it appears or a preset changes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "model/QBPreset.h"
#include "model/QBPresetStore.h"

class QBPresetsTVC : public kit::ViewController,
                     public kit::TableViewDataSource,
                     public kit::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "PresetCell";
  static constexpr double kRowHeight = 58;

  std::string className() const override { return "QBPresetsTVC"; }

  /// The presets, as the list shows them.
  std::vector<QBPreset> presets;

  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // the table
  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
  std::optional<std::string> titleForFooter(kit::TableView& table, int section) override;
  double heightForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
  void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

  // the operations
  void onAdd();
  /// Apply, Rename, Delete and Cancel for the preset named `name`.
  void showActions(const std::string& name);
  /// The name prompt: a new preset when `renaming` is absent, else a new name for it.
  /// `typed` and `problem` bring back a refused name with the reason.
  void showNamePrompt(const std::optional<std::string>& renaming, const std::string& typed = "",
                      const std::string& problem = "");
  void confirmDelete(const std::string& name);
  /// Applies the preset; an alert names the parts that were missing.
  void applyPreset(const std::string& name);
  void reloadPresets();

  /// The text naming the missing parts ("voice message “Greeting”, call wallpaper").
  static std::string describeMissing(const std::vector<QBPresetStore::MissingPart>& missing);

 private:
  std::weak_ptr<QBPresetsTVC> weakSelf();
  void submitName(const std::optional<std::string>& renaming, const std::string& typed);
  void showMessage(const std::string& title, const std::string& message);

  kit::Observation changes_;
};
