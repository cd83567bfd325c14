#pragma once
// The share sheet: what a user of a Linux desktop or phone can do with a link, offered
// the way a phone offers it, as a sheet sliding up from the bottom with the shared text
// at its top. Copy puts the items on the clipboard; Mail opens a mail draft with them
// in its body (offered when something opens "mailto:" addresses); Cancel closes it.
//
// The items are text (a link, a sentence); several are joined by line breaks.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/AlertController.h"

namespace kit {

class ActivityViewController : public AlertController {
 public:
  explicit ActivityViewController(std::vector<std::string> activityItems);
  static std::shared_ptr<ActivityViewController> make(std::vector<std::string> activityItems);
  std::string className() const override { return "ActivityViewController"; }

  const std::vector<std::string>& activityItems() const { return items_; }
  /// The items as one text, one per line.
  std::string sharedText() const;
  /// The mail draft's address: no recipient, the text as its body, percent-encoded.
  static std::string mailDraftURL(const std::string& body);

 private:
  void addActivities();

  std::vector<std::string> items_;
};

}  // namespace kit
