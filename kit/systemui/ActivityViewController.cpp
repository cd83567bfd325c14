/*
 * Builds an action sheet whose message is the shared items joined by newlines, and adds its
 * actions from the constructor. Copy puts that text on the clipboard; Mail appears only when the
 * system says it can open the percent-encoded mailto draft; Cancel closes the sheet. The actions
 * capture copies of the text, so they do not depend on the controller.
 */
#include "kit/systemui/ActivityViewController.h"

#include "kit/foundation/PercentEncoding.h"
#include "kit/foundation/Strings.h"
#include "kit/services/SystemURL.h"
#include "kit/ui/Clipboard.h"

namespace kit {

namespace {

// The separator goes only between items: {"a","b"} gives "a\nb", and an empty list gives an empty
// text.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += '\n';
    text += item;
  }
  return text;
}

}  // namespace

ActivityViewController::ActivityViewController(std::vector<std::string> activityItems)
    : AlertController("", joined(activityItems), AlertControllerStyle::actionSheet),
      items_(std::move(activityItems)) {
  addActivities();
}

std::shared_ptr<ActivityViewController> ActivityViewController::make(
    std::vector<std::string> activityItems) {
  auto sheet = std::make_shared<ActivityViewController>(std::move(activityItems));
  return sheet;
}

std::string ActivityViewController::sharedText() const {
  return joined(items_);
}

std::string ActivityViewController::mailDraftURL(const std::string& body) {
  // Everything but the unreserved characters is encoded, so the text cannot add
  // recipients or headers of its own.
  return "mailto:?body=" + url::percentEncode(body);
}

void ActivityViewController::addActivities() {
  const std::string text = sharedText();
  addAction(L("b_copy"), AlertActionStyle::defaultStyle, [text] { Clipboard::setText(text); });
  const std::string draft = mailDraftURL(text);
  if (SystemURL::canOpen(draft)) {
    addAction(L("b_mail"), AlertActionStyle::defaultStyle, [draft] { SystemURL::open(draft); });
  }
  addAction(L("b_cancel"), AlertActionStyle::cancel);
}

}  // namespace kit
