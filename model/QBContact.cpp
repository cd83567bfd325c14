/*
 * Reads the fake caller's details afresh on each call: the name and label come from the standard
 * preferences with localized defaults, and the photo comes from contact.png in the wallpapers
 * folder.
 */
#include "model/QBContact.h"

#include <filesystem>

#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"

std::string QBContact::name() {
  return kit::Preferences::standard().string(QBKeys::contactName).value_or(kit::L("t_def_contact"));
}

std::string QBContact::label() {
  return kit::Preferences::standard().string(QBKeys::contactLabel).value_or(kit::L("t_def_label"));
}

std::optional<std::string> QBContact::photoPath() {
  std::string path = ICFileManager::shared().wallpapersDirectory() + "/contact.png";
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return std::nullopt;
  return path;
}

bool QBContact::hasPhoto() {
  return photoPath().has_value();
}

kit::Image QBContact::photo() {
  if (auto path = photoPath()) {
    // A file that exists but fails to decode falls back to the placeholder, even though hasPhoto
    // still reports true.
    if (auto image = kit::Image::fromFile(*path)) return *image;
  }
  return kit::Image::named("ic_contact");
}
